// Where two cubic Bezier curves cross, by recursive halving in 16.16.
#include "outline/curve_crossing.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "outline/outline_limits.h"

namespace vm {
namespace {

/// Under 1/128 unit in x and in y: a piece this small is decided by its chord's midpoint.
constexpr int64_t kSmallPiece = 0x200;
/// An interval within 1/128 of a curve's start or end lies at that end.
constexpr int32_t kAtStartBelow = 0x200;
constexpr int32_t kAtEndAbove = 0xFE00;

// Widened to 64 bits before subtracting, since two raw coordinates far apart with opposite signs
// differ by more than 32 bits hold.
int64_t Span64(Fixed a, Fixed b) { return std::llabs(int64_t{a.raw()} - b.raw()); }

bool IsSmall(const FixedCubic& c) {
    return Span64(c[3].x, c[0].x) < kSmallPiece && Span64(c[3].y, c[0].y) < kSmallPiece;
}

/// start/2 + end/2, each halved by an arithmetic shift.
FixedPoint ChordMidpoint(const FixedCubic& c) {
    // Halving before adding keeps the sum within 32 bits, at the cost of both low bits: raw 3 and
    // 5 give 1 + 2 = 3, not 4.
    return {Fixed::FromRaw((c[0].x.raw() >> 1) + (c[3].x.raw() >> 1)),
            Fixed::FromRaw((c[0].y.raw() >> 1) + (c[3].y.raw() >> 1))};
}

bool MidpointsMeet(const FixedCubic& a, const FixedCubic& b) {
    const FixedPoint ma = ChordMidpoint(a), mb = ChordMidpoint(b);
    return Span64(ma.x, mb.x) < kSmallPiece && Span64(ma.y, mb.y) < kSmallPiece;
}

Fixed Midparameter(const CurveSpan& s) {
    return Fixed::FromRaw((s.tLow.raw() >> 1) + (s.tHigh.raw() >> 1));
}

void Halve(const CurveSpan& s, CurveSpan& left, CurveSpan& right) {
    SplitCubicAt(kFixedHalf, s.curve, left.curve, right.curve);
    // Cutting the curve at its own half matches the centre of its interval, and both halves take
    // the same m, so the labels leave no gap.
    const Fixed m = Midparameter(s);
    left.tLow = s.tLow;
    left.tHigh = m;
    right.tLow = m;
    right.tHigh = s.tHigh;
}

// The whole interval must lie within the margin: raw 0x100 to 0x180 is at the start, 0x100 to
// 0x200 is not.
bool AtAnEnd(const CurveSpan& s) {
    return s.tHigh.raw() < kAtStartBelow || s.tLow.raw() > kAtEndAbove;
}

/// The halves of a span, the one to try first in [0].
void OrderedHalves(const CurveSpan& s, bool centreFirst, CurveSpan (&halves)[2]) {
    Halve(s, halves[0], halves[1]);
    if (!centreFirst) return;
    const int64_t m = Midparameter(s).raw();
    // tLow + m is twice the centre of the left half and kFixedOneRaw is twice 1/2, so the offsets
    // compare without dividing. For [0, 0x8000], m is 0x4000, the offsets are 0xC000 and 0x4000,
    // and the right half goes first; a tie keeps the left first.
    const int64_t leftOff = std::llabs(s.tLow.raw() + m - kFixedOneRaw);
    const int64_t rightOff = std::llabs(m + s.tHigh.raw() - kFixedOneRaw);
    if (leftOff > rightOff) std::swap(halves[0], halves[1]);
}

// The spans are written only on success, so after false the caller still holds the pieces it
// passed in.
bool Search(CurveSpan& a, CurveSpan& b, bool interior, int depth) {
    if (!ControlBoxesOverlap(a.curve, b.curve)) return false;
    if ((IsSmall(a.curve) && IsSmall(b.curve)) || depth >= kMaxCrossingSearchDepth) {
        // Both pieces must lie at an end to be dropped; an end of one curve resting on the middle
        // of the other still counts.
        if (interior && AtAnEnd(a) && AtAnEnd(b)) return false;
        return MidpointsMeet(a.curve, b.curve);
    }
    CurveSpan ha[2], hb[2];
    OrderedHalves(a, interior, ha);
    OrderedHalves(b, interior, hb);
    // The halves of a form the outer loop, so its first half is tried against both halves of b
    // before its second half is looked at.
    for (CurveSpan& pa : ha) {
        for (CurveSpan& pb : hb) {
            CurveSpan ta = pa, tb = pb;
            if (Search(ta, tb, interior, depth + 1)) {
                a = ta;
                b = tb;
                return true;
            }
        }
    }
    return false;
}

void CollapseToStart(CurveSpan& s) {
    s.tLow = s.tHigh = Fixed();
    s.curve[3] = s.curve[0];
}
void CollapseToEnd(CurveSpan& s) {
    s.tLow = s.tHigh = kFixedOne;
    s.curve[0] = s.curve[3];
}

struct Box {
    Fixed left, top, right, bottom;
};

Box BoxOf(const FixedCubic& c) {
    // Seeded from a point of the curve, because a zeroed box would stretch to the origin.
    Box box{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const FixedPoint& p : c) {
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

}  // namespace

CurveSpan WholeSpan(const FixedCubic& curve) { return CurveSpan{curve, Fixed(), kFixedOne}; }

bool ControlBoxesOverlap(const FixedCubic& a, const FixedCubic& b) {
    const Box ba = BoxOf(a), bb = BoxOf(b);
    // Equality counts, so two level lines at the same height, whose boxes have no height, still
    // overlap.
    return ba.left <= bb.right && bb.left <= ba.right && ba.top <= bb.bottom && bb.top <= ba.bottom;
}

bool BezierCurvesIntersect(CurveSpan& a, CurveSpan& b) {
    const FixedPoint aStart = a.curve[0], aEnd = a.curve[3];
    const FixedPoint bStart = b.curve[0], bEnd = b.curve[3];
    if (aStart == bEnd) {
        CollapseToStart(a);
        CollapseToEnd(b);
        return true;
    }
    if (aStart == bStart) {
        CollapseToStart(a);
        CollapseToStart(b);
        return true;
    }
    if (aEnd == bStart) {
        CollapseToEnd(a);
        CollapseToStart(b);
        return true;
    }
    if (aEnd == bEnd) {
        CollapseToEnd(a);
        CollapseToEnd(b);
        return true;
    }
    return Search(a, b, false, 0);
}

bool BezierCurvesCrossInterior(CurveSpan& a, CurveSpan& b) { return Search(a, b, true, 0); }

void CountCurveCrossings(const FixedCubic& a, const FixedCubic& b, int& counter) {
    if (counter > kMaxCountedCrossings) return;
    CurveSpan sa = WholeSpan(a), sb = WholeSpan(b);
    if (!BezierCurvesCrossInterior(sa, sb)) return;
    if (++counter > kMaxCountedCrossings) return;
    const auto middle = [](const CurveSpan& s) {
        return Fixed::FromRaw(static_cast<int32_t>((int64_t{s.tLow.raw()} + s.tHigh.raw()) >> 1));
    };
    FixedCubic a1, a2, b1, b2;
    // The parameters refer to a and b as passed in, so those are split, not the narrowed spans.
    // The crossing found becomes an end of all four pieces, where the interior search ignores it
    // and does not count it again.
    SplitCubicAt(middle(sa), a, a1, a2);
    SplitCubicAt(middle(sb), b, b1, b2);
    CountCurveCrossings(a1, b1, counter);
    CountCurveCrossings(a1, b2, counter);
    CountCurveCrossings(a2, b1, counter);
    CountCurveCrossings(a2, b2, counter);
}

}  // namespace vm
