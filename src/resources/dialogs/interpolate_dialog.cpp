// The Interpolate dialog: how far to blend from the first master to the second, and how the two
// sources of each character are made compatible first.
#include "resources/dialog_templates.h"
#include "resources/dialogs/template_sources.h"

namespace vm::resources {

/// Room for a percentage with decimals, such as "-150.25".
constexpr int16_t kAmountWidth = 8;

DialogTemplate InterpolateDialogTemplate() {
    return {kInterpolateDialog, "Interpolate",
            Column({
                Row({Label("Blend amount:"), Edit(kInterpolateAmount, kAmountWidth), Label("%"),
                     Stretch()}),
                CheckBox(kInterpolateInsertPoints, "Insert points to force a match"),
                CheckBox(kInterpolateCorrectDirection, "Correct path direction first"),
                Row({Stretch(), Button(kInterpolateOk, "&OK", ButtonRole::Default),
                     Button(kInterpolateCancel, "&Cancel", ButtonRole::Cancel)}),
            })};
}

}  // namespace vm::resources
