// The Change Weight dialog.
#include "outline/change_weight_dialog.h"

#include "foundation/dialog/dialog_engine.h"
#include "outline/change_weight.h"
#include "resources/dialog_templates.h"

namespace vm {
namespace {

/// The options, for as long as the program runs; all off at first.
WeightOptions g_options;

void AddCheckBox(ControlId id, bool on) {
    AddDialogItem(id, DialogItemKind::CheckBox, DialogItemFlag::HasInitialValue, CheckBoxValue(on));
}

}  // namespace

ExpandFlags ChangeWeightDialog(Fixed& amount) {
    // Stays in scope until the function returns, so it also covers the reads of the item values
    // after the dialog has closed.
    const DialogItemsScope items;
    AddDialogItem(kWeightAmountField, DialogItemKind::FixedField,
                  DialogItemFlag::HasInitialValue | DialogItemFlag::HasRange, amount.raw(),
                  (-kMaxWeightChange).raw(), kMaxWeightChange.raw());
    AddCheckBox(kWeightCorrectDirectionBox, g_options.correctDirectionFirst);
    AddCheckBox(kWeightKeepHeightBox, g_options.keepHeight);
    AddCheckBox(kWeightKeepWidthBox, g_options.keepWidth);
    // Leaves before anything is written, so both the caller's amount and the remembered options
    // keep their values.
    if (!RunDialog(kChangeWeightDialog)) return {};

    amount = Fixed::FromRaw(GetDialogItemValue(kWeightAmountField));
    g_options = {.correctDirectionFirst = GetDialogItemValue(kWeightCorrectDirectionBox) != 0,
                 .keepHeight = GetDialogItemValue(kWeightKeepHeightBox) != 0,
                 .keepWidth = GetDialogItemValue(kWeightKeepWidthBox) != 0};
    // Tested only after the options are stored: OK with an amount of 0 changes no outline, but the
    // boxes come up the same way next time.
    if (amount == Fixed()) return {};
    return WeightChangeFlags(g_options);
}

}  // namespace vm
