// The font program (fpgm) and the control program (prep) of a generated TrueType font, and the
// maxp needs of the programs.
#pragma once

#include <cstdint>
#include <vector>

#include "hinting/truetype/control_values.h"
#include "hinting/truetype/truetype_hinting.h"

namespace vm {

/// The font program's function numbers that the other programs call.
enum TTFunction : uint8_t {
    kRoundRelativeSuper = 0,  // (i, r, s): control value i rounded relative to r, with SROUND s
    kRoundRelative = 2,       // (i, r): the same with the current rounding
    kShiftDown = 3,           // (p)
    kShiftUp = 4,             // (p)
    kKeepSideBearing = 5,     // (n, p): the glyph's horizontal position tied to point p
};

/// Super-rounding descriptors of the generated programs (period 1 in every case).
inline constexpr uint8_t kRoundUpFromSevenEighths = 69;
inline constexpr uint8_t kRoundUpFromThreeQuarters = 70;
inline constexpr uint8_t kRoundQuarterPhaseHigh = 93;

/// The zone of a glyph's own points (zone 0 is the twilight zone).
inline constexpr uint8_t kGlyphZoneNumber = 1;

/// The most the stack holds above the caller's values while a function runs, counting the
/// arguments of its CALL.
inline constexpr uint16_t kRoundRelativeStack = 5;
inline constexpr uint16_t kKeepSideBearingStack = 4;
/// The font program pushes its five function numbers at once.
inline constexpr uint16_t kFontProgramStack = 5;

void RaiseMaxp(uint16_t& field, size_t need);

/// The font program; it does not depend on the font.
std::vector<uint8_t> BuildFontProgram(TTMaxpNeeds& maxp);

/// The control program; empty when the flags ask for neither hints nor a scan mode.
std::vector<uint8_t> BuildControlProgram(const ControlValueList& list,
                                         const CvtReferences& references, uint32_t generatorFlags,
                                         TTMaxpNeeds& maxp);

}  // namespace vm
