// The freehand tool's setup dialog, played by a script, on the pen settings of the preferences.
#include "outlinewin/freehand_setup.h"

#include <gtest/gtest.h>

#include "foundation/fixed.h"
#include "foundation/preferences.h"
#include "platform/dialog_script.h"
#include "platform/recording_host.h"
#include "resources/dialogs/freehand_setup_dialog_ids.h"

namespace vm {
namespace {

using namespace freehand_items;

// The dialog reads and writes the global Prefs(), so the defaults are restored both before and
// after a test. Without that, pen values stored by one test would become the starting point of the
// next.
class FreehandSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = InstallDialogBackend(&dialogs);
        Prefs() = DefaultPreferences("");
    }
    void TearDown() override {
        InstallDialogBackend(previous_);
        EXPECT_TRUE(dialogs.allScriptsRun());
        Prefs() = DefaultPreferences("");
    }
    RecordingHost host;
    ScriptedDialogBackend dialogs;

private:
    DialogBackend* previous_ = nullptr;
};

TEST_F(FreehandSetupTest, OkStoresThePenAndCancelChangesNothing) {
    // Both 1 and 2 count as a tight fit, but checking the box stores 2. Starting from 1 and
    // leaving the box alone shows that OK doesn't rewrite the value from the box.
    Prefs().curveTightness = 1;
    Prefs().pressureOn = 0;
    Prefs().caliPenAngle = Fixed::FromInt(45).raw();
    dialogs.then([](ScriptedDialog& d) {
        EXPECT_EQ(d.control(kTightFitBox).check, CheckState::Checked);
        EXPECT_EQ(d.control(kPressureBox).check, CheckState::Clear);
        EXPECT_EQ(d.control(kMaxWidthField).text, "50");
        d.click(kPressureBox);
        d.click(kCalligraphicBox);
        d.type(kMinWidthField, "5");
        d.type(kMaxWidthField, "80");
        d.type(kPenWidthField, "60");
        d.type(kPenAngleField, "-30.5");
        // Moving the focus to a cap or join button is enough to choose it, as the stored capType
        // and joinType of 2 show.
        d.focus(kSquareCapButton);
        d.focus(kBevelJoinButton);
        d.pressEnter();
    });
    EXPECT_EQ(EditPenSettings(), PenSetupResult::PenChanged);
    const Preferences& p = Prefs();
    EXPECT_EQ(p.pressureOn, kPenPressureBit | kPenCalligraphicBit);
    EXPECT_EQ(p.minVariPenWid, 5);
    EXPECT_EQ(p.maxVariPenWid, 80);
    EXPECT_EQ(p.caliPenWid, 60);
    // The angle is kept as a raw fixed-point number, so -30.5 is the negated sum of 30 whole units
    // and half of one unit.
    EXPECT_EQ(p.caliPenAngle, -(Fixed::FromInt(30).raw() + kFixedOneRaw / 2));
    EXPECT_EQ(p.capType, 2);
    EXPECT_EQ(p.joinType, 2);
    EXPECT_EQ(p.curveTightness, 1) << "a fit left alone keeps its own tightness";

    // The copy is taken after the first OK, so the cancelled run is compared with the values just
    // stored and not with the defaults.
    const Preferences before = Prefs();
    dialogs.then([](ScriptedDialog& d) {
        d.click(kCalligraphicBox);
        d.type(kPenWidthField, "7");
        d.focus(kButtCapButton);
        d.pressEscape();
    });
    EXPECT_EQ(EditPenSettings(), PenSetupResult::Cancelled);
    EXPECT_EQ(Prefs().pressureOn, before.pressureOn);
    EXPECT_EQ(Prefs().caliPenWid, before.caliPenWid);
    EXPECT_EQ(Prefs().capType, before.capType);

    // A cap alone is no change of the pen.
    dialogs.then([](ScriptedDialog& d) {
        d.focus(kRoundCapButton);
        d.pressEnter();
    });
    // The result separates a change of stroke ends from a change of the pen, but the cap is stored
    // in either case.
    EXPECT_EQ(EditPenSettings(), PenSetupResult::StrokeEndsOnly);
    EXPECT_EQ(Prefs().capType, 1);
}

TEST_F(FreehandSetupTest, TheFitBoxGivesALooseOrATightFit) {
    for (const bool tight : {false, true}) {
        // The start value is the opposite of the wanted fit, so a single click has to flip the
        // box. From 1 it goes to loose and stores 0; from 0 it goes to tight and stores 2.
        Prefs().curveTightness = tight ? 0 : 1;
        dialogs.then([](ScriptedDialog& d) {
            d.click(kTightFitBox);
            d.pressEnter();
        });
        EXPECT_EQ(EditPenSettings(), PenSetupResult::PenChanged);
        EXPECT_EQ(Prefs().curveTightness, tight ? 2 : 0);
    }
}

// Every field refuses a value beyond its range and keeps the dialog open.
TEST_F(FreehandSetupTest, NumbersOutsideTheirRangesAreRefused) {
    struct Case {
        ControlId field;
        const char* refused;
        const char* taken;
    };
    // Each row types a value just outside a limit or further, then one that is allowed. Together
    // they give 0 to 999 for the minimum width, 1 to 1000 for the maximum, at most 999 for the pen
    // width, and -360 to 360 for the angle.
    for (const Case c :
         {Case{kMinWidthField, "1000", "999"}, Case{kMinWidthField, "-1", "0"},
          Case{kMaxWidthField, "0", "1"}, Case{kMaxWidthField, "1001", "1000"},
          Case{kPenWidthField, "1000", "0"}, Case{kPenAngleField, "360.5", "-360"}}) {
        SCOPED_TRACE(c.refused);
        dialogs.then([c](ScriptedDialog& d) {
            d.type(c.field, c.refused);
            d.pressEnter();
            // Enter must not close the dialog on a refused number, which is what lets the same
            // script go on to type the allowed one.
            EXPECT_FALSE(d.ended());
            d.type(c.field, c.taken);
            d.pressEnter();
            EXPECT_TRUE(d.ended());
        });
        EXPECT_EQ(EditPenSettings(), PenSetupResult::PenChanged);
    }
    // Preferences carry over from row to row, so these are the last accepted values: the minimum
    // width took 999 and then 0, the maximum 1 and then 1000.
    EXPECT_EQ(Prefs().minVariPenWid, 0);
    EXPECT_EQ(Prefs().maxVariPenWid, 1000);
    EXPECT_EQ(Prefs().caliPenWid, 0);
    EXPECT_EQ(Prefs().caliPenAngle, Fixed::FromInt(-360).raw());
}

// The calligraphic bit wins over pressure: with both set the icon is 0, the same as for
// calligraphic alone.
TEST(FreehandIcon, FollowsThePenOptions) {
    EXPECT_EQ(FreehandIconFor(0), 1);
    EXPECT_EQ(FreehandIconFor(kPenPressureBit), 2);
    EXPECT_EQ(FreehandIconFor(kPenCalligraphicBit), 0);
    EXPECT_EQ(FreehandIconFor(kPenPressureBit | kPenCalligraphicBit), 0);
}

}  // namespace
}  // namespace vm
