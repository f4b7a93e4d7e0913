// The font's OS/2 values: the TrueType OS/2 table of version 0 as the font keeps it, 78 bytes in
// host order in a handle of its own (and so in the native file), and its defaults.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "fontdb/font.h"
#include "foundation/bytes.h"

namespace vm {

/// Bits of fsSelection.
enum class OS2Selection : uint16_t {
    Italic = 0x01,
    Underscore = 0x02,
    Strikeout = 0x10,
    Bold = 0x20,
    /// Only for a font that is neither italic nor bold.
    Regular = 0x40,
};

/// Bits of FontExtra::trueTypeOutputFlags, the switches of TrueType output.
enum class TrueTypeFlag : uint32_t {
    StraightHints = 0x001,
    DiagonalHints = 0x002,
    ConfineToEm = 0x004,
    DropoutStandard = 0x008,
    DropoutMore = 0x010,
    /// Set while a TrueType font is being generated.
    Generating = 0x080,
    /// Stored by older versions; the attribute dialog clears it.
    Obsolete = 0x200,
    /// The font is generated with a symbol character map.
    SymbolMap = 0x400,
};

inline constexpr size_t kPanoseBytes = 10;
inline constexpr size_t kCharRangeWords = 4;
inline constexpr size_t kVendorIdBytes = 4;
/// A weight above this is bold.
inline constexpr int16_t kBoldestRegularWeight = 500;
/// panose.bFamilyType of a symbol font, and panose.bProportion of a fixed-pitch one.
inline constexpr uint8_t kPanoseSymbolFamily = 5;
inline constexpr uint8_t kPanoseMonospaced = 9;

struct FontOS2 {
    uint16_t version = 0;
    int16_t xAvgCharWidth = 0;
    uint16_t usWeightClass = 0;
    uint16_t usWidthClass = 0;
    uint16_t fsType = 0;
    int16_t ySubscriptXSize = 0;
    int16_t ySubscriptYSize = 0;
    int16_t ySubscriptXOffset = 0;
    int16_t ySubscriptYOffset = 0;
    int16_t ySuperscriptXSize = 0;
    int16_t ySuperscriptYSize = 0;
    int16_t ySuperscriptXOffset = 0;
    int16_t ySuperscriptYOffset = 0;
    int16_t yStrikeoutSize = 0;
    int16_t yStrikeoutPosition = 0;
    /// Class in the high byte, subclass in the low one.
    int16_t sFamilyClass = 0;
    std::array<uint8_t, kPanoseBytes> panose{};
    std::array<uint32_t, kCharRangeWords> ulCharRange{};
    std::array<uint8_t, kVendorIdBytes> achVendID{};
    uint16_t fsSelection = 0;
    uint16_t usFirstCharIndex = 0;
    uint16_t usLastCharIndex = 0;
    int16_t sTypoAscender = 0;
    int16_t sTypoDescender = 0;
    int16_t sTypoLineGap = 0;
    uint16_t usWinAscent = 0;
    uint16_t usWinDescent = 0;
    bool operator==(const FontOS2&) const = default;
};

/// Index of the panose bytes that the font attributes set.
inline constexpr size_t kPanoseFamilyType = 0;
inline constexpr size_t kPanoseProportion = 3;

/// The 78 bytes of the record, fields little-endian, as the font keeps them; and back.
std::vector<uint8_t> PackOS2(const FontOS2& os2);
FontOS2 UnpackOS2(ByteReader in);

/// The font's values; the font must have them.
FontOS2 GetFontOS2(FontHandle font);
/// Stores the values, making the font's record when it has none.
void SetFontOS2(FontHandle font, const FontOS2& os2);

/// The values a font gets by default, from its em, weight, style, pitch and character set and
/// the vendor code of the preferences.
FontOS2 DefaultOS2(FontHandle font);
/// Replaces the font's OS/2 values by the defaults.
void InitOS2Defaults(FontHandle font);

/// fsSelection without Regular where Italic or Bold is set.
uint16_t WithoutStrayRegular(uint16_t fsSelection);

}  // namespace vm
