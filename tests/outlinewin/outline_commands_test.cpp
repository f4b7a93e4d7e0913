/*
 * Runs outline commands on the fixture's foreground character, with their dialogs answered by
 * scripts queued beforehand. A script has to be queued with `dialogs.then` before the command that
 * opens its dialog, because the command runs it to the end before returning. The undo tests keep
 * the content bytes from before and after a command, then expect `UndoChar` and `RedoChar` to
 * bring back exactly those bytes. The fixture's `current` is shared with the commands through the
 * target, so a test can set it and look at it afterwards.
 */
#include "outlinewin/edit/outline_commands.h"

#include "edit_fixture.h"
#include "fontdb/serialized_char.h"
#include "foundation/preferences.h"
#include "resources/dialog_templates.h"

namespace vm {
namespace {

using namespace testing;

class OutlineCommandsTest : public EditTest {
protected:
    /// A closed square, clockwise on the screen, from (x, y) to (x + size, y + size).
    MemHandle AddSquare(CharHandle ch, int16_t x, int16_t y, int16_t size) {
        const MemHandle path = AddNewElement(ch, ElementKind::ClosedPath);
        const FontPoint corners[] = {
            {x, y},
            {static_cast<int16_t>(x + size), y},
            {static_cast<int16_t>(x + size), static_cast<int16_t>(y + size)},
            {x, static_cast<int16_t>(y + size)}};
        // Inserting at the present point count appends, so the corners keep their array order:
        // right, down, left. That is clockwise because y grows downward.
        for (const FontPoint& p : corners) {
            const PathPoint point = Corner(p.x, p.y);
            InsertPoint(path, PathPointCount(path), &point);
        }
        return path;
    }
    std::vector<uint8_t> Bytes() { return Content(foreground); }
};

TEST_F(OutlineCommandsTest, ExpandStrokeTakesItsSnapshotBeforeThePenWidth) {
    AddPathAt(foreground, ElementKind::OpenPath, {0, 300});
    foreground->strokeWidth = 7;
    // Taken with the pen still at 7. The 40 typed in the dialog must come after the undo snapshot,
    // or undo would bring back 40.
    const std::vector<uint8_t> before = Bytes();
    dialogs.then([](ScriptedDialog& d) {
        d.click(kNormalPenButton);
        d.type(kNormalPenWidthField, "40");
        d.click(kDialogOk);
    });
    EditTarget target = Target();
    ExpandStrokeCmd(target);
    EXPECT_EQ(foreground->strokeWidth, 40);
    ASSERT_EQ(foreground->elementCount, 1);
    EXPECT_EQ(GetElementKind(CharElement(foreground, 0)), ElementKind::ClosedPath);
    const std::vector<uint8_t> stroked = Bytes();

    UndoChar(foreground);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(foreground->strokeWidth, 7);
    RedoChar(foreground);
    EXPECT_EQ(Bytes(), stroked);
}

TEST_F(OutlineCommandsTest, ChangeWeightUndoesExactly) {
    AddSquare(foreground, 0, -400, 400);
    const std::vector<uint8_t> before = Bytes();
    dialogs.then([](ScriptedDialog& d) {
        d.type(kWeightAmountField, "20");
        d.click(kDialogOk);
    });
    EditTarget target = Target();
    ChangeWeightCmd(target);
    // The preference is fixed point with 16 fraction bits: a typed 20 is stored as 1310720.
    EXPECT_EQ(Prefs().offsetBy, 20 * 65536);
    const std::vector<uint8_t> heavier = Bytes();
    EXPECT_NE(heavier, before);
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::ChangeWeight);
    UndoChar(foreground);
    EXPECT_EQ(Bytes(), before);
    RedoChar(foreground);
    EXPECT_EQ(Bytes(), heavier);

    // Cancelling must leave the redone, heavier outline, not the one from before the first change.
    dialogs.then([](ScriptedDialog& d) { d.click(kDialogCancel); });
    ChangeWeightCmd(target);
    EXPECT_EQ(Bytes(), heavier);
}

TEST_F(OutlineCommandsTest, RemoveOverlapMergesAndIsQuietWhenNothingOverlaps) {
    const MemHandle lone = AddSquare(foreground, 0, -100, 100);
    current = {lone, 2};
    EditTarget target = Target();
    RemoveOverlapCmd(target);
    EXPECT_EQ(foreground->elementCount, 1);
    EXPECT_TRUE(host.messages.empty());

    // The squares share x 50 to 100 and y -100 to -50, so one outline remains after the merge.
    AddSquare(foreground, 50, -150, 100);
    const std::vector<uint8_t> before = Bytes();
    RemoveOverlapCmd(target);
    EXPECT_EQ(foreground->elementCount, 1);
    // Passes when `current` was cleared or names an element still in the character; a handle to a
    // removed element fails.
    EXPECT_FALSE(current.element && FindElementIndex(foreground, current.element) < 0)
        << "the current element is gone or still there";
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::RemoveOverlap);
    UndoChar(foreground);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(OutlineCommandsTest, TracingWithoutATemplateTakesNoStepButMarksTheForeground) {
    AddPathAt(foreground, ElementKind::OpenPath, {5});
    EditTarget target = Target();
    TraceImagesCmd(target);
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::None);
    EXPECT_TRUE(IsCharModified(font, kTestCode));

    dialogs.then([](ScriptedDialog& d) { d.click(kDialogCancel); });
    TraceBackgroundCmd(target);
    // An unused script would mean that no dialog had opened to be cancelled.
    EXPECT_TRUE(dialogs.allScriptsRun());
}

TEST_F(OutlineCommandsTest, DecomposeReplacesPartsByTheirPaths) {
    const CharHandle base = NewChar(font, 'B');
    AddSquare(base, 0, -100, 100);
    // The part refers to 'B' by its code, so that character has to exist before the decomposition.
    AddPart(foreground, 'B', 200, 0);
    EditTarget target = Target();
    DecomposeCmd(target);
    ASSERT_EQ(foreground->elementCount, 1);
    EXPECT_EQ(GetElementKind(CharElement(foreground, 0)), ElementKind::ClosedPath);
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::ExpandPart);
    UndoChar(foreground);
    EXPECT_EQ(GetElementKind(CharElement(foreground, 0)), ElementKind::Part);
}

}  // namespace
}  // namespace vm
