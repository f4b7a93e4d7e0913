// Polynomial form, evaluation, splitting, extremes and nearest parameter of cubic segments.
#include "fontdb/geometry/cubic_analytics.h"

#include <algorithm>
#include <cmath>

namespace vm {
namespace {

constexpr Fixed kHalfParameter = kFixedHalf;
/// The searches for the nearest parameter start with quarter steps and stop below this.
constexpr Fixed kNearestFirstStep = Fixed::FromRaw(kFixedOneRaw / 4);
constexpr int32_t kNearestSmallestStep = 4;
/// A first search that comes this close (font units) is trusted without the second one.
constexpr Fixed kNearEnough = Fixed::FromInt(10);
constexpr Fixed kFarAway = Fixed::FromInt(32767);

Fixed Triple(Fixed v) { return v + v + v; }

CubicPolynomial Coefficients(Fixed p0, Fixed p1, Fixed p2, Fixed p3) {
    return {.a = p3 - Triple(p2) + Triple(p1) - p0,
            .b = Triple(p0) - Triple(p1) - Triple(p1) + Triple(p2),
            .c = Triple(p1) - Triple(p0),
            .d = p0};
}

Fixed Lerp(Fixed a, Fixed b, Fixed t) {
    if (t == kHalfParameter) {
        return Fixed::FromRaw((a.raw() >> 1) + (b.raw() >> 1));
    }
    return a + FixedMul(t, b - a);
}

FixedPoint Lerp(FixedPoint a, FixedPoint b, Fixed t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
}

Fixed Horner(const CubicPolynomial& p, Fixed t) {
    return FixedMul(FixedMul(FixedMul(p.a, t) + p.b, t) + p.c, t) + p.d;
}

Fixed DistanceAt(const CubicPolynomial2& poly, Fixed t, FixedPoint target) {
    return FixedHypot(Horner(poly.x, t) - target.x, Horner(poly.y, t) - target.y);
}

/// Walks t by steps that halve and turn back whenever they stop bringing the curve closer.
Fixed HalvingSearch(const CubicPolynomial2& poly, FixedPoint target, Fixed t, Fixed step,
                    Fixed& best) {
    best = kFarAway;
    while (std::abs(step.raw()) >= kNearestSmallestStep) {
        const Fixed candidate = t + step;
        if (candidate >= Fixed() && candidate <= kFixedOne) {
            const Fixed distance = DistanceAt(poly, candidate, target);
            if (distance < best) {
                t = candidate;
                best = distance;
                continue;
            }
        }
        step = Fixed::FromRaw(-(step.raw() >> 1));
    }
    return t;
}

IntPoint RoundPoint(FixedPoint p) { return {FixedRound(p.x), FixedRound(p.y)}; }

SegmentPoints ToSegment(const FixedCubic& c) {
    return {RoundPoint(c[0]), RoundPoint(c[3]), RoundPoint(c[1]), RoundPoint(c[2])};
}

/// The interior extremes of one coordinate, as two candidates that start at P3's value.
void CoordinateExtremes(const CubicPolynomial& p, Fixed end, Fixed& first, Fixed& second) {
    first = second = end;
    const double a = FixedToDouble(p.a), b = FixedToDouble(p.b), c = FixedToDouble(p.c);
    const double disc = b * b - 3 * a * c;
    if (std::abs(p.a.raw()) <= kNegligibleCoefficient) {
        if (std::abs(p.b.raw()) <= kNegligibleCoefficient) return;
        const Fixed t = -FixedDivide(p.c, p.b + p.b);
        if (t > Fixed() && t < kFixedOne) {
            const Fixed t2 = FixedMul(t, t);
            first = p.d + FixedMul(p.b, t2) + FixedMul(p.c, t);
        }
        return;
    }
    const Fixed threeA = Triple(p.a);
    if (disc == 0) {
        EvalCubicCoordAt(p, FixedDivide(-p.b, threeA), first);
    } else if (disc > 0) {
        const Fixed s = DoubleToFixed(std::sqrt(disc));
        EvalCubicCoordAt(p, FixedDivide(s - p.b, threeA), first);
        EvalCubicCoordAt(p, FixedDivide(-p.b - s, threeA), second);
    }
}

Fixed ProjectOntoLine(IntPoint a, IntPoint b, int16_t x, int16_t y) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double length2 = dx * dx + dy * dy;
    if (length2 == 0) return Fixed();
    const double t = ((double(x) - a.x) * dx + (double(y) - a.y) * dy) / length2;
    return DoubleToFixed(std::clamp(t, 0.0, 1.0));
}

}  // namespace

CubicPolynomial2 CubicPolynomialCoefficients(const FixedCubic& q) {
    return {Coefficients(q[0].x, q[1].x, q[2].x, q[3].x),
            Coefficients(q[0].y, q[1].y, q[2].y, q[3].y)};
}

void EvalCubicCoordAt(const CubicPolynomial& p, Fixed t, Fixed& value) {
    if (t == Fixed()) {
        value = p.d;
    } else if (t == kFixedOne) {
        value = p.a + p.b + p.c + p.d;
    } else if (t > Fixed() && t < kFixedOne) {
        const Fixed t2 = FixedMul(t, t);
        const Fixed t3 = FixedMul(t2, t);
        value = p.d + FixedMul(p.a, t3) + FixedMul(p.b, t2) + FixedMul(p.c, t);
    }
}

void SplitCubicAt(Fixed t, const FixedCubic& p, FixedCubic& first, FixedCubic& second) {
    if (p[0] == p[1] && p[2] == p[3]) {
        const FixedPoint s = Lerp(p[0], p[3], t);
        first = {p[0], p[0], s, s};
        second = {s, s, p[3], p[3]};
        return;
    }
    const FixedPoint q01 = Lerp(p[0], p[1], t);
    const FixedPoint q12 = Lerp(p[1], p[2], t);
    const FixedPoint q23 = Lerp(p[2], p[3], t);
    const FixedPoint r0 = Lerp(q01, q12, t);
    const FixedPoint r1 = Lerp(q12, q23, t);
    const FixedPoint s = Lerp(r0, r1, t);
    first = {p[0], q01, r0, s};
    second = {s, r1, q23, p[3]};
}

FixedCubic SegmentToFixedCubic(const SegmentPoints& seg) {
    const auto fixed = [](IntPoint p) {
        return FixedPoint{Fixed::FromInt(p.x), Fixed::FromInt(p.y)};
    };
    return {fixed(seg[kSegStart]), fixed(seg[kSegStartOut]), fixed(seg[kSegEndIn]),
            fixed(seg[kSegEnd])};
}

void SplitSegmentToInts(Fixed t, const SegmentPoints& segment, SegmentPoints& first,
                        SegmentPoints& second) {
    FixedCubic a, b;
    SplitCubicAt(t, SegmentToFixedCubic(segment), a, b);
    first = ToSegment(a);
    second = ToSegment(b);
}

Fixed NearestTOnSegment(const SegmentPoints& segment, int16_t x, int16_t y) {
    // A straight segment splits linearly in t (SplitCubicAt), while its cubic form runs
    // slower near the ends: its parameter is the projection onto the line, or the split would
    // land up to a tenth of the segment away from the point asked for.
    if (segment[kSegStartOut] == segment[kSegStart] && segment[kSegEndIn] == segment[kSegEnd]) {
        return ProjectOntoLine(segment[kSegStart], segment[kSegEnd], x, y);
    }
    const CubicPolynomial2 poly = CubicPolynomialCoefficients(SegmentToFixedCubic(segment));
    const FixedPoint target{Fixed::FromInt(x), Fixed::FromInt(y)};
    Fixed best;
    const Fixed t = HalvingSearch(poly, target, Fixed(), kNearestFirstStep, best);
    if (best <= kNearEnough) return t;
    // The search from the start can settle in a local minimum; try again from the end.
    return HalvingSearch(poly, target, kFixedOne, -kNearestFirstStep, best);
}

void FixedRectAddPoint(FixedRect& rect, Fixed x, Fixed y) {
    if (y > rect.top) rect.top = y;
    if (y < rect.bottom) rect.bottom = y;
    if (x > rect.right) rect.right = x;
    if (x < rect.left) rect.left = x;
}

void CubicSegmentBounds(FixedRect& rect, const FixedCubic& cubic) {
    const CubicPolynomial2 poly = CubicPolynomialCoefficients(cubic);
    Fixed x1, x2, y1, y2;
    CoordinateExtremes(poly.x, cubic[3].x, x1, x2);
    CoordinateExtremes(poly.y, cubic[3].y, y1, y2);
    // The rectangle treats x and y apart, so pairing values of different parameters is harmless.
    FixedRectAddPoint(rect, x1, y1);
    FixedRectAddPoint(rect, x2, y2);
}

}  // namespace vm
