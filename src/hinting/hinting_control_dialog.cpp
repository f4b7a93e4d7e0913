// The Hinting Control dialog; see hinting_control_dialog.h.
//
// The dialog keeps its own copies of the zones and stems. Recalc computes new values in the font,
// takes them into the copies and puts the font's values back, so that the font holds what it had
// at opening until OK stores the copies. Cancel restores a snapshot taken at opening, so that no
// sequence of Recalc and Rehint can leave the font changed behind a Cancel.
#include "hinting/hinting_control_dialog.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <string>

#include "foundation/dialog/dialog_engine.h"
#include "foundation/dialog/number_list.h"
#include "foundation/failure.h"
#include "foundation/show_message.h"
#include "foundation/wait_cursor.h"
#include "hinting/font_metrics.h"
#include "hinting/hint_options.h"
#include "hinting/standard_stems.h"
#include "hinting/type1_hint_tables.h"
#include "resources/dialog_templates.h"

namespace vm {
namespace {

constexpr int kZoneValues = 8;
/// One slot more than a valid list, so that a ninth value is seen as one too many.
constexpr int kZoneSlots = kZoneValues + 1;
constexpr int kStemCount = 2;

using ZoneValues = std::array<int16_t, kZoneValues>;
using Stems = std::array<int16_t, kStemCount>;

/// What Cancel puts back.
struct HintSettings {
    Flags<FontFlag> flags;
    ZoneValues zones{};
    Stems vertical{};
    Stems horizontal{};

    static HintSettings Of(FontHandle font) {
        const Font& f = *font;
        HintSettings s{f.flags};
        std::copy_n(f.BlueValues, kZoneValues, s.zones.begin());
        std::copy_n(f.StdVW, kStemCount, s.vertical.begin());
        std::copy_n(f.StdHW, kStemCount, s.horizontal.begin());
        return s;
    }
    void RestoreValues(FontHandle font) const {
        Font& f = *font;
        std::ranges::copy(zones, f.BlueValues);
        std::ranges::copy(vertical, f.StdVW);
        std::ranges::copy(horizontal, f.StdHW);
    }
    void Restore(FontHandle font) const {
        RestoreValues(font);
        font->flags = flags;
    }
};

std::string ZoneText(const ZoneValues& zones) {
    if (zones[0] == kBlueValuesNotSet) return {};
    ZoneValues sorted = zones;
    return FormatNumberList(sorted, kZoneValues);
}

int16_t ToStem(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

bool Checked(DialogWindow& dialog, ControlId id) {
    return dialog.checkState(id) != CheckState::Clear;
}

class HintingControl {
public:
    explicit HintingControl(FontHandle font) : font_(font), opening_(HintSettings::Of(font)) {
        zones_ = opening_.zones;
        vertical_ = opening_.vertical;
        horizontal_ = opening_.horizontal;
    }

    bool Run();

private:
    void AddItems();
    void ShowZoneMode(DialogWindow& dialog, bool manual);
    void ShowValues(DialogWindow& dialog);
    void Recalc(DialogWindow& dialog);
    void Rehint(DialogWindow& dialog);
    bool ValidateZonesField(DialogWindow& dialog);
    void StoreResults();
    void StoreIfChanged(int16_t& stored, int16_t value);
    /// What Cancel and a failure leave: the font as it was at opening, with the hints of Rehint.
    void PutBack() {
        opening_.Restore(font_);
        if (rehinted_) font_->flags.set(FontFlag::Modified);
    }

    FontHandle font_;
    HintSettings opening_;
    ZoneValues zones_{};
    /// How many values the zone field held at OK: 8, or 0 when it was emptied.
    int zoneCount_ = kZoneValues;
    Stems vertical_{};
    Stems horizontal_{};
    /// Rehint changed the hints, which Cancel does not undo: the font stays modified.
    bool rehinted_ = false;
};

void HintingControl::ShowZoneMode(DialogWindow& dialog, bool manual) {
    dialog.setVisible(kHintManualLabel, manual);
    dialog.setVisible(kHintAutoLabel, !manual);
}

void HintingControl::ShowValues(DialogWindow& dialog) {
    SetDialogItemText(dialog, kHintZonesField, ZoneText(zones_));
    SetDialogItemText(dialog, kHintVStem1Field, std::to_string(vertical_[0]));
    SetDialogItemText(dialog, kHintVStem2Field, std::to_string(vertical_[1]));
    SetDialogItemText(dialog, kHintHStem1Field, std::to_string(horizontal_[0]));
    SetDialogItemText(dialog, kHintHStem2Field, std::to_string(horizontal_[1]));
}

void HintingControl::AddItems() {
    const Flags<HintOption> options = GetHintOptions();
    AddDialogTextItem(kHintZonesField, ZoneText(zones_), [this](DialogWindow& dialog, int32_t) {
        ShowZoneMode(dialog, true);  // typing sets the zones by hand
        return false;
    });
    const auto integer = [](ControlId id, int16_t value) {
        AddDialogItem(id, DialogItemKind::IntegerField, DialogItemFlag::HasInitialValue, value);
    };
    integer(kHintVStem1Field, vertical_[0]);
    integer(kHintVStem2Field, vertical_[1]);
    integer(kHintHStem1Field, horizontal_[0]);
    integer(kHintHStem2Field, horizontal_[1]);
    const auto box = [](ControlId id, bool checked, DialogCallback callback = {}) {
        AddDialogItem(id, DialogItemKind::CheckBox, DialogItemFlag::HasInitialValue,
                      CheckBoxValue(checked), 0, 0, std::move(callback));
    };
    box(kHintAutoBox, font_->flags.has(FontFlag::AutoHint));
    // The manual plane follows its box at once; Cancel does not undo it.
    box(kHintManualPlaneBox, options.has(HintOption::ManualPlane),
        [](DialogWindow& dialog, int32_t) {
            Flags<HintOption> now = GetHintOptions();
            now.set(HintOption::ManualPlane, Checked(dialog, kHintManualPlaneBox));
            SetHintOptions(now);
            return false;
        });
    box(kHintNormalizeBox, options.has(HintOption::NormalizeWidths));
    box(kHintDropHandEditedBox, options.has(HintOption::RehintDropsHandEdited));
    AddDialogButton(kHintRehintButton, [this](DialogWindow& dialog, int32_t) {
        Rehint(dialog);
        return false;
    });
    AddDialogButton(kHintRecalcButton, [this](DialogWindow& dialog, int32_t) {
        Recalc(dialog);
        return false;
    });
    AddDialogStaticText(kHintAutoLabel, [this](DialogWindow& dialog, int32_t id) {
        if (id == 0) ShowZoneMode(dialog, font_->flags.has(FontFlag::ZonesSetByHand));
        return false;
    });
    AddDialogStaticText(kHintManualLabel, {});
}

void HintingControl::Recalc(DialogWindow& dialog) {
    font_->flags.clear(FontFlag::ZonesSetByHand);
    font_->flags.set(FontFlag::Modified);
    ShowZoneMode(dialog, false);
    {
        const WaitCursor wait;
        PrepareFontMetrics(font_);  // the automatic zones, now that they are not set by hand
        ComputeStandardStems(font_);
    }
    // The new values go to the fields; the font keeps its values of the opening until OK.
    const HintSettings computed = HintSettings::Of(font_);
    zones_ = computed.zones;
    vertical_ = computed.vertical;
    horizontal_ = computed.horizontal;
    opening_.RestoreValues(font_);
    ShowValues(dialog);
}

void HintingControl::Rehint(DialogWindow& dialog) {
    // Rehint follows the boxes as they are shown; the options themselves change only at OK.
    const Flags<HintOption> options = GetHintOptions();
    Flags<HintOption> shown = options;
    shown.set(HintOption::RehintDropsHandEdited, Checked(dialog, kHintDropHandEditedBox));
    shown.set(HintOption::NormalizeWidths, Checked(dialog, kHintNormalizeBox));
    const Stems vertical{font_->StdVW[0], font_->StdVW[1]};
    const Stems horizontal{font_->StdHW[0], font_->StdHW[1]};
    {
        const WaitCursor wait;
        struct PutOptionsBack {
            Flags<HintOption> options;
            ~PutOptionsBack() { SetHintOptions(options); }
        } putBack{options};
        SetHintOptions(shown);
        RehintFont(font_);
    }
    font_->flags.set(FontFlag::Modified);
    rehinted_ = true;
    // Stems that Rehint recomputed are the font's now: the fields show them, so that OK does
    // not write the old ones back as if set by hand.
    for (int i = 0; i < kStemCount; ++i) {
        if (font_->StdVW[i] != vertical[i]) vertical_[i] = font_->StdVW[i];
        if (font_->StdHW[i] != horizontal[i]) horizontal_[i] = font_->StdHW[i];
    }
    ShowValues(dialog);
}

bool HintingControl::ValidateZonesField(DialogWindow& dialog) {
    const std::string text = dialog.text(kHintZonesField);
    std::array<int16_t, kZoneSlots> slots{};
    const ParsedNumberList parsed = ParseNumberList(text, slots, ListValues::Any);
    if (parsed.ok && parsed.count == kZoneValues) {
        std::copy_n(slots.begin(), kZoneValues, zones_.begin());
        zoneCount_ = kZoneValues;
        return true;
    }
    if (parsed.ok && parsed.count == 0 && text.find_first_not_of(' ') == std::string::npos) {
        // No zones: they become automatic again.
        zoneCount_ = 0;
        font_->flags.clear(FontFlag::ZonesSetByHand);
        font_->flags.set(FontFlag::Modified);
        ShowZoneMode(dialog, false);
        font_->BlueValues[0] = kBlueValuesNotSet;
        return true;
    }
    ShowMessage(Message::InvalidValue, Caption::HintControl);
    return false;
}

void HintingControl::StoreIfChanged(int16_t& stored, int16_t value) {
    if (stored == value) return;
    stored = value;
    font_->flags.set(FontFlag::Modified);
    font_->flags.set(FontFlag::ZonesSetByHand);
}

void HintingControl::StoreResults() {
    font_->flags.set(FontFlag::AutoHint, GetDialogItemValue(kHintAutoBox) != 0);
    Flags<HintOption> options = GetHintOptions();
    options.set(HintOption::ManualPlane, GetDialogItemValue(kHintManualPlaneBox) != 0);
    options.set(HintOption::NormalizeWidths, GetDialogItemValue(kHintNormalizeBox) != 0);
    options.set(HintOption::RehintDropsHandEdited, GetDialogItemValue(kHintDropHandEditedBox) != 0);
    SetHintOptions(options);

    vertical_ = {ToStem(GetDialogItemValue(kHintVStem1Field)),
                 ToStem(GetDialogItemValue(kHintVStem2Field))};
    horizontal_ = {ToStem(GetDialogItemValue(kHintHStem1Field)),
                   ToStem(GetDialogItemValue(kHintHStem2Field))};
    for (int i = 0; i < zoneCount_; ++i) StoreIfChanged(font_->BlueValues[i], zones_[i]);
    for (int i = 0; i < kStemCount; ++i) {
        StoreIfChanged(font_->StdVW[i], vertical_[i]);
        StoreIfChanged(font_->StdHW[i], horizontal_[i]);
    }
    font_->flags.set(FontFlag::Modified);
}

bool HintingControl::Run() {
    const DialogItemsScope table(kHintOk, kHintCancel);
    try {
        AddItems();
        const bool ok = RunDialog(kHintingControlDialog, [this](DialogWindow& dialog) {
            return ValidateZonesField(dialog);
        });
        if (!ok) {
            PutBack();
            return false;
        }
        StoreResults();
        return true;
    } catch (...) {
        PutBack();
        throw;
    }
}

}  // namespace

bool HintingControlDialog(FontHandle font) { return HintingControl(font).Run(); }

}  // namespace vm
