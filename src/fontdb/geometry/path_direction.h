// The direction of a closed path, decided exactly at its leftmost point and cached in the
// element, and the extreme points by which direction correction restarts paths.
//
// Clockwise means clockwise on the screen, with y growing downwards. The search for the leftmost
// point runs in a y-up 16.16 frame (y negated); the decision is made in the stored frame.
#pragma once

#include <cstdint>

#include "fontdb/geometry/cubic_analytics.h"
#include "fontdb/geometry/db_records.h"

namespace vm {

enum class PathDirection : int16_t { Undecided = -1, CounterClockwise = 0, Clockwise = 1 };

/// Undecided for a null handle, an element that is not a closed path, fewer than two points, or
/// points that all coincide; otherwise the direction, which is then cached.
PathDirection IsPathClockwise(MemHandle element);

/// Rules of FindExtremePointIndex: the extreme and how ties on it are broken. The first point
/// found wins ties of both coordinates.
enum class ExtremeRule : int16_t {
    Topmost = 1,    // smallest y, then larger x
    Leftmost = 2,   // smallest x, then smaller y
    Lowest = 3,     // largest y, then smaller x
    Rightmost = 4,  // largest x, then larger y
};
/// 0 for an empty path or an unknown rule.
int16_t FindExtremePointIndex(MemHandle path, ExtremeRule rule);

/// True when the control polygon a -> b -> c -> d lies on one line.
bool IsSegmentStraight(IntPoint a, IntPoint b, IntPoint c, IntPoint d);

struct LeftmostOfSegment {
    FixedPoint extreme;
    /// A point a little after and a little before the extreme along the curve.
    FixedPoint after;
    FixedPoint before;
};
/// The leftmost point of a y-up Fixed cubic; the start wins ties, then the end.
LeftmostOfSegment SegmentLeftmostPoint(const FixedCubic& cubic);

/// Moves t by 1/16 until every coordinate that changes along the segment has moved by a rounded
/// unit from `point`, or the segment ends; `point` becomes the curve point there.
void StepAlongCurveForward(const CubicPolynomial2& poly, Fixed t, FixedPoint& point);
void StepAlongCurveBack(const CubicPolynomial2& poly, Fixed t, FixedPoint& point);

FixedPoint IntPointToFixedFlipY(IntPoint p);
IntPoint FixedPointToIntFlipY(FixedPoint p);

}  // namespace vm
