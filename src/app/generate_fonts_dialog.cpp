// The record headers and the drawing layer both name a FillRule; this header sees the records
// through the geometry's names, so it comes before either.
#include "fontdb/geometry/db_records.h"

#include "app/generate_fonts_dialog.h"

#include <algorithm>
#include <array>
#include <vector>

#include "docwin/documents.h"
#include "fontdb/announcements.h"
#include "fontdb/character.h"
#include "fontdb/geometry/char_transform.h"
#include "fontdb/os2_record.h"
#include "fontdb/strike_list.h"
#include "foundation/app_cursor.h"
#include "foundation/dialog/dialog_engine.h"
#include "foundation/dialog/dialog_fields.h"
#include "foundation/dialog/number_list.h"
#include "foundation/show_message.h"
#include "output/type1/generate_type1.h"
#include "raster/strike_generation.h"
#include "resources/dialogs/font_dialog_ids.h"

namespace vm {
namespace {

using namespace generate_items;

constexpr size_t kMaxSizes = 128;
constexpr int32_t kMaxUniqueId = 0x7FFFFF;
constexpr uint16_t kBitmapsChanged = 4;

// Slots past `count` hold kEmptyListSlot once StrikeSizes() or the OK check has filled the list.
// sizes() is a view into this object, so it must not outlive the list.
struct SizeList {
    std::array<int16_t, kMaxSizes> slots{};
    int count = 0;
    std::span<const int16_t> sizes() const { return {slots.data(), static_cast<size_t>(count)}; }
};

/// The pixel sizes of the font's bitmap strikes, the screen strike aside.
SizeList StrikeSizes(FontHandle font) {
    SizeList list;
    list.slots.fill(kEmptyListSlot);
    for (MemHandle at = font->strikes; at && list.count < static_cast<int>(kMaxSizes);
         at = StrikeNodeHandle(at)->next) {
        const uint16_t size = StrikeNodeHandle(at)->pixelSize;
        if (size != 0) list.slots[list.count++] = static_cast<int16_t>(size);
    }
    // Only the filled part is sorted, which keeps the empty slots behind it: strikes of 24, 0 and
    // 12 pixels give 12, 24 and a count of 2.
    std::sort(list.slots.begin(), list.slots.begin() + list.count);
    return list;
}

int16_t CheckValue(bool on) { return static_cast<int16_t>(CheckBoxValue(on)); }

void AddCheck(ControlId id, bool checked, bool enabled, DialogCallback callback = {}) {
    Flags<DialogItemFlag> flags = DialogItemFlag::HasInitialValue;
    if (!enabled) flags.set(DialogItemFlag::StartsDisabled);
    AddDialogItem(id, DialogItemKind::CheckBox, flags, CheckValue(checked), 0, 0,
                  std::move(callback));
}

bool Checked(ControlId id) { return GetDialogItemValue(id) != 0; }

void OnType1Toggled(DialogWindow& dialog) {
    const bool on = IsDlgButtonOn(dialog, kType1);
    DisableDlgItem(dialog, kWindowsForm, !on);
    DisableDlgItem(dialog, kUnixForm, !on);
}

/// The OK check: a size list that parses, and one that is not empty when bitmaps are wanted.
bool ValidateGenerateFonts(DialogWindow& dialog, SizeList& list) {
    // The slots are emptied at each OK, because a refused attempt may have left sizes in them. The
    // list as accepted is the one Generate() later works from.
    list.slots.fill(kEmptyListSlot);
    const ParsedNumberList parsed =
        ParseNumberList(GetDlgItemString(dialog, kSizes), list.slots, ListValues::PixelSizes);
    if (!parsed.ok) {
        ShowMessage(Message::InvalidValue, Caption::GenerateFonts, Box::OkStop);
        return false;
    }
    list.count = parsed.count;
    const bool wantsBitmaps =
        IsDlgButtonOn(dialog, kRegenerateBitmaps) || IsDlgButtonOn(dialog, kFon);
    // An empty list passes when neither box is on. For a font that has sized strikes it still
    // changes the count, so StrikesNeedRebuilding() then asks for a rebuild with no sizes.
    if (wantsBitmaps && list.count == 0) {
        ShowMessage(Message::NeedBitmapSize, Caption::GenerateFonts, Box::OkStop);
        return false;
    }
    return true;
}

// Besides answering, this stores the adjust choice in the font, so it must run even when
// `regenerate` already settles the answer. Sizes 12, 24 against 12, 36 have equal counts, but 36
// is not in the old list, so the answer is true; 12 alone already differs in count.
bool StrikesNeedRebuilding(FontHandle font, const SizeList& old, const SizeList& now, bool adjust,
                           bool regenerate) {
    bool rebuild = regenerate || old.count != now.count;
    for (const int16_t size : now.sizes())
        if (!IsSizeInList(old.sizes(), size)) rebuild = true;
    if (adjust != font->flags.has(FontFlag::AdjustBitmaps)) {
        font->flags.set(FontFlag::AdjustBitmaps, adjust);
        rebuild = true;
    }
    return rebuild;
}

void RebuildStrikes(FontHandle font, const SizeList& sizes, bool selectedOnly) {
    // A window that shows a strike of a size no longer listed closes first.
    std::vector<MemHandle> dropped;
    // The strike handles are gathered before any window is asked to close, so that closing cannot
    // disturb the walk along the font's strike list.
    for (MemHandle at = font->strikes; at; at = StrikeNodeHandle(at)->next)
        if (!IsSizeInList(sizes.sizes(), StrikeNodeHandle(at)->pixelSize))
            dropped.push_back(StrikeNodeHandle(at)->strike);
    for (const MemHandle strike : dropped)
        for (DocWindow* window : FontWindows(font.raw()))
            if (!window->strikeFree(strike)) window->requestClose();
    Generators().strikes(font, sizes.sizes(), selectedOnly);
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        const HeldChar ch(font, code);
        if (!ch) continue;
        // A character left out of this rendering stays marked, to be rendered the next time.
        if (selectedOnly && !TestSlotFlag(font, code, SlotFlag::Selected)) continue;
        // The mark is cleared only after the generator has returned, so a failure raised there
        // leaves the characters marked as changed.
        ch->flags.clear(CharFlag::ChangedSinceBitmaps);
        BroadcastCharChanged(font.raw(), ch.get().raw(), kWholeCharArea,
                             ChangeFlags::FromBits(kBitmapsChanged));
    }
    MarkFontChanged(font, FontChangeReason::Font);
}

// The answers come from the dialog's item table, which must still be in force. A format's choice
// is stored only where its writer is joined, so a greyed check, which shows clear, does not wipe
// the remembered one. The two file forms likewise keep their last values when Type 1 is off.
void Generate(FontHandle font, const SizeList& old, const SizeList& sizes) {
    GenerateFontsChoices& c = GenerateChoices();
    const GenerationMachinery& machinery = Generators();
    RefreshAllPartBounds(font, false);
    font->uniqueId = GetDialogItemValue(kUniqueId);
    c.selectedOnly = GetDialogItemValue(kChangedChars) == kSelectedChars;
    c.type1 = Checked(kType1);
    if (c.type1) {
        c.windowsForm = Checked(kWindowsForm);
        c.unixForm = Checked(kUnixForm);
        if (c.windowsForm) GeneratePostScriptFont(font, Type1FileForm::Pc);
        if (c.unixForm) GeneratePostScriptFont(font, Type1FileForm::Unix);
    }
    if (machinery.trueType) {
        c.trueType = Checked(kTrueType);
        if (c.trueType) {
            // This refers to the font's own field, so the bits stay with the font. The symbol bit
            // is cleared as well as set, or a font whose character set has changed since an
            // earlier generation would keep the old map.
            uint32_t& flags = font->extra.trueTypeOutputFlags;
            flags |= static_cast<uint32_t>(TrueTypeFlag::Generating);
            // The character map follows the character set of this generation.
            const auto symbol = static_cast<uint32_t>(TrueTypeFlag::SymbolMap);
            flags = font->charSet == kSymbolCharSet ? flags | symbol : flags & ~symbol;
            machinery.trueType(font, flags);
        }
    }
    if (machinery.artwork) {
        c.artwork = Checked(kEps);
        if (c.artwork) machinery.artwork(font);
    }
    if (machinery.strikes) {
        c.regenerateBitmaps = Checked(kRegenerateBitmaps);
        if (StrikesNeedRebuilding(font, old, sizes, Checked(kAdjustBitmaps), c.regenerateBitmaps))
            RebuildStrikes(font, sizes, c.selectedOnly);
    }
    if (machinery.fon) {
        c.fon = Checked(kFon);
        if (c.fon) {
            SetAppCursor(CursorShape::Wait);
            machinery.fon(font, sizes.sizes());
            SetAppCursor(CursorShape::Arrow);
        }
    }
}

}  // namespace

// The set starts empty and is shared by reference for the rest of the run. A member that holds no
// function marks its format as unavailable, both to the dialog and to Generate().
GenerationMachinery& Generators() {
    static GenerationMachinery machinery;
    return machinery;
}

GenerateFontsChoices& GenerateChoices() {
    static GenerateFontsChoices choices;
    return choices;
}

// `old` is taken before the dialog runs and `sizes` is filled by the OK check, so that Generate()
// can compare the two. A cancel returns before the font or the remembered choices are touched.
void GenerateFontsDialog(FontHandle font) {
    const GenerateFontsChoices& c = GenerateChoices();
    const GenerationMachinery& machinery = Generators();
    SizeList old = StrikeSizes(font);
    SizeList sizes;
    // The scope has to last until Generate() returns, because the answers are read from the items
    // after the dialog has closed.
    const DialogItemsScope table;
    AddCheck(kType1, c.type1, true, [](DialogWindow& dialog, int32_t) {
        OnType1Toggled(dialog);
        return true;
    });
    AddCheck(kWindowsForm, c.windowsForm, c.type1);
    AddCheck(kUnixForm, c.unixForm, c.type1);
    AddDialogIntItem(kUniqueId, font->uniqueId, 0, kMaxUniqueId);
    // A format whose writer is not in this build shows clear and grey.
    AddCheck(kTrueType, c.trueType && machinery.trueType, machinery.trueType != nullptr);
    AddCheck(kEps, c.artwork && machinery.artwork, machinery.artwork != nullptr);
    AddCheck(kFon, c.fon && machinery.fon, machinery.fon != nullptr);
    const bool strikes = machinery.strikes != nullptr;
    AddCheck(kRegenerateBitmaps, c.regenerateBitmaps && strikes, strikes);
    // The sizes can be edited when either writer is joined, since the FON file takes them too,
    // even where strikes cannot be rebuilt.
    AddDialogItem(kSizes, DialogItemKind::TextField,
                  strikes || machinery.fon
                      ? Flags<DialogItemFlag>(DialogItemFlag::HasInitialValue)
                      : DialogItemFlag::HasInitialValue | DialogItemFlag::StartsDisabled,
                  FormatNumberList(old.slots, old.count));
    AddDialogItem(kChangedChars, DialogItemKind::RadioGroup,
                  strikes ? Flags<DialogItemFlag>(DialogItemFlag::HasInitialValue)
                          : DialogItemFlag::HasInitialValue | DialogItemFlag::StartsDisabled,
                  c.selectedOnly ? 1 : 0, kChangedChars, kSelectedChars);
    // Without a strike generator the second button of the pair gets an entry as well, only so that
    // it starts disabled like the first.
    if (!strikes)
        AddDialogItem(kSelectedChars, DialogItemKind::Ignored,
                      DialogItemFlag::HasInitialValue | DialogItemFlag::StartsDisabled);
    AddCheck(kAdjustBitmaps, font->flags.has(FontFlag::AdjustBitmaps), strikes);
    if (!RunDialog(kGenerateFontsDialog,
                   [&sizes](DialogWindow& dialog) { return ValidateGenerateFonts(dialog, sizes); }))
        return;
    Generate(font, old, sizes);
}

}  // namespace vm
