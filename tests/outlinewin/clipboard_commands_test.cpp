/*
 * Runs copy, cut, paste and get-part against a scripted clipboard and compares the planes by
 * shape: a letter for the kind of element and the x positions of its points. What a copy produced
 * is read back from the private clipboard format as a character of its own. Commands receive an
 * EditTarget, which names the plane to work on and also the foreground, whose width goes with a
 * copy. Refusals are checked for what they leave behind, both in the plane and in the undo state.
 */
#include "outlinewin/edit/clipboard_commands.h"

#include "edit_fixture.h"
#include "fontdb/serialized_char.h"

namespace vm {
namespace {

using namespace testing;

using testing::AddPathAt;
using testing::ElementShape;
using testing::SelectElement;
using testing::SelectPoints;
using testing::Shapes;

class ClipboardCommandsTest : public testing::EditTest {
protected:
    /// The character that Copy put on the clipboard.
    CharHandle Clipped() {
        // Decodes the block afresh at each call, so the result is a separate character that shares
        // nothing with the plane it was copied from.
        const auto block = clipboard.privateData(kPrivateClipboardFormat);
        EXPECT_TRUE(block.has_value());
        std::vector<CharHandle> chars = ReadClipboardBlock(font, *block);
        EXPECT_EQ(chars.size(), 1u);
        // The test owns these characters, so they are kept for TearDown to free.
        clipped_.push_back(chars.front());
        return chars.front();
    }
    void TearDown() override {
        // They are freed without a font to unlink them from, and before the base fixture takes
        // down its own state.
        for (CharHandle ch : clipped_) UnlinkAndFreeChar({}, ch);
        EditTest::TearDown();
    }

private:
    std::vector<CharHandle> clipped_;
};

// One selection and the paths it should become. Points lie at x = 10 times their index, so
// selecting 1, 2 and 4 must give the positions 10, 20 and 40.
struct RunCase {
    const char* name;
    ElementKind kind;
    std::initializer_list<int> selected;
    std::vector<ElementShape> copied;
};

TEST_F(ClipboardCommandsTest, CopyTurnsRunsOfSelectedPointsIntoPaths) {
    const ElementKind open = ElementKind::OpenPath;
    const ElementKind closed = ElementKind::ClosedPath;
    const RunCase cases[] = {
        {"whole closed path", closed, {0, 1, 2, 3, 4, 5}, {{'c', {0, 10, 20, 30, 40, 50}}}},
        {"two runs", closed, {1, 2, 4}, {{'o', {10, 20}}, {'o', {40}}}},
        {"run across the start", closed, {4, 5, 0, 1}, {{'o', {40, 50, 0, 10}}}},
        // The point after the end belongs to no run: it is not copied.
        {"run up to the end", closed, {3, 4, 5}, {{'o', {30, 40, 50}}}},
        {"open path", open, {0, 1, 3}, {{'o', {0, 10}}, {'o', {30}}}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MemHandle path = AddPathAt(foreground, c.kind, {0, 10, 20, 30, 40, 50});
        SelectPoints(path, c.selected);
        EditTarget target = Target();
        ASSERT_TRUE(CopyCmd(target));
        EXPECT_EQ(Shapes(Clipped()), c.copied);
        // Removes the path so that the next case again has the only element, at index 0.
        DeleteElement(foreground, 0);
    }
}

TEST_F(ClipboardCommandsTest, CopyOfAWholePlaneLeavesThePlaneAsItWas) {
    // The em and the two widths are set apart so that any value written into the background during
    // the copy would show.
    font->em = 2048;
    foreground->width = 600;
    background->width = 1234;
    AddPathAt(background, ElementKind::ClosedPath, {0, 10, 20});
    EditTarget target = Target(background);
    ASSERT_TRUE(CopyCmd(target));

    const CharHandle copy = Clipped();
    EXPECT_EQ(Shapes(copy), (std::vector<ElementShape>{{'c', {0, 10, 20}}}));
    // The width comes from the foreground, even though the background is the plane being copied.
    EXPECT_EQ(copy->width, 600);
    EXPECT_EQ(background->width, 1234);
    EXPECT_EQ(background->sourceEm, 0);
    EXPECT_FALSE(IsCharModified(font, background->code));
}

TEST_F(ClipboardCommandsTest, CutDeletesOnlyWhatReachedTheClipboard) {
    const MemHandle path = AddPathAt(foreground, ElementKind::OpenPath, {0, 10, 20});
    SelectPoints(path, {1});
    EditTarget target = Target();

    // A refused copy must stop the cut before it deletes anything. The selection survives too,
    // since the second cut works without selecting again.
    clipboard.refuse = true;
    CutCmd(target);
    EXPECT_EQ(Shapes(foreground), (std::vector<ElementShape>{{'o', {0, 10, 20}}}));
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::None);

    clipboard.refuse = false;
    CutCmd(target);
    // Taking out the middle point splits the open path in two, and the piece after the cut comes
    // first in the element order.
    EXPECT_EQ(Shapes(foreground), (std::vector<ElementShape>{{'o', {20}}, {'o', {0}}}));
    EXPECT_EQ(Shapes(Clipped()), (std::vector<ElementShape>{{'o', {10}}}));
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::Cut);
}

TEST_F(ClipboardCommandsTest, PasteSelectsWhatCameAndKeepsImagesOnlyInTheBackground) {
    const CharHandle source = NewChar(font, 'B');
    source->width = 777;
    AddPathAt(source, ElementKind::ClosedPath, {0, 10, 20});
    AddImage(source, 16, 4);
    SelectAllInChar(source);
    current = {};
    EditTarget copyTarget = Target(source);
    // The copied width is taken from the target's foreground, so the source has to stand there for
    // 777 to reach the clipboard.
    copyTarget.foreground = source;
    ASSERT_TRUE(CopyCmd(copyTarget));

    EditTarget inForeground = Target(foreground);
    PasteCmd(inForeground);
    EXPECT_EQ(Shapes(foreground), (std::vector<ElementShape>{{'c', {0, 10, 20}}}));
    EXPECT_EQ(foreground->width, 777) << "an empty foreground takes the copied width";
    // The three points of the path are all that is selected; the image was dropped on the way into
    // the foreground.
    EXPECT_EQ(CountSelectedItems(foreground), 3);
    EXPECT_EQ(current.element, CharElement(foreground, 0));
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::Paste);

    EditTarget inBackground = Target(background);
    PasteCmd(inBackground);
    EXPECT_EQ(Shapes(background), (std::vector<ElementShape>{{'c', {0, 10, 20}}, {'i', {}}}));
    // The background takes the image along with the path but not the width.
    EXPECT_NE(background->width, 777);
}

TEST_F(ClipboardCommandsTest, GetPartPastesAPartOfTheSourceCharacter) {
    AddPathAt(foreground, ElementKind::ClosedPath, {0, 10, 20});
    EditTarget source = Target();
    ASSERT_TRUE(GetPartCmd(source));
    const CharHandle other = NewChar(font, 'B');
    EditTarget into = Target(other);
    into.foreground = other;
    PasteCmd(into);
    ASSERT_EQ(Shapes(other), (std::vector<ElementShape>{{'p', {}}}));
    // The part refers to the source by its code; the path drawn there is not copied.
    EXPECT_EQ(Handle<PartElement>(CharElement(other, 0))->code, kTestCode);

    // Into its own character it is refused.
    EXPECT_EQ(FailureOf([&] { PasteCmd(source); }), Message::CannotPasteCharacter);
}

TEST_F(ClipboardCommandsTest, ARefusedPasteLeavesThePlaneAndNoStepBehind) {
    // A part of the character itself cannot be pasted into it.
    const CharHandle carrier = NewChar({}, 0);
    AddPart(carrier, kTestCode);
    const std::vector<uint8_t> block = BuildClipboardBlock(std::span(&carrier, 1));
    UnlinkAndFreeChar({}, carrier);
    clipboard.data[std::string(kPrivateClipboardFormat)] = block;
    AddPathAt(foreground, ElementKind::OpenPath, {5});

    EditTarget target = Target();
    EXPECT_EQ(testing::FailureOf([&] { PasteCmd(target); }), Message::CannotPasteCharacter);
    EXPECT_EQ(Shapes(foreground), (std::vector<ElementShape>{{'o', {5}}}));
    const UndoOps ops = GetCharUndoOps(foreground);
    EXPECT_EQ(ops.undo, UndoKind::None);
    // Redo is checked as well, because backing out of the paste by an ordinary undo would leave a
    // step there.
    EXPECT_EQ(ops.redo, UndoKind::None);

    // A block of only three bytes ends in the same message, and the path at 5 stays.
    clipboard.data[std::string(kPrivateClipboardFormat)] = {1, 0, 0xFF};
    EXPECT_EQ(testing::FailureOf([&] { PasteCmd(target); }), Message::CannotPasteCharacter);
    EXPECT_EQ(Shapes(foreground), (std::vector<ElementShape>{{'o', {5}}}));
}

}  // namespace
}  // namespace vm
