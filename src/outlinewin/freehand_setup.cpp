// The freehand tool's setup dialog.
#include "outlinewin/freehand_setup.h"

#include "foundation/dialog/dialog_engine.h"
#include "foundation/dialog/dialog_fields.h"
#include "foundation/fixed.h"
#include "foundation/preferences.h"
#include "outlinewin/outline_window.h"
#include "resources/dialogs/freehand_setup_dialog_ids.h"

namespace vm {
namespace {

using namespace freehand_items;

/// The fit that "Tight curve fit" asks for, and the loose one.
constexpr int32_t kTightFit = 2;
// Zero matters: CurrentPenSettings takes any other tightness as a tight fit.
constexpr int32_t kLooseFit = 0;

// The ranges of the fields: widths in font units, the angle in degrees.
constexpr int32_t kMinStrokeWidthLimit = 999;
constexpr int32_t kMaxStrokeWidthLowest = 1;
constexpr int32_t kMaxStrokeWidthLimit = 1000;
constexpr int32_t kPenWidthLimit = 999;
constexpr int32_t kPenAngleLimit = 360;

constexpr int16_t kCalligraphicIcon = 0;
constexpr int16_t kPlainIcon = 1;
constexpr int16_t kPressureIcon = 2;

/// The pen settings the dialog shows and changes.
struct PenSettings {
    // Cap and join are deliberately not members: the comparison below decides between PenChanged
    // and StrokeEndsOnly, and they must not count as a change of pen.
    bool tightFit = false;
    bool pressure = false;
    bool calligraphic = false;
    int32_t minWidth = 0;
    int32_t maxWidth = 0;
    int32_t penWidth = 0;
    // A raw 16.16 number of degrees, unlike the plain integers above: 45 degrees is 45 * 65536 =
    // 2949120.
    int32_t penAngle = 0;

    bool operator==(const PenSettings&) const = default;
};

// Reduces the preferences to what the dialog can show. The exact tightness is lost in the bool,
// which is why StorePenSettings needs the old settings as well as the new.
PenSettings CurrentPenSettings(const Preferences& prefs) {
    return {.tightFit = prefs.curveTightness != 0,
            .pressure = (prefs.pressureOn & kPenPressureBit) != 0,
            .calligraphic = (prefs.pressureOn & kPenCalligraphicBit) != 0,
            .minWidth = prefs.minVariPenWid,
            .maxWidth = prefs.maxVariPenWid,
            .penWidth = prefs.caliPenWid,
            .penAngle = prefs.caliPenAngle};
}

void AddCheckBox(ControlId id, bool on) {
    AddDialogItem(id, DialogItemKind::CheckBox, DialogItemFlag::HasInitialValue, CheckBoxValue(on));
}

// Gives the consecutive ids from first to last one shared choice. The callbacks work on selected,
// so the caller's variable has to live until the dialog has closed.
void AddIconGroup(ControlId first, ControlId last, ControlId& selected) {
    for (ControlId id = first; id <= last; ++id)
        AddDialogOwnerDrawn(id, DialogItemFlag::HasInitialValue, IconRadioGroupCallback(selected));
}

// Reads the values back from the dialog's items, so it is called while the DialogItemsScope of
// EditPenSettings is still open.
PenSettings ReadPenSettings() {
    return {.tightFit = GetDialogItemValue(kTightFitBox) != 0,
            .pressure = GetDialogItemValue(kPressureBox) != 0,
            .calligraphic = GetDialogItemValue(kCalligraphicBox) != 0,
            .minWidth = GetDialogItemValue(kMinWidthField),
            .maxWidth = GetDialogItemValue(kMaxWidthField),
            .penWidth = GetDialogItemValue(kPenWidthField),
            .penAngle = GetDialogItemValue(kPenAngleField)};
}

/// Stores the settings; a fit left as it was keeps its own tightness.
void StorePenSettings(Preferences& prefs, const PenSettings& was, const PenSettings& now) {
    // A tightness of 1 stays 1 while its box remains checked; only changing the box writes 2 or 0.
    if (now.tightFit != was.tightFit) prefs.curveTightness = now.tightFit ? kTightFit : kLooseFit;
    // Clears just the two pen bits and keeps any others: 5 becomes 4, and with the calligraphic
    // pen chosen 6 is stored.
    int32_t options = prefs.pressureOn & ~(kPenPressureBit | kPenCalligraphicBit);
    if (now.pressure) options |= kPenPressureBit;
    if (now.calligraphic) options |= kPenCalligraphicBit;
    prefs.pressureOn = options;
    prefs.minVariPenWid = now.minWidth;
    prefs.maxVariPenWid = now.maxWidth;
    prefs.caliPenWid = now.penWidth;
    prefs.caliPenAngle = now.penAngle;
}

}  // namespace

// The order of the tests matters: with both bits set, 3, the calligraphic picture wins.
int16_t FreehandIconFor(int32_t pressureOn) {
    if (pressureOn & kPenCalligraphicBit) return kCalligraphicIcon;
    if (pressureOn & kPenPressureBit) return kPressureIcon;
    return kPlainIcon;
}

PenSetupResult EditPenSettings() {
    Preferences& prefs = Prefs();
    const PenSettings was = CurrentPenSettings(prefs);
    // The preferences keep cap and join as offsets from the first button of their group, so the
    // button ids must stay consecutive and in the order of the stored types.
    ControlId cap = static_cast<ControlId>(kButtCapButton + prefs.capType);
    ControlId join = static_cast<ControlId>(kMiterJoinButton + prefs.joinType);

    const DialogItemsScope items;
    AddCheckBox(kTightFitBox, was.tightFit);
    AddCheckBox(kPressureBox, was.pressure);
    AddCheckBox(kCalligraphicBox, was.calligraphic);
    AddDialogIntItem(kMinWidthField, was.minWidth, 0, kMinStrokeWidthLimit);
    AddDialogIntItem(kMaxWidthField, was.maxWidth, kMaxStrokeWidthLowest, kMaxStrokeWidthLimit);
    AddDialogIntItem(kPenWidthField, was.penWidth, 0, kPenWidthLimit);
    // Value and range are both raw fixed numbers here, so the limits are converted from whole
    // degrees to match.
    AddDialogItem(kPenAngleField, DialogItemKind::FixedField,
                  DialogItemFlag::HasInitialValue | DialogItemFlag::HasRange, was.penAngle,
                  Fixed::FromInt(-kPenAngleLimit).raw(), Fixed::FromInt(kPenAngleLimit).raw());
    AddIconGroup(kButtCapButton, kSquareCapButton, cap);
    AddIconGroup(kMiterJoinButton, kBevelJoinButton, join);
    // Nothing has been written to the preferences yet, so Cancel leaves them as they were.
    if (!RunDialog(kFreehandSetupDialog)) return PenSetupResult::Cancelled;

    const PenSettings now = ReadPenSettings();
    StorePenSettings(prefs, was, now);
    prefs.capType = cap - kButtCapButton;
    prefs.joinType = join - kMiterJoinButton;
    // StrokeEndsOnly also covers an OK that changed nothing at all.
    return now == was ? PenSetupResult::StrokeEndsOnly : PenSetupResult::PenChanged;
}

void FreehandSetupDialog(OutlineWindow& window) {
    // Cancel and a change of cap or join both leave the picture valid, since it depends on the pen
    // options alone.
    if (EditPenSettings() != PenSetupResult::PenChanged) return;
    // The fit follows the preferences at the next press; the strip's picture follows now.
    window.freehandIcon = FreehandIconFor(Prefs().pressureOn);
    window.invalidateTools();
}

}  // namespace vm
