// Circles through three points, their tangents, line intersections and small sign tests.
#include "fontdb/geometry/circle_geometry.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "foundation/angles.h"

namespace vm {
namespace {

constexpr int32_t kSineOne = kIntSineOne;
constexpr int16_t kMaxCoordinate = std::numeric_limits<int16_t>::max();
constexpr int16_t k45Degrees = 45 * kAngleSubdivisions;
constexpr int16_t k135Degrees = 135 * kAngleSubdivisions;
constexpr int16_t k225Degrees = 225 * kAngleSubdivisions;
constexpr int16_t k315Degrees = 315 * kAngleSubdivisions;

int16_t Saturate16(int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

// With y growing downwards the result is positive when b lies clockwise from a on the screen: (1,
// 0) and (0, 1) give 1.
int64_t Cross(int64_t ax, int64_t ay, int64_t bx, int64_t by) { return ax * by - ay * bx; }

}  // namespace

IntPoint ReflectPoint(IntPoint a, IntPoint b) {
    return {Saturate16(2 * int32_t{b.x} - a.x), Saturate16(2 * int32_t{b.y} - a.y)};
}

// `r2` has to belong to the same vector, as it turns dy² into a share of the whole. For (0, 100)
// with r2 = 10000, e is 8192, f is -4096 and g is 720 (45 degrees); in the first quadrant that
// gives 720 + 720 = 1440.
int16_t AngleOfVector(int16_t dx, int16_t dy, int32_t r2) {
    // f is 4096 × cos 2θ, θ the angle to the x axis; half its arcsine places the vector inside
    // its quadrant, measured from the quadrant's diagonal.
    const int64_t e = LongMulDiv(2 * Square16(dy), kSineOne, r2);
    // The clamp keeps f inside the arcsine's domain when r2 is slightly too small for the vector,
    // as can happen with a rounded circle centre.
    const auto f = static_cast<int16_t>(std::clamp<int64_t>(kSineOne - e, -kSineOne, kSineOne));
    const auto g = static_cast<int16_t>(ArcSinToAngle(static_cast<int16_t>(std::abs(f))) / 2);
    int16_t sign = f >= 0 ? 1 : -1;
    int16_t base = 0;
    // The sign alternates between quadrants because cos 2θ falls with the angle in the first and
    // third and rises in the second and fourth. An axis belongs to the side with >=, so (100, 0)
    // gives 0 and not a full turn.
    if (dx >= 0 && dy >= 0) {
        sign = static_cast<int16_t>(-sign);
        base = k45Degrees;
    } else if (dx >= 0) {
        base = k315Degrees;
    } else if (dy >= 0) {
        base = k135Degrees;
    } else {
        sign = static_cast<int16_t>(-sign);
        base = k225Degrees;
    }
    return static_cast<int16_t>(sign * g + base);
}

// Works relative to b, which makes b the origin of the equations. For a = (0, 0), b = (100, 100),
// c = (200, 0): d = 40000, ux = 0, uy = -100, so the centre is (100, 0) and the radius 100. Two
// equal points also make d zero and are refused like collinear ones.
bool CircleThroughPoints(IntPoint a, IntPoint b, IntPoint c, CircleThrough3& out) {
    const int64_t ax = int32_t{a.x} - b.x, ay = int32_t{a.y} - b.y;
    const int64_t cx = int32_t{c.x} - b.x, cy = int32_t{c.y} - b.y;
    const int64_t d = 2 * Cross(ax, ay, cx, cy);
    if (d == 0) return false;
    const int64_t a2 = ax * ax + ay * ay, c2 = cx * cx + cy * cy;
    const int64_t ux = (cy * a2 - ay * c2) / d;
    const int64_t uy = (ax * c2 - cx * a2) / d;
    const int64_t centreX = b.x + ux, centreY = b.y + uy;
    if (std::abs(centreX) > kMaxCoordinate || std::abs(centreY) > kMaxCoordinate) return false;
    // The centre has been cut to whole units, so the radius is measured from that centre to b; a
    // and c may lie slightly off the circle.
    const int64_t r2 = ux * ux + uy * uy;
    if (r2 == 0 || r2 > int64_t{kMaxCoordinate} * kMaxCoordinate) return false;
    const auto r2Word = static_cast<int32_t>(r2);
    out.centre = {static_cast<int16_t>(centreX), static_cast<int16_t>(centreY)};
    out.radius = SqrtLong(static_cast<uint32_t>(r2Word));
    if (out.radius == 0) return false;
    const auto angleOf = [&](IntPoint p) {
        return AngleOfVector(Saturate16(p.x - centreX), Saturate16(p.y - centreY), r2Word);
    };
    int32_t fa = angleOf(a), fb = angleOf(b), fc = angleOf(c);
    // Shift one end by a turn so that b lies between the two others.
    if (fb < fc && fc < fa) {
        // For example 5600, 100, 400 becomes -160, 100, 400. The adjusted angles can therefore lie
        // below 0 or above a full turn.
        fa -= kFullTurn16ths;
    } else if (fc < fa && fa < fb) {
        fc += kFullTurn16ths;
    } else if (fa < fc && fc < fb) {
        fa += kFullTurn16ths;
    } else if (fb < fa && fa < fc) {
        fc -= kFullTurn16ths;
    }
    out.angleA = static_cast<int16_t>(fa);
    out.angleB = static_cast<int16_t>(fb);
    out.angleC = static_cast<int16_t>(fc);
    return true;
}

IntVector TangentOnCircle(IntPoint a, IntPoint b, IntPoint c) {
    const IntVector chord{Saturate16(int32_t{c.x} - b.x), Saturate16(int32_t{c.y} - b.y)};
    CircleThrough3 circle;
    if (!CircleThroughPoints(a, b, c, circle)) return chord;
    // Three points met in order along a circle turn the same way as the circle is travelled, so
    // the turn of a -> b -> c tells which of the two tangents runs on toward c. (Judging by the
    // angle of b instead went wrong just past a half turn.)
    const int64_t turn =
        Cross(int32_t{b.x} - a.x, int32_t{b.y} - a.y, int32_t{c.x} - b.x, int32_t{c.y} - b.y);
    // The radius limit in CircleThroughPoints keeps both components within ±32767, so neither the
    // narrowing nor the negations below overflow.
    const IntVector radius{static_cast<int16_t>(b.x - circle.centre.x),
                           static_cast<int16_t>(b.y - circle.centre.y)};
    // Along increasing angles the tangent is the radius turned a quarter toward +y.
    const IntVector increasing{static_cast<int16_t>(-radius.dy), radius.dx};
    if (turn > 0) return increasing;
    // For a = (0, 0), b = (100, 100), c = (200, 0) the turn is negative and the radius is (0,
    // 100); the increasing tangent (-100, 0) is reversed to (100, 0), which runs on toward c.
    return {static_cast<int16_t>(-increasing.dx), static_cast<int16_t>(-increasing.dy)};
}

bool FixedLineIntersection(FixedPoint p1, FixedVector d1, FixedPoint p2, FixedVector d2,
                           FixedPoint& out) {
    // Moves along a line by `offset` in one axis and gives the way in the other. A line through
    // (10, 0) along (1, 2) meets y = 50 at x = 10 + 50 * 1 / 2 = 35.
    const auto along = [](Fixed offset, Fixed num, Fixed den) {
        return Fixed::FromRaw(LongMulDiv((offset).raw(), num.raw(), den.raw()));
    };
    const Fixed zero;
    if (d1.dy == zero) {
        if (d2.dx == zero) {
            out = {p2.x, p1.y};
            return true;
        }
        // Two horizontal lines count as parallel even when they coincide.
        if (d2.dy == zero) return false;
        out = {p2.x + along(p1.y - p2.y, d2.dx, d2.dy), p1.y};
        return true;
    }
    if (d2.dy == zero) {
        if (d1.dx == zero) {
            out = {p1.x, p2.y};
            return true;
        }
        out = {p1.x + along(p2.y - p1.y, d1.dx, d1.dy), p2.y};
        return true;
    }
    if (d1.dx == zero) {
        if (d2.dx == zero) return false;
        out = {p1.x, p2.y + along(p1.x - p2.x, d2.dy, d2.dx)};
        return true;
    }
    if (d2.dx == zero) {
        out = {p2.x, p1.y + along(p2.x - p1.x, d1.dy, d1.dx)};
        return true;
    }
    // The cases above have dealt with each zero component, so the division by `ax` below is valid
    // and only `den` can still be zero, for parallel slanted lines.
    const double ax = FixedToDouble(d1.dx), ay = FixedToDouble(d1.dy);
    const double bx = FixedToDouble(d2.dx), by = FixedToDouble(d2.dy);
    const double x1 = FixedToDouble(p1.x), y1 = FixedToDouble(p1.y);
    const double x2 = FixedToDouble(p2.x), y2 = FixedToDouble(p2.y);
    const double den = ay * bx - ax * by;
    if (den == 0) return false;
    const double x = (bx * ax * (y2 - y1) + bx * ay * x1 - ax * by * x2) / den;
    const double y = y1 + ay * (x - x1) / ax;
    out = {DoubleToFixed(x), DoubleToFixed(y)};
    return true;
}

int16_t CrossSign(int16_t a, int16_t b, int16_t c, int16_t d) {
    const int64_t cross = int64_t{Mul16To32(a, d)} - Mul16To32(b, c);
    return static_cast<int16_t>((cross > 0) - (cross < 0));
}

// Points on an axis go to the upper or the left side, and the origin itself is in quadrant 2.
int16_t QuadrantOf(int16_t ox, int16_t oy, IntPoint p) {
    const int32_t dx = int32_t{p.x} - ox, dy = int32_t{p.y} - oy;
    if (dy <= 0) return dx > 0 ? 1 : 2;
    return dx > 0 ? 4 : 3;
}

}  // namespace vm
