// The preferences: defaults, ranges and their fall-backs, and the file they leave.
#include "foundation/preferences.h"

#include <gtest/gtest.h>

#include "platform/settings_file.h"

namespace vm {
namespace {

// Builds settings in memory from (section, key, value) triples, so that a test can hand
// LoadPreferences raw text such as "12abc" or "junk". The file name is just an argument here, as
// no test asks for the settings to be saved.
SettingsFile WithValues(
    std::initializer_list<std::tuple<const char*, const char*, const char*>> values) {
    SettingsFile file("unused.ini");
    for (const auto& [section, key, value] : values) file.setString(section, key, value);
    return file;
}

TEST(Preferences, MissingKeysGiveTheDefaultsAndAreAllWrittenBack) {
    const Preferences prefs = LoadPreferences(SettingsFile("unused.ini"), "/data dir");
    const Preferences defaults = DefaultPreferences("/data dir");
    EXPECT_EQ(prefs.defaultDir, "/data dir");
    EXPECT_EQ(prefs.fontWndButton, 1);
    EXPECT_EQ(prefs.offsetBy, 50 * kPrefFixedOne);
    EXPECT_EQ(prefs.colour(PrefColour::ControlPointLines), (PrefRgb{160, 50, 50}));
    EXPECT_EQ(prefs.colours, defaults.colours);
    EXPECT_TRUE(prefs.showPoints);

    SettingsFile written("unused.ini");
    StorePreferences(prefs, written);
    const std::string text = written.text();
    size_t keys = 0;
    // One '=' stands for one key, so the count holds only while no section name or value contains
    // that character.
    for (char c : text) keys += c == '=';
    EXPECT_EQ(keys, 53U);
    EXPECT_EQ(LoadPreferences(written, "elsewhere").colours, prefs.colours);
    // The second argument differs from "/data dir", so the folder can only have come from the
    // stored settings and not from the default.
    EXPECT_EQ(LoadPreferences(written, "elsewhere").defaultDir, "/data dir");
}

TEST(Preferences, ValuesOutOfRangeTakeTheirFallBacks) {
    // Refused values are mixed with unusual ones that must survive: HintFlags 6, OffsetBy 1000,
    // PressureOn 3 and CaliPenAngle -360 all come through.
    const SettingsFile file = WithValues({
        {kGeneralSection, "FontWndButton", "9"},
        {kGeneralSection, "CurveTightness", "-1"},
        {kGeneralSection, "HysteresisX", "-5"},
        {kGeneralSection, "HysteresisY", "12abc"},
        {kGeneralSection, "PointSize", "7"},
        {kGeneralSection, "ProblematicDriver", "5"},
        {kGeneralSection, "HintFlags", "6"},
        {kGeneralSection, "OffsetBy", "1000"},
        {kGeneralSection, "JoinType", "junk"},
        {kPenSection, "PressureOn", "3"},
        {kPenSection, "CaliPenAngle", "-360"},
        {kPenSection, "MaxVariPenWid", "0"},
        {kColourSection, "GuidelineColorB", "300"},
        {kColourSection, "BCPColorG", "999"},
        {kGeneralSection, "Developer4CharName", "Abcdefg"},
    });
    const Preferences prefs = LoadPreferences(file, "/d");
    EXPECT_EQ(prefs.fontWndButton, 1);
    EXPECT_EQ(prefs.curveTightness, 1);
    EXPECT_EQ(prefs.hysteresisX, 3);
    // Reading stops at the first character that is no digit, so "12abc" gives 12, which is in
    // range.
    EXPECT_EQ(prefs.hysteresisY, 12);
    EXPECT_EQ(prefs.pointSize, 0);
    EXPECT_EQ(prefs.problematicDriver, 1);  // its fall-back is not its default
    EXPECT_EQ(prefs.hintFlags, 6);
    EXPECT_EQ(prefs.offsetBy, 1000 * kPrefFixedOne);
    EXPECT_EQ(prefs.joinType, 0);  // an unreadable number reads as 0, which is in range
    EXPECT_EQ(prefs.pressureOn, 3);
    EXPECT_EQ(prefs.caliPenAngle, -360 * kPrefFixedOne);
    EXPECT_EQ(prefs.maxVariPenWid, 50);
    // The fall-back works on one channel: blue 300 becomes 250, while red and green, which have no
    // key here, keep their defaults.
    EXPECT_EQ(prefs.colour(PrefColour::Guideline), (PrefRgb{0, 190, 250}));
    // Green 999 becomes 255, not the default 50 that the first test expects for this colour.
    EXPECT_EQ(prefs.colour(PrefColour::ControlPointLines), (PrefRgb{160, 255, 50}));
    // A name that is too long is cut to four characters, not replaced.
    EXPECT_EQ(prefs.developer4CharName, "Abcd");

    // 1001 is one beyond the largest value accepted above. It goes back to the default 50 and is
    // not clamped to 1000.
    EXPECT_EQ(LoadPreferences(WithValues({{kGeneralSection, "OffsetBy", "1001"}}), "/d").offsetBy,
              50 * kPrefFixedOne);
}

}  // namespace
}  // namespace vm
