// Angles without floating point: sines from a table of whole degrees, directions from a table of
// arctangents, and arcsines in sixteenths of a degree.
//
// Directions follow the stored coordinates mathematically: 0 degrees along +x, 90 along +y.
// Because the font database keeps y growing downwards, 90 degrees points down on the screen.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/fixed.h"

namespace vm {

inline constexpr int kSineTableSize = 91;  // whole degrees 0 to 90

/// round(sin(i°) × 65536) for i = 0 .. 89; entry 90 is 65535, since 65536 does not fit.
extern const std::array<uint16_t, kSineTableSize> kFixedSineTable;
/// round(sin(i°) × 4096) for i = 0 .. 90.
extern const std::array<int16_t, kSineTableSize> kIntSineTable;
inline constexpr int16_t kIntSineOne = 4096;

/// The arctangent over sixteen intervals of the ratio s / l: base[i] is
/// (atan(i/16) in degrees + 0.5) × 2^24, slope[i] the rise to the next entry × 2^24 / 4096.
/// The half degree in base turns the final truncation into rounding.
inline constexpr int kAtanIntervals = 16;
extern const std::array<uint32_t, kAtanIntervals> kAtanBase;
extern const std::array<uint16_t, kAtanIntervals> kAtanSlope;

/// Sixteenths of a degree, the unit of `ArcSinToAngle`.
inline constexpr int16_t kAngleSubdivisions = 16;

/// Sine of an angle in degrees, interpolated linearly between whole degrees. sin 30 is exactly
/// 0.5 and sin 90 exactly 1.0.
Fixed FixedSinDeg(Fixed degrees);
/// `FixedSinDeg` of the angle plus 90 degrees.
Fixed FixedCosDeg(Fixed degrees);

/// Direction of (x, y) in whole degrees 0 .. 359; (0, 0) gives 0.
int16_t Atan2Degrees(int16_t x, int16_t y);

/// atan(s / l) in whole degrees 0 .. 45, rounded, for 0 <= s < l. Ratios outside [0, 1) are held
/// at the ends of the table.
int16_t AtanTableLookup(int32_t s, int32_t l);

/// Direction of a `Fixed` vector in whole degrees -179 .. 180, as `Fixed`.
Fixed FixedAtan2Deg(Fixed x, Fixed y);

/// The angle 0 .. 1440 (in sixteenths of a degree) whose sine is n / 4096. n is first folded into
/// 0 .. 4096 by whole multiples of 4096, so -1 is taken as 4095.
int16_t ArcSinToAngle(int16_t n);

}  // namespace vm
