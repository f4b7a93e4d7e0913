// Horner evaluation of quadratics and cubics at rational steps.
#include "render/curve_eval.h"

#include <algorithm>
#include <limits>

namespace vm {
namespace {

/// v × i / n truncated toward zero; 64-bit, since v may be several times a 16-bit span.
int64_t StepScale(int64_t v, int16_t i, int16_t n) { return v * i / n; }

/// A sampled point lies within its control hull, give or take the truncations, so only the very
/// edge of the plane can need this.
int16_t ToCoordinate(int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

int64_t Quadratic(int32_t a, int32_t b, int32_t c, int16_t i, int16_t n) {
    return StepScale(StepScale(a, i, n) + b, i, n) + c;
}

int64_t Cubic(int32_t a, int32_t b, int32_t c, int32_t d, int16_t i, int16_t n) {
    return StepScale(StepScale(StepScale(a, i, n) + b, i, n) + c, i, n) + d;
}

}  // namespace

QuadraticCoefs SetupQuadratic(IntPoint p0, IntPoint p1, IntPoint p2) {
    return {
        .ax = p0.x - 2 * p1.x + p2.x,
        .bx = 2 * (p1.x - p0.x),
        .cx = p0.x,
        .ay = p0.y - 2 * p1.y + p2.y,
        .by = 2 * (p1.y - p0.y),
        .cy = p0.y,
    };
}

CubicCoefs SetupCubic(IntPoint p0, IntPoint p3, IntPoint p1, IntPoint p2) {
    return {
        .ax = 3 * (p1.x - p2.x) + p3.x - p0.x,
        .bx = 3 * (p0.x - 2 * p1.x + p2.x),
        .cx = 3 * (p1.x - p0.x),
        .dx = p0.x,
        .ay = 3 * (p1.y - p2.y) + p3.y - p0.y,
        .by = 3 * (p0.y - 2 * p1.y + p2.y),
        .cy = 3 * (p1.y - p0.y),
        .dy = p0.y,
    };
}

IntPoint EvalQuadratic(const QuadraticCoefs& q, int16_t i, int16_t n) {
    if (i == 0) return {ToCoordinate(q.cx), ToCoordinate(q.cy)};
    if (i == n) {
        return {ToCoordinate(int64_t{q.ax} + q.bx + q.cx),
                ToCoordinate(int64_t{q.ay} + q.by + q.cy)};
    }
    return {ToCoordinate(Quadratic(q.ax, q.bx, q.cx, i, n)),
            ToCoordinate(Quadratic(q.ay, q.by, q.cy, i, n))};
}

IntPoint EvalCubic(const CubicCoefs& c, int16_t i, int16_t n) {
    if (i == 0) return {ToCoordinate(c.dx), ToCoordinate(c.dy)};
    if (i == n) {
        return {ToCoordinate(int64_t{c.ax} + c.bx + c.cx + c.dx),
                ToCoordinate(int64_t{c.ay} + c.by + c.cy + c.dy)};
    }
    return {ToCoordinate(Cubic(c.ax, c.bx, c.cx, c.dx, i, n)),
            ToCoordinate(Cubic(c.ay, c.by, c.cy, c.dy, i, n))};
}

}  // namespace vm
