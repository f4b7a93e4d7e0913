#include "outlinewin/edit/transform_commands.h"

#include "edit_fixture.h"
#include "fontdb/geometry/path_direction.h"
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
        ResetTransformDialogMemory();
        AddPathAt(foreground, ElementKind::ClosedPath, {0, 100, 200});
        PathPoints(CharElement(foreground, 0))[1].pos.y = -300;
        foreground->width = 500;
    }
    void TearDown() override {
        ResetTransformDialogMemory();
        EditTest::TearDown();
    }
};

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
        dialogs.then([&](ScriptedDialog& d) {
            if (c.field != 0) d.type(c.field, c.value);
            d.click(kDialogOk);
        });
        EditTarget target = Target();
        TransformCmd(target, c.kind);
        EXPECT_EQ(GetCharUndoOps(foreground).undo, c.undo);
        const std::vector<uint8_t> after = Content(foreground);
        EXPECT_NE(after, before);
        UndoChar(foreground);
        EXPECT_EQ(Content(foreground), before);
        RedoChar(foreground);
        EXPECT_EQ(Content(foreground), after);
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
    DeselectAllFlags(target, foreground);
    dialogs.then([](ScriptedDialog& d) {
        d.type(scale_items::kUniformPercent, "1000");
        d.click(kDialogOk);
    });
    TransformCmd(target, TransformKind::Scale);
    EXPECT_EQ(foreground->width, GetWidthLimits(font).maximum);
    EXPECT_GT(foreground->width, 0);
}

TEST_F(TransformCommandsTest, FlipKeepsOuterPathsClockwiseAndCancelKeepsEverything) {
    dialogs.then([](ScriptedDialog& d) { d.click(kDialogOk); });
    EditTarget target = Target();
    TransformCmd(target, TransformKind::Flip);
    EXPECT_EQ(IsPathClockwise(CharElement(foreground, 0)), PathDirection::Clockwise);

    FreeCharUndo(foreground);
    const std::vector<uint8_t> kept = Content(foreground);
    dialogs.then([](ScriptedDialog& d) { d.click(kDialogCancel); });
    TransformCmd(target, TransformKind::Rotate);
    EXPECT_EQ(Content(foreground), kept);
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::None);
}

TEST_F(TransformCommandsTest, SetWidthActsOnTheForeground) {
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
