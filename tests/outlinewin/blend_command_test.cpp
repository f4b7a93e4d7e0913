/*
 * Blends a character from two master fonts into the foreground and checks the result, the undo
 * step and the report log. Each test fills the masters with characters of the same code, queues a
 * scripted answer for the dialog, and then runs the command. The answer has to be queued first
 * because the dialog opens inside the call. Refused and cancelled runs compare the serialized
 * foreground from before and after.
 */
#include "outlinewin/edit/blend_command.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "../scratch_folder.h"
#include "edit_fixture.h"
#include "fontdb/element.h"
#include "fontdb/serialized_char.h"
#include "foundation/matrix.h"
#include "foundation/message_file_name.h"
#include "foundation/report_log.h"
#include "outline/interpolation.h"
#include "resources/dialog_templates.h"

namespace vm {
namespace {

using namespace testing;

class BlendCommandTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        light = NewFont(kDefaultSlotCount);
        bold = NewFont(kDefaultSlotCount);
        // The command finds its masters through these two slots, so both fonts must be in place
        // before a test blends.
        font->masters[0] = light.raw();
        font->masters[1] = bold.raw();
        OpenReportLog(folder.path());
    }
    void TearDown() override {
        CloseReportLog();
        // The settings outlive the test, so they go back to their defaults here; otherwise a
        // changed correctDirection would reach the next test.
        CurrentInterpolationSettings() = {};
        EditTest::TearDown();
    }
    // Reads the file while the log is still open, so it sees only what has already been written
    // out.
    std::string Log() {
        std::ifstream in(ReportLogPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testing_support::ScratchFolder folder;
    FontHandle light;
    FontHandle bold;
};

TEST_F(BlendCommandTest, BlendsTheMastersIntoThePlane) {
    AddPathAt(NewChar(light, kTestCode), ElementKind::OpenPath, {0, 100});
    AddPathAt(NewChar(bold, kTestCode), ElementKind::OpenPath, {100, 300});
    dialogs.then([](ScriptedDialog& d) { d.click(kInterpolateOk); });
    EditTarget target = Target();
    BlendCharFromMasters(target);
    ASSERT_EQ(foreground->elementCount, 1);
    // With the default settings the blend lies halfway: 0 and 100 give 50, 100 and 300 give 200.
    // Sorting makes the check independent of point order.
    std::vector<int16_t> xs = PointXs(CharElement(foreground, 0));
    std::ranges::sort(xs);
    EXPECT_EQ(xs, (std::vector<int16_t>{50, 200}));
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::Interpolate);
}

TEST_F(BlendCommandTest, CorrectingDirectionsFirstPairsThePartsByTheirCode) {
    // The two masters hold the same parts in another order.
    const CharHandle first = NewChar(light, kTestCode);
    testing::AddPart(first, 'C', 100, 0);
    testing::AddPart(first, 'B', 0, 0);
    const CharHandle second = NewChar(bold, kTestCode);
    testing::AddPart(second, 'B', 10, 0);
    testing::AddPart(second, 'C', 300, 0);
    for (const bool correct : {false, true}) {  // sorting reorders the masters
        CurrentInterpolationSettings().correctDirection = correct;
        dialogs.then([](ScriptedDialog& d) { d.click(kInterpolateOk); });
        EditTarget target = Target();
        BlendCharFromMasters(target);
        // The second pass starts with the two parts of the first, so a count of 2 also shows that
        // a blend replaces the old content.
        ASSERT_EQ(foreground->elementCount, 2) << correct;
        const Handle<PartElement> part(CharElement(foreground, 0));
        const double tx = GetMatrixElement(GetElementMatrix(*part), MatrixElement::Tx);
        if (correct) {
            // Sorted by code, B comes first in both masters, and its offsets 0 and 10 blend to 5.
            EXPECT_EQ(part->code, 'B');
            EXPECT_EQ(tx, 5.0);
        } else {
            EXPECT_EQ(part->code, 'C') << "the parts were sorted without being asked";
        }
    }
}

TEST_F(BlendCommandTest, NothingHappensWithoutBothCharactersOrAfterCancel) {
    AddPathAt(NewChar(light, kTestCode), ElementKind::OpenPath, {0, 100});
    EditTarget target = Target();
    BlendCharFromMasters(target);
    EXPECT_TRUE(dialogs.opened().empty()) << "no dialog for a code one master lacks";

    AddPathAt(NewChar(bold, kTestCode), ElementKind::OpenPath, {100, 300});
    const std::vector<uint8_t> before = Content(foreground);
    dialogs.then([](ScriptedDialog& d) { d.click(kInterpolateCancel); });
    BlendCharFromMasters(target);
    EXPECT_EQ(Content(foreground), before);
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::None);
}

TEST_F(BlendCommandTest, IncompatibleMastersAreLoggedAndRefused) {
    // Two paths against one cannot be paired; the path at 7 in the foreground would reveal a
    // partial write.
    const CharHandle first = NewChar(light, kTestCode);
    AddPathAt(first, ElementKind::OpenPath, {0, 100});
    AddPathAt(first, ElementKind::OpenPath, {200, 300});
    AddPathAt(NewChar(bold, kTestCode), ElementKind::OpenPath, {100, 300});
    AddPathAt(foreground, ElementKind::OpenPath, {7});
    const std::vector<uint8_t> before = Content(foreground);
    dialogs.then([](ScriptedDialog& d) { d.click(kInterpolateOk); });
    EditTarget target = Target();
    EXPECT_EQ(FailureOf([&] { BlendCharFromMasters(target); }),
              Message::CannotInterpolateCharacter);
    EXPECT_EQ(MessageFileName(), "A");
    EXPECT_EQ(Content(foreground), before);
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::None);
    EXPECT_TRUE(ReportWasWritten());
    // The log gives the code in decimal, 65 for 'A', while the message names the character itself.
    EXPECT_NE(Log().find("Character 65 in font"), std::string::npos) << Log();
}

}  // namespace
}  // namespace vm
