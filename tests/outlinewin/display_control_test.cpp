// The Display Control dialog, played by a script.
#include "outlinewin/display_control.h"

#include <gtest/gtest.h>

#include "platform/dialog_script.h"
#include "resources/dialogs/display_control_dialog_ids.h"

namespace vm {
namespace {

using namespace display_items;

// TearDown puts the earlier backend back and then checks that each queued script was played, so a
// test whose dialog never opened fails here instead of passing with its expectations unrun.
class DisplayControlTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = InstallDialogBackend(&dialogs); }
    void TearDown() override {
        InstallDialogBackend(previous_);
        EXPECT_TRUE(dialogs.allScriptsRun());
    }
    ScriptedDialogBackend dialogs;

private:
    DialogBackend* previous_ = nullptr;
};

TEST_F(DisplayControlTest, AllChecksThePlanesAndNoneKeepsTheMarkerSize) {
    DisplaySettings settings{.drawingPlane = DrawingPlane::Background,
                             .showForeground = false,
                             .showBackground = false,
                             .showGuidelines = true,
                             .pointSize = 1};
    dialogs.then([](ScriptedDialog& d) {
        // The opening state is read before any click: the Background plane and pointSize 1 must
        // already show as checked buttons.
        EXPECT_EQ(d.control(kDrawBackground).check, CheckState::Checked);
        EXPECT_EQ(d.control(kSmallPoints).check, CheckState::Checked);
        d.click(kShowAll);
        for (const ControlId id : {kShowForeground, kShowBackground, kShowGuidelines})
            EXPECT_EQ(d.control(id).check, CheckState::Checked) << id;
        // Choosing the plane to draw on comes after kShowAll and must leave the three show boxes
        // as they are.
        d.click(kDrawGuidelines);
        d.click(kNoPoints);
        d.pressEnter();
    });
    ASSERT_TRUE(DisplayControlDialog(settings));
    EXPECT_EQ(settings.drawingPlane, DrawingPlane::Guidelines);
    EXPECT_TRUE(settings.showForeground && settings.showBackground && settings.showGuidelines);
    EXPECT_FALSE(settings.showPoints);
    // Hiding the points clears showPoints but leaves pointSize at 1, so the earlier marker size is
    // still there when points are shown again.
    EXPECT_EQ(settings.pointSize, 1);
}

// The three plane buttons have no counterpart for Hints. OK must therefore treat "none checked" as
// "keep the plane", not as a fallback to one of the three.
TEST_F(DisplayControlTest, OnTheHintPlaneNoPlaneIsCheckedAndOkKeepsIt) {
    DisplaySettings settings{.drawingPlane = DrawingPlane::Hints};
    dialogs.then([](ScriptedDialog& d) {
        for (const ControlId id : {kDrawForeground, kDrawBackground, kDrawGuidelines})
            EXPECT_EQ(d.control(id).check, CheckState::Clear) << id;
        d.pressEnter();
    });
    ASSERT_TRUE(DisplayControlDialog(settings));
    EXPECT_EQ(settings.drawingPlane, DrawingPlane::Hints);
    // Cancel changes nothing.
    dialogs.then([](ScriptedDialog& d) {
        d.click(kDrawForeground);
        d.pressEscape();
    });
    EXPECT_FALSE(DisplayControlDialog(settings));
    EXPECT_EQ(settings.drawingPlane, DrawingPlane::Hints);
}

}  // namespace
}  // namespace vm
