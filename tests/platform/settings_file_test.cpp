/*
 * Checks the settings store from parsing through typed access to saving. Load reads a file, while
 * the plain constructor starts empty and only remembers a path, so tests that never save can name
 * a folder that does not exist. Getters take a fallback for missing or malformed values, setters
 * change the text in memory, and save writes it out. Section and key names match in any case
 * throughout.
 */
#include "platform/settings_file.h"

#include <gtest/gtest.h>

#include <clocale>

#include "../scratch_folder.h"

namespace vm {
namespace {

using testing_support::ReadFile;
using testing_support::ScratchFolder;
using testing_support::WriteFile;

TEST(SettingsFile, ReadsSectionsAndKeysInAnyCase) {
    ScratchFolder folder;
    // The text mixes line endings, spaces around the equals sign, a comment and a line without an
    // equals sign; none of these may disturb the keys around them.
    WriteFile(folder / "prefs.ini",
              "; written by hand\n[GeneralPrefs]\nCurveTightness = 2\r\nJoinType=0\n"
              "[PenPrefs]\nCaliPenAngle=37.5\nbroken line\n");
    const SettingsFile settings = SettingsFile::Load(folder / "prefs.ini");
    EXPECT_EQ(settings.getInt("generalprefs", "curvetightness", 1), 2);
    EXPECT_EQ(settings.getInt("GeneralPrefs", "JoinType", 1), 0);
    EXPECT_EQ(settings.getReal("PENPREFS", "CaliPenAngle", 45), 37.5);
    EXPECT_EQ(settings.getInt("PenPrefs", "JoinType", 7), 7) << "keys belong to their section";
    EXPECT_EQ(settings.getString("PenPrefs", "Missing"), std::nullopt);
}

TEST(SettingsFile, BadNumbersGiveTheFallback) {
    SettingsFile settings("/nowhere/prefs.ini");
    struct Case {
        const char* text;
        int32_t asInt;
        double asReal;
    };
    // The whole text must be a number, so 12abc is refused rather than read as 12. 99999999999
    // exceeds 32 bits and fails only as an integer. nan and inf are refused although C's own
    // parser accepts them.
    for (const Case& c :
         {Case{"12", 12, 12}, Case{"-3", -3, -3}, Case{"12abc", -1, -1}, Case{"", -1, -1},
          Case{"99999999999", -1, 99999999999.0}, Case{"nan", -1, -1}, Case{"inf", -1, -1},
          Case{"0,5", -1, -1}, Case{"2.25", -1, 2.25}}) {
        settings.setString("S", "K", c.text);
        EXPECT_EQ(settings.getInt("S", "K", -1), c.asInt) << c.text;
        EXPECT_EQ(settings.getReal("S", "K", -1), c.asReal) << c.text;
    }
}

TEST(SettingsFile, SavesAndReloadsWhatWasSetKeepingOtherLines) {
    ScratchFolder folder;
    const auto path = folder / "config" / "vellumetrica" / "prefs.ini";
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path, "; keep me\n[GeneralPrefs]\nHintFlags=0\nUnknown=yes\n");

    SettingsFile settings = SettingsFile::Load(path);
    // The key is found despite its case, and the file's own spelling, HintFlags, is what gets
    // saved.
    settings.setInt("generalprefs", "HINTFLAGS", 6);
    settings.setReal("PenPrefs", "CaliPenAngle", 0.1);
    settings.setString("Velmet35", "Folder", "/home/ann/fonts");
    ASSERT_TRUE(settings.save());

    EXPECT_EQ(ReadFile(path),
              "; keep me\n[GeneralPrefs]\nHintFlags=6\nUnknown=yes\n[PenPrefs]\n"
              "CaliPenAngle=0.1\n[Velmet35]\nFolder=/home/ann/fonts\n");
    const SettingsFile reloaded = SettingsFile::Load(path);
    // The shortest text, 0.1, must read back as exactly the same double.
    EXPECT_EQ(reloaded.getReal("PenPrefs", "CaliPenAngle", 0), 0.1);
    EXPECT_EQ(reloaded.getString("Velmet35", "Folder"), "/home/ann/fonts");
}

TEST(SettingsFile, SaveCreatesTheFolderAndRemoveDropsAKey) {
    ScratchFolder folder;
    SettingsFile settings(folder / "new" / "prefs.ini");
    settings.setInt("GeneralPrefs", "JoinType", 2);
    settings.setInt("GeneralPrefs", "CapType", 1);
    // Removal ignores case as well, and leaves CapType in the section.
    settings.remove("GENERALPREFS", "jointype");
    ASSERT_TRUE(settings.save());
    EXPECT_EQ(ReadFile(folder / "new" / "prefs.ini"), "[GeneralPrefs]\nCapType=1\n");
    // With an empty path there is nowhere to write, so save reports failure.
    EXPECT_FALSE(SettingsFile(std::filesystem::path{}).save());
}

TEST(SettingsFile, AValueCannotAddLinesOfItsOwn) {
    SettingsFile settings("/nowhere/prefs.ini");
    settings.setString("Velmet35", "Developer", "ABCD\n[GeneralPrefs]\r\nHintFlags=7");
    // Each line break character becomes one space, so the CR LF pair leaves two. The bracketed
    // text stays part of the value and starts no section.
    EXPECT_EQ(settings.text(), "[Velmet35]\nDeveloper=ABCD [GeneralPrefs]  HintFlags=7\n");
}

TEST(SettingsFile, NumbersDoNotDependOnTheLocale) {
    // The editor's toolkit sets the C library's locale from the user's; many use a comma.
    const char* commaLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"};
    const char* chosen = nullptr;
    // setlocale returns null for a locale that is not installed and changes nothing, so the loop
    // stops at the first one that took effect.
    for (const char* name : commaLocales)
        if ((chosen = std::setlocale(LC_ALL, name))) break;
    if (!chosen)
        FAIL() << "scripts/setup installs what this needs: "
               << "no locale with a decimal comma is installed";

    SettingsFile settings("/nowhere/prefs.ini");
    settings.setReal("PenPrefs", "CaliPenAngle", 37.5);
    EXPECT_EQ(settings.getString("PenPrefs", "CaliPenAngle"), "37.5");
    EXPECT_EQ(settings.getReal("PenPrefs", "CaliPenAngle", 0), 37.5);
    // The locale belongs to the whole process, so it goes back to C's startup default for the
    // tests that follow.
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace vm
