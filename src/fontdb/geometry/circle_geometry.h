// Small geometry shared by path editing and the outline algorithms: reflecting a control point,
// the circle through three points and its tangent, where two lines meet, the sign of a cross
// product and the quadrant of a point.
//
// Coordinates are font units with y growing downwards. Angles are in sixteenths of a degree,
// 5760 to a turn, measured from +x toward +y, so they grow clockwise on the screen:
// (1, 0) is 0, (0, 1) is 1440, (-1, 0) is 2880, (0, -1) is 4320.
#pragma once

#include <cstdint>

#include "foundation/fixed.h"
#include "foundation/geometry.h"

namespace vm {

inline constexpr int16_t kFullTurn16ths = 5760;
inline constexpr int16_t kHalfTurn16ths = 2880;

/// a reflected through b: 2b - a, saturated to 16 bits.
IntPoint ReflectPoint(IntPoint a, IntPoint b);

/// The angle of (dx, dy) 0 .. 5760; the caller passes r2 = dx² + dy² (not 0).
int16_t AngleOfVector(int16_t dx, int16_t dy, int32_t r2);

struct CircleThrough3 {
    IntPoint centre;
    int16_t radius = 0;
    /// The angles of the three points on the circle, adjusted by whole turns so that they run
    /// monotonically along the arc a -> b -> c.
    int16_t angleA = 0, angleB = 0, angleC = 0;
};

/// The circle through a, b and c; false when they are collinear, the centre lies outside
/// ±32767, or the radius is 0 or beyond 32767.
bool CircleThroughPoints(IntPoint a, IntPoint b, IntPoint c, CircleThrough3& out);

/// The tangent at b of the circle through a, b and c, pointing along the travel a -> b -> c
/// (from b toward c on the arc that avoids a), as long as the radius. Without such a circle,
/// the chord c - b.
IntVector TangentOnCircle(IntPoint a, IntPoint b, IntPoint c);

/// Where the line through p1 along d1 meets the line through p2 along d2; none when parallel.
bool FixedLineIntersection(FixedPoint p1, FixedVector d1, FixedPoint p2, FixedVector d2,
                           FixedPoint& out);

/// The sign of a·d - b·c.
int16_t CrossSign(int16_t a, int16_t b, int16_t c, int16_t d);

/// 1 upper right (dx > 0, dy <= 0), 2 upper left (dx <= 0, dy <= 0), 3 lower left
/// (dx <= 0, dy > 0), 4 lower right (dx > 0, dy > 0), around the origin (ox, oy).
int16_t QuadrantOf(int16_t ox, int16_t oy, IntPoint p);

}  // namespace vm
