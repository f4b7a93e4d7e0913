/*
 * Drives the hinting control dialog through scripted clicks and typing and compares the font
 * before and after. Run queues a script in the scripted backend, which the fixture installs in
 * place of the current one, then opens the dialog; the result is true after OK and false after
 * Cancel. The fixture's font holds stems and zones that differ from what its letters measure, so
 * recalculated values show up. Tests that loop over cases call SetUp and TearDown themselves to
 * give each case a fresh font.
 */
#include "hinting/hinting_control_dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "hinting_fixture.h"
#include "platform/dialog_script.h"
#include "resources/dialog_templates.h"

namespace vm::testing {
namespace {

using Script = std::function<void(ScriptedDialog&)>;

constexpr std::array<int16_t, 8> kHandZones{-15, 0, 480, 495, 690, 705, 740, 752};

class HintingControlTest : public HintingTest {
protected:
    // The backend is declared before previous_, so it exists when its address is installed; the
    // destructor puts the old one back before the member is destroyed.
    HintingControlTest() : previous_(InstallDialogBackend(&backend)) {}
    ~HintingControlTest() override { InstallDialogBackend(previous_); }

    void SetUp() override {
        // The base goes first because it sets up the memory manager that MakeFont needs.
        HintingTest::SetUp();
        font = MakeFont(1000, 800, 200);
        font->flags = Flags<FontFlag>(FontFlag::AutoHint) | FontFlag::ZonesSetByHand;
        std::ranges::copy(kHandZones, font->BlueValues);
        // None of these equals the 80 wide stems or 60 high bars drawn below, so a measured value
        // cannot pass for a stored one.
        font->StdVW[0] = 77;
        font->StdVW[1] = 91;
        font->StdHW[0] = 55;
        font->StdHW[1] = 0;
        // Letters for the zones and stems to be found in: stems 80 wide, bars 60 high.
        for (const uint16_t code : {'H', 'I', 'E'}) {
            const CharHandle ch = MakeChar(font, code);
            AddBox(ch, 50, 0, 130, 700);
            AddBox(ch, 130, 320, 470, 380);
            AddBox(ch, 470, 0, 550, 700);
        }
        for (const uint16_t code : {'n', 'o', 'x'}) {
            const CharHandle ch = MakeChar(font, code);
            AddBox(ch, 40, 0, 120, 480);
            AddBox(ch, 120, 420, 400, 480);
        }
    }

    /// Runs the dialog with the script.
    bool Run(Script script) {
        // Queued before the dialog opens; the script itself has to end the dialog with OK or
        // Cancel.
        backend.then(std::move(script));
        return HintingControlDialog(font);
    }

    struct Values {
        std::array<int16_t, 8> zones;
        std::array<int16_t, 2> vertical, horizontal;
        uint32_t flags;
        bool operator==(const Values&) const = default;
    };
    Values Current() const {
        Values v{};
        std::copy_n(font->BlueValues, 8, v.zones.begin());
        std::copy_n(font->StdVW, 2, v.vertical.begin());
        std::copy_n(font->StdHW, 2, v.horizontal.begin());
        v.flags = font->flags.bits();
        return v;
    }

    FontHandle font;
    ScriptedDialogBackend backend;

private:
    DialogBackend* previous_;
};

TEST_F(HintingControlTest, CancelRestoresZonesStemsAndFlagsWhateverWasPressed) {
    const struct {
        const char* name;
        std::vector<ControlId> presses;
        bool typeFirst;
    } cases[] = {
        {"recalc", {kHintRecalcButton}, false},
        {"recalc twice", {kHintRecalcButton, kHintRecalcButton}, false},
        {"typed, then recalc", {kHintRecalcButton}, true},
        {"rehint", {kHintRehintButton}, false},
        {"recalc, rehint, recalc",
         {kHintRecalcButton, kHintRehintButton, kHintRecalcButton},
         false},
        {"only typed", {}, true},
    };
    for (const bool zonesSet : {true, false}) {
        for (const auto& c : cases) {
            SetUp();
            if (!zonesSet) {
                // Only the first value becomes the marker. The other seven keep their numbers and
                // are compared too, so Cancel must bring back the whole array.
                font->BlueValues[0] = kBlueValuesNotSet;
                font->flags.clear(FontFlag::ZonesSetByHand);
            }
            const Values opening = Current();
            EXPECT_FALSE(Run([&](ScriptedDialog& dialog) {
                if (c.typeFirst) {
                    dialog.type(kHintZonesField, "1, 2, 3, 4, 5, 6, 7, 8");
                    dialog.type(kHintVStem1Field, "123");
                }
                for (const ControlId id : c.presses) dialog.click(id);
                dialog.click(kHintCancel);
            }));
            Values after = Current();
            const bool rehinted = std::ranges::count(c.presses, kHintRehintButton) > 0;
            // Rehint changed the hints, and that keeps the font modified.
            EXPECT_EQ(after.flags & static_cast<uint32_t>(FontFlag::Modified),
                      rehinted ? static_cast<uint32_t>(FontFlag::Modified) : 0u)
                << c.name;
            // Modified was checked above and may differ after Rehint, so it is masked out; the
            // opening flags do not have it.
            after.flags &= ~static_cast<uint32_t>(FontFlag::Modified);
            EXPECT_EQ(after, opening) << c.name << (zonesSet ? "" : ", zones not set");
            TearDown();
        }
    }
    SetUp();  // for the fixture's own tear-down
}

TEST_F(HintingControlTest, RecalcShowsAutomaticValuesAndOkStoresThemAsSetByHand) {
    std::string zoneText;
    std::string stem;
    EXPECT_TRUE(Run([&](ScriptedDialog& dialog) {
        EXPECT_TRUE(dialog.control(kHintManualLabel).visible);
        EXPECT_FALSE(dialog.control(kHintAutoLabel).visible);
        dialog.click(kHintRecalcButton);
        EXPECT_TRUE(dialog.control(kHintAutoLabel).visible);
        EXPECT_FALSE(dialog.control(kHintManualLabel).visible);
        zoneText = dialog.control(kHintZonesField).text;
        stem = dialog.control(kHintVStem1Field).text;
        dialog.click(kHintOk);
    }));
    EXPECT_NE(zoneText, "-15, 0, 480, 495, 690, 705, 740, 752");
    // The upright stems of the letters are 80 wide, so the field has moved from the stored 77 to
    // the measured width.
    EXPECT_EQ(stem, "80");
    EXPECT_EQ(font->StdVW[0], 80);
    EXPECT_NE(font->BlueValues[0], kHandZones[0]);
    // OK accepts the recalculated numbers as the user's own, so the flag stays set although the
    // label read automatic.
    EXPECT_TRUE(font->flags.has(FontFlag::ZonesSetByHand));
    EXPECT_TRUE(font->flags.has(FontFlag::Modified));
}

TEST_F(HintingControlTest, TheZoneFieldTakesEightValuesNoneOrShowsAnError) {
    // Refused are seven values, nine values, one of 10000 and a repeated 7. Order does not matter,
    // as 800 before -20 is accepted, and empty text is valid too.
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"1, 2, 3, 4, 5, 6, 7", false},
        {"1, 2, 3, 4, 5, 6, 7, 8, 9", false},
        {"1, 2, 3, 4, 5, 6, 7, 10000", false},
        {"1, 2, 3, 4, 5, 6, 7, 7", false},
        {"800, -20, 0, 500, 520, 700, 720, 810", true},
        {"", true},
    };
    for (const auto& c : cases) {
        SetUp();
        host.messages.clear();
        bool stayedOpen = false;
        Run([&](ScriptedDialog& dialog) {
            dialog.type(kHintZonesField, c.text);
            EXPECT_TRUE(dialog.control(kHintManualLabel).visible) << c.text;
            dialog.click(kHintOk);
            // A refused OK leaves the dialog running, so the script has to cancel it; an accepted
            // OK has already ended it.
            stayedOpen = !dialog.ended();
            if (stayedOpen) dialog.click(kHintCancel);
        });
        EXPECT_EQ(stayedOpen, !c.accepted) << c.text;
        EXPECT_EQ(host.messages.size(), c.accepted ? 0u : 1u) << c.text;
        if (!c.accepted) {
            EXPECT_EQ(host.messages[0].text, "An invalid value was entered. Try again.");
            EXPECT_EQ(Current().zones, kHandZones) << c.text;
        }
        TearDown();
    }
    SetUp();
    // Sorted as stored; emptied, the zones are automatic again.
    Run([](ScriptedDialog& dialog) {
        dialog.type(kHintZonesField, "800, -20, 0, 500, 520, 700, 720, 810");
        dialog.click(kHintOk);
    });
    EXPECT_EQ(Current().zones, (std::array<int16_t, 8>{-20, 0, 500, 520, 700, 720, 800, 810}));
    // Cleared so that the last check shows the second OK marking the font, not the first.
    font->flags.clear(FontFlag::Modified);
    Run([](ScriptedDialog& dialog) {
        dialog.type(kHintZonesField, "");
        dialog.click(kHintOk);
    });
    EXPECT_EQ(font->BlueValues[0], kBlueValuesNotSet);
    EXPECT_FALSE(font->flags.has(FontFlag::ZonesSetByHand));
    EXPECT_TRUE(font->flags.has(FontFlag::Modified));
}

TEST_F(HintingControlTest, OkStoresStemsBoxesAndOptionsAndMarksTheFont) {
    // Starting without the flag shows OK setting it after a stem width was typed, though the zone
    // field was left alone.
    font->flags.clear(FontFlag::ZonesSetByHand);
    EXPECT_TRUE(Run([](ScriptedDialog& dialog) {
        dialog.type(kHintHStem2Field, "64");
        // A click toggles the box: AutoHint is on from SetUp and ends off, while NormalizeWidths
        // starts off and ends on.
        dialog.click(kHintAutoBox);
        dialog.click(kHintNormalizeBox);
        dialog.click(kHintOk);
    }));
    EXPECT_EQ(font->StdHW[1], 64);
    EXPECT_EQ(font->StdVW[0], 77);
    EXPECT_TRUE(font->flags.has(FontFlag::ZonesSetByHand));
    EXPECT_TRUE(font->flags.has(FontFlag::Modified));
    EXPECT_FALSE(font->flags.has(FontFlag::AutoHint));
    EXPECT_TRUE(GetHintOptions().has(HintOption::NormalizeWidths));

    // Nothing but the hinting switch: still marked modified, zones not taken as set by hand.
    font->flags = Flags<FontFlag>(FontFlag::AutoHint);
    font->StdHW[1] = 64;
    EXPECT_TRUE(Run([](ScriptedDialog& dialog) {
        dialog.click(kHintAutoBox);
        dialog.click(kHintOk);
    }));
    // Comparing the whole set shows both that AutoHint was dropped and that ZonesSetByHand was not
    // added.
    EXPECT_EQ(font->flags, Flags<FontFlag>(FontFlag::Modified));
}

TEST_F(HintingControlTest, TheManualPlaneBoxActsAtOnceAndOtherOptionsOnlyAtOk) {
    EXPECT_FALSE(Run([](ScriptedDialog& dialog) {
        dialog.click(kHintManualPlaneBox);
        EXPECT_TRUE(GetHintOptions().has(HintOption::ManualPlane));
        dialog.click(kHintDropHandEditedBox);
        dialog.click(kHintCancel);
    }));
    // The exact set shows that ManualPlane survives Cancel while the click on the other box is
    // discarded.
    EXPECT_EQ(GetHintOptions(), Flags<HintOption>(HintOption::ManualPlane));
}

TEST_F(HintingControlTest, RehintFollowsTheBoxesAsShownAndTheFieldsShowItsStems) {
    // Automatic stems that are out of date, and a hand-edited hint on H.
    font->flags.clear(FontFlag::ZonesSetByHand);
    font->StdVW[0] = 11;
    const CharHandle h = GetCharByCode(font, 'H');
    // No box of H has an edge at 200, so that number identifies the hint made by hand, and its
    // absence at the end shows that it was dropped.
    const StemHint handMade{{}, 200, 230, 30};
    SetCharHints(font, h, HintList::Vertical, std::span(&handMade, 1));
    h->flags.set(CharFlag::HintsByHand);
    std::string stem;
    EXPECT_TRUE(Run([&](ScriptedDialog& dialog) {
        // Rehint goes by the box as displayed, before OK has stored any option. Clicking it off
        // again afterwards keeps the option off but does not bring the dropped hint back.
        dialog.click(kHintDropHandEditedBox);
        dialog.click(kHintRehintButton);
        stem = dialog.control(kHintVStem1Field).text;
        dialog.click(kHintDropHandEditedBox);  // as it was: the option stays off
        dialog.click(kHintOk);
    }));
    EXPECT_EQ(stem, "80");
    EXPECT_EQ(font->StdVW[0], 80);
    // Stems that come from Rehint still count as automatic, so OK does not mark them as set by
    // hand, unlike a typed width.
    EXPECT_FALSE(font->flags.has(FontFlag::ZonesSetByHand));
    EXPECT_FALSE(GetHintOptions().has(HintOption::RehintDropsHandEdited));
    const std::vector<StemHint> hints = GetCharHints(font, h, HintList::Vertical);
    EXPECT_TRUE(std::ranges::none_of(hints, [](const StemHint& s) { return s.edge1 == 200; }));
    ReleaseChar(font, h);
}

}  // namespace
}  // namespace vm::testing
