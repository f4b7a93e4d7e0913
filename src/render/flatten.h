// Flattening of cubic Bezier segments into short polylines.
//
// A segment is sampled at t = k/32 with a step count of 1, 2, 4, ... 32 chosen from the size of
// its control polygon, so a curve that spans a few pixels costs a few points and a large one
// never more than 32. Each sample is a weighted sum of the four points, with Bernstein weights for
// t = k/32 scaled by 32768 and kept in two small tables: no division and no floating point.
//
// The end-point weights are one less than the exact Bernstein values, so the four weights of a
// sample add up to 32766 rather than 32768 and samples come out slightly toward zero (the
// straight segment at x = 1000 samples at x = 999). Every stored outline and every bitmap made
// so far came out of these weights, which is why they stay as they are.
#pragma once

#include <array>

#include "foundation/geometry.h"

namespace vm {

/// A cubic segment in device units: start, two controls, end.
struct Cubic16 {
    IntPoint start;
    IntPoint control1;
    IntPoint control2;
    IntPoint end;
};

/// The most points that one segment flattens into.
inline constexpr int kMaxFlattenSteps = 32;

using FlattenedPoints = std::array<IntPoint, kMaxFlattenSteps>;
using FlattenedFixedPoints = std::array<FixedPoint, kMaxFlattenSteps>;

/// How many points the segment flattens into: 1 to 32, growing with the summed squared lengths
/// of the three legs of the control polygon.
int FlattenStepCount(const Cubic16& curve);

/// Writes the samples after the start point, the last one being the end point exactly, and
/// returns how many were written. Each sample is the floor of the weighted average.
int FlattenCubic(const Cubic16& curve, FlattenedPoints& out);

/// As above, with the samples kept to 1/65536 of a unit.
int FlattenCubic(const Cubic16& curve, FlattenedFixedPoints& out);

}  // namespace vm
