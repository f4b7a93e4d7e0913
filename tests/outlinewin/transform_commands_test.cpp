/*
 * Drives the transform commands through scripted dialogs and checks outline, width, direction,
 * automatic arms and undo. A test queues a script, calls `TransformCmd` with a kind, and the
 * command runs the script before it changes the character. What is selected decides the reach:
 * with nothing selected the whole character is transformed, with some points selected only those
 * are. Tests that run several transforms undo or clear between them, so that one result does not
 * leak into the next.
 */
#include "outlinewin/edit/transform_commands.h"

#include "edit_fixture.h"
#include "fontdb/geometry/path_direction.h"
#include "fontdb/geometry/path_edit.h"
#include "fontdb/serialized_char.h"
#include "outlinewin/transform_dialogs.h"
#include "resources/dialogs/transform_dialog_ids.h"

namespace vm {
namespace {

using namespace testing;

class TransformCommandsTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        // What the dialogs remember outlives a single test, so it is cleared before and after each
        // one; otherwise the values a dialog opens with would depend on the order of the tests.
        ResetTransformDialogMemory();
        AddPathAt(foreground, ElementKind::ClosedPath, {0, 100, 200});
        // Lifts the middle point, making a triangle that runs clockwise on the screen, since y
        // grows downward. Three points on one line would have no direction for the flip test.
        PathPoints(CharElement(foreground, 0))[1].pos.y = -300;
        foreground->width = 500;
    }
    void TearDown() override {
        ResetTransformDialogMemory();
        EditTest::TearDown();
    }
};

// One dialog run: the value typed into `field` and the undo kind expected from it. A `field` of 0
// means that nothing is typed and the dialog is accepted as it opens.
struct TransformCase {
    const char* name;
    TransformKind kind;
    ControlId field;
    const char* value;
    UndoKind undo;
};

TEST_F(TransformCommandsTest, EachTransformUndoesAndRedoesExactly) {
    const TransformCase cases[] = {
        {"scale", TransformKind::Scale, scale_items::kUniformPercent, "150", UndoKind::Scale},
        {"rotate", TransformKind::Rotate, rotation_items::kAngle, "30", UndoKind::Rotate},
        {"skew", TransformKind::Skew, skew_items::kHorizontal, "10", UndoKind::Skew},
        {"move", TransformKind::Move, move_items::kHorizontal, "-40", UndoKind::Move},
        {"flip", TransformKind::Flip, 0, "", UndoKind::Flip},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> before = Content(foreground);
        // Capturing `c` by reference works because the script runs inside `TransformCmd`, while
        // this pass of the loop is still going.
        dialogs.then([&](ScriptedDialog& d) {
            if (c.field != 0) d.type(c.field, c.value);
            d.click(kDialogOk);
        });
        EditTarget target = Target();
        TransformCmd(target, c.kind);
        EXPECT_EQ(GetCharUndoOps(foreground).undo, c.undo);
        const std::vector<uint8_t> after = Content(foreground);
        // Without this, a command that did nothing would pass the undo and redo comparisons.
        EXPECT_NE(after, before);
        UndoChar(foreground);
        EXPECT_EQ(Content(foreground), before);
        RedoChar(foreground);
        EXPECT_EQ(Content(foreground), after);
        // Undone once more so that the next kind starts from the same outline.
        UndoChar(foreground);
    }
    EXPECT_TRUE(dialogs.allScriptsRun());
}

TEST_F(TransformCommandsTest, ScalingEverythingScalesTheWidthWithinItsLimits) {
    EditTarget target = Target();
    dialogs.then([](ScriptedDialog& d) {
        d.type(scale_items::kUniformPercent, "200");
        d.click(kDialogOk);
    });
    TransformCmd(target, TransformKind::Scale);
    // Nothing is selected, so the width is scaled with the outline: 500 * 200% = 1000.
    EXPECT_EQ(foreground->width, 1000);

    // Only the selected points: the width stays.
    SelectPoints(CharElement(foreground, 0), {0});
    current = {CharElement(foreground, 0), 0};
    dialogs.then([](ScriptedDialog& d) {
        d.click(scale_items::kCentre);
        d.click(kDialogOk);
    });
    TransformCmd(target, TransformKind::Scale);
    EXPECT_EQ(foreground->width, 1000);

    // Ten times 4000 is past 8 em: the width stops there instead of wrapping.
    foreground->width = 4000;
    current = {};
    // The point selected above would limit the scaling to itself and leave the width at 4000.
    DeselectAllFlags(target, foreground);
    dialogs.then([](ScriptedDialog& d) {
        d.type(scale_items::kUniformPercent, "1000");
        d.click(kDialogOk);
    });
    TransformCmd(target, TransformKind::Scale);
    EXPECT_EQ(foreground->width, GetWidthLimits(font).maximum);
    // 4000 * 10 = 40000 does not fit a signed 16-bit number, where it would turn into -25536.
    EXPECT_GT(foreground->width, 0);
}

TEST_F(TransformCommandsTest, FlipKeepsOuterPathsClockwiseAndCancelKeepsEverything) {
    dialogs.then([](ScriptedDialog& d) { d.click(kDialogOk); });
    EditTarget target = Target();
    TransformCmd(target, TransformKind::Flip);
    // Mirroring alone turns a clockwise path anticlockwise, so the flip also has to reverse the
    // path's points.
    EXPECT_EQ(IsPathClockwise(CharElement(foreground, 0)), PathDirection::Clockwise);

    // Drops the step left by the flip, so that `None` after the cancelled rotation says something
    // about the rotation.
    FreeCharUndo(foreground);
    const std::vector<uint8_t> kept = Content(foreground);
    dialogs.then([](ScriptedDialog& d) { d.click(kDialogCancel); });
    TransformCmd(target, TransformKind::Rotate);
    EXPECT_EQ(Content(foreground), kept);
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::None);
}

// Transforming some points of a curve leaves the automatic arms of the points beside them where
// the rule puts them for the points' new places.
TEST_F(TransformCommandsTest, TheArmsBesideTransformedPointsFollowThem) {
    struct Case {
        TransformCase transform;
        std::initializer_list<int> selected;
        int16_t beside;  // the last point not selected
    };
    // Moving the apex alone leaves neighbours on both sides, 0 and 2. Rotating points 1 and 2
    // leaves just point 0, so `beside` repeats it.
    const Case cases[] = {
        {{"move", TransformKind::Move, move_items::kHorizontal, "-40", UndoKind::Move}, {1}, 2},
        // About the centre of what is selected, the apex and the right foot.
        {{"rotate", TransformKind::Rotate, rotation_items::kAngle, "30", UndoKind::Rotate},
         {1, 2},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transform.name);
        // An arch of three curve points with automatic arms.
        const MemHandle arch = AddPathAt(foreground, ElementKind::OpenPath, {300, 400, 500});
        PathPoints(arch)[1].pos.y = -200;
        for (PathPoint& p : PathPoints(arch)) {
            p.type = PointType::Curve;
            p.flags = PointFlag::AutomaticControls;
        }
        // Puts the arms where the rule wants them before the transform, so that a mismatch
        // afterwards comes from the command.
        for (int16_t i = 0; i < 3; ++i) UpdatePointBCPs(arch, i);
        SelectPoints(arch, c.selected);
        current = {arch, 1};
        dialogs.then([&](ScriptedDialog& d) {
            d.type(c.transform.field, c.transform.value);
            d.click(kDialogOk);
        });
        EditTarget target = Target();
        TransformCmd(target, c.transform.kind);
        // The arch was added last, so it is found by position and the check does not depend on the
        // old handle.
        const MemHandle moved = CharElement(foreground, foreground->elementCount - 1);
        // If the apex had not moved, its neighbours' arms would be right without any update.
        ASSERT_NE(PathPoints(moved)[1].pos, (FontPoint{400, -200}));
        // A copy, because `UpdatePointBCPs` rewrites the arms in place. If the command left them
        // by the rule, computing them again changes nothing at the points compared.
        const std::vector<PathPoint> now(PathPoints(moved).begin(), PathPoints(moved).end());
        for (int16_t i = 0; i < 3; ++i) UpdatePointBCPs(moved, i);
        for (const int16_t i : {int16_t{0}, c.beside}) {
            EXPECT_EQ(now[i].in, PathPoints(moved)[i].in) << i;
            EXPECT_EQ(now[i].out, PathPoints(moved)[i].out) << i;
        }
        UndoChar(foreground);
        // Undo brings back the untransformed arch; removing it leaves the triangle from `SetUp`
        // alone for the next case.
        DeleteElement(foreground, static_cast<uint16_t>(foreground->elementCount - 1));
        // It still named the arch that was just deleted.
        current = {};
    }
    EXPECT_TRUE(dialogs.allScriptsRun());
}

TEST_F(TransformCommandsTest, SetWidthActsOnTheForeground) {
    // The background is the plane being edited, yet both the new width and its undo step must
    // appear on the foreground.
    EditTarget target = Target(background);
    dialogs.then([](ScriptedDialog& d) {
        d.type(width_items::kSetValue, "640");
        d.click(kDialogOk);
    });
    TransformCmd(target, TransformKind::SetWidth);
    EXPECT_EQ(foreground->width, 640);
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::SetWidth);
}

}  // namespace
}  // namespace vm
