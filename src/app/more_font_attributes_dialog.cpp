/*
 * Edits a font's less common attributes in a dialog with three lists (names, OS/2 fields and extra
 * fields), each with one text field for the chosen entry. GetMoreAttributeValue() and
 * SetMoreAttributeValue() turn an entry into text and back, using field tables indexed by entry
 * number less one. The OS/2 and extra values live in copies that reach the font only on OK, while
 * typed names and the em square go straight into the font. For that reason the em and a duplicate
 * of the name strings are saved before the dialog runs and put back on Cancel. The entry last
 * chosen in each list is shared state that the callbacks read, and it outlives the dialog.
 */
#include "app/more_font_attributes_dialog.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "fontdb/font_names.h"
#include "foundation/app_cursor.h"
#include "foundation/dialog/dialog_engine.h"
#include "foundation/dialog/dialog_fields.h"
#include "foundation/failure.h"
#include "foundation/fixed.h"
#include "foundation/show_message.h"
#include "foundation/text_utils.h"
#include "resources/dialogs/font_dialog_ids.h"
#include "resources/resources.h"

namespace vm {
namespace {

using namespace more_items;

// Where each group's texts lie in string lists 122 (entries) and 123 (help lines).
constexpr int kFirstExtraItem = 1;
// The groups lie one after another in the list: 24 extra entries from 1, 38 OS/2 entries from 25,
// then the names from 63. A new entry in one group shifts the groups behind it.
constexpr int kFirstOS2Item = 25;
constexpr int kFirstNameItem = 63;
constexpr int kFirstExtraHelp = 1;
// Each entry has four help lines, so the OS/2 help starts at 1 + 24 × 4 = 97 and the name help at
// 97 + 38 × 4 = 249.
constexpr int kFirstOS2Help = 97;
constexpr int kFirstNameHelp = 249;
constexpr int kHelpLines = 4;

// A longer vendor name is cut to this length when it is set.
constexpr size_t kVendorLength = 4;
// Entry numbers count from 1, as the lists show them. This entry is handled before kNameStrings is
// consulted, so the string id at its place in that table only keeps the later entries in line.
constexpr int kPclComplementEntry = 11;
constexpr int kPostScriptNameEntry = 2;
constexpr int kVendorEntry = 1;
// This entry and the em square have empty places in ExtraFields() and are handled by number, so
// these constants must match the positions there.
constexpr int kRevisionEntry = 8;
constexpr int kEmEntry = 15;
constexpr int32_t kRevisionScale = 1000;
// The range accepted for the em square, both when a value is set and when OK is pressed. Its upper
// end fits the 16-bit field of the font.
constexpr int32_t kMinEm = 1;
constexpr int32_t kMaxEm = 8000;
// Two hexadecimal digits for each byte of the complement, not counting a 0x in front.
constexpr size_t kComplementDigits = 16;

/// The font string of each name entry (the PCL complement, entry 11, is no font string).
constexpr std::array<FontStringId, kMoreNameEntries> kNameStrings = {
    FontStringId::Vendor,          FontStringId::PostScriptName, FontStringId::Style,
    FontStringId::UniqueName,      FontStringId::Version,        FontStringId::FileNamePrefix,
    FontStringId::WindowsMenuName, FontStringId::VenturaName,    FontStringId::WeightName,
    FontStringId::PclName,         FontStringId::Reserved8,      FontStringId::PclFileName,
};

/// The names that Defaults empties, so that they show their derived values again.
constexpr std::array kDefaultedNames = {
    FontStringId::PostScriptName, FontStringId::Vendor,          FontStringId::Notice,
    FontStringId::Style,          FontStringId::UniqueName,      FontStringId::Version,
    FontStringId::FileNamePrefix, FontStringId::WindowsMenuName, FontStringId::VenturaName,
    FontStringId::WeightName,     FontStringId::PclName,         FontStringId::PclFileName,
};

/// An OS/2 or extra field as a number: how it is read and written, and whether it is shown
/// unsigned.
struct NumberField {
    // An int64_t holds the signed 16-bit fields as well as the unsigned 32-bit ones, so one
    // signature serves them all.
    std::function<int64_t(const MoreAttributeCopies&)> get;
    // Narrows the number to the field's own type and writes it into the copies, not into the font.
    std::function<void(MoreAttributeCopies&, int64_t)> set;
};

// Makes the accessor for a field shown just as it is stored. The member pointer tells which record
// it belongs to, so the same call serves FontOS2 and FontExtra fields.
template <class T, class Record>
NumberField Plain(T Record::*field) {
    // The record is picked at compile time. The generic parameter lets the getter pass const
    // copies and the setter writable ones.
    auto record = [](auto& copies) -> auto& {
        if constexpr (std::is_same_v<Record, FontOS2>) {
            return copies.os2;
        } else {
            return copies.extra;
        }
    };
    return {[=](const MoreAttributeCopies& c) { return int64_t{record(c).*field}; },
            [=](MoreAttributeCopies& c, int64_t v) { record(c).*field = static_cast<T>(v); }};
}

// One 16-bit word is shown as two entries, its high and its low byte. With the word 0x0805 the
// entries read 8 and 5.
NumberField FamilyClassByte(bool high) {
    return {[=](const MoreAttributeCopies& c) {
                const auto word = static_cast<uint16_t>(c.os2.sFamilyClass);
                return int64_t{high ? word >> 8 : word & 0xFF};
            },
            [=](MoreAttributeCopies& c, int64_t v) {
                // The other byte is kept: setting the high byte of 0x0805 to 2 gives 0x0205. The
                // work is done unsigned, so the shift and the masks do not meet a sign bit.
                auto word = static_cast<uint16_t>(c.os2.sFamilyClass);
                const auto byte = static_cast<uint16_t>(v & 0xFF);
                word = high ? static_cast<uint16_t>((word & 0x00FF) | (byte << 8))
                            : static_cast<uint16_t>((word & 0xFF00) | byte);
                c.os2.sFamilyClass = static_cast<int16_t>(word);
            }};
}

// The index is captured by value, since the lambdas live on in the static table long after this
// call.
NumberField PanoseByte(size_t index) {
    return {
        [=](const MoreAttributeCopies& c) { return int64_t{c.os2.panose[index]}; },
        [=](MoreAttributeCopies& c, int64_t v) { c.os2.panose[index] = static_cast<uint8_t>(v); }};
}

// Each of the four range words is an entry of its own, shown as an unsigned decimal number.
NumberField CharRange(size_t index) {
    return {[=](const MoreAttributeCopies& c) { return int64_t{c.os2.ulCharRange[index]}; },
            [=](MoreAttributeCopies& c, int64_t v) {
                c.os2.ulCharRange[index] = static_cast<uint32_t>(v);
            }};
}

// The order here is the order of the list entries: entry n is element n - 1, and its name and help
// are found by the same number. Moving a field means moving its texts too. The table is built
// once, on first use.
const std::array<NumberField, kMoreOS2Entries>& OS2Fields() {
    static const std::array<NumberField, kMoreOS2Entries> fields = {
        Plain(&FontOS2::xAvgCharWidth),
        Plain(&FontOS2::usWeightClass),
        Plain(&FontOS2::usWidthClass),
        Plain(&FontOS2::fsType),
        Plain(&FontOS2::ySubscriptXSize),
        Plain(&FontOS2::ySubscriptYSize),
        Plain(&FontOS2::ySubscriptXOffset),
        Plain(&FontOS2::ySubscriptYOffset),
        Plain(&FontOS2::ySuperscriptXSize),
        Plain(&FontOS2::ySuperscriptYSize),
        Plain(&FontOS2::ySuperscriptXOffset),
        Plain(&FontOS2::ySuperscriptYOffset),
        Plain(&FontOS2::yStrikeoutSize),
        Plain(&FontOS2::yStrikeoutPosition),
        FamilyClassByte(true),
        FamilyClassByte(false),
        PanoseByte(0),
        PanoseByte(1),
        PanoseByte(2),
        PanoseByte(3),
        PanoseByte(4),
        PanoseByte(5),
        PanoseByte(6),
        PanoseByte(7),
        PanoseByte(8),
        PanoseByte(9),
        CharRange(0),
        CharRange(1),
        CharRange(2),
        CharRange(3),
        Plain(&FontOS2::fsSelection),
        Plain(&FontOS2::usFirstCharIndex),
        Plain(&FontOS2::usLastCharIndex),
        Plain(&FontOS2::sTypoAscender),
        Plain(&FontOS2::sTypoDescender),
        Plain(&FontOS2::sTypoLineGap),
        Plain(&FontOS2::usWinAscent),
        Plain(&FontOS2::usWinDescent),
    };
    return fields;
}

/// The extra entries other than the revision and the em square, which are special.
const std::array<NumberField, kMoreExtraEntries>& ExtraFields() {
    // Fills the places of the two special entries, so that the fields after them keep their
    // numbers. It reads as 0 and ignores what is set.
    static const NumberField none{[](const MoreAttributeCopies&) { return int64_t{0}; },
                                  [](MoreAttributeCopies&, int64_t) {}};
    static const std::array<NumberField, kMoreExtraEntries> fields = {
        Plain(&FontExtra::caretSlopeRise),
        Plain(&FontExtra::caretSlopeRun),
        Plain(&FontExtra::maxInterCharExpansion),
        Plain(&FontExtra::maxInterCharCompression),
        Plain(&FontExtra::spaceCharMax),
        Plain(&FontExtra::spaceCharMin),
        Plain(&FontExtra::slopRatio),
        none,  // fontRevision
        NumberField{[](const MoreAttributeCopies& c) {
                        // Stored signed but shown unsigned: a stored -1 reads 65535, and setting
                        // 65535 stores the same bits again. The other fields below that cast to
                        // uint16_t work the same way.
                        return int64_t{static_cast<uint16_t>(c.extra.lowestRecPPEM)};
                    },
                    [](MoreAttributeCopies& c, int64_t v) {
                        c.extra.lowestRecPPEM = static_cast<int16_t>(v);
                    }},
        Plain(&FontExtra::fontDirectionHint),
        Plain(&FontExtra::minMemType42),
        Plain(&FontExtra::maxMemType42),
        Plain(&FontExtra::minMemType1),
        Plain(&FontExtra::maxMemType1),
        none,  // em square
        NumberField{[](const MoreAttributeCopies& c) {
                        return int64_t{static_cast<uint16_t>(c.extra.languageCode)};
                    },
                    [](MoreAttributeCopies& c, int64_t v) {
                        c.extra.languageCode = static_cast<int16_t>(v);
                    }},
        NumberField{
            [](const MoreAttributeCopies& c) {
                return int64_t{static_cast<uint16_t>(c.extra.venturaId)};
            },
            [](MoreAttributeCopies& c, int64_t v) { c.extra.venturaId = static_cast<int16_t>(v); }},
        NumberField{
            [](const MoreAttributeCopies& c) {
                return int64_t{static_cast<uint16_t>(c.extra.pclId)};
            },
            [](MoreAttributeCopies& c, int64_t v) { c.extra.pclId = static_cast<int16_t>(v); }},
        Plain(&FontExtra::pclWeight),
        NumberField{
            [](const MoreAttributeCopies& c) {
                return int64_t{static_cast<uint16_t>(c.extra.pclStyle)};
            },
            [](MoreAttributeCopies& c, int64_t v) { c.extra.pclStyle = static_cast<int16_t>(v); }},
        Plain(&FontExtra::serif),
        Plain(&FontExtra::vendorPartNumber),
        NumberField{[](const MoreAttributeCopies& c) {
                        return int64_t{static_cast<uint16_t>(c.extra.pclSymbolSet)};
                    },
                    [](MoreAttributeCopies& c, int64_t v) {
                        c.extra.pclSymbolSet = static_cast<int16_t>(v);
                    }},
        Plain(&FontExtra::pclWidthType),
    };
    return fields;
}

// Reads a whole decimal number, with spaces or tabs allowed after it. "12 " gives 12, while "12a"
// and an empty text give nothing. A number too large for 64 bits comes back as the nearest limit,
// as strtoll does.
std::optional<int64_t> ParseNumber(const std::string& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    const long long value = std::strtoll(start, &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (end == start || (end && *end != '\0')) return std::nullopt;
    return value;
}

// 2.0 makes 2000 thousandths and shows as 2; 1.5 makes 1500, which is no whole revision, and shows
// as 1500.
std::string RevisionText(int32_t revision) {
    // Thousandths, rounded half up; a whole revision shows as itself.
    const auto thousandths = static_cast<int64_t>(
        std::floor(FixedToDouble(Fixed::FromRaw(revision)) * kRevisionScale + 0.5));
    if (thousandths % kRevisionScale == 0) return std::to_string(thousandths / kRevisionScale);
    return std::to_string(thousandths);
}

// Numbers up to 1000 are taken as whole revisions and larger ones as thousandths: 2 gives 2.0 and
// 1500 gives 1.5.
int32_t RevisionFromNumber(int64_t value) {
    if (value < 0 || value <= kRevisionScale)
        return Fixed::FromInt(static_cast<int32_t>(value)).raw();
    return DoubleToFixed(static_cast<double>(value) / kRevisionScale).raw();
}

std::string ComplementText(const FontExtra& extra) {
    std::string text = "0x";
    for (const uint8_t byte : extra.pclCharComplement) {
        // Two digits and the closing zero; a byte never needs more.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", byte);
        text += pair;
    }
    return text;
}

// Accepts the digits with or without a leading 0x: everything up to the first x is dropped, and
// exactly 16 characters must remain.
bool SetComplement(FontExtra& extra, const std::string& text) {
    const size_t x = text.find_first_of("xX");
    const std::string digits = x == std::string::npos ? text : text.substr(x + 1);
    if (digits.size() != kComplementDigits) return false;
    // The bytes are gathered here first, so a bad digit in a late pair leaves the stored
    // complement unchanged.
    std::array<uint8_t, sizeof extra.pclCharComplement> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) {
        const std::string pair = digits.substr(2 * i, 2);
        char* end = nullptr;
        const unsigned long value = std::strtoul(pair.c_str(), &end, 16);
        // Conversion must reach the end of the pair; "4G" stops after the 4 and is refused.
        if (end != pair.c_str() + 2) return false;
        bytes[i] = static_cast<uint8_t>(value);
    }
    std::copy(bytes.begin(), bytes.end(), extra.pclCharComplement);
    return true;
}

// --- The open dialog ----------------------------------------------------------------------------

/// The entries chosen in the three lists, kept from one opening to the next.
std::array<int, 3> g_chosen = {1, 1, 1};

// The groups are numbered from 1 and the array from 0. A reference comes back, so callers can also
// set the choice. The choice itself counts from 1.
int& Chosen(MoreGroup group) { return g_chosen[static_cast<size_t>(group) - 1]; }

// What one list needs: its two controls, where its texts and help lines begin in the string lists,
// and how many entries it has. The three groups share all their code through this.
struct GroupControls {
    MoreGroup group;
    ControlId list;
    ControlId value;
    int firstItem;
    int firstHelp;
    int entries;
};

// The entry counts also size the field tables, so a list cannot offer an entry that its table
// lacks.
constexpr std::array kGroups = {
    GroupControls{MoreGroup::Names, kNameList, kNameValue, kFirstNameItem, kFirstNameHelp,
                  kMoreNameEntries},
    GroupControls{MoreGroup::OS2, kOS2List, kOS2Value, kFirstOS2Item, kFirstOS2Help,
                  kMoreOS2Entries},
    GroupControls{MoreGroup::Extra, kExtraList, kExtraValue, kFirstExtraItem, kFirstExtraHelp,
                  kMoreExtraEntries},
};

// What the callbacks work on. They hold it by reference, so it must live until the dialog has
// closed.
struct OpenDialog {
    FontHandle font;
    MoreAttributeCopies copies;
};

void ShowHelp(DialogWindow& dialog, const GroupControls& group) {
    const int entry = Chosen(group.group) - 1;
    for (int line = 0; line < kHelpLines; ++line) {
        // For the third OS/2 entry, the lines are 97 + 2 × 4 = 105 to 108.
        const int item = group.firstHelp + entry * kHelpLines + line;
        // A missing text is written as an empty one, which clears the line left by the entry shown
        // before.
        SetDlgItemString(dialog, static_cast<ControlId>(kFirstHelpLine + line),
                         GetIndexedString(StringListId::MoreAttributeHelp, item).value_or(""));
    }
}

void ShowValue(DialogWindow& dialog, const OpenDialog& open, const GroupControls& group) {
    SetDlgItemString(
        dialog, group.value,
        GetMoreAttributeValue(open.font, open.copies, group.group, Chosen(group.group)));
}

void AddGroupItems(OpenDialog& open, const GroupControls& group) {
    AddDialogListItem(group.list, [&open, group](DialogWindow& dialog, int32_t id) {
        // Id 0 is the call that sets the list up, so it fills the list and then falls through to
        // show the remembered entry. Other ids come from the user's choice.
        if (id == 0) {
            dialog.clearList(group.list);
            for (int i = 0; i < group.entries; ++i)
                dialog.addListEntry(group.list, GetIndexedString(StringListId::MoreAttributeEntries,
                                                                 group.firstItem + i)
                                                    .value_or(""));
        } else {
            const int index = GetComboCurSel(dialog, group.list);
            // With nothing selected, the earlier choice and its value stay.
            if (index < 0) return true;
            // This must come before the calls below, since ShowValue() and ShowHelp() both look up
            // the chosen entry.
            Chosen(group.group) = index + 1;
        }
        SetComboCurSel(dialog, group.list, Chosen(group.group) - 1);
        ShowValue(dialog, open, group);
        ShowHelp(dialog, group);
        return true;
    });
    AddDialogItem(group.value, DialogItemKind::TextField, {}, std::string_view{},
                  [&open, group](DialogWindow& dialog, int32_t) {
                      // The text goes to whichever entry is chosen at this moment. The result is
                      // not looked at: a text that is refused leaves the old value in place.
                      SetMoreAttributeValue(open.font, open.copies, group.group,
                                            Chosen(group.group),
                                            GetDlgItemString(dialog, group.value));
                      return true;
                  });
}

/// The em square shown must be a usable em before OK is taken.
bool EmIsValid(DialogWindow& dialog) {
    // Only the visible text needs a check. With another entry chosen, the em was last set through
    // SetMoreAttributeValue(), which refuses values out of range.
    if (Chosen(MoreGroup::Extra) != kEmEntry) return true;
    const std::optional<int64_t> em = ParseNumber(GetDlgItemString(dialog, kExtraValue));
    if (em && *em >= kMinEm && *em <= kMaxEm) return true;
    ShowDlgItemError(&dialog, kExtraValue, Message::AscentDescentRange);
    return false;
}

}  // namespace

// Names and the em square are read from the font, everything else from the copies, so unsaved
// edits show up too. An entry number outside its group gives an empty text.
std::string GetMoreAttributeValue(FontHandle font, const MoreAttributeCopies& copies,
                                  MoreGroup group, int entry) {
    if (entry < 1) return {};
    switch (group) {
        case MoreGroup::Names:
            if (entry > kMoreNameEntries) return {};
            if (entry == kPclComplementEntry) return ComplementText(copies.extra);
            return GetFontString(font, kNameStrings[entry - 1]).text;
        case MoreGroup::OS2:
            if (entry > kMoreOS2Entries) return {};
            return std::to_string(OS2Fields()[entry - 1].get(copies));
        case MoreGroup::Extra:
            if (entry > kMoreExtraEntries) return {};
            if (entry == kRevisionEntry) return RevisionText(copies.extra.fontRevision);
            if (entry == kEmEntry) return std::to_string(font->em);
            return std::to_string(ExtraFields()[entry - 1].get(copies));
    }
    return {};
}

// The counterpart of GetMoreAttributeValue(), with the same split between font and copies. False
// means that the entry or the text was refused and nothing was changed.
bool SetMoreAttributeValue(FontHandle font, MoreAttributeCopies& copies, MoreGroup group, int entry,
                           const std::string& text) {
    if (entry < 1) return false;
    if (group == MoreGroup::Names) {
        if (entry > kMoreNameEntries) return false;
        if (entry == kPclComplementEntry) return SetComplement(copies.extra, text);
        std::string name = text;
        if (entry == kVendorEntry && name.size() > kVendorLength) name.resize(kVendorLength);
        // The PostScript name is passed through MakeSafeName() first, so what is stored can differ
        // from what was typed.
        if (entry == kPostScriptNameEntry) name = MakeSafeName(name, SafeName::HyphenForSpace);
        SetFontString(font, FontStringKind::FontString,
                      static_cast<int32_t>(kNameStrings[entry - 1]), name);
        return true;
    }
    // From here on the entries are numbers; names were dealt with above, before any parsing.
    const std::optional<int64_t> value = ParseNumber(text);
    if (!value) return false;
    if (group == MoreGroup::OS2) {
        if (entry > kMoreOS2Entries) return false;
        OS2Fields()[entry - 1].set(copies, *value);
        return true;
    }
    if (entry > kMoreExtraEntries) return false;
    if (entry == kRevisionEntry) {
        copies.extra.fontRevision = RevisionFromNumber(*value);
    } else if (entry == kEmEntry) {
        // The range is tested before the narrowing to 16 bits, so a refused value leaves the
        // font's em alone.
        if (*value < kMinEm || *value > kMaxEm) return false;
        font->em = static_cast<int16_t>(*value);
    } else {
        ExtraFields()[entry - 1].set(copies, *value);
    }
    return true;
}

uint32_t MoreFontAttributesDialog(FontHandle font) {
    SetAppCursor(CursorShape::Wait);
    // Brings the arrow back on every way out, including an exception.
    struct ArrowAfter {
        ~ArrowAfter() { SetAppCursor(CursorShape::Arrow); }
    } arrow;
    // The copies below are taken from the OS/2 record, so it must exist by then.
    if (!font->os2) InitOS2Defaults(font);
    OpenDialog open{font, {GetFontOS2(font), font->extra}};
    // The dialog writes the em straight into the font, so Cancel needs the old one.
    const int16_t em = font->em;
    OwnedHandle<> names;
    try {
        // Duplicated because names are edited in the font itself. A font without strings has
        // nothing to duplicate, and the handle stays empty.
        if (font->fontStrings) names = OwnedHandle<>(DuplicateHandle(font->fontStrings));
    } catch (...) {
        // Only a lack of memory is handled here; other failures travel on. The user may go on
        // without the duplicate, and Cancel then leaves the names as they are. Declining returns
        // the flags unchanged.
        if (CurrentFailure().code() != Message::OutOfMemory) throw;
        if (ShowMessage(Message::LowMemoryWarning, Caption::Warning, Box::OkCancelStop) ==
            BoxButton::Cancel)
            return open.copies.extra.trueTypeOutputFlags;
    }
    const uint32_t flags = open.copies.extra.trueTypeOutputFlags;
    auto has = [&](TrueTypeFlag bit) { return (flags & static_cast<uint32_t>(bit)) != 0; };

    const DialogItemsScope table;
    AddDialogItem(kStraightHints, DialogItemKind::CheckBox, DialogItemFlag::HasInitialValue,
                  CheckBoxValue(has(TrueTypeFlag::StraightHints)));
    AddDialogItem(kDiagonalHints, DialogItemKind::CheckBox, DialogItemFlag::HasInitialValue,
                  CheckBoxValue(has(TrueTypeFlag::DiagonalHints)));
    AddDialogItem(kConfineToEm, DialogItemKind::CheckBox, DialogItemFlag::HasInitialValue,
                  CheckBoxValue(has(TrueTypeFlag::ConfineToEm)));
    // Both dropout bits may be set in the stored flags; DropoutMore then decides which button is
    // on.
    const int dropout = has(TrueTypeFlag::DropoutMore)       ? 2
                        : has(TrueTypeFlag::DropoutStandard) ? 1
                                                             : 0;
    AddDialogRadioGroup(kDropoutNone, kDropoutMore, dropout);
    for (const GroupControls& group : kGroups) AddGroupItems(open, group);
    AddDialogButton(kDefaults, [&open](DialogWindow& dialog, int32_t) {
        InitOS2Defaults(open.font);
        // The output flags belong to the check boxes and radio buttons, which Defaults does not
        // touch, so they are carried over the reload of the copies.
        const uint32_t kept = open.copies.extra.trueTypeOutputFlags;
        SetFontExtraDefaults(open.font);
        for (const FontStringId id : kDefaultedNames) {
            SetFontString(open.font, FontStringKind::FontString, static_cast<int32_t>(id), "");
        }
        open.copies = {GetFontOS2(open.font), open.font->extra};
        open.copies.extra.trueTypeOutputFlags = kept;
        // Only the chosen entry of each group is on screen. The others read the new values when
        // they are chosen.
        for (const GroupControls& group : kGroups) ShowValue(dialog, open, group);
        return true;
    });
    SetAppCursor(CursorShape::Arrow);
    // EmIsValid() runs as the dialog's check, so an em out of range keeps the dialog open.
    const bool confirmed = RunDialog(kMoreFontAttributesDialog, EmIsValid);
    if (!confirmed) {
        font->em = em;
        if (names) {
            // Released first, because the font takes the duplicate over. After the swap, kept
            // holds the edited strings, which are disposed of unless there are none.
            MemHandle kept = names.release();
            std::swap(font->fontStrings, kept);
            if (kept) DisposeHandle(kept);
        }
        return open.copies.extra.trueTypeOutputFlags;
    }
    // Starts from the stored flags, so bits that have no control in the dialog pass through
    // unchanged.
    uint32_t result = open.copies.extra.trueTypeOutputFlags;
    auto follow = [&](TrueTypeFlag bit, bool on) {
        const auto b = static_cast<uint32_t>(bit);
        result = on ? result | b : result & ~b;
    };
    follow(TrueTypeFlag::StraightHints, GetDialogItemValue(kStraightHints) != 0);
    follow(TrueTypeFlag::DiagonalHints, GetDialogItemValue(kDiagonalHints) != 0);
    follow(TrueTypeFlag::ConfineToEm, GetDialogItemValue(kConfineToEm) != 0);
    // Cleared on every OK, whatever the font had before.
    follow(TrueTypeFlag::Obsolete, false);
    // The radio group is read through its first button and gives the id of the chosen one. At most
    // one of the two dropout bits is therefore set, and neither for kDropoutNone.
    const int32_t chosen = GetDialogItemValue(kDropoutNone);
    follow(TrueTypeFlag::DropoutStandard, chosen == kDropoutStandard);
    follow(TrueTypeFlag::DropoutMore, chosen == kDropoutMore);
    open.copies.extra.trueTypeOutputFlags = result;
    open.copies.os2.fsSelection = WithoutStrayRegular(open.copies.os2.fsSelection);
    // Only here do the edited copies reach the font. The flags and fsSelection have to be settled
    // in them before this point.
    SetFontOS2(font, open.copies.os2);
    font->extra = open.copies.extra;
    return result;
}

}  // namespace vm
