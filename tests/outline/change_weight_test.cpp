// Changing weight: growing and shrinking outlines, keeping the size, and the dialog.
#include "outline/change_weight.h"

#include "fontdb/geometry/path_bounds.h"
#include "foundation/dialog/dialog_engine.h"
#include "foundation/preferences.h"
#include "outline/change_weight_dialog.h"
#include "outline/expand_stroke_dialog.h"
#include "outline/trace_dialog.h"
#include "outline_test_support.h"
#include "platform/dialog_script.h"
#include "platform/recording_host.h"
#include "resources/dialog_templates.h"

namespace vm::testing {
namespace {

using ChangeWeightTest = StrokeTest;

// Each call extends the same rectangle, so the result is the union over all elements; a character
// without elements gives the empty rectangle.
FontRect CharBox(CharHandle ch) {
    FontRect r = kEmptyFontRect;
    for (const MemHandle e : CharElements(ch)) GetElementBounds(e, r, BoundsFlag::Tight);
    return r;
}

// A rectangle, and a letter with a counter, grow or shrink by the amount, half on each side.
TEST_F(ChangeWeightTest, OutlinesGrowByTheAmount) {
    for (const int16_t amount : {10, -10, 40, -40}) {
        SCOPED_TRACE(amount);
        const CharHandle ch = MakeChar('o');
        AddCorners(ch, ElementKind::ClosedPath, {{0, 0}, {300, 0}, {300, 200}, {0, 200}});
        // The counter runs the opposite way round from the outer rectangle. That is what makes it
        // shrink when the weight grows, instead of growing along with it.
        AddCorners(ch, ElementKind::ClosedPath, {{100, 60}, {100, 140}, {200, 140}, {200, 60}});
        // No path is selected here, so AllPaths is needed for the change to reach both.
        ChangeCharWeight(ch, WeightChangeFlags({}) | ExpandFlag::AllPaths, Fixed::FromInt(amount));
        // Amount 40 moves each edge by 20: the outer box becomes -20, -20, 320, 220 and the
        // counter 120, 80, 180, 120. With -40 the counter opens to 80, 40, 220, 160.
        const int half = amount / 2;
        ASSERT_EQ(ch->elementCount, 2);
        FontRect outer = kEmptyFontRect, inner = kEmptyFontRect;
        // EmptyFirst makes each measurement stand alone, unlike CharBox, which gathers all
        // elements into one box.
        GetElementBounds(CharElement(ch, 0), outer, BoundsFlag::EmptyFirst);
        GetElementBounds(CharElement(ch, 1), inner, BoundsFlag::EmptyFirst);
        for (const auto& [edge, expected] : {std::pair{outer.left, -half},
                                             {outer.top, -half},
                                             {outer.right, 300 + half},
                                             {outer.bottom, 200 + half},
                                             {inner.left, 100 + half},
                                             {inner.top, 60 + half},
                                             {inner.right, 200 - half},
                                             {inner.bottom, 140 - half}})
            EXPECT_NEAR(edge, expected, 1);
    }
}

TEST_F(ChangeWeightTest, KeepingBothSizesKeepsTheBox) {
    const CharHandle ch = MakeChar('k');
    AddCorners(ch, ElementKind::ClosedPath, {{0, 0}, {300, 0}, {300, 200}, {0, 200}});
    const ExpandFlags flags =
        WeightChangeFlags({.keepHeight = true, .keepWidth = true}) | ExpandFlag::AllPaths;
    // Growth by 30 alone would push each edge out by 15, to -15 and 315 across; the two keep flags
    // must bring the box back.
    ChangeCharWeight(ch, flags, Fixed::FromInt(30));
    const FontRect r = CharBox(ch);
    EXPECT_NEAR(r.left, 0, 1);
    EXPECT_NEAR(r.right, 300, 1);
    EXPECT_NEAR(r.top, 0, 1);
    EXPECT_NEAR(r.bottom, 200, 1);
}

// Runs dialogs without a screen: backend_ plays scripted input and host_ records the messages
// shown. The preferences are reset before each test because the dialogs leave their choices there.
// The earlier backend must be put back in TearDown, since the installed pointer leads to a member
// that dies with the fixture.
class StrokeDialogTest : public StrokeTest {
protected:
    void SetUp() override {
        StrokeTest::SetUp();
        previous_ = InstallDialogBackend(&backend_);
        Prefs() = DefaultPreferences("");
    }
    void TearDown() override {
        InstallDialogBackend(previous_);
        StrokeTest::TearDown();
    }
    RecordingHost host_;
    ScriptedDialogBackend backend_;
    DialogBackend* previous_ = nullptr;
};

// The amount is kept within its range with a message; the options come back as flags; an
// amount of 0, or Cancel, gives none.
TEST_F(StrokeDialogTest, ChangeWeightDialog) {
    Fixed amount = Fixed::FromInt(50);
    // The script is only queued here; it runs inside the next dialog call, so its expectations are
    // checked while that dialog is open.
    backend_.then([](ScriptedDialog& d) {
        EXPECT_EQ(d.control(kWeightAmountField).text, "50");
        d.type(kWeightAmountField, "9000");
        d.click(kWeightKeepWidthBox);
        d.pressEnter();  // refused: the field now holds the limit
        EXPECT_EQ(d.control(kWeightAmountField).text, "8000");
        d.pressEnter();
    });
    EXPECT_EQ(ChangeWeightDialog(amount), ExpandFlag::Side2 | ExpandFlag::KeepWidth);
    EXPECT_EQ(amount, Fixed::FromInt(8000));
    // One message for two presses of Enter: the substituted limit is accepted silently the second
    // time.
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(host_.messages[0].text, "Value out of range. Closest acceptable value substituted.");

    backend_.then([](ScriptedDialog& d) {
        // The keep-width choice outlives the first dialog and is offered again.
        EXPECT_EQ(d.control(kWeightKeepWidthBox).check, CheckState::Checked);
        d.type(kWeightAmountField, "0");
        d.pressEnter();
    });
    EXPECT_EQ(ChangeWeightDialog(amount), ExpandFlags());
    // Zero is still written back to the caller although the flags come back empty, so the flags
    // and not the amount tell whether there is work to do.
    EXPECT_EQ(amount, Fixed());

    backend_.then([](ScriptedDialog& d) {
        d.type(kWeightAmountField, "12");
        d.pressEscape();
    });
    EXPECT_EQ(ChangeWeightDialog(amount), ExpandFlags());
    // The amount was already 0, and Escape must not let the typed 12 through.
    EXPECT_EQ(amount, Fixed());
}

// Typing into a pen's field chooses that pen; the picture buttons choose the cap and join.
TEST_F(StrokeDialogTest, ExpandStrokeDialog) {
    int16_t width = 25;
    backend_.then([](ScriptedDialog& d) {
        EXPECT_EQ(d.control(kCalligraphicPenButton).check, CheckState::Checked);
        d.type(kNormalPenWidthField, "40");
        EXPECT_EQ(d.control(kNormalPenButton).check, CheckState::Checked);
        // Moving the focus to a picture button is enough to choose it; no click follows.
        d.focus(kSquareCapButton);
        d.focus(kBevelJoinButton);
        d.pressEnter();
    });
    EXPECT_EQ(ExpandStrokeDialog(width), PenChoice::Normal);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(Prefs().capType, 2);
    EXPECT_EQ(Prefs().joinType, 2);

    backend_.then([](ScriptedDialog& d) {
        EXPECT_EQ(d.control(kNormalPenButton).check, CheckState::Checked);  // the last pen
        d.type(kCalligraphicPenAngleField, "30.5");
        d.pressEnter();
    });
    EXPECT_EQ(ExpandStrokeDialog(width), PenChoice::Calligraphic);
    // Angles are stored as raw fixed-point values: 30.5 is the raw form of 30 plus half of one.
    EXPECT_EQ(Prefs().caliPenAngle, Fixed::FromInt(30).raw() + kFixedOneRaw / 2);
    EXPECT_EQ(width, 40);

    backend_.then([](ScriptedDialog& d) {
        d.focus(kRoundCapButton);
        d.pressEscape();
    });
    EXPECT_EQ(ExpandStrokeDialog(width), PenChoice::Cancelled);
    // The round cap was chosen before Escape, so the square cap from the first dialog must
    // survive.
    EXPECT_EQ(Prefs().capType, 2);

    // A width beyond 16 bits is refused with the nearer bound, not cut to its low bits.
    backend_.then([](ScriptedDialog& d) {
        d.type(kNormalPenWidthField, "70000");
        d.pressEnter();
        // The refusal keeps the dialog open with the bound filled in. Cut to its low 16 bits,
        // 70000 would have passed as 4464.
        EXPECT_FALSE(d.ended());
        EXPECT_EQ(d.control(kNormalPenWidthField).text, "32767");
        d.pressEscape();
    });
    EXPECT_EQ(ExpandStrokeDialog(width), PenChoice::Cancelled);
    EXPECT_EQ(width, 40);
}

TEST_F(StrokeDialogTest, TraceToolDialog) {
    backend_.then([](ScriptedDialog& d) {
        EXPECT_EQ(d.control(kTraceNormalButton).check, CheckState::Checked);
        d.click(kTraceTightButton);
        d.pressEnter();
    });
    EXPECT_TRUE(TraceToolDialog());
    EXPECT_EQ(Prefs().curveTightness, 2);
    backend_.then([](ScriptedDialog& d) {
        d.click(kTraceLooseButton);
        d.pressEscape();
    });
    EXPECT_FALSE(TraceToolDialog());
    // Loose was clicked but then cancelled, so the value stored for Tight stays.
    EXPECT_EQ(Prefs().curveTightness, 2);
}

}  // namespace
}  // namespace vm::testing
