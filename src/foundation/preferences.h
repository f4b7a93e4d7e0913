// The preferences: one record, read from the settings file at start-up and written back whole
// at shut-down. Everything in between reads and changes the record in memory.
//
// Each value has a default (for a missing key) and a range; a stored value outside its range
// is replaced by a fall-back, which for some keys differs from the default on purpose.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vm {

class SettingsFile;

/// The name of the settings file in the user's configuration folder.
inline constexpr const char* kSettingsFileName = "VELMET35.INI";

inline constexpr const char* kGeneralSection = "GeneralPrefs";
inline constexpr const char* kPenSection = "PenPrefs";
inline constexpr const char* kColourSection = "ColorPrefs";
inline constexpr const char* kProgramSection = "Velmet35";
inline constexpr const char* kDefaultDirKey = "DefaultDir";

/// The drawing colours, in the order of their keys.
enum class PrefColour : uint8_t {
    Origin,
    Foreground,
    Background,
    Guideline,
    AscentDescentWidth,
    Selection,
    Hints,
    ForegroundDots,
    BackgroundDots,
    ControlPointLines,
};
inline constexpr size_t kPrefColourCount = 10;

/// A colour as the settings keep it: red in the low byte, then green, then blue.
struct PrefRgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    constexpr uint32_t packed() const {
        return red | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16;
    }
    constexpr bool operator==(const PrefRgb&) const = default;
};

/// 16.16 fixed point, as the two fractional preferences are held.
inline constexpr int32_t kPrefFixedOne = 65536;

struct Preferences {
    /// The folder of the help file.
    std::string defaultDir;
    /// At most four characters: the vendor id of a new font.
    std::string developer4CharName = "Zelk";
    int32_t problematicDriver = 0;
    int32_t preferPSPrinting = 1;
    int32_t scaleToScreenResolution = 1;
    int32_t fontWndButton = 1;
    int32_t pointSize = 0;
    int32_t hysteresisX = 3;
    int32_t hysteresisY = 3;
    int32_t curveTightness = 1;
    int32_t showBCPLines = 1;
    int32_t snapToGuides = 1;
    int32_t snapToPoints = 0;
    int32_t hintFlags = 0;
    int32_t joinType = 1;
    int32_t capType = 1;
    /// Font units, 16.16.
    int32_t offsetBy = 50 * kPrefFixedOne;
    int32_t fullTitle = 0;
    int32_t pressureOn = 0;
    int32_t minVariPenWid = 1;
    int32_t maxVariPenWid = 50;
    int32_t caliPenWid = 100;
    /// Degrees, 16.16.
    int32_t caliPenAngle = 45 * kPrefFixedOne;
    std::array<PrefRgb, kPrefColourCount> colours{};
    /// Point > Show points; not stored, on at every start.
    bool showPoints = true;

    PrefRgb& colour(PrefColour which) { return colours[static_cast<size_t>(which)]; }
    const PrefRgb& colour(PrefColour which) const { return colours[static_cast<size_t>(which)]; }
};

/// The record in force.
Preferences& Prefs();

/// The record with every default; `defaultDir` is the folder of the help file when nothing is
/// stored.
Preferences DefaultPreferences(const std::string& defaultDir);

/// Reads every key (defaults for missing ones, fall-backs for values out of range).
Preferences LoadPreferences(const SettingsFile& file, const std::string& defaultDir);
/// Writes every key of the record into the file (the caller saves the file).
void StorePreferences(const Preferences& prefs, SettingsFile& file);

/// A stored integer as the settings have always read it: an optional sign and the digits that
/// follow, 0 when there are none; `fallback` when the key is missing.
int32_t ReadProfileInt(const SettingsFile& file, const char* section, const char* key,
                       int32_t fallback);

}  // namespace vm
