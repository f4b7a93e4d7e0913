// The freehand tool's setup: how tightly strokes are fitted, whether the pen's pressure or a
// calligraphic nib sets the width, the widths and the nib's angle, and the stroke's cap and
// join shown as picture buttons.
#include "resources/dialogs/freehand_setup_dialog_ids.h"
#include "resources/dialogs/template_sources.h"

#include <string>
#include <utility>

namespace vm::resources {

namespace {
constexpr int16_t kNumberWidth = 7;

DialogNode NumberRow(std::string label, ControlId field, std::string unit) {
    return Row(
        {Label(std::move(label)), Stretch(), Edit(field, kNumberWidth), Label(std::move(unit))});
}
}  // namespace

DialogTemplate FreehandSetupDialogTemplate() {
    using namespace freehand_items;
    return {kFreehandSetupDialog, "Freehand Setup",
            Column({
                CheckBox(kTightFitBox, "&Tight curve fit"),
                CheckBox(kPressureBox, "&Pressure sensitive"),
                NumberRow("M&in stroke width:", kMinWidthField, "em units"),
                NumberRow("M&ax stroke width:", kMaxWidthField, "em units"),
                CheckBox(kCalligraphicBox, "Ca&lligraphic pen"),
                NumberRow("Pen &width:", kPenWidthField, "em units"),
                NumberRow("Pen an&gle:", kPenAngleField, "degrees"),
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
