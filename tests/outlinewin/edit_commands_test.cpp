/*
 * Runs the delete, duplicate, select-all, undo and redo commands on a small character and compares
 * what is left of it. A test adds elements to the foreground plane, sets selection flags on them
 * directly, and passes the commands an EditTarget built by Target(). The commands act on those
 * flags, report back through the shared current item, and record a step in the character's undo
 * state. Shapes() reduces the plane to kinds and x values, so an expectation shows both the order
 * of elements and the order of points.
 */
#include "outlinewin/edit/edit_commands.h"

#include "edit_fixture.h"
#include "fontdb/hint_table.h"

namespace vm {
namespace {

using namespace testing;

using testing::AddPathAt;
using testing::ElementShape;
using testing::SelectElement;
using testing::SelectPoints;
using testing::Shapes;

using EditCommandsTest = testing::EditTest;

// One row of the delete table: the path's kind, the point indices to select, and the shapes
// expected afterwards. The path always has x values 0, 10, 20, 30, 40, so index i sits at x = 10 *
// i.
struct DeleteCase {
    const char* name;
    ElementKind kind;
    std::initializer_list<int> selected;
    std::vector<ElementShape> left;
};

// A closed path is cut open at the gap, and the run that crosses the old start stays in one piece.
// Deleting index 2 gives 30, 40, 0, 10; deleting 1 and 3 gives 20 alone and 40, 0. An open path
// has no such wrap, so deleting its inner point yields two paths, while deleting both ends just
// shortens it.
TEST_F(EditCommandsTest, DeleteLeavesTheUnselectedRunsAsOpenPaths) {
    const DeleteCase cases[] = {
        {"one point of a closed path", ElementKind::ClosedPath, {2}, {{'o', {30, 40, 0, 10}}}},
        {"two points of a closed path",
         ElementKind::ClosedPath,
         {1, 3},
         {{'o', {20}}, {'o', {40, 0}}}},
        {"inner point of an open path",
         ElementKind::OpenPath,
         {2},
         {{'o', {30, 40}}, {'o', {0, 10}}}},
        {"both ends of an open path", ElementKind::OpenPath, {0, 4}, {{'o', {10, 20, 30}}}},
        {"every point", ElementKind::ClosedPath, {0, 1, 2, 3, 4}, {}},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MemHandle path = AddPathAt(foreground, c.kind, {0, 10, 20, 30, 40});
        SelectPoints(path, c.selected);
        // Current is set to the path about to be cut, so the check below proves the command lets
        // go of that handle, even in the rows where points survive in new paths.
        current = {path, 0};
        EditTarget target = Target();
        DeleteCmd(target);
        EXPECT_EQ(Shapes(foreground), c.left);
        EXPECT_FALSE(current.element) << "the deleted path is no longer current";
        while (foreground->elementCount > 0) DeleteElement(foreground, 0);
    }
}

TEST_F(EditCommandsTest, DeleteWithNothingSelectedKeepsThePlaneButTakesAStep) {
    AddPathAt(foreground, ElementKind::ClosedPath, {0, 10, 20});
    const MemHandle image = AddImage(foreground, 8, 8);
    EditTarget target = Target();
    DeleteCmd(target);
    EXPECT_EQ(Shapes(foreground), (std::vector<ElementShape>{{'c', {0, 10, 20}}, {'i', {}}}));
    // The undo kind is Delete although the plane is unchanged, unlike DuplicateCmd, which records
    // no step when nothing is selected.
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::Delete);

    // An image has no points to select, so the flag on the element alone decides that it goes. The
    // unselected path beside it stays.
    SelectElement(image);
    DeleteCmd(target);
    EXPECT_EQ(Shapes(foreground), (std::vector<ElementShape>{{'c', {0, 10, 20}}}));
    UndoCmd(target);
    EXPECT_EQ(Shapes(foreground), (std::vector<ElementShape>{{'c', {0, 10, 20}}, {'i', {}}}));
    RedoCmd(target);
    EXPECT_EQ(Shapes(foreground), (std::vector<ElementShape>{{'c', {0, 10, 20}}}));
}

TEST_F(EditCommandsTest, DuplicateMovesSelectedCopiesByEightPixels) {
    scale = {1, 2};
    // Eight screen pixels are converted to font units by the scale: {1, 2} gives 8 * 2 / 1 = 16,
    // and {3, 1} gives 8 * 1 / 3, cut down to 2.
    EXPECT_EQ(DuplicateOffset(scale), 16);
    EXPECT_EQ(DuplicateOffset({3, 1}), 2);

    const MemHandle path = AddPathAt(foreground, ElementKind::ClosedPath, {0, 10, 20});
    const MemHandle part = AddPart(foreground, 'B', 100, 0);
    SelectPoints(path, {0, 1, 2});
    SelectElement(part);
    EditTarget target = Target();
    DuplicateCmd(target);

    ASSERT_EQ(foreground->elementCount, 4);
    EXPECT_EQ(CountSelectedItems(foreground), 4) << "only the copies are selected";
    const MemHandle copy = CharElement(foreground, 2);
    // The offset goes to both axes and to the arms as well: point 1 at (10, 0) becomes (26, 16),
    // and its retracted arm stays on it.
    EXPECT_EQ(PathPoints(copy)[1].pos, (FontPoint{26, 16}));
    EXPECT_EQ(PathPoints(copy)[1].out, (FontPoint{26, 16}));
    // A part is moved through its matrix, so its origin goes from (100, 0) to (116, 16).
    const AffineMatrix moved = LoadElementMatrix<PartElement>(CharElement(foreground, 3));
    EXPECT_EQ(TransformPointRounded(moved, {0, 0}), (IntPoint{116, 16}));
    EXPECT_EQ(current.element, copy);
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::Duplicate);

    DeselectAllFlags(target, foreground);
    DuplicateCmd(target);
    EXPECT_EQ(foreground->elementCount, 4);
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::Duplicate) << "no step for nothing";
}

TEST_F(EditCommandsTest, SelectAllMakesTheFirstElementCurrent) {
    EditTarget target = Target();
    SelectAllCmd(target);
    EXPECT_FALSE(current.element);

    const MemHandle dot = AddPathAt(foreground, ElementKind::OpenPath, {5});
    SelectAllCmd(target);
    EXPECT_EQ(current.element, dot);
    // One selected point in all makes that point current. Once the image joins the selection
    // below, the path stays current but the point becomes -1, which stands for the element as a
    // whole.
    EXPECT_EQ(current.point, 0);

    AddImage(foreground, 8, 8);
    SelectAllCmd(target);
    EXPECT_EQ(current.element, dot);
    EXPECT_EQ(current.point, -1);
    EXPECT_EQ(CountSelectedItems(foreground), 2);
}

// The hint is set after the delete took its snapshot, so a plain restore would lose it. With
// HintsByHand set on the character, undo brings the path back and still keeps the one vertical
// hint.
TEST_F(EditCommandsTest, UndoKeepsHintsEditedByHandAfterTheSnapshot) {
    AddPathAt(foreground, ElementKind::ClosedPath, {0, 100, 200});
    EditTarget target = Target();
    DeleteCmd(target);
    const StemHint stem{.edge1 = 10, .edge2 = 60, .width = 50};
    SetCharHints(font, foreground, HintList::Vertical, std::span(&stem, 1));
    foreground->flags.set(CharFlag::HintsByHand);
    UndoCmd(target);
    EXPECT_EQ(GetCharHints(font, foreground, HintList::Vertical).size(), 1u);
}

}  // namespace
}  // namespace vm
