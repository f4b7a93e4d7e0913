// The Change Weight dialog: by how much the stems grow, and what is kept.
#include "resources/dialog_templates.h"
#include "resources/dialogs/template_sources.h"

namespace vm::resources {

/// Room for "-8000.5" and a little more.
constexpr int16_t kAmountWidth = 8;

DialogTemplate ChangeWeightDialogTemplate() {
    return {kChangeWeightDialog, "Change Weight",
            Column({
                Row({Label("Change &by:"), Edit(kWeightAmountField, kAmountWidth),
                     Label("em units"), Stretch()}),
                CheckBox(kWeightCorrectDirectionBox, "Correct &path direction first"),
                CheckBox(kWeightKeepHeightBox, "Don't change &vertical size"),
                CheckBox(kWeightKeepWidthBox, "Don't change &horizontal size"),
                Row({Stretch(), Button(kDialogOk, "&OK", ButtonRole::Default),
                     Button(kDialogCancel, "&Cancel", ButtonRole::Cancel)}),
            })};
}

}  // namespace vm::resources
