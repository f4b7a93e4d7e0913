/*
 * Checks the commands that reorder elements, reverse paths, set point types, merge points and set
 * the basepoint. A test builds elements in the foreground, marks points or elements as selected,
 * runs a command through an `EditTarget`, then looks at the character and the kind of its pending
 * undo step. The target refers to the fixture's `current`, so assigning `current` after `Target()`
 * still affects the next command, and a command can move it. Undo kind `None` is how a test sees
 * that a command found nothing to do.
 */
#include "outlinewin/edit/path_commands.h"
#include "outlinewin/edit/element_order.h"
#include "outlinewin/edit/point_commands.h"

#include "edit_fixture.h"
#include "fontdb/geometry/path_direction.h"
#include "resources/dialogs/location_dialog_ids.h"

namespace vm {
namespace {

using namespace testing;

using testing::AddPathAt;
using testing::ElementShape;
using testing::SelectElement;
using testing::SelectPoints;
using testing::Shapes;

using PathCommandsTest = testing::EditTest;

using OrderCommand = void (*)(EditTarget&);

// One run of an order command on four paths a, b, c, d. `order` lists them by element index
// afterwards, lowest index first, which is the back.
struct OrderCase {
    const char* name;
    OrderCommand command;
    std::initializer_list<int> selected;  // of the elements a, b, c, d
    const char* order;
    UndoKind kind;
};

TEST_F(PathCommandsTest, OrderCommandsMoveTheSelectionAsTheirNamesSay) {
    // In the split case a and c are selected in "abcd": a passes b and c passes d, giving "badc".
    // Adjacent selected elements keep their own order, so a and b together pass c in "cabd". When
    // the selection already lies at the end it would move to, no undo step may be left.
    const OrderCase cases[] = {
        {"bring to front", MoveSelectionToEnd, {0, 1}, "cdab", UndoKind::BringToFront},
        {"send to back", MoveSelectionToStart, {2, 3}, "cdab", UndoKind::SendToBack},
        {"bring forward", MoveSelectionTowardEnd, {0, 1}, "cabd", UndoKind::BringToFront},
        {"send backward", MoveSelectionTowardStart, {2, 3}, "acdb", UndoKind::SendToBack},
        {"forward, split selection",
         MoveSelectionTowardEnd,
         {0, 2},
         "badc",
         UndoKind::BringToFront},
        {"backward at the back already", MoveSelectionTowardStart, {0, 1}, "abcd", UndoKind::None},
        {"to front at the front already", MoveSelectionToEnd, {3}, "abcd", UndoKind::None},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The letter's character code becomes the x of the path's single point, for example 97 for
        // 'a'. The name travels with the element and can be read back from the point.
        for (char name : std::string("abcd"))
            AddPathAt(foreground, ElementKind::OpenPath, {static_cast<int16_t>(name)});
        for (int i : c.selected) SelectPoints(CharElement(foreground, i), {0});
        EditTarget target = Target();
        c.command(target);
        std::string order;
        for (MemHandle element : CharElements(foreground))
            order += static_cast<char>(PathPoints(element)[0].pos.x);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(GetCharUndoOps(foreground).undo, c.kind);
        while (foreground->elementCount > 0) DeleteElement(foreground, 0);
        // The undo step would otherwise survive into the next case and spoil the cases that expect
        // `None`.
        FreeCharUndo(foreground);
    }
}

TEST_F(PathCommandsTest, PathsMoveAsABlockPastAPart) {
    const MemHandle a = AddPathAt(foreground, ElementKind::OpenPath, {1});
    const MemHandle part = AddPart(foreground, 'B');
    const MemHandle b = AddPathAt(foreground, ElementKind::OpenPath, {2});
    // Only b is selected, yet a must stay ahead of it: with a part between the paths they move as
    // one block, so a, part, b becomes a, b, part.
    SelectPoints(b, {0});
    EXPECT_TRUE(PathsMoveTogether(foreground));
    EditTarget target = Target();
    MoveSelectionToStart(target);
    EXPECT_EQ(CharElement(foreground, 0), a);
    EXPECT_EQ(CharElement(foreground, 1), b);
    EXPECT_EQ(CharElement(foreground, 2), part);

    // A part in front of everything does not count.
    DeleteElementByHandle(foreground, part);
    const MemHandle first = AddPart(foreground, 'C');
    // The new part was appended, so rotating by one place turns a, b, part into part, a, b.
    std::ranges::rotate(CharElements(foreground), CharElements(foreground).end() - 1);
    ASSERT_EQ(CharElement(foreground, 0), first);
    EXPECT_FALSE(PathsMoveTogether(foreground));
}

TEST_F(PathCommandsTest, ReversingKeepsTheCurrentPointOnTheSamePoint) {
    const MemHandle ring = AddNewElement(foreground, ElementKind::ClosedPath);
    const FontPoint square[] = {{0, 0}, {0, -100}, {100, -100}, {100, 0}};
    for (const FontPoint& p : square) {
        const PathPoint point = testing::Corner(p.x, p.y);
        InsertPoint(ring, PathPointCount(ring), &point);
    }
    SelectPoints(ring, {0});
    const PathDirection before = IsPathClockwise(ring);
    // The present direction is measured, so the first command asks for what the ring already has
    // and the second for the opposite.
    const bool clockwise = before == PathDirection::Clockwise;
    EditTarget target = Target();

    SetPathDirectionCmd(target, clockwise);
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::None) << "already that way";

    current = {ring, 3};
    // The position is saved because the reversal changes which index holds this point.
    const FontPoint named = PathPoints(ring)[3].pos;
    SetPathDirectionCmd(target, !clockwise);
    EXPECT_NE(IsPathClockwise(ring), before);
    // A closed path keeps its point 0 in place, so index i becomes count - i: 4 - 3 = 1.
    EXPECT_EQ(current.point, 1);
    EXPECT_EQ(PathPoints(ring)[current.point].pos, named);
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::SetInfo);

    // An open path has no direction: both commands reverse it.
    const MemHandle line = AddPathAt(foreground, ElementKind::OpenPath, {0, 10, 20, 30, 40});
    SelectPoints(line, {0});
    current = {line, 1};
    SetPathDirectionCmd(target, true);
    EXPECT_EQ(testing::PointXs(line), (std::vector<int16_t>{40, 30, 20, 10, 0}));
    // An open path swaps its ends, so index i becomes count - 1 - i: 5 - 1 - 1 = 3, and below, 5 -
    // 1 - 0 = 4.
    EXPECT_EQ(current.point, 3);
    current = {line, 0};
    SetPathDirectionCmd(target, false);
    EXPECT_EQ(current.point, 4);
}

TEST_F(PathCommandsTest, IndexAfterReverseTable) {
    EXPECT_EQ(IndexAfterReverse(ElementKind::ClosedPath, 10, 3), 7);
    // Point 0 of a closed path stays 0; count - i alone would give 10, one past the last index.
    EXPECT_EQ(IndexAfterReverse(ElementKind::ClosedPath, 10, 0), 0);
    EXPECT_EQ(IndexAfterReverse(ElementKind::OpenPath, 10, 3), 6);
    EXPECT_EQ(IndexAfterReverse(ElementKind::OpenPath, 10, 0), 9);
    // A negative index names no point and comes back unchanged; the open path formula would turn
    // it into 10.
    EXPECT_EQ(IndexAfterReverse(ElementKind::OpenPath, 10, -1), -1);
}

TEST_F(PathCommandsTest, PointTypesSetTheirAutomaticControls) {
    const MemHandle path = AddPathAt(foreground, ElementKind::ClosedPath, {0, 100, 200});
    SelectPoints(path, {1});
    EditTarget target = Target();
    SetPointTypeCmd(target, PointType::Curve);
    EXPECT_EQ(PathPoints(path)[1].type, PointType::Curve);
    EXPECT_TRUE(PathPoints(path)[1].flags.has(PointFlag::AutomaticControls));
    // The neighbour was not selected, so its type must not change.
    EXPECT_EQ(PathPoints(path)[0].type, PointType::Corner);
    SetPointTypeCmd(target, PointType::Corner);
    EXPECT_FALSE(PathPoints(path)[1].flags.has(PointFlag::AutomaticControls));
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::SetInfo);
    EXPECT_GT(window.redraws, 0);
}

TEST_F(PathCommandsTest, MergeRemovesSelectedPointsAndEmptyPaths) {
    const MemHandle pair = AddPathAt(foreground, ElementKind::OpenPath, {0, 100});
    // An arm unlike the point's position, so that any adjustment during the merge would show.
    PathPoints(pair)[1].in = {70, 30};
    const MemHandle image = AddImage(foreground, 8, 8);
    SelectPoints(pair, {0});
    SelectElement(image);
    EditTarget target = Target();
    MergePointsCmd(target);
    // Merging deletes the selected point at 0 and leaves the one at 100. The selected image has no
    // points to merge: it stays, but loses its selection.
    EXPECT_EQ(Shapes(foreground), (std::vector<ElementShape>{{'o', {100}}, {'i', {}}}));
    EXPECT_EQ(PathPoints(pair)[0].in, (FontPoint{70, 30})) << "no arm is adjusted";
    EXPECT_EQ(CountSelectedItems(foreground), 0);

    // This is the path's last point, so the path itself goes too. Undo has to bring back both.
    SelectPoints(pair, {0});
    MergePointsCmd(target);
    EXPECT_EQ(Shapes(foreground), (std::vector<ElementShape>{{'i', {}}}));
    UndoChar(foreground);
    EXPECT_EQ(Shapes(foreground), (std::vector<ElementShape>{{'o', {100}}, {'i', {}}}));
}

TEST_F(PathCommandsTest, SetBasepointTakesTheCurrentItemOrAsks) {
    const MemHandle path = AddPathAt(foreground, ElementKind::OpenPath, {40, 80});
    PathPoints(path)[1].pos.y = -30;
    SelectPoints(path, {1});
    current = {path, 1};
    EditTarget target = Target();
    SetBasepointCmd(target);
    // With one point selected, the basepoint is exactly that point.
    EXPECT_EQ(UnpackPoint(GetCharBasepoint(foreground)), (FontPoint{80, -30}));

    SelectPoints(path, {0, 1});
    SetBasepointCmd(target);
    // With both selected it is their centre: x (40 + 80) / 2 = 60, y (0 - 30) / 2 = -15.
    EXPECT_EQ(UnpackPoint(GetCharBasepoint(foreground)), (FontPoint{60, -15}));

    // Without a current item the command opens its dialog, filled with the present basepoint.
    current = {};
    dialogs.then([](ScriptedDialog& d) {
        EXPECT_EQ(d.control(location_items::kHorizontal).text, "60");
        // The dialog counts y upward while the character stores it downward, so -15 is shown as 15
        // and a typed -25 is stored as 25.
        EXPECT_EQ(d.control(location_items::kVertical).text, "15");
        d.type(location_items::kVertical, "-25");
        d.click(kDialogOk);
    });
    SetBasepointCmd(target);
    EXPECT_EQ(UnpackPoint(GetCharBasepoint(foreground)), (FontPoint{60, 25}));

    dialogs.then([](ScriptedDialog& d) {
        d.type(location_items::kHorizontal, "999");
        d.click(kDialogCancel);
    });
    SetBasepointCmd(target);
    EXPECT_EQ(UnpackPoint(GetCharBasepoint(foreground)), (FontPoint{60, 25}));
    EXPECT_TRUE(dialogs.allScriptsRun());
}

}  // namespace
}  // namespace vm
