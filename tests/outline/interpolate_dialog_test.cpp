/*
 * Drives the interpolation dialogs with scripted answers and checks what they leave behind. A test
 * queues a lambda with backend.then before it calls the dialog, since the call returns only once
 * the dialog has been answered. The settings are one shared object, so the second dialog run in a
 * test starts from what the first one stored, and the fixture resets them after the test.
 */
#include "outline/interpolate_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "../fontdb/fontdb_fixture.h"
#include "fontdb/font_names.h"
#include "outline/interpolation.h"
#include "platform/dialog_script.h"
#include "platform/recording_host.h"
#include "resources/dialog_templates.h"

namespace vm {
namespace {

class InterpolateDialogTest : public testing::FontDbTest {
protected:
    // backend is declared before previous_, so it is already built when its address is installed
    // here.
    InterpolateDialogTest() : previous_(InstallDialogBackend(&backend)) {}
    ~InterpolateDialogTest() override {
        // This body runs before the members are destroyed, so the earlier backend is back in place
        // before the scripted one goes away.
        InstallDialogBackend(previous_);
        CurrentInterpolationSettings() = {};
    }
    FontHandle OpenNamed(const std::string& name) {
        const FontHandle font = NewFont(1);
        SetFontString(font, FontStringKind::FontString,
                      static_cast<int32_t>(FontStringId::FullName), name);
        return font;
    }
    RecordingHost host;
    ScriptedDialogBackend backend;

private:
    DialogBackend* previous_;
};

TEST_F(InterpolateDialogTest, OkKeepsTheSettingsAndCancelLeavesThem) {
    backend.then([](ScriptedDialog& d) {
        EXPECT_EQ(d.control(kInterpolateAmount).text, "50");
        d.type(kInterpolateAmount, "-25.5");
        d.click(kInterpolateInsertPoints);
        d.click(kInterpolateOk);
    });
    EXPECT_EQ(InterpolateDialog(), InterpolateChoice::Ok);
    const InterpolationSettings& settings = CurrentInterpolationSettings();
    // The amount is kept as a percentage in 16.16 fixed point: -25.5 is -(25 * 65536 + 32768).
    // BlendFraction divides it by 100, giving about -0.255.
    EXPECT_EQ(settings.amount, Fixed::FromRaw(-(25 * 65536 + 32768)));
    // One click was enough to turn this off, so the option starts switched on.
    EXPECT_FALSE(settings.insertPoints);
    EXPECT_TRUE(settings.correctDirection);
    EXPECT_EQ(BlendFraction(settings), FixedDivide(settings.amount, Fixed::FromInt(100)));

    backend.then([](ScriptedDialog& d) {
        d.type(kInterpolateAmount, "80");
        d.click(kInterpolateCorrectDirection);
        d.click(kInterpolateCancel);
    });
    EXPECT_EQ(InterpolateDialog(), InterpolateChoice::Cancel);
    EXPECT_TRUE(CurrentInterpolationSettings().correctDirection);
    EXPECT_EQ(CurrentInterpolationSettings().amount, Fixed::FromRaw(-(25 * 65536 + 32768)));
}

TEST_F(InterpolateDialogTest, SetupOffersTheOtherFontsAndSetsTheMasters) {
    const FontHandle font = OpenNamed("Blend");
    const FontHandle light = OpenNamed("Light");
    const FontHandle bold = OpenNamed("Bold");
    backend.then([](ScriptedDialog& d) {
        // Three entries are "None" and the two other fonts; the font being set up is not offered.
        EXPECT_EQ(d.listCount(kInterpolateSource1), 3);
        EXPECT_EQ(d.listEntry(kInterpolateSource1, 0), "None");
        EXPECT_EQ(d.listEntry(kInterpolateSource1, 1), "Light");
        EXPECT_EQ(d.listSelection(kInterpolateSource1), 1);
        EXPECT_EQ(d.listSelection(kInterpolateSource2), 2);
        // Entry 0 is "None", so 2 picks Bold and 1 picks Light, the reverse of the preselection.
        d.choose(kInterpolateSource1, 2);
        d.choose(kInterpolateSource2, 1);
        d.click(kInterpolateSetupOk);
    });
    // Cleared first, so that a set flag afterwards could come only from the dialog.
    font->flags.clear(FontFlag::Modified);
    InterpolateSetupDialog(font);
    EXPECT_EQ(font->masters[0], bold.raw());
    EXPECT_EQ(font->masters[1], light.raw());
    EXPECT_FALSE(font->flags.has(FontFlag::Modified)) << "the masters are not saved";
    EXPECT_TRUE(backend.allScriptsRun());
}

TEST_F(InterpolateDialogTest, SetupWithNoOtherFontOnlySaysSo) {
    const FontHandle font = OpenNamed("Alone");
    InterpolateSetupDialog(font);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Interpolate needs at least two open fonts.");
    EXPECT_TRUE(backend.opened().empty());
}

TEST_F(InterpolateDialogTest, OnlyTwentyFontsAfterTheFontAreListed) {
    const FontHandle font = OpenNamed("Blend");
    for (int i = 0; i < 25; ++i) OpenNamed("Master " + std::to_string(i));
    const std::vector<ListedFont> fonts = ListOtherFonts(font);
    // Of the 25 fonts opened after Blend the list takes the first 20, Master 0 to Master 19.
    ASSERT_EQ(fonts.size(), kMaxListedFonts);
    EXPECT_EQ(fonts.front().name, "Master 0");
    EXPECT_EQ(fonts.back().name, "Master 19");
}

}  // namespace
}  // namespace vm
