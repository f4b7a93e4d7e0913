// Tidying a contour before it is analysed for TrueType hinting: tiny control points retracted,
// nearly horizontal or vertical handles snapped, coincident points merged, points inserted at the
// extremes of curves, and the handles of extreme points straightened.
#pragma once

#include <cstdint>
#include <optional>

#include "fontdb/geometry/element_iterator.h"
#include "foundation/fixed.h"
#include "foundation/handle.h"

namespace vm {

/// Marks that the hinting analysis leaves in a point's flags byte: the point is an x extreme or a
/// y extreme of its contour.
inline constexpr uint8_t kXExtremeMark = 1 << 6;
inline constexpr uint8_t kYExtremeMark = 1 << 7;

/// Snaps or retracts every control point and merges points that (nearly) coincide.
void CleanUpContourBcps(MemHandle path);

/// Makes the handles of every marked extreme point exactly vertical or horizontal.
void StraightenExtremumHandles(MemHandle path);

/// Where a curve segment reaches an x or y extreme away from its ends.
struct CurveExtremum {
    Fixed t;
    IntPoint point;
};

/// The first extreme of the segment (start, end, start's out, end's in) lying more than a few
/// units from both ends; none when there is no such extreme.
std::optional<CurveExtremum> FindCurveExtremum(const SegmentPoints& segment);

/// Splits the segment i -> j at t, with a new curve point after i whose handles are made straight.
/// Afterwards i is the new point, j its successor and `segment` the remainder.
IntPoint SplitCurveAtExtremum(MemHandle path, int16_t& i, int16_t& j, SegmentPoints& segment,
                              Fixed t);

/// Inserts curve points at the x and y extremes of segment i -> j; i, j and `segment` follow the
/// last insertion. False when no point was inserted.
bool AddExtremaPoints(MemHandle path, SegmentPoints& segment, int16_t& i, int16_t& j);

}  // namespace vm
