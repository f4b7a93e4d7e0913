// The Expand Stroke dialog.
#include "outline/expand_stroke_dialog.h"

#include <limits>

#include "foundation/dialog/dialog_engine.h"
#include "foundation/dialog/dialog_fields.h"
#include "foundation/preferences.h"
#include "outline/expand_stroke.h"
#include "resources/dialog_templates.h"

namespace vm {
namespace {

/// The pen chosen last, for as long as the program runs; the calligraphic pen at first.
PenChoice g_lastPen = PenChoice::Calligraphic;

/// Typing into a pen's fields chooses that pen. The call made while the dialog opens (id 0)
/// changes nothing.
DialogCallback ChoosePen(ControlId chosen, ControlId other) {
    return [chosen, other](DialogWindow& dialog, int32_t id) {
        if (id == 0) return true;
        SetDlgButtonCheck(dialog, chosen, CheckState::Checked);
        SetDlgButtonCheck(dialog, other, CheckState::Clear);
        return true;
    };
}

/// A pen width is kept in 16 bits: a wider one typed is refused with the nearer bound rather
/// than cut to its low bits. Below that, the fields are left as free as ever.
void AddPenWidthItem(ControlId id, int16_t width, DialogCallback callback) {
    AddDialogItem(id, DialogItemKind::IntegerField,
                  DialogItemFlag::HasInitialValue | DialogItemFlag::HasRange, width,
                  std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(),
                  std::move(callback));
}

void AddIconGroup(ControlId first, ControlId last, ControlId& selected) {
    for (ControlId id = first; id <= last; ++id)
        AddDialogOwnerDrawn(id, DialogItemFlag::HasInitialValue, IconRadioGroupCallback(selected));
}

}  // namespace

PenChoice ExpandStrokeDialog(int16_t& normalWidth) {
    Preferences& prefs = Prefs();
    ControlId cap = static_cast<ControlId>(kButtCapButton + prefs.capType);
    ControlId join = static_cast<ControlId>(kMiterJoinButton + prefs.joinType);
    const DialogCallback normal = ChoosePen(kNormalPenButton, kCalligraphicPenButton);
    const DialogCallback calligraphic = ChoosePen(kCalligraphicPenButton, kNormalPenButton);

    const DialogItemsScope items;
    AddDialogRadioGroup(kNormalPenButton, kCalligraphicPenButton,
                        g_lastPen == PenChoice::Normal ? 0 : 1);
    AddPenWidthItem(kNormalPenWidthField, normalWidth, normal);
    AddPenWidthItem(kCalligraphicPenWidthField, prefs.caliPenWid, calligraphic);
    AddDialogItem(kCalligraphicPenAngleField, DialogItemKind::FixedField,
                  DialogItemFlag::HasInitialValue, prefs.caliPenAngle, 0, 0, calligraphic);
    AddIconGroup(kButtCapButton, kSquareCapButton, cap);
    AddIconGroup(kMiterJoinButton, kBevelJoinButton, join);
    if (!RunDialog(kExpandStrokeDialog)) return PenChoice::Cancelled;

    if (GetDialogItemValue(kNormalPenButton) == kNormalPenButton) {
        g_lastPen = PenChoice::Normal;
        normalWidth = static_cast<int16_t>(GetDialogItemValue(kNormalPenWidthField));
    } else {
        g_lastPen = PenChoice::Calligraphic;
        prefs.caliPenWid = static_cast<int16_t>(GetDialogItemValue(kCalligraphicPenWidthField));
        prefs.caliPenAngle = GetDialogItemValue(kCalligraphicPenAngleField);
    }
    prefs.capType = cap - kButtCapButton;
    prefs.joinType = join - kMiterJoinButton;
    return g_lastPen;
}

}  // namespace vm
