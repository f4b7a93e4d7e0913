/*
 * Reads the preferences from a settings file and writes them back, driven by two tables: one for
 * integer members, one for colours. Loading starts from the defaults, reads each key in the tables
 * and replaces values outside their range. Storing walks the same tables, so a new row is both
 * loaded and saved. LoadPreferences returns a fresh object and leaves the shared one behind Prefs
 * untouched.
 */
#include "foundation/preferences.h"

#include <charconv>
#include <limits>

#include "platform/settings_file.h"

namespace vm {
namespace {

constexpr int32_t kUnlimited = std::numeric_limits<int32_t>::max();
constexpr int32_t kNoMinimum = std::numeric_limits<int32_t>::min();
// Counted in bytes, and applied both on loading and on storing.
constexpr size_t kDeveloperNameLength = 4;

/// How an integer key is read and written.
enum class Storage : uint8_t {
    Plain,
    /// Held as 16.16 and written back as its integer part.
    Fixed,
};

struct IntKey {
    const char* key;
    const char* section;
    int32_t Preferences::*member;
    // Used when the key is missing, whereas `otherwise` replaces a bad value. They can differ:
    // ProblematicDriver is 0 when missing but 1 when the file holds 7.
    int32_t defaultValue;
    int32_t minimum;
    int32_t maximum;
    /// What a stored value outside minimum..maximum becomes.
    int32_t otherwise;
    // Comes last with a default, so that rows for plain integers can leave it out.
    Storage storage = Storage::Plain;
};

// In the order they are written back. A range of kNoMinimum..kUnlimited takes every value.
const IntKey kIntKeys[] = {
    {"PreferPSPrinting", kGeneralSection, &Preferences::preferPSPrinting, 1, 0, 1, 1},
    {"FontWndButton", kGeneralSection, &Preferences::fontWndButton, 1, 1, 7, 1},
    {"ScaleToScreenResolution", kGeneralSection, &Preferences::scaleToScreenResolution, 1, 0, 1, 1},
    {"PointSize", kGeneralSection, &Preferences::pointSize, 0, 0, 1, 0},
    {"HysteresisX", kGeneralSection, &Preferences::hysteresisX, 3, 0, kUnlimited, 3},
    {"HysteresisY", kGeneralSection, &Preferences::hysteresisY, 3, 0, kUnlimited, 3},
    {"CurveTightness", kGeneralSection, &Preferences::curveTightness, 1, 0, 2, 1},
    {"ShowBCPLines", kGeneralSection, &Preferences::showBCPLines, 1, 0, 1, 1},
    {"SnapToGuides", kGeneralSection, &Preferences::snapToGuides, 1, 0, 1, 1},
    {"SnapToPoints", kGeneralSection, &Preferences::snapToPoints, 0, 0, 1, 0},
    {"HintFlags", kGeneralSection, &Preferences::hintFlags, 0, kNoMinimum, kUnlimited, 0},
    {"JoinType", kGeneralSection, &Preferences::joinType, 1, 0, 2, 1},
    {"CapType", kGeneralSection, &Preferences::capType, 1, 0, 2, 1},
    {"OffsetBy", kGeneralSection, &Preferences::offsetBy, 50, 0, 1000, 50, Storage::Fixed},
    {"FullTitle", kGeneralSection, &Preferences::fullTitle, 0, 0, 1, 0},
    {"ProblematicDriver", kGeneralSection, &Preferences::problematicDriver, 0, 0, 1, 1},
    {"PressureOn", kPenSection, &Preferences::pressureOn, 0, kNoMinimum, kUnlimited, 0},
    {"MinVariPenWid", kPenSection, &Preferences::minVariPenWid, 1, 0, 999, 1},
    {"MaxVariPenWid", kPenSection, &Preferences::maxVariPenWid, 50, 1, 1000, 50},
    {"CaliPenWid", kPenSection, &Preferences::caliPenWid, 100, 0, 999, 100},
    {"CaliPenAngle", kPenSection, &Preferences::caliPenAngle, 45, -360, 360, 45, Storage::Fixed},
};

// The three channels of a colour are separate keys, and each falls back on its own. For the
// guideline colour, a missing green becomes 190, but a stored green of 300 becomes 200.
struct ColourKeys {
    const char* red;
    const char* green;
    const char* blue;
    PrefRgb defaultValue;
    /// What a channel outside 0..255 becomes, channel by channel.
    PrefRgb otherwise;
};

// In the order of PrefColour.
const ColourKeys kColourKeys[kPrefColourCount] = {
    {"OriginColorR", "OriginColorG", "OriginColorB", {0, 180, 0}, {0, 180, 0}},
    {"ForegroundColorR", "ForegroundColorG", "ForegroundColorB", {0, 0, 0}, {0, 0, 0}},
    {"BackgroundColorR", "BackgroundColorG", "BackgroundColorB", {80, 80, 80}, {80, 80, 80}},
    {"GuidelineColorR", "GuidelineColorG", "GuidelineColorB", {0, 190, 190}, {0, 200, 250}},
    {"AscDescWidColorR", "AscDescWidColorG", "AscDescWidColorB", {120, 120, 120}, {120, 120, 120}},
    {"SelectColorR", "SelectColorG", "SelectColorB", {0, 0, 0}, {0, 0, 0}},
    {"HintColorR", "HintColorG", "HintColorB", {180, 180, 180}, {160, 160, 160}},
    {"FgDotColorR", "FgDotColorG", "FgDotColorB", {0, 0, 0}, {0, 0, 0}},
    {"BgDotColorR", "BgDotColorG", "BgDotColorB", {255, 255, 255}, {255, 255, 255}},
    {"BCPColorR", "BCPColorG", "BCPColorB", {160, 50, 50}, {255, 255, 255}},
};

constexpr int32_t kChannelMaximum = 255;

// Both limits are allowed. A value outside them is replaced, not clamped: a CurveTightness of 5
// becomes 1, not the maximum 2.
int32_t InRange(int32_t value, int32_t minimum, int32_t maximum, int32_t otherwise) {
    return value >= minimum && value <= maximum ? value : otherwise;
}

// The narrowing loses nothing, because the result is either within 0..255 or `otherwise`, which is
// already a byte.
uint8_t ReadChannel(const SettingsFile& file, const char* key, uint8_t fallback,
                    uint8_t otherwise) {
    return static_cast<uint8_t>(InRange(ReadProfileInt(file, kColourSection, key, fallback), 0,
                                        kChannelMaximum, otherwise));
}

}  // namespace

Preferences& Prefs() {
    static Preferences prefs;
    return prefs;
}

// Sets only the directory and the colours from here; the integer members keep what Preferences
// itself starts with, as kIntKeys is not consulted.
Preferences DefaultPreferences(const std::string& defaultDir) {
    Preferences prefs;
    prefs.defaultDir = defaultDir;
    for (size_t i = 0; i < kPrefColourCount; ++i) prefs.colours[i] = kColourKeys[i].defaultValue;
    return prefs;
}

// Only a missing key gives the fallback. A key that is present but does not start with a number
// reads as 0, and text after the digits is ignored: "12px" gives 12.
int32_t ReadProfileInt(const SettingsFile& file, const char* section, const char* key,
                       int32_t fallback) {
    const std::optional<std::string> text = file.getString(section, key);
    if (!text) return fallback;
    std::string_view digits = *text;
    // std::from_chars skips no white space and accepts a minus but not a plus, so both are removed
    // beforehand.
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t'))
        digits.remove_prefix(1);
    if (digits.starts_with('+')) digits.remove_prefix(1);
    // Stays 0 when std::from_chars fails, which includes numbers beyond 64 bits. Reading into 64
    // bits lets 4294967301 parse and then narrow to 5.
    int64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A number too large for 32 bits keeps its low bits, as a 32-bit read does.
    return static_cast<int32_t>(value);
}

Preferences LoadPreferences(const SettingsFile& file, const std::string& defaultDir) {
    Preferences prefs = DefaultPreferences(defaultDir);
    prefs.defaultDir = file.getString(kProgramSection, kDefaultDirKey, defaultDir);
    prefs.developer4CharName = file.getString(kGeneralSection, "Developer4CharName", "Zelk")
                                   .substr(0, kDeveloperNameLength);
    for (const IntKey& key : kIntKeys) {
        const int32_t read = ReadProfileInt(file, key.section, key.key, key.defaultValue);
        // The range check comes before the scaling, so the limits compare with the number as
        // written in the file. An OffsetBy of 1000 passes and becomes 1000 * kPrefFixedOne; 1001
        // becomes 50 first.
        const int32_t value = InRange(read, key.minimum, key.maximum, key.otherwise);
        prefs.*key.member = key.storage == Storage::Fixed ? value * kPrefFixedOne : value;
    }
    for (size_t i = 0; i < kPrefColourCount; ++i) {
        const ColourKeys& keys = kColourKeys[i];
        prefs.colours[i] = {
            ReadChannel(file, keys.red, keys.defaultValue.red, keys.otherwise.red),
            ReadChannel(file, keys.green, keys.defaultValue.green, keys.otherwise.green),
            ReadChannel(file, keys.blue, keys.defaultValue.blue, keys.otherwise.blue)};
    }
    // Has no key in the file, so it is on after every load, whatever it was when the preferences
    // were stored.
    prefs.showPoints = true;
    return prefs;
}

// Values go out as they stand, without a range check; a bad one is caught at the next load.
void StorePreferences(const Preferences& prefs, SettingsFile& file) {
    file.setString(kProgramSection, kDefaultDirKey, prefs.defaultDir);
    file.setString(kGeneralSection, "Developer4CharName",
                   prefs.developer4CharName.substr(0, kDeveloperNameLength));
    for (const IntKey& key : kIntKeys) {
        // A Fixed member loses its fraction here: an angle held as -45.5 is written as -45 and
        // comes back as exactly -45.
        const int32_t value = prefs.*key.member;
        // The integer part of a 16.16 value, towards zero.
        file.setInt(key.section, key.key,
                    key.storage == Storage::Fixed ? value / kPrefFixedOne : value);
    }
    // Row i of kColourKeys belongs to colours[i], so the table and PrefColour must keep the same
    // order.
    for (size_t i = 0; i < kPrefColourCount; ++i) {
        file.setInt(kColourSection, kColourKeys[i].red, prefs.colours[i].red);
        file.setInt(kColourSection, kColourKeys[i].green, prefs.colours[i].green);
        file.setInt(kColourSection, kColourKeys[i].blue, prefs.colours[i].blue);
    }
}

}  // namespace vm
