// Line geometry in font units and in 16.16.
#include "foundation/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace vm {
namespace {

// A point counts as near a line when its squared distance is below this part of the squared
// length of the line's defining segment, that is within about 1/100 of the length.
constexpr int64_t kNearLineDivisor = 10000;

// Directions shorter than this are scaled up to about this length before their length is taken,
// so that the quotients along the direction keep their precision.
constexpr int32_t kShortDirection = 11584;
constexpr int32_t kScaledDirection = 23169;

// Cohen-Sutherland outcodes: where a point lies relative to the clipping rectangle.
enum OutCode : unsigned {
    kInside = 0,
    kAbove = 1,  // y < top
    kLeftOf = 2,
    kBelow = 4,
    kRightOf = 8,
};

int16_t SaturateShort(int64_t value) { return fixed_detail::Saturate<int16_t>(value); }

int16_t SaturateShort(double value) {
    if (value >= std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    if (value <= std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(value);
}

// num / den rounded to nearest, halves away from zero; den is not 0.
int64_t DivideRoundingAway(int64_t num, int64_t den) {
    const int64_t q = num / den;
    const int64_t r = num % den;
    if (2 * std::llabs(r) >= std::llabs(den)) return (num < 0) != (den < 0) ? q - 1 : q + 1;
    return q;
}

// `base` plus along × rise / run, rounded, for an intersection on an axis-parallel line.
int16_t OffsetByRatio(int16_t base, int32_t along, int16_t rise, int16_t run) {
    return SaturateShort(int64_t{base} + DivideRoundingAway(int64_t{along} * rise, run));
}

std::optional<IntPoint> IntersectAxisParallel(IntPoint p1, IntVector dir1, IntPoint p2,
                                              IntVector dir2) {
    if (dir1.dy == 0) {
        if (dir2.dx == 0) return IntPoint{p2.x, p1.y};
        if (dir2.dy == 0) return std::nullopt;
        return IntPoint{OffsetByRatio(p2.x, p1.y - p2.y, dir2.dx, dir2.dy), p1.y};
    }
    if (dir2.dy == 0) {
        if (dir1.dx == 0) return IntPoint{p1.x, p2.y};
        return IntPoint{OffsetByRatio(p1.x, p2.y - p1.y, dir1.dx, dir1.dy), p2.y};
    }
    if (dir1.dx == 0) {
        if (dir2.dx == 0) return std::nullopt;
        return IntPoint{p1.x, OffsetByRatio(p2.y, p1.x - p2.x, dir2.dy, dir2.dx)};
    }
    // only dir2 is vertical
    return IntPoint{p2.x, OffsetByRatio(p1.y, p2.x - p1.x, dir1.dy, dir1.dx)};
}

// Every product here has at most 48 significant bits, so numerator and denominator are exact
// in a double and the only roundings are the two divisions.
std::optional<IntPoint> IntersectGeneral(IntPoint p1, IntVector dir1, IntPoint p2, IntVector dir2) {
    const double dx1 = dir1.dx, dy1 = dir1.dy, dx2 = dir2.dx, dy2 = dir2.dy;
    const double den = dy1 * dx2 - dx1 * dy2;
    if (den == 0) return std::nullopt;
    const double x =
        ((static_cast<double>(p2.y) - p1.y) * dx1 * dx2 + p1.x * dy1 * dx2 - p2.x * dy2 * dx1) /
        den;
    const double y = (x - p1.x) * dy1 / dx1 + p1.y;
    return IntPoint{SaturateShort(std::round(x)), SaturateShort(std::round(y))};
}

struct LineMeasure {
    int64_t squaredLength;
    int64_t cross;  // the cross product of the line's direction and q - p1
};

LineMeasure MeasureFromLine(IntPoint p1, IntPoint p2, IntPoint q) {
    const int64_t dx = p2.x - p1.x;
    const int64_t dy = p2.y - p1.y;
    return {dx * dx + dy * dy, dx * (q.y - p1.y) - dy * (q.x - p1.x)};
}

// cross² / squaredLength rounded, or `kQuotientOverflow` when it does not fit 31 bits.
int32_t SquaredDistanceFromCross(const LineMeasure& line) {
    using Wide = unsigned __int128;
    const auto magnitude = static_cast<Wide>(std::llabs(line.cross));
    const Wide square = magnitude * magnitude;
    const auto length = static_cast<Wide>(line.squaredLength);
    Wide q = square / length;
    if (2 * (square % length) >= length) ++q;
    if (q > static_cast<Wide>(std::numeric_limits<int32_t>::max())) return kQuotientOverflow;
    return static_cast<int32_t>(q);
}

unsigned OutCodeOf(const IntRect& rect, IntPoint p) {
    unsigned code = kInside;
    if (p.x < rect.left) code |= kLeftOf;
    if (p.x > rect.right) code |= kRightOf;
    if (p.y < rect.top) code |= kAbove;
    if (p.y > rect.bottom) code |= kBelow;
    return code;
}

// Moves p (outside the rectangle) along the segment toward q onto the edge it lies beyond. The
// new coordinate lies between the old ends, so it fits 16 bits.
void MoveOntoEdge(const IntRect& rect, unsigned code, IntPoint& p, IntPoint q) {
    const int64_t dx = q.x - p.x;
    const int64_t dy = q.y - p.y;
    if (code & (kAbove | kBelow)) {
        const int16_t edge = (code & kAbove) ? rect.top : rect.bottom;
        p.x = static_cast<int16_t>(p.x + dx * (edge - p.y) / dy);
        p.y = edge;
    } else {
        const int16_t edge = (code & kLeftOf) ? rect.left : rect.right;
        p.y = static_cast<int16_t>(p.y + dy * (edge - p.x) / dx);
        p.x = edge;
    }
}

}  // namespace

IntRect GetQuadBounds(const std::array<IntPoint, 4>& points) {
    IntRect bounds{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const IntPoint& p : points) {
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
    }
    return bounds;
}

bool ClipSegmentToRect(const IntRect& rect, IntPoint& p0, IntPoint& p1) {
    // An inverted rectangle (the empty one among them) holds no point, and clipping against it
    // would never settle.
    if (rect.left > rect.right || rect.top > rect.bottom) return false;
    for (;;) {
        unsigned code0 = OutCodeOf(rect, p0);
        const unsigned code1 = OutCodeOf(rect, p1);
        if (code0 & code1) return false;
        if (code0 == kInside && code1 == kInside) return true;
        if (code0 == kInside) {
            std::swap(p0, p1);
            code0 = code1;
        }
        MoveOntoEdge(rect, code0, p0, p1);
    }
}

std::optional<IntPoint> IntersectLines(IntPoint p1, IntVector dir1, IntPoint p2, IntVector dir2) {
    if (dir1.dx == 0 || dir1.dy == 0 || dir2.dx == 0 || dir2.dy == 0) {
        return IntersectAxisParallel(p1, dir1, p2, dir2);
    }
    return IntersectGeneral(p1, dir1, p2, dir2);
}

bool IsPointNearLine(IntPoint p1, IntPoint p2, IntPoint q) {
    if (q == p1 || q == p2 || p1 == p2) return false;
    const LineMeasure line = MeasureFromLine(p1, p2, q);
    const int64_t bound = (line.squaredLength + kNearLineDivisor - 1) / kNearLineDivisor;
    // The squared distance cross² / length, rounded half up, lies below the bound exactly when
    // 2 cross² + length < 2 bound length. Compared so, the test needs no 128-bit division; it
    // also holds where the rounded distance would not fit 31 bits, since the bound always does.
    using Wide = unsigned __int128;
    const auto magnitude = static_cast<Wide>(std::llabs(line.cross));
    const auto length = static_cast<Wide>(line.squaredLength);
    return 2 * magnitude * magnitude + length < 2 * static_cast<Wide>(bound) * length;
}

int32_t SquaredDistanceToLine(IntPoint p1, IntPoint p2, IntPoint q) {
    if (p1 == p2) {
        const int64_t dx = q.x - p1.x;
        const int64_t dy = q.y - p1.y;
        const int64_t square = dx * dx + dy * dy;
        return square > std::numeric_limits<int32_t>::max() ? kQuotientOverflow
                                                            : static_cast<int32_t>(square);
    }
    return SquaredDistanceFromCross(MeasureFromLine(p1, p2, q));
}

IntPoint OffsetAlongDirection(IntVector direction, int16_t length, IntPoint p) {
    int32_t dx = direction.dx;
    int32_t dy = direction.dy;
    if (length == 0 || (dx == 0 && dy == 0)) return p;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    if (dx == 0) {
        offsetY = dy > 0 ? length : -length;
    } else if (dy == 0) {
        offsetX = dx > 0 ? length : -length;
    } else {
        const int32_t larger = std::max(std::abs(dx), std::abs(dy));
        if (larger < kShortDirection) {
            const int32_t factor = kScaledDirection / larger;
            dx *= factor;
            dy *= factor;
        }
        const auto sx = static_cast<int16_t>(dx);
        const auto sy = static_cast<int16_t>(dy);
        const int16_t h = HypotShort(sx, sy);
        if (std::abs(dx) > std::abs(dy)) {
            offsetX = MulDivRound16(length, sx, h);
            offsetY = MulDivRound16(static_cast<int16_t>(offsetX), sy, sx);
        } else {
            offsetY = MulDivRound16(length, sy, h);
            offsetX = MulDivRound16(static_cast<int16_t>(offsetY), sx, sy);
        }
    }
    return {SaturateShort(int64_t{p.x} + offsetX), SaturateShort(int64_t{p.y} + offsetY)};
}

FixedPoint FixedOffsetAlongDirection(FixedVector direction, Fixed length, FixedPoint p) {
    const int32_t h = FixedHypot(direction.dx, direction.dy).raw();
    if (h == 0) return p;
    const int32_t dx = direction.dx.raw();
    const int32_t dy = direction.dy.raw();
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    if (std::llabs(dx) > std::llabs(dy)) {
        offsetX = LongMulDiv(length.raw(), dx, h);
        offsetY = LongMulDiv(offsetX, dy, dx);
    } else {
        offsetY = LongMulDiv(length.raw(), dy, h);
        offsetX = LongMulDiv(offsetY, dx, dy);
    }
    return {p.x + Fixed::FromRaw(offsetX), p.y + Fixed::FromRaw(offsetY)};
}

}  // namespace vm
