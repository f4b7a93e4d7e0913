// Whether two segments of paths really cross, and the split segments ready to be inserted.
#include "outline/segment_crossing.h"

#include <cstdlib>

#include "outline/curve_crossing.h"
#include "outline/outline_limits.h"
#include "outline/path_scratch.h"

namespace vm {
namespace {

/// The first and last 5 % of a segment's parameter.
constexpr int32_t kNearStartBelow = 0x0CCC;
constexpr int32_t kNearEndAbove = 0xF333;
/// A control point closer than this to its reference in x and in y is retracted onto it.
constexpr int kRetractDistance = 3;

FixedCubic SegmentCurve(const PathPoint& from, const PathPoint& to) {
    return {ToFixedPoint(from.pos), ToFixedPoint(from.out), ToFixedPoint(to.in),
            ToFixedPoint(to.pos)};
}

bool IsStraight(const PathPoint& from, const PathPoint& to) {
    return OutRetracted(from) && InRetracted(to);
}

bool TouchesEnd(const CurveSpan& s) { return s.tLow == Fixed() || s.tHigh == kFixedOne; }

bool InEndZone(const CurveSpan& s) {
    return s.tHigh.raw() < kNearStartBelow || s.tLow.raw() > kNearEndAbove;
}

Fixed IntervalMiddle(const CurveSpan& s) {
    return Fixed::FromRaw(static_cast<int32_t>((int64_t{s.tLow.raw()} + s.tHigh.raw()) >> 1));
}

/// A crossing at the shared ends of both segments is a crossing only when the curves also cross
/// inside, a bounded number of times, and away from both ends; `a` and `b` then hold it.
bool ConfirmEndCrossing(const PathPoint& p1, const PathPoint& p2, const PathPoint& p3,
                        const PathPoint& p4, CurveSpan& a, CurveSpan& b) {
    if (IsStraight(p1, p2) && IsStraight(p3, p4)) return false;
    const FixedCubic first = SegmentCurve(p1, p2), second = SegmentCurve(p3, p4);
    CurveSpan ia = WholeSpan(first), ib = WholeSpan(second);
    if (!BezierCurvesCrossInterior(ia, ib)) return false;
    if (TouchesEnd(ia) && TouchesEnd(ib)) return false;
    int count = 0;
    CountCurveCrossings(first, second, count);
    if (count >= kMaxCountedCrossings) return false;
    if (InEndZone(ia) && InEndZone(ib)) return false;
    a = ia;
    b = ib;
    return true;
}

void Retract(FontPoint& control, FontPoint reference) {
    if (std::abs(control.x - reference.x) < kRetractDistance &&
        std::abs(control.y - reference.y) < kRetractDistance) {
        control = reference;
    }
}

void Shift(FixedPoint& p, FixedPoint by) {
    p.x += by.x;
    p.y += by.y;
}

}  // namespace

bool FindSegmentCrossing(PathPoint& p1, PathPoint& p2, PathPoint& p3, PathPoint& p4) {
    const FixedCubic first = SegmentCurve(p1, p2), second = SegmentCurve(p3, p4);
    CurveSpan a = WholeSpan(first), b = WholeSpan(second);
    if (!BezierCurvesIntersect(a, b)) return false;
    if (TouchesEnd(a) && TouchesEnd(b) && !ConfirmEndCrossing(p1, p2, p3, p4, a, b)) {
        return false;
    }

    FixedCubic l1, r1;
    SplitCubicAt(IntervalMiddle(a), first, l1, r1);
    const FontPoint crossing = RoundFixedPoint(l1[3]);
    p2.pos = crossing;
    p2.in = RoundFixedPoint(l1[2]);
    p2.out = RoundFixedPoint(r1[1]);
    p1.out = RoundFixedPoint(l1[1]);
    p1.in = RoundFixedPoint(r1[2]);

    FixedCubic l2, r2;
    SplitCubicAt(IntervalMiddle(b), second, l2, r2);
    if (RoundFixedPoint(l2[3]) != crossing) {
        const FixedPoint exact = ToFixedPoint(crossing);
        const FixedPoint by{exact.x - l2[3].x, exact.y - l2[3].y};
        Shift(l2[2], by);
        Shift(l2[3], by);
        Shift(r2[1], by);
    }
    p3.pos = RoundFixedPoint(l2[3]);
    p3.in = RoundFixedPoint(l2[2]);
    p3.out = RoundFixedPoint(r2[1]);
    p4.out = RoundFixedPoint(l2[1]);
    p4.in = RoundFixedPoint(r2[2]);

    Retract(p1.in, RoundFixedPoint(r1[3]));
    Retract(p1.out, RoundFixedPoint(l1[0]));
    Retract(p2.in, crossing);
    Retract(p2.out, crossing);
    Retract(p3.in, crossing);
    Retract(p3.out, crossing);
    Retract(p4.in, RoundFixedPoint(r2[3]));
    Retract(p4.out, RoundFixedPoint(l2[0]));
    return true;
}

}  // namespace vm
