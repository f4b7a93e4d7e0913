// Points, vectors and rectangles in font units and in 16.16, and the line routines shared by path
// geometry, stroking, curve fitting and hinting: intersections, distances from a line, offsets
// along a direction, quadrilateral bounds and segment clipping.
//
// Font units are signed 16-bit with y growing downwards. Results that would leave the 16-bit
// range saturate at its ends instead of wrapping.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "foundation/fixed.h"

namespace vm {

struct IntPoint {
    int16_t x = 0;
    int16_t y = 0;
    friend constexpr bool operator==(const IntPoint&, const IntPoint&) = default;
};

/// A direction or offset in font units.
struct IntVector {
    int16_t dx = 0;
    int16_t dy = 0;
    friend constexpr bool operator==(const IntVector&, const IntVector&) = default;
};

/// A point in whole font units beyond the 16-bit range, as transforms produce before clamping.
struct LongPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend constexpr bool operator==(const LongPoint&, const LongPoint&) = default;
};

struct FixedPoint {
    Fixed x;
    Fixed y;
    friend constexpr bool operator==(const FixedPoint&, const FixedPoint&) = default;
};

struct FixedVector {
    Fixed dx;
    Fixed dy;
    friend constexpr bool operator==(const FixedVector&, const FixedVector&) = default;
};

/// A rectangle in font units. Top is the smallest y, since y grows downwards; edges belong to it.
struct IntRect {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
    friend constexpr bool operator==(const IntRect&, const IntRect&) = default;
};

/// The rectangle that any added point replaces: it holds nothing.
inline constexpr IntRect kEmptyIntRect{32767, 32767, -32768, -32768};

/// The smallest rectangle holding the four points (a quadrilateral or a control polygon).
IntRect GetQuadBounds(const std::array<IntPoint, 4>& points);

/// Clips the segment p0 p1 to the rectangle, edges included, moving the ends in place (so pass
/// copies that may be lost). True when some part of the segment lies inside.
bool ClipSegmentToRect(const IntRect& rect, IntPoint& p0, IntPoint& p1);

/// Intersection of the line through p1 along dir1 with the line through p2 along dir2, rounded
/// halves away from zero; none when the lines are parallel. Lines so nearly parallel that they
/// meet beyond the 16-bit range meet at its edge.
std::optional<IntPoint> IntersectLines(IntPoint p1, IntVector dir1, IntPoint p2, IntVector dir2);

/// True when q is neither p1 nor p2 and lies closer to the infinite line through them than about
/// 1/100 of their distance (squared distance below 1/10000 of the squared length).
bool IsPointNearLine(IntPoint p1, IntPoint p2, IntPoint q);

/// Squared distance of q from the line through p1 and p2, rounded; from p1 when p1 = p2.
/// `kQuotientOverflow` when it does not fit 31 bits.
int32_t SquaredDistanceToLine(IntPoint p1, IntPoint p2, IntPoint q);

/// p moved by `length` along (dx, dy). The smaller component is derived from the larger one, so
/// the offset stays on the exact direction.
IntPoint OffsetAlongDirection(IntVector direction, int16_t length, IntPoint p);

/// The same in 16.16.
FixedPoint FixedOffsetAlongDirection(FixedVector direction, Fixed length, FixedPoint p);

}  // namespace vm
