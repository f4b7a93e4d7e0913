#include "app/font_attributes_dialog.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "app/more_font_attributes_dialog.h"
#include "fontdb/announcements.h"
#include "fontdb/character.h"
#include "fontdb/encoding.h"
#include "fontdb/font_names.h"
#include "fontdb/glyph_names.h"
#include "fontdb/os2_record.h"
#include "fontdb/strike_list.h"
#include "foundation/app_cursor.h"
#include "foundation/dialog/dialog_engine.h"
#include "foundation/dialog/dialog_fields.h"
#include "foundation/failure.h"
#include "foundation/show_message.h"
#include "foundation/text_utils.h"
#include "resources/dialogs/font_dialog_ids.h"
#include "resources/resources.h"

namespace vm {
namespace {

using namespace attribute_items;

constexpr int32_t kMetricLimit = 8000;
constexpr int32_t kMaxItalicDegrees = 90;
constexpr int32_t kTenthsPerDegree = 10;
constexpr int32_t kMinWeight = 1;
constexpr int32_t kMaxWeight = 1000;
constexpr int32_t kWeightStep = 100;
constexpr int32_t kWeightNameCount = 11;
constexpr int32_t kMaxCharSet = 255;
constexpr size_t kFamilyNameLength = 31;
constexpr size_t kFullNameLength = 63;
constexpr size_t kNoticeLength = 250;
constexpr uint8_t kOemCharSet = 255;
/// "Unknown" of the character set list is the set 1.
constexpr uint8_t kUnknownCharSet = 1;
constexpr uint8_t kVariablePitchBit = 0x01;
constexpr int kFamilyShift = 4;
constexpr uint16_t kFirstEncodedCode = 32;
constexpr uint16_t kPrivateUseBase = 0xF000;
constexpr int16_t kPclSymbolSetSymbol = 621;
constexpr int16_t kPclSymbolSetAnsi = 629;
/// Names are cleaned for the output formats: a capital first letter, no parentheses or
/// backslashes, printable ASCII.
constexpr Flags<SafeName> kFontNameCleaning = SafeName::CapitalFirst | SafeName::ParensAsSpaces;

/// The entries of the character set list, in order.
enum class CharSetEntry : int { Unknown = 0, Ansi = 1, Oem = 2, Symbol = 3 };

/// Everything the two dialogs may change, to be put back on Cancel.
class AttributeBackup {
public:
    /// Copies every handle; false when memory ran out (what was copied is freed).
    bool save(FontHandle font) {
        const Font& f = *font;
        flags_ = f.flags;
        extra_ = f.extra;
        ascent_ = f.ascent;
        descent_ = f.descent;
        leading_ = f.leading;
        italicAngle_ = f.italicAngle;
        underlinePosition_ = f.underlinePosition;
        underlineWidth_ = f.underlineWidth;
        weight_ = f.weight;
        charSet_ = f.charSet;
        pitchAndFamily_ = f.pitchAndFamily;
        style_ = f.style;
        em_ = f.em;
        try {
            fontStrings_ = Copy(font->fontStrings);
            for (size_t i = 0; i < kGlyphNameBlocks; ++i)
                glyphBlocks_[i] = Copy(font->glyphNameBlocks[i]);
            os2_ = Copy(font->os2);
            for (uint16_t code = 0; code < font->slotCount; ++code) {
                const HeldChar ch(font, code);
                if (ch) unicodes_.emplace_back(code, ch->unicode);
            }
        } catch (...) {
            release();
            if (CurrentFailure().code() != Message::OutOfMemory) throw;
            return false;
        }
        complete_ = true;
        return true;
    }

    /// Puts back what was saved. Without a complete copy only the values are put back.
    void restore(FontHandle font) {
        Font& f = *font;
        f.flags = flags_;
        f.extra = extra_;
        f.ascent = ascent_;
        f.descent = descent_;
        f.leading = leading_;
        f.italicAngle = italicAngle_;
        f.underlinePosition = underlinePosition_;
        f.underlineWidth = underlineWidth_;
        f.weight = weight_;
        f.charSet = charSet_;
        f.pitchAndFamily = pitchAndFamily_;
        f.style = style_;
        f.em = em_;
        if (!complete_) return;
        Swap(font->fontStrings, fontStrings_);
        for (size_t i = 0; i < kGlyphNameBlocks; ++i)
            Swap(font->glyphNameBlocks[i], glyphBlocks_[i]);
        Swap(font->os2, os2_);
        for (const auto& [code, unicode] : unicodes_) {
            const HeldChar ch(font, code);
            if (ch) ch->unicode = unicode;
        }
    }

    ~AttributeBackup() { release(); }

private:
    static MemHandle Copy(MemHandle handle) {
        return handle ? DuplicateHandle(handle) : MemHandle{};
    }
    /// The font takes the saved handle; the one it had is freed.
    static void Swap(MemHandle& current, MemHandle& saved) {
        std::swap(current, saved);
        DisposeHandleAndClear(saved);
    }
    void release() {
        DisposeHandleAndClear(fontStrings_);
        for (MemHandle& block : glyphBlocks_) DisposeHandleAndClear(block);
        DisposeHandleAndClear(os2_);
        unicodes_.clear();
    }

    Flags<FontFlag> flags_;
    FontExtra extra_{};
    int16_t ascent_ = 0, descent_ = 0, leading_ = 0, italicAngle_ = 0;
    int16_t underlinePosition_ = 0, underlineWidth_ = 0, weight_ = 0, em_ = 0;
    uint8_t charSet_ = 0, pitchAndFamily_ = 0;
    Flags<FontStyle> style_;
    MemHandle fontStrings_;
    std::array<MemHandle, kGlyphNameBlocks> glyphBlocks_{};
    MemHandle os2_;
    std::vector<std::pair<uint16_t, uint16_t>> unicodes_;
    bool complete_ = false;
};

int WeightEntry(int32_t weight) {
    return weight % kWeightStep == 0 && weight >= kWeightStep && weight <= kMaxWeight
               ? weight / kWeightStep
               : 0;
}

CharSetEntry CharSetEntryOf(int32_t charSet) {
    switch (charSet) {
        case kAnsiCharSet:
            return CharSetEntry::Ansi;
        case kSymbolCharSet:
            return CharSetEntry::Symbol;
        case kOemCharSet:
            return CharSetEntry::Oem;
        default:
            return CharSetEntry::Unknown;
    }
}

uint8_t CharSetOfEntry(int entry) {
    switch (static_cast<CharSetEntry>(entry)) {
        case CharSetEntry::Ansi:
            return kAnsiCharSet;
        case CharSetEntry::Oem:
            return kOemCharSet;
        case CharSetEntry::Symbol:
            return kSymbolCharSet;
        default:
            return kUnknownCharSet;
    }
}

int16_t TenthsOfDegrees(Fixed degrees) {
    // Half a tenth goes up.
    return static_cast<int16_t>(std::floor(FixedToDouble(degrees) * kTenthsPerDegree + 0.5));
}

std::string Cut(std::string text, size_t length) {
    if (text.size() > length) text.resize(length);
    return text;
}

/// The values shown in the open dialog now.
FontAttributeValues ReadShownValues(DialogWindow& dialog) {
    auto number = [&](ControlId id) {
        int32_t value = 0;
        ParseDlgItemLong(dialog, id, value);
        return value;
    };
    FontAttributeValues v;
    v.familyName = GetDlgItemString(dialog, kFamilyName);
    v.fullName = GetDlgItemString(dialog, kFullName);
    v.notice = GetDlgItemString(dialog, kNotice);
    v.ascent = static_cast<int16_t>(number(kAscent));
    v.descent = static_cast<int16_t>(number(kDescent));
    v.leading = static_cast<int16_t>(number(kLeading));
    v.underlinePosition = static_cast<int16_t>(number(kUnderlinePosition));
    v.underlineWidth = static_cast<int16_t>(number(kUnderlineWidth));
    Fixed angle;
    ParseDlgItemFixed(dialog, kItalicAngle, angle);
    v.italicAngle = TenthsOfDegrees(angle);
    v.weight = static_cast<int16_t>(number(kWeight));
    v.charSet = static_cast<uint8_t>(number(kCharSet));
    for (ControlId id = kFirstFamily; id <= kLastFamily; ++id)
        if (dialog.checkState(id) != CheckState::Clear)
            v.family = static_cast<uint8_t>(id - kFirstFamily);
    v.fixedPitch = IsDlgButtonOn(dialog, kFixedPitch);
    v.italic = IsDlgButtonOn(dialog, kItalic);
    v.underline = IsDlgButtonOn(dialog, kUnderline);
    v.strikeout = IsDlgButtonOn(dialog, kStrikeout);
    v.autohint = IsDlgButtonOn(dialog, kAutohint);
    v.useFlex = IsDlgButtonOn(dialog, kUseFlex);
    return v;
}

/// The values of the item table after OK.
FontAttributeValues ReadTableValues() {
    FontAttributeValues v;
    v.familyName = GetDialogItemText(kFamilyName);
    v.fullName = GetDialogItemText(kFullName);
    v.notice = GetDialogItemText(kNotice);
    v.ascent = static_cast<int16_t>(GetDialogItemValue(kAscent));
    v.descent = static_cast<int16_t>(GetDialogItemValue(kDescent));
    v.leading = static_cast<int16_t>(GetDialogItemValue(kLeading));
    v.underlinePosition = static_cast<int16_t>(GetDialogItemValue(kUnderlinePosition));
    v.underlineWidth = static_cast<int16_t>(GetDialogItemValue(kUnderlineWidth));
    v.italicAngle = TenthsOfDegrees(Fixed::FromRaw(GetDialogItemValue(kItalicAngle)));
    v.weight = static_cast<int16_t>(GetDialogItemValue(kWeight));
    v.charSet = static_cast<uint8_t>(GetDialogItemValue(kCharSet));
    v.family = static_cast<uint8_t>(GetDialogItemValue(kFirstFamily) - kFirstFamily);
    v.fixedPitch = GetDialogItemValue(kFixedPitch) != 0;
    v.italic = GetDialogItemValue(kItalic) != 0;
    v.underline = GetDialogItemValue(kUnderline) != 0;
    v.strikeout = GetDialogItemValue(kStrikeout) != 0;
    v.autohint = GetDialogItemValue(kAutohint) != 0;
    v.useFlex = GetDialogItemValue(kUseFlex) != 0;
    return v;
}

/// Every number field within its range, and an em (ascent plus descent) from 1 to 8000: each
/// field is read as OK reads it, with its message on the first that fails.
bool FieldsAreValid(DialogWindow& dialog) {
    for (const ControlId id : {kAscent, kDescent, kLeading, kUnderlinePosition, kUnderlineWidth,
                               kItalicAngle, kWeight, kCharSet}) {
        int32_t value = GetDialogItemValue(id);
        if (!ReadDialogItem(dialog, id, value)) return false;
    }
    int32_t ascent = 0;
    int32_t descent = 0;
    ParseDlgItemLong(dialog, kAscent, ascent);
    ParseDlgItemLong(dialog, kDescent, descent);
    const int32_t em = ascent + descent;
    if (em < 1 || em > kMetricLimit) {
        ShowDlgItemError(&dialog, kAscent, Message::AscentDescentRange);
        return false;
    }
    return true;
}

void ApplyWeight(FontHandle font, const FontAttributeValues& v) {
    if (v.weight == font->weight) return;
    font->weight = v.weight;
    if (!font->os2) return;
    FontOS2 os2 = GetFontOS2(font);
    os2.usWeightClass = static_cast<uint16_t>(v.weight);
    const auto bold = static_cast<uint16_t>(OS2Selection::Bold);
    const auto regular = static_cast<uint16_t>(OS2Selection::Regular);
    if (v.weight > kBoldestRegularWeight) {
        os2.fsSelection = static_cast<uint16_t>((os2.fsSelection | bold) & ~regular);
    } else {
        os2.fsSelection = static_cast<uint16_t>((os2.fsSelection & ~bold) | regular);
    }
    SetFontOS2(font, os2);
}

void SetPanoseFamily(FontHandle font, uint8_t family) {
    if (!font->os2) return;
    FontOS2 os2 = GetFontOS2(font);
    os2.panose[kPanoseFamilyType] = family;
    SetFontOS2(font, os2);
}

void ApplyCharSet(FontHandle font, uint8_t charSet) {
    if (charSet == font->charSet) return;
    if (charSet == kSymbolCharSet) {
        font->charSet = charSet;
        if (ShowMessage(Message::AssignSymbolUnicodes, Caption::ProductName, Box::YesNoQuestion) ==
            BoxButton::Yes) {
            font->flags.set(FontFlag::PrivateUseUnicode);
            for (uint16_t code = kFirstEncodedCode; code < font->slotCount; ++code) {
                const HeldChar ch(font, code);
                if (ch) ch->unicode = static_cast<uint16_t>(kPrivateUseBase + code);
            }
        }
        SetPanoseFamily(font, kPanoseSymbolFamily);
        font->extra.pclSymbolSet = kPclSymbolSetSymbol;
        return;
    }
    if (charSet == kAnsiCharSet) {
        if (ShowMessage(Message::AnsiRemovesCustomNames, Caption::Warning, Box::OkCancelQuestion) ==
            BoxButton::Cancel)
            return;
        font->charSet = charSet;
        font->extra.pclSymbolSet = kPclSymbolSetAnsi;
        if (font->flags.has(FontFlag::CustomGlyphNames)) ResetGlyphNames(font);
        font->flags.clear(FontFlag::PrivateUseUnicode);
        for (uint16_t code = kFirstEncodedCode; code < font->slotCount; ++code) {
            const HeldChar ch(font, code);
            if (ch) ch->unicode = CodeToUnicode(code, true, font);
        }
        SetPanoseFamily(font, 0);
        return;
    }
    font->charSet = charSet;
}

void ApplyStyle(FontHandle font, const FontAttributeValues& v) {
    font->style.set(FontStyle::Italic, v.italic);
    font->style.set(FontStyle::Underline, v.underline);
    font->style.set(FontStyle::Strikeout, v.strikeout);
    if (!font->os2) return;
    FontOS2 os2 = GetFontOS2(font);
    auto follow = [&](OS2Selection bit, bool on) {
        const auto b = static_cast<uint16_t>(bit);
        os2.fsSelection = static_cast<uint16_t>(on ? os2.fsSelection | b : os2.fsSelection & ~b);
    };
    follow(OS2Selection::Italic, v.italic);
    follow(OS2Selection::Underscore, v.underline);
    follow(OS2Selection::Strikeout, v.strikeout);
    os2.fsSelection = WithoutStrayRegular(os2.fsSelection);
    SetFontOS2(font, os2);
}

bool FlexCheckedNow(DialogWindow& dialog, int32_t) {
    if (IsDlgButtonOn(dialog, kUseFlex))
        ShowMessage(Message::FlexLicence, Caption::Warning, Box::OkStop);
    return true;
}

}  // namespace

FontAttributeValues CurrentFontAttributes(FontHandle font) {
    FontAttributeValues v;
    v.familyName = GetFontString(font, FontStringId::FamilyName).text;
    v.fullName = GetFontString(font, FontStringId::FullName).text;
    v.notice = GetFontString(font, FontStringId::Notice).text;
    const Font& f = *font;
    v.ascent = f.ascent;
    v.descent = f.descent;
    v.leading = f.leading;
    v.underlinePosition = f.underlinePosition;
    v.underlineWidth = f.underlineWidth;
    v.italicAngle = f.italicAngle;
    v.weight = f.weight;
    v.charSet = f.charSet;
    v.family = static_cast<uint8_t>(f.pitchAndFamily >> kFamilyShift);
    v.fixedPitch = (f.pitchAndFamily & kVariablePitchBit) == 0;
    v.italic = f.style.has(FontStyle::Italic);
    v.underline = f.style.has(FontStyle::Underline);
    v.strikeout = f.style.has(FontStyle::Strikeout);
    v.autohint = f.flags.has(FontFlag::AutoHint);
    v.useFlex = f.flags.has(FontFlag::UseFlex);
    return v;
}

void ApplyFontAttributes(FontHandle font, const FontAttributeValues& v) {
    SetFontString(font, FontStringKind::FontString, static_cast<int32_t>(FontStringId::FamilyName),
                  MakeSafeName(Cut(v.familyName, kFamilyNameLength), kFontNameCleaning));
    SetFontString(font, FontStringKind::FontString, static_cast<int32_t>(FontStringId::FullName),
                  MakeSafeName(Cut(v.fullName, kFullNameLength), kFontNameCleaning));
    SetFontString(font, FontStringKind::FontString, static_cast<int32_t>(FontStringId::Notice),
                  Cut(v.notice, kNoticeLength));
    font->ascent = v.ascent;
    font->descent = v.descent;
    font->leading = v.leading;
    font->underlinePosition = v.underlinePosition;
    font->underlineWidth = v.underlineWidth;
    font->italicAngle = v.italicAngle;
    ApplyWeight(font, v);
    ApplyCharSet(font, v.charSet);
    const bool wasVariable = (font->pitchAndFamily & kVariablePitchBit) != 0;
    font->pitchAndFamily =
        static_cast<uint8_t>((v.family << kFamilyShift) | (v.fixedPitch ? 0 : kVariablePitchBit));
    ApplyStyle(font, v);
    if (font->os2 && v.fixedPitch && wasVariable) {
        FontOS2 os2 = GetFontOS2(font);
        os2.panose[kPanoseProportion] = kPanoseMonospaced;
        SetFontOS2(font, os2);
    }
    font->flags.set(FontFlag::AutoHint, v.autohint);
    font->flags.set(FontFlag::UseFlex, v.useFlex);
}

namespace {

/// The names, the metrics and the italic angle.
void AddNameAndMetricItems(FontHandle font, const FontAttributeValues& shown) {
    AddDialogTextItem(kFamilyName, shown.familyName);
    AddDialogTextItem(kFullName, shown.fullName);
    AddDialogTextItem(kNotice, shown.notice);
    // A typed ascent or descent is the font's at once, and the em follows.
    auto metricCallback = [font](DialogWindow& dialog, int32_t id) {
        int32_t value = 0;
        if (!ParseDlgItemLong(dialog, static_cast<ControlId>(id), value)) return true;
        if (value < 1 || value > kMetricLimit) return true;
        (id == kAscent ? font->ascent : font->descent) = static_cast<int16_t>(value);
        font->em = static_cast<int16_t>(font->ascent + font->descent);
        return true;
    };
    AddDialogIntItem(kAscent, shown.ascent, 0, kMetricLimit, metricCallback);
    AddDialogIntItem(kDescent, shown.descent, 0, kMetricLimit, metricCallback);
    AddDialogIntItem(kLeading, shown.leading, 0, kMetricLimit);
    AddDialogIntItem(kUnderlinePosition, shown.underlinePosition, -kMetricLimit, kMetricLimit);
    AddDialogIntItem(kUnderlineWidth, shown.underlineWidth, 0, kMetricLimit);
    AddDialogItem(kItalicAngle, DialogItemKind::FixedField,
                  DialogItemFlag::HasInitialValue | DialogItemFlag::HasRange,
                  DoubleToFixed(static_cast<double>(shown.italicAngle) / kTenthsPerDegree).raw(),
                  Fixed::FromInt(-kMaxItalicDegrees).raw(),
                  Fixed::FromInt(kMaxItalicDegrees).raw());
}

/// The weight and the character set, each a number and a list of names kept in step.
void AddWeightAndCharSetItems(const FontAttributeValues& shown) {
    AddDialogIntItem(kWeight, shown.weight, kMinWeight, kMaxWeight,
                     [](DialogWindow& dialog, int32_t) {
                         int32_t weight = 0;
                         ParseDlgItemLong(dialog, kWeight, weight);
                         SetComboCurSel(dialog, kWeightName, WeightEntry(weight));
                         return true;
                     });
    AddDialogListItem(kWeightName, [weight = shown.weight](DialogWindow& dialog, int32_t id) {
        if (id == 0) {
            dialog.clearList(kWeightName);
            for (int item = 1; item <= kWeightNameCount; ++item)
                dialog.addListEntry(
                    kWeightName,
                    GetIndexedString(StringListId::WeightNames, item).value_or(std::string()));
            SetComboCurSel(dialog, kWeightName, WeightEntry(weight));
            return true;
        }
        const int entry = GetComboCurSel(dialog, kWeightName);
        SetDlgItemLong(dialog, kWeight, entry <= 0 ? kMinWeight : entry * kWeightStep);
        return true;
    });
    AddDialogIntItem(kCharSet, shown.charSet, 0, kMaxCharSet, [](DialogWindow& dialog, int32_t) {
        int32_t charSet = 0;
        ParseDlgItemLong(dialog, kCharSet, charSet);
        SetComboCurSel(dialog, kCharSetName, static_cast<int>(CharSetEntryOf(charSet)));
        return true;
    });
    AddDialogListItem(kCharSetName, [charSet = shown.charSet](DialogWindow& dialog, int32_t id) {
        if (id == 0) {
            dialog.clearList(kCharSetName);
            for (int item = 1; item <= static_cast<int>(CharSetEntry::Symbol) + 1; ++item)
                dialog.addListEntry(
                    kCharSetName,
                    GetIndexedString(StringListId::CharSetNames, item).value_or(std::string()));
            SetComboCurSel(dialog, kCharSetName, static_cast<int>(CharSetEntryOf(charSet)));
            return true;
        }
        SetDlgItemLong(dialog, kCharSet, CharSetOfEntry(GetComboCurSel(dialog, kCharSetName)));
        return true;
    });
}

/// The family buttons, the style check boxes, and More, which applies the shown values first.
void AddStyleItems(FontHandle font, const FontAttributeValues& shown) {
    AddDialogRadioGroup(kFirstFamily, kLastFamily, shown.family);
    for (const auto& [id, on] :
         {std::pair{kFixedPitch, shown.fixedPitch}, std::pair{kItalic, shown.italic},
          std::pair{kUnderline, shown.underline}, std::pair{kStrikeout, shown.strikeout},
          std::pair{kAutohint, shown.autohint}})
        AddDialogItem(id, DialogItemKind::CheckBox, DialogItemFlag::HasInitialValue,
                      CheckBoxValue(on));
    AddDialogItem(kUseFlex, DialogItemKind::CheckBox, DialogItemFlag::HasInitialValue,
                  CheckBoxValue(shown.useFlex), 0, 0, FlexCheckedNow);
    AddDialogButton(kMore, [font](DialogWindow& dialog, int32_t) {
        // The values shown go into the font first, once every field has been checked.
        if (!FieldsAreValid(dialog)) return true;
        ApplyFontAttributes(font, ReadShownValues(dialog));
        const NestedDialogItems nested;
        MoreFontAttributesDialog(font);
        return true;
    });
}

}  // namespace

bool FontAttributesDialog(FontHandle font) {
    SetAppCursor(CursorShape::Wait);
    AttributeBackup backup;
    if (!backup.save(font)) {
        SetAppCursor(CursorShape::Arrow);
        if (ShowMessage(Message::LowMemoryWarning, Caption::Warning, Box::OkCancelStop) ==
            BoxButton::Cancel)
            return false;
    }
    const FontAttributeValues shown = CurrentFontAttributes(font);
    const int16_t savedAscent = font->ascent;
    const int16_t savedDescent = font->descent;
    bool confirmed = false;
    try {
        const DialogItemsScope table;
        AddNameAndMetricItems(font, shown);
        AddWeightAndCharSetItems(shown);
        AddStyleItems(font, shown);
        SetAppCursor(CursorShape::Arrow);
        confirmed = RunDialog(kFontAttributesDialog, FieldsAreValid);
        if (confirmed) {
            ApplyFontAttributes(font, ReadTableValues());
            // The screen strike is rebuilt at the new size when it is next shown.
            if (font->ascent != savedAscent || font->descent != savedDescent) RemoveStrike(font, 0);
        }
    } catch (...) {
        SetAppCursor(CursorShape::Arrow);
        backup.restore(font);
        throw;
    }
    if (!confirmed) backup.restore(font);
    return confirmed;
}

void DoFontAttributes(FontHandle font) {
    if (FontAttributesDialog(font)) MarkFontChanged(font, FontChangeReason::Font);
}

}  // namespace vm
