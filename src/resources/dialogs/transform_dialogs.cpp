// The transform dialogs: Scale, Flip, Rotation, Skew, Move Points and Width.
#include "resources/dialogs/template_sources.h"
#include "resources/dialogs/transform_dialog_ids.h"

namespace vm::resources {
namespace {

// Builds the six transform templates from shared pieces: a left column with the dialog's own
// choices and numbers, and OK and Cancel on the right. The helpers receive ids as arguments, and
// each template function opens just its own id namespace, since names such as kHorizontal exist in
// several. The helpers sit in an unnamed namespace, so the differing OkCancel and kNumberWidth of
// the location dialogs do not clash with these.
constexpr int16_t kNumberWidth = 8;

DialogNode OkCancel() {
    return Column({Button(kDialogOk, "OK", ButtonRole::Default),
                   Button(kDialogCancel, "Cancel", ButtonRole::Cancel), Stretch()});
}

// Takes both ids from the caller because they differ by dialog: Scale passes 101 and 102, Skew 103
// and 104.
DialogNode OriginGroup(ControlId basePoint, ControlId centre) {
    return Group("Center:", {RadioButton(basePoint, "&Base point"),
                             RadioButton(centre, "Center of &selection")});
}

// Makes label, stretch and edit, plus a unit label if one is given. Rotation's angle gets four
// nodes, ending in "degrees"; the offsets of Move Points get three.
DialogNode NumberRow(std::string label, ControlId id, std::string unit = {}) {
    std::vector<DialogNode> row{Label(std::move(label)), Stretch(), Edit(id, kNumberWidth)};
    // An empty unit adds no node at all, so the edit remains the last item in the row.
    if (!unit.empty()) row.push_back(Label(std::move(unit)));
    return Row(std::move(row));
}

}  // namespace

DialogTemplate ScaleDialogTemplate() {
    using namespace scale_items;
    // The uniform row is written out because it starts with a radio button, where NumberRow would
    // put a label. Leading spaces in the two labels below indent them under "Other".
    return {kScaleDialog, "Scale",
            Row({Column({
                     Row({RadioButton(kUniform, "&Uniform scaling:"), Stretch(),
                          Edit(kUniformPercent, kNumberWidth), Label("%")}),
                     RadioButton(kOther, "&Other:"),
                     NumberRow("    &Horizontal:", kHorizontalPercent, "%"),
                     NumberRow("    &Vertical:", kVerticalPercent, "%"),
                     OriginGroup(kBasePoint, kCentre),
                 }),
                 OkCancel()})};
}

DialogTemplate FlipDialogTemplate() {
    using namespace flip_items;
    return {kFlipDialog, "Flip",
            Row({Column({
                     Group("Axis:", {RadioButton(kHorizontal, "&Horizontal"),
                                     RadioButton(kVertical, "&Vertical")}),
                     OriginGroup(kBasePoint, kCentre),
                 }),
                 OkCancel()})};
}

DialogTemplate RotationDialogTemplate() {
    using namespace rotation_items;
    return {kRotationDialog, "Rotation",
            Row({Column({
                     NumberRow("&Angle:", kAngle, "degrees"),
                     OriginGroup(kBasePoint, kCentre),
                 }),
                 OkCancel()})};
}

DialogTemplate SkewDialogTemplate() {
    using namespace skew_items;
    return {kSkewDialog, "Skew",
            Row({Column({
                     Group("Angle:", {NumberRow("&Horizontal:", kHorizontal, "degrees"),
                                      NumberRow("&Vertical:", kVertical, "degrees")}),
                     OriginGroup(kBasePoint, kCentre),
                 }),
                 OkCancel()})};
}

DialogTemplate MovePointsDialogTemplate() {
    using namespace move_items;
    return {kMovePointsDialog, "Move Points",
            Row({Column({
                     Group("Offset (in em units):", {NumberRow("&Horizontal:", kHorizontal),
                                                     NumberRow("&Vertical:", kVertical)}),
                     Group("Selection:", {RadioButton(kAllPoints, "&All points"),
                                          RadioButton(kSelected, "&Selected")}),
                 }),
                 OkCancel()})};
}

DialogTemplate WidthDialogTemplate() {
    using namespace width_items;
    // Only the third field is a percentage and has a "%" label; the other two stand without a
    // unit.
    return {kWidthDialog, "Width",
            Row({Column({
                     Row({RadioButton(kSetTo, "&Set width to:"), Stretch(),
                          Edit(kSetValue, kNumberWidth)}),
                     Row({RadioButton(kChangeBy, "Change width &by:"), Stretch(),
                          Edit(kChangeValue, kNumberWidth)}),
                     Row({RadioButton(kChangeTo, "Change width &to:"), Stretch(),
                          Edit(kPercentValue, kNumberWidth), Label("%")}),
                 }),
                 OkCancel()})};
}

}  // namespace vm::resources
