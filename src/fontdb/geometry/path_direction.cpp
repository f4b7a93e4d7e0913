// Path direction.
//
// A closed path turns the way it turns at its leftmost point: there the outline is convex, so
// the sign of the turn from the incoming to the outgoing direction is the sign of the whole
// path. The search below finds that point exactly, curves included:
//
//          after          The incoming direction runs from `before` to `best`, the
//            ^            outgoing one from `best` to `after`. Where a curve meets the
//            |            extreme, its point is taken a rounded unit away along the curve,
//          best           so that the curve contributes its tangent there and not the
//            ^            position of its far end.
//            |
//          before
//
// Only segments that can reach left of the best point so far are examined closely.
#include "fontdb/geometry/path_direction.h"

#include <cmath>
#include <cstdlib>

#include "fontdb/geometry/element_iterator.h"

namespace vm {
namespace {

/// One step of the walk along a curve, as a parameter: 1/16.
constexpr Fixed kCurveStep = Fixed::FromRaw(kFixedOneRaw / 16);
/// A coordinate counts as changing along a segment when its ends differ by this much.
constexpr Fixed kVisibleSpan = kFixedHalf;
constexpr IntPoint kNoBestYet{32767, -32767};

FixedPoint FlipFixed(FontPoint p) { return IntPointToFixedFlipY(ToIntPoint(p)); }

/// Segment a -> b of the path as a y-up Fixed cubic.
FixedCubic SegmentCubic(MemHandle path, int16_t a, int16_t b) {
    const PathPoint pa = PathPoints(path)[a];
    const PathPoint pb = PathPoints(path)[b];
    return {FlipFixed(pa.pos), FlipFixed(pa.out), FlipFixed(pb.in), FlipFixed(pb.pos)};
}

bool IsStraightSegment(MemHandle path, int16_t a, int16_t b) {
    SegmentPoints seg;
    return GetSegmentPoints(path, a, b, seg) == SegmentShape::Straight;
}

/// A point just before point `index` along the segment that arrives there.
FixedPoint TangentPointBefore(MemHandle path, int16_t index) {
    const int16_t prev = PrevPointIndex(path, index);
    FixedPoint point = FlipFixed(PathPoints(path)[index].pos);
    StepAlongCurveBack(CubicPolynomialCoefficients(SegmentCubic(path, prev, index)), kFixedOne,
                       point);
    return point;
}

/// A point just after point `index` along the segment that leaves it.
FixedPoint TangentPointAfter(MemHandle path, int16_t index) {
    const int16_t next = NextPointIndex(path, index);
    FixedPoint point = FlipFixed(PathPoints(path)[index].pos);
    StepAlongCurveForward(CubicPolynomialCoefficients(SegmentCubic(path, index, next)), Fixed(),
                          point);
    return point;
}

/// Where the outline comes from before point `index`: the previous point when the segment is
/// straight, else a point along the curve, whose far end may lie anywhere.
FixedPoint NeighbourBefore(MemHandle path, int16_t index) {
    const int16_t prev = PrevPointIndex(path, index);
    if (IsStraightSegment(path, prev, index)) return FlipFixed(PathPoints(path)[prev].pos);
    return TangentPointBefore(path, index);
}

FixedPoint NeighbourAfter(MemHandle path, int16_t index) {
    const int16_t next = NextPointIndex(path, index);
    if (IsStraightSegment(path, index, next)) return FlipFixed(PathPoints(path)[next].pos);
    return TangentPointAfter(path, index);
}

bool IsLeftOrLower(FontPoint p, IntPoint best) {
    return p.x < best.x || (p.x == best.x && p.y > best.y);
}

struct LeftmostSearch {
    IntPoint best = kNoBestYet;
    FixedPoint bestFixed = IntPointToFixedFlipY(kNoBestYet);
    FixedPoint after, before;
    bool found = false;

    void Take(FontPoint p, FixedPoint afterPoint, FixedPoint beforePoint) {
        best = ToIntPoint(p);
        bestFixed = FlipFixed(p);
        after = afterPoint;
        before = beforePoint;
        found = true;
    }
};

void ExamineStraight(MemHandle path, int16_t i, LeftmostSearch& search) {
    const int16_t next = NextPointIndex(path, i);
    const PathPoint p = PathPoints(path)[i];
    const PathPoint n = PathPoints(path)[next];
    if (IsLeftOrLower(p.pos, search.best)) {
        search.Take(p.pos, FlipFixed(n.pos), NeighbourBefore(path, i));
    } else if (IsLeftOrLower(n.pos, search.best)) {
        search.Take(n.pos, NeighbourAfter(path, next), FlipFixed(p.pos));
    }
}

void ExamineCurve(MemHandle path, int16_t i, LeftmostSearch& search) {
    const int16_t next = NextPointIndex(path, i);
    const LeftmostOfSegment left = SegmentLeftmostPoint(SegmentCubic(path, i, next));
    if (!(left.extreme.x < search.bestFixed.x)) return;
    search.best = FixedPointToIntFlipY(left.extreme);
    search.bestFixed = left.extreme;
    search.after = left.after;
    search.before = left.before;
    search.found = true;
    // At an end of the segment the walk stopped there; the neighbour segment tells the rest.
    if (search.bestFixed == search.before) {
        search.before = TangentPointBefore(path, i);
    } else if (search.bestFixed == search.after) {
        search.after = TangentPointAfter(path, next);
    }
}

FixedPoint ToSystem(FixedPoint p) { return {p.x, -p.y}; }

/// Unit vector components, shifted so that their products fit 32 bits.
struct ShortUnit {
    int16_t x, y;
};

PathDirection DecideTurn(const LeftmostSearch& search) {
    const FixedPoint after = ToSystem(search.after);
    const FixedPoint best = ToSystem(search.bestFixed);
    const FixedPoint before = ToSystem(search.before);
    if (after.x == best.x && best.x == before.x) {
        return after.y < before.y ? PathDirection::Clockwise : PathDirection::CounterClockwise;
    }
    const FixedVector out{after.x - best.x, after.y - best.y};
    const FixedVector in{best.x - before.x, best.y - before.y};
    const Fixed outLength = FixedHypot(out.dx, out.dy);
    const Fixed inLength = FixedHypot(in.dx, in.dy);
    if (outLength == Fixed() || inLength == Fixed()) return PathDirection::Undecided;
    const Fixed ux[4] = {FixedDivide(out.dx, outLength), FixedDivide(out.dy, outLength),
                         FixedDivide(in.dx, inLength), FixedDivide(in.dy, inLength)};
    bool small = true;
    for (Fixed v : ux) small = small && v > -kFixedHalf && v < kFixedHalf;
    const int shift = small ? 1 : 2;
    const auto s = [&](Fixed v) { return static_cast<int16_t>(v.raw() >> shift); };
    const int32_t u = Mul16To32(s(ux[0]), s(ux[3]));
    const int32_t w = Mul16To32(s(ux[2]), s(ux[1]));
    return u <= w ? PathDirection::Clockwise : PathDirection::CounterClockwise;
}

bool StepUnfinished(const CubicPolynomial2& poly, FixedPoint start, FixedPoint point) {
    const bool sx = std::abs((poly.x.a + poly.x.b + poly.x.c).raw()) >= kVisibleSpan.raw();
    const bool sy = std::abs((poly.y.a + poly.y.b + poly.y.c).raw()) >= kVisibleSpan.raw();
    return (FixedRound(point.x) == FixedRound(start.x) && sx) ||
           (FixedRound(point.y) == FixedRound(start.y) && sy);
}

void StepAlongCurve(const CubicPolynomial2& poly, Fixed t, FixedPoint& point, bool forward) {
    const FixedPoint start = point;
    while (StepUnfinished(poly, start, point)) {
        if (forward ? t >= kFixedOne : t <= Fixed()) return;
        t = forward ? t + kCurveStep : t - kCurveStep;
        EvalCubicCoordAt(poly.x, t, point.x);
        EvalCubicCoordAt(poly.y, t, point.y);
    }
}

int64_t Slope(IntPoint a, IntPoint b) {
    return (int64_t{b.y - a.y} * kFixedOneRaw) / (int32_t{b.x} - a.x);
}

}  // namespace

FixedPoint IntPointToFixedFlipY(IntPoint p) { return {Fixed::FromInt(p.x), -Fixed::FromInt(p.y)}; }

IntPoint FixedPointToIntFlipY(FixedPoint p) {
    return {FixedRound(p.x), static_cast<int16_t>(-FixedRound(p.y))};
}

bool IsSegmentStraight(IntPoint a, IntPoint b, IntPoint c, IntPoint d) {
    const bool k1 = a.x != b.x, k2 = b.x != c.x, k3 = c.x != d.x;
    const auto s = [](bool k, IntPoint p, IntPoint q) { return k ? Slope(p, q) : 0; };
    const int64_t s1 = s(k1, a, b), s2 = s(k2, b, c), s3 = s(k3, c, d);
    if (k1 && k2 && k3) return s1 == s2 && s2 == s3;
    if (k1 && k2) return s1 == s2 && c == d;
    if (k1 && k3) return s1 == s3 && b == c;
    if (k1) return b == c && c == d;
    if (k2 && k3) return s2 == s3 && a == b;
    if (k2) return a == b && c == d;
    if (k3) return a == b && b == c;
    return true;
}

void StepAlongCurveForward(const CubicPolynomial2& poly, Fixed t, FixedPoint& point) {
    StepAlongCurve(poly, t, point, true);
}

void StepAlongCurveBack(const CubicPolynomial2& poly, Fixed t, FixedPoint& point) {
    StepAlongCurve(poly, t, point, false);
}

LeftmostOfSegment SegmentLeftmostPoint(const FixedCubic& p) {
    const CubicPolynomial2 poly = CubicPolynomialCoefficients(p);
    const CubicPolynomial& x = poly.x;
    Fixed t;
    Fixed cx = p[3].x;
    if (std::abs(x.a.raw()) > kNegligibleCoefficient) {
        const double a = FixedToDouble(x.a), b = FixedToDouble(x.b), c = FixedToDouble(x.c);
        const double disc = b * b - 3 * a * c;
        const Fixed threeA = x.a + x.a + x.a;
        if (disc > 0) {
            const Fixed s = DoubleToFixed(std::sqrt(disc));
            const Fixed t1 = FixedDivide(s - x.b, threeA);
            const Fixed t2 = FixedDivide(-x.b - s, threeA);
            Fixed x1 = p[3].x, x2 = p[3].x;
            EvalCubicCoordAt(x, t1, x1);
            EvalCubicCoordAt(x, t2, x2);
            if (x2 < x1) {
                t = t2;
                cx = x2;
            } else {
                t = t1;
                cx = x1;
            }
        } else if (disc == 0) {
            t = FixedDivide(-x.b, threeA);
            EvalCubicCoordAt(x, t, cx);
        }
    } else if (std::abs(x.b.raw()) > kNegligibleCoefficient) {
        t = -FixedDivide(x.c, x.b + x.b);
        if (t > Fixed() && t < kFixedOne)
            cx = FixedMul(x.b, FixedMul(t, t)) + FixedMul(x.c, t) + x.d;
    }
    // The start point wins ties, then the end point.
    if (p[3].x <= cx) t = kFixedOne;
    if (p[0].x <= cx) t = Fixed();
    LeftmostOfSegment out{p[0], p[0], p[0]};
    EvalCubicCoordAt(poly.x, t, out.extreme.x);
    EvalCubicCoordAt(poly.y, t, out.extreme.y);
    out.after = out.extreme;
    out.before = out.extreme;
    StepAlongCurveForward(poly, t, out.after);
    StepAlongCurveBack(poly, t, out.before);
    return out;
}

PathDirection IsPathClockwise(MemHandle element) {
    if (!element || GetElementKind(element) != ElementKind::ClosedPath) {
        return PathDirection::Undecided;
    }
    const uint16_t count = PathPointCount(element);
    if (count < 2) return PathDirection::Undecided;
    const Flags<ElementFlag> flags = GetElementFlags(element);
    if (flags.has(ElementFlag::DirectionKnown)) {
        return flags.has(ElementFlag::DirectionClockwise) ? PathDirection::Clockwise
                                                          : PathDirection::CounterClockwise;
    }
    LeftmostSearch search;
    for (int16_t i = 0; i < static_cast<int16_t>(count); ++i) {
        const int16_t next = NextPointIndex(element, i);
        const PathPoint p = PathPoints(element)[i];
        const PathPoint n = PathPoints(element)[next];
        const int16_t bestX = search.best.x;
        if (p.pos.x > bestX && p.out.x > bestX && n.in.x > bestX && n.pos.x > bestX) continue;
        if (p.pos == n.pos) continue;
        if (IsSegmentStraight(ToIntPoint(p.pos), ToIntPoint(p.out), ToIntPoint(n.in),
                              ToIntPoint(n.pos)) &&
            count > 2) {
            ExamineStraight(element, i, search);
        } else {
            ExamineCurve(element, i, search);
        }
    }
    if (!search.found) return PathDirection::Undecided;
    const PathDirection direction = DecideTurn(search);
    if (direction == PathDirection::Undecided) return direction;
    Flags<ElementFlag>& cached = Handle<ElementHead>(element)->flags;
    cached.set(ElementFlag::DirectionKnown);
    cached.set(ElementFlag::DirectionClockwise, direction == PathDirection::Clockwise);
    return direction;
}

int16_t FindExtremePointIndex(MemHandle path, ExtremeRule rule) {
    const std::span<const PathPoint> points = PathPoints(path);
    const auto beats = [rule](FontPoint p, FontPoint best) {
        switch (rule) {
            case ExtremeRule::Topmost:
                return p.y < best.y || (p.y == best.y && p.x > best.x);
            case ExtremeRule::Leftmost:
                return p.x < best.x || (p.x == best.x && p.y < best.y);
            case ExtremeRule::Lowest:
                return p.y > best.y || (p.y == best.y && p.x < best.x);
            case ExtremeRule::Rightmost:
                return p.x > best.x || (p.x == best.x && p.y > best.y);
        }
        return false;
    };
    int16_t best = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        if (beats(points[i].pos, points[best].pos)) best = static_cast<int16_t>(i);
    }
    return best;
}

}  // namespace vm
