// The outline window's information dialogs: Location (a basepoint), Picture Location, Point
// Location and Composite Information.
#include "resources/dialogs/location_dialog_ids.h"
#include "resources/dialogs/template_sources.h"

namespace vm::resources {
namespace {

// Builds four dialog templates as trees of nodes, each a row with the fields on the left and the
// OK and Cancel column on the right. Helpers make the repeated pieces, and each template function
// supplies the titles, labels and ids. The id namespaces are opened inside the functions because
// they reuse names: kHorizontal is 10 in location_items but 13 in composite_items, and opening
// both at file level would make the name ambiguous.
constexpr int16_t kNumberWidth = 7;
// What the counters and the name are laid out for before they are filled in.
constexpr const char* kCounterRoom = "00000/00000";
constexpr const char* kNameRoom = "MMMMMMMMMMMMMMMM";

// Extra nodes go below Cancel. Point Location passes Prev and Next, giving OK, Cancel, Prev, Next,
// Stretch; with no argument the column is just OK, Cancel, Stretch.
DialogNode OkCancel(std::vector<DialogNode> more = {}) {
    std::vector<DialogNode> column{Button(kDialogOk, "OK", ButtonRole::Default),
                                   Button(kDialogCancel, "Cancel", ButtonRole::Cancel)};
    for (DialogNode& node : more) column.push_back(std::move(node));
    // The stretch has to come last, after the extra buttons, so that spare height gathers below
    // them all.
    column.push_back(Stretch());
    return Column(std::move(column));
}

// The stretch between label and edit takes up the slack, so edits of equal width line up however
// long their labels are.
DialogNode Field(std::string label, ControlId id) {
    return Row({Label(std::move(label)), Stretch(), Edit(id, kNumberWidth)});
}

/// One point of Point Location: its two coordinates side by side, and a check box beside them.
DialogNode PointRow(std::string label, ControlId x, ControlId y, ControlId box,
                    std::string boxLabel) {
    return Row({Label(std::move(label)), Stretch(), Edit(x, kNumberWidth), Edit(y, kNumberWidth),
                CheckBox(box, std::move(boxLabel))});
}

}  // namespace

DialogTemplate LocationDialogTemplate() {
    using namespace location_items;
    return {kLocationDialog, "Location",
            Row({Group("Base point (in em units):",
                       {Field("&Horizontal:", kHorizontal), Field("&Vertical:", kVertical)}),
                 OkCancel()})};
}

DialogTemplate PictureLocationDialogTemplate() {
    using namespace picture_location_items;
    return {kPictureLocationDialog, "Picture Location",
            Row({Column({Field("&Top:", kTop), Field("&Left:", kLeft), Field("&Bottom:", kBottom),
                         Field("&Right:", kRight)}),
                 OkCancel()})};
}

DialogTemplate PointLocationDialogTemplate() {
    using namespace point_location_items;
    // The counters are labels with ids, laid out with placeholder text as wide as the longest
    // expected value.
    return {kPointLocationDialog, "Point Location",
            Row({Column({
                     Row({Label("Horizontal, vertical:"), Stretch()}),
                     PointRow("&Point:", kPointX, kPointY, kOrigin, "O&rigin"),
                     PointRow("&Incoming BCP:", kInX, kInY, kInOnPoint, "On p&oint"),
                     PointRow("O&utgoing BCP:", kOutX, kOutY, kOutOnPoint, "On poi&nt"),
                     Row({Label("Point number:"), Label(kCounterRoom, kPointNumber), Stretch(),
                          Label("Path number:"), Label(kCounterRoom, kPathNumber)}),
                 }),
                 OkCancel({Button(kPrev, "&Prev"), Button(kNext, "&Next")})})};
}

DialogTemplate CompositeInfoDialogTemplate() {
    using namespace composite_items;
    return {kCompositeInfoDialog, "Composite Information",
            Row({Column({
                     Field("&Character number:", kCode),
                     Row({Label("Name:"), Label(kNameRoom, kGlyphName), Stretch()}),
                     Field("&Horizontal offset:", kHorizontal),
                     Field("&Vertical offset:", kVertical),
                 }),
                 OkCancel()})};
}

}  // namespace vm::resources
