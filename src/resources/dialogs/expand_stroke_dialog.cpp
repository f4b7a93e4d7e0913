// The Expand Stroke dialog: the normal pen with its width, or the calligraphic pen with its
// width and angle, then the cap and join shown as picture buttons.
#include "resources/dialog_templates.h"
#include "resources/dialogs/template_sources.h"

namespace vm::resources {

constexpr int16_t kNumberWidth = 7;

DialogTemplate ExpandStrokeDialogTemplate() {
    return {kExpandStrokeDialog, "Expand Stroke",
            Column({
                Column({RadioButton(kNormalPenButton, "&Normal pen"),
                        Row({Label("Pen &width:"), Edit(kNormalPenWidthField, kNumberWidth),
                             Label("em units"), Stretch()})}),
                Column({RadioButton(kCalligraphicPenButton, "C&alligraphic pen"),
                        Row({Label("Pen w&idth:"), Edit(kCalligraphicPenWidthField, kNumberWidth),
                             Label("em units"), Stretch()}),
                        Row({Label("Pen an&gle:"), Edit(kCalligraphicPenAngleField, kNumberWidth),
                             Label("o"), Stretch()})}),
                Row({Label("Cap:"), PictureChoice(kButtCapButton, "BUTTEND"),
                     PictureChoice(kRoundCapButton, "ROUNDEND"),
                     PictureChoice(kSquareCapButton, "SQREND"), Stretch()}),
                Row({Label("Join:"), PictureChoice(kMiterJoinButton, "MITERJ"),
                     PictureChoice(kRoundJoinButton, "ROUNDJ"),
                     PictureChoice(kBevelJoinButton, "BEVELJ"), Stretch()}),
                Row({Stretch(), Button(kDialogOk, "&OK", ButtonRole::Default),
                     Button(kDialogCancel, "&Cancel", ButtonRole::Cancel)}),
            })};
}

}  // namespace vm::resources
