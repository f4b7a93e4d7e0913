// The calligraphic pen and the outline it sweeps along a path.
#include "outline/calligraphic_stroke.h"

#include <algorithm>
#include <cstdlib>

#include "fontdb/geometry/cubic_analytics.h"
#include "fontdb/geometry/path_direction.h"
#include "fontdb/geometry/path_edit.h"
#include "foundation/matrix.h"
#include "outline/outline_limits.h"
#include "outline/path_scratch.h"
#include "outline/segment_crossing.h"

namespace vm {
namespace {

// Work marks in the type byte while the outline is built.
constexpr uint8_t kTurnMark = 0x80;        // the path turns across the nib; later: on the − side
constexpr uint8_t kTurnCopyMark = 0x40;    // one of the two copies made at a turn
constexpr uint8_t kParallelMark = 0x20;    // inserted where the direction is parallel to the nib
constexpr uint8_t kMidpointMark = 0x10;    // inserted at the middle of a segment
constexpr uint8_t kMidpointType = 0x13;    // a curve point, inserted at a middle
constexpr uint8_t kParallelType = 0xA1;    // a corner, inserted at a parallel, turn marked
constexpr uint8_t kTurnCornerType = 0x81;  // a smooth point made a turn-marked corner

/// Paths whose every coordinate lies within this are stroked at kFineScale times the scale.
constexpr int16_t kFineLimit = 3750;
// A coordinate of 3750 becomes 15000, and half of a nib 15000 wide adds at most 7500, so an offset
// point reaches 22500 and still fits in 16 bits.
constexpr int16_t kFineScale = 4;
/// The nib used for direction tests when the widths come from the points.
constexpr int16_t kDirectionNibWidth = 100;
/// The nearest neighbours of an inserted parallel point within width / 4, at least this, go.
constexpr int16_t kMinNeighbourReach = 8;
/// Corner nudges: one step per this many units of the corner's arms.
constexpr int kUnitsPerNudge = 30;
/// Middle splits of one segment before its analysis stops.
constexpr int kMaxMiddleSplits = 16;

bool Has(const PathPoint& p, uint8_t mark) { return (TypeBits(p.type) & mark) != 0; }
void Set(PathPoint& p, uint8_t mark) { p.type = static_cast<PointType>(TypeBits(p.type) | mark); }
void Clear(PathPoint& p, uint8_t mark) {
    p.type = static_cast<PointType>(TypeBits(p.type) & ~mark);
}
bool IsCornerType(const PathPoint& p) { return PlainPointType(p.type) == PointType::Corner; }
bool IsCurveType(const PathPoint& p) { return PlainPointType(p.type) == PointType::Curve; }

// 32-bit parts, because the difference of two 16-bit coordinates can need 17 bits: 30000 minus
// -30000 is 60000.
struct V {
    int32_t x = 0, y = 0;
};
V Minus(FontPoint a, FontPoint b) { return {int32_t{a.x} - b.x, int32_t{a.y} - b.y}; }
FontPoint Plus(FontPoint a, V d) {
    return {static_cast<int16_t>(a.x + d.x), static_cast<int16_t>(a.y + d.y)};
}
// Only the sign is used: 1 or -1 for the two sides of u, and 0 when the vectors are parallel or
// one of them has no length.
int Cross(V u, V v) { return CrossSign32(u.x, u.y, v.x, v.y); }
bool WithinReach(FontPoint a, FontPoint b, int32_t reach) {
    return std::abs(a.x - b.x) <= reach && std::abs(a.y - b.y) <= reach;
}

void MovePoint(PathPoint& p, V by) {
    p.pos = Plus(p.pos, by);
    p.in = Plus(p.in, by);
    p.out = Plus(p.out, by);
}

/// The nib vector of a width: (width, 0) turned by the angle, with y negated because font
/// coordinates grow downwards while the pen angle is measured counter-clockwise as seen.
V NibVector(int16_t width, Fixed angle) {
    AffineMatrix m;
    SetRotationMatrix(m, angle);
    const IntPoint p = TransformPointRounded(m, IntPoint{width, 0});
    return {p.x, -int32_t{p.y}};
}
/// Half the nib, each coordinate halved toward zero.
V HalfNib(V nib) { return {nib.x / 2, nib.y / 2}; }

/// A step of one unit perpendicular to d, along each axis only where d is not nearly parallel
/// to it.
V PerpendicularStep(V d) {
    // For d = (10, 2), 2 is less than 10 / 3, so the step is (0, 1); for d = (10, 5) both axes
    // count and it is (-1, 1). Adding the step moves a vector towards the side of d where Cross(d,
    // v) is 1, and subtracting it moves towards -1.
    V q{d.y > 0 ? -1 : 1, d.x > 0 ? 1 : -1};
    if (std::abs(d.y) < std::abs(d.x) / 3) q.x = 0;
    if (std::abs(d.x) < std::abs(d.y) / 3) q.y = 0;
    return q;
}

// Holds one run of points that each step edits in place, in the order set by Run. Inserting or
// erasing a point makes earlier references from At invalid, so the steps copy the points they
// still need afterwards.
class CalligraphicStroke {
public:
    CalligraphicStroke(ScratchPath path, int16_t width, Fixed angle)
        : path_(std::move(path)), width_(width), angle_(angle) {}

    ScratchPath Run();

private:
    int Count() const { return path_.size(); }
    PathPoint& At(int i) { return path_.points[static_cast<size_t>(i)]; }
    // Which side of the nib a direction lies on; 0 means parallel to the nib. The search for turns
    // rests on changes of this sign.
    int Side(V v) const { return Cross(nib_, v); }
    /// A point's controls as directions: the neighbour stands in for a retracted one.
    FontPoint OutOrNextIn(int i);
    FontPoint InOrPrevOut(int i);
    FontPoint OutOrNextPos(int i);
    FontPoint InOrPrevPos(int i);
    int16_t PointWidth(int i) { return width_ != 0 ? width_ : At(i).work; }

    void ScaleBy(int16_t factor, bool up);
    void OpenTheRun();
    void SplitAtPenParallels(int i);
    /// The corner of point i against the nib; false when it ends the analysis of i.
    bool AnalyseCorner(int i, FontPoint& out);
    void NudgeCorner(int i, FontPoint in, FontPoint out);
    /// Splits segment i at its middle when it holds two parallels; true when it did.
    bool SplitAtMiddle(int i, FontPoint out);
    void SplitAtParallel(int i, FontPoint out);
    void RemoveCloseNeighbours(int x, int16_t reach);
    void RemoveCurvePoint(int i);
    void SetOffParallel(int x, int s1, int s2);
    void MarkPenTurn(int i, int side, bool& started);
    void MarkTurns();
    void ForwardPass();
    void ReturnPass();
    void CutTurnLoops();
    void CloseAndClean();
    void RemoveSpikes();

    ScratchPath path_;
    int16_t width_;
    Fixed angle_;
    // This and half_ are set in Run, after scaling, because they depend on the scaled width. When
    // the widths come from the points, nib_ serves only for direction tests and the passes work
    // out a nib for each point.
    V nib_;
    V half_;
};

// When a curve's first control sits on its start, the tangent there points to its second control,
// so that one is taken. If that is retracted too, it equals the next point and gives the chord. At
// an open end there is no neighbour, and the caller gets a direction of zero length.
FontPoint CalligraphicStroke::OutOrNextIn(int i) {
    const PathPoint& p = At(i);
    const int next = path_.Next(i);
    return OutRetracted(p) && next >= 0 ? At(next).in : p.out;
}
FontPoint CalligraphicStroke::InOrPrevOut(int i) {
    const PathPoint& p = At(i);
    const int prev = path_.Prev(i);
    return InRetracted(p) && prev >= 0 ? At(prev).out : p.in;
}
FontPoint CalligraphicStroke::OutOrNextPos(int i) {
    const PathPoint& p = At(i);
    const int next = path_.Next(i);
    return OutRetracted(p) && next >= 0 ? At(next).pos : p.out;
}
FontPoint CalligraphicStroke::InOrPrevPos(int i) {
    const PathPoint& p = At(i);
    const int prev = path_.Prev(i);
    return InRetracted(p) && prev >= 0 ? At(prev).pos : p.in;
}

// Scaling up relies on the range check in Run to stay within 16 bits. Scaling down drops the
// fraction towards zero, so 7 becomes 1 and -7 becomes -1 at a factor of 4.
void CalligraphicStroke::ScaleBy(int16_t factor, bool up) {
    const auto scale = [&](int16_t v) {
        return static_cast<int16_t>(up ? v * factor : v / factor);
    };
    const auto scalePoint = [&](FontPoint& p) { p = {scale(p.x), scale(p.y)}; };
    for (PathPoint& p : path_.points) {
        scalePoint(p.pos);
        scalePoint(p.in);
        scalePoint(p.out);
        p.work = scale(p.work);
    }
    width_ = scale(width_);
}

void CalligraphicStroke::OpenTheRun() {
    // Repeating the first point turns the closing segment into an ordinary one: three points
    // become four. The copy must be taken before the first point's in control is retracted below,
    // or the closing curve would lose its shape at that end.
    if (path_.closed) path_.points.push_back(path_.points.front());
    path_.closed = false;
    PathPoint& first = At(0);
    first.in = first.pos;
    first.type =
        static_cast<PointType>((TypeBits(first.type) & 0xF0) | TypeBits(PointType::Corner));
    PathPoint& last = At(Count() - 1);
    last.out = last.pos;
    last.type = static_cast<PointType>((TypeBits(last.type) & 0xF0) | TypeBits(PointType::Corner));
}

// Called only for points inside the open run, so both neighbours exist. It pushes the two controls
// to opposite sides of d, the sum of the corner's arms; the neighbours' positions decide which
// control goes to which side.
void CalligraphicStroke::NudgeCorner(int i, FontPoint in, FontPoint out) {
    const FontPoint pos = At(i).pos;
    const V d{Minus(in, pos).x + Minus(out, pos).x, Minus(in, pos).y + Minus(out, pos).y};
    const int prev = path_.Prev(i), next = path_.Next(i);
    const int sense = Cross(Minus(At(next).pos, pos), Minus(At(prev).pos, pos));
    const V q = PerpendicularStep(d);
    // Long arms get more steps, since one unit turns them less: a sum of (90, 30) allows 120 / 30
    // = 4. Below 30 there are none.
    const int nudges = (std::abs(d.x) + std::abs(d.y)) / kUnitsPerNudge;
    const PathPoint saved = At(i);
    const auto nudge = [&](FontPoint& control, int s) {
        for (int n = 0; n < nudges && s != 0 && Cross(d, Minus(control, pos)) != s; ++n) {
            control = Plus(control, s == 1 ? q : V{-q.x, -q.y});
        }
        return Cross(d, Minus(control, pos)) == s;
    };
    // A nudged control is kept only if it reached its side and the old one shared neither x nor y
    // with the point. Horizontal, vertical and retracted controls therefore stay as they were.
    if (nudge(in, sense) && At(i).in.x != pos.x && At(i).in.y != pos.y) At(i).in = in;
    if (nudge(out, -sense) && At(i).out.x != pos.x && At(i).out.y != pos.y) At(i).out = out;
    // Nudged controls that make the two segments of the corner cross are taken back.
    PathPoint a = At(prev), b = At(i), c = At(i), e = At(next);
    // The test gets copies because it changes the points passed to it; CutTurnLoops reads its
    // results from them.
    if (FindSegmentCrossing(a, b, c, e)) {
        At(i).in = saved.in;
        At(i).out = saved.out;
    }
}

// Needs a neighbour on both sides of i. A corner, or a point with a retracted control, is a turn
// when its directions in and out lie on opposite sides of the nib. The direction found for leaving
// the point is handed back in `out` for the split that follows.
bool CalligraphicStroke::AnalyseCorner(int i, FontPoint& out) {
    const FontPoint pos = At(i).pos;
    out = OutOrNextIn(i);
    FontPoint in = InOrPrevOut(i);
    int sIn = Side(Minus(pos, in)), sOut = Side(Minus(out, pos));
    if (IsCornerType(At(i)) || InRetracted(At(i)) || OutRetracted(At(i))) {
        // A direction parallel to the nib names no side, so the neighbour's facing control gets a
        // second try. If that is parallel too, the corner stays unmarked and MarkTurns settles the
        // side later.
        if (sIn == 0) {
            in = At(i - 1).out;
            sIn = Side(Minus(pos, in));
        }
        if (sOut == 0) {
            out = At(i + 1).in;
            sOut = Side(Minus(out, pos));
        }
        if (sIn != 0 && sOut != 0 && sIn != sOut) {
            Set(At(i), kTurnMark);
            NudgeCorner(i, in, out);
        }
        return true;
    }
    // A smooth point whose tangent is already parallel to the nib is itself the place of the turn.
    // It becomes a marked corner and needs no new point, so the analysis of this segment ends
    // here.
    if (sIn == 0 || sOut == 0) {
        At(i).type = static_cast<PointType>(kTurnCornerType);
        return false;
    }
    return true;
}

bool CalligraphicStroke::SplitAtMiddle(int i, FontPoint out) {
    const PathPoint& p = At(i);
    const PathPoint& n = At(i + 1);
    const FontPoint nIn = InRetracted(n) ? p.out : n.in;
    const int s1 = Side(Minus(out, p.pos)), s2 = Side(Minus(n.pos, nIn));
    // Equal sides at both ends hide a pair of parallels if the middle lies on the other side. With
    // sides 1, -1, 1 each half then has ends that differ, which is what SplitAtParallel needs.
    if (s1 == 0 || s1 != s2) return false;
    const FixedCubic cubic{ToFixedPoint(p.pos), ToFixedPoint(out), ToFixedPoint(nIn),
                           ToFixedPoint(n.pos)};
    FixedCubic first, second;
    SplitCubicAt(kFixedHalf, cubic, first, second);
    const int middle = Side(Minus(RoundFixedPoint(second[1]), RoundFixedPoint(second[0])));
    if (middle == 0 || middle == s1) return false;
    PathPoint mid{};
    mid.type = static_cast<PointType>(kMidpointType);
    mid.pos = RoundFixedPoint(first[3]);
    mid.in = RoundFixedPoint(first[2]);
    mid.out = RoundFixedPoint(second[1]);
    // The middle point gets the mean of the two pen widths, so widths of 40 and 80 give 60.
    if (width_ == 0) mid.work = static_cast<int16_t>((int32_t{p.work} + n.work) / 2);
    At(i).out = RoundFixedPoint(first[1]);
    At(i + 1).in = RoundFixedPoint(second[2]);
    // The new point goes in after i, so the caller can look at segment i again, now the first
    // half. Run's loop comes to the second half later.
    path_.points.insert(path_.points.begin() + i + 1, mid);
    return true;
}

void CalligraphicStroke::SplitAtParallel(int i, FontPoint out) {
    // Copies, because the insertion below may move the points in memory while p and n are still in
    // use.
    const PathPoint p = At(i);
    const PathPoint n = At(i + 1);
    const FontPoint nIn = InRetracted(n) ? p.out : n.in;
    const int s1 = Side(Minus(out, p.pos)), s2 = Side(Minus(n.pos, nIn));
    // Only a segment whose ends lie on opposite sides is sure to pass through a parallel
    // direction; with any other pair there is nothing for the bisection to close in on.
    if (s1 == 0 || s2 == 0 || s1 == s2) return;
    if (p.pos == n.pos && out == p.pos && nIn == n.pos) return;  // no length to split
    const FixedCubic cubic{ToFixedPoint(p.pos), ToFixedPoint(out), ToFixedPoint(nIn),
                           ToFixedPoint(n.pos)};
    // Works on the raw fixed-point values, so that directions that would round to the same units
    // can still be told apart. The differences are taken in 64 bits because two 32-bit values can
    // lie further apart than 32 bits hold.
    const auto sideOf = [&](FixedPoint from, FixedPoint to) {
        return CrossSign32(nib_.x, nib_.y, int64_t{to.x.raw()} - from.x.raw(),
                           int64_t{to.y.raw()} - from.y.raw());
    };
    // Keeps the parallel between low, still on side s1, and high, already on side s2. With the
    // parallel at 0.3, t = 0.5 lowers high, 0.25 raises low and 0.375 lowers high again. A
    // direction that is exactly parallel on both sides of t sets both bounds to t and ends the
    // loop.
    Fixed low, high = kFixedOne, t = kFixedHalf;
    FixedCubic first, second;
    for (int halving = 0; halving < kMaxParallelBisections && low != high; ++halving) {
        t = Fixed::FromRaw(static_cast<int32_t>((int64_t{low.raw()} + high.raw()) >> 1));
        SplitCubicAt(t, cubic, first, second);
        const int after = sideOf(second[0], second[1]);
        const int before = sideOf(first[2], first[3]);
        if (after == s2 || after == 0) high = t;
        if (before == s1 || before == 0) low = t;
    }
    SplitCubicAt(t, cubic, first, second);
    PathPoint x{};
    x.type = static_cast<PointType>(kParallelType);
    x.pos = RoundFixedPoint(first[3]);
    x.in = RoundFixedPoint(first[2]);
    x.out = RoundFixedPoint(second[1]);
    // The pen width follows the parameter: at t = 0.25 between widths 40 and 80 it is 30 + 20 =
    // 50.
    if (width_ == 0) {
        const Fixed w =
            FixedMul(kFixedOne - t, Fixed::FromInt(p.work)) + FixedMul(t, Fixed::FromInt(n.work));
        x.work = FixedRound(w);
    }
    At(i).out = RoundFixedPoint(first[1]);
    At(i + 1).in = RoundFixedPoint(second[2]);
    path_.points.insert(path_.points.begin() + i + 1, x);
    // In working units, a width of 100 gives a reach of 25, while a width of 20 would give 5 and
    // is raised to 8.
    const int16_t reach = std::max<int16_t>(kMinNeighbourReach, PointWidth(i) / 4);
    int at = i + 1;
    RemoveCloseNeighbours(at, reach);
    at = std::min(at, Count() - 1);
    // X moved down one place when its neighbour before it went.
    while (at > 0 && !Has(At(at), kParallelMark)) --at;
    SetOffParallel(at, s1, s2);
}

// Goes through a temporary path element, because the removal works on handles and not on this run.
// Only the points are taken back, and references to the old ones are invalid afterwards.
void CalligraphicStroke::RemoveCurvePoint(int i) {
    // The neighbours' arms grow to keep the curve, as when a point is removed by hand.
    OwnedHandle<PathHeader> scratch(NewElement(ElementKind::OpenPath));
    WriteScratchPath(scratch.get().raw(), path_);
    RemovePointKeepShape(scratch.get().raw(), static_cast<int16_t>(i));
    path_.points = ReadScratchPath(scratch.get().raw()).points;
}

void CalligraphicStroke::RemoveCloseNeighbours(int x, int16_t reach) {
    // The ends of the run stay: removing one would shorten the stroke.
    const int before = x - 1;
    if (before > 0 && WithinReach(At(before).pos, At(x).pos, reach)) {
        if (IsCurveType(At(before))) {
            RemoveCurvePoint(before);
        } else {
            // The corner's in control moves over with the same offset from its point: a corner at
            // (10, 10) with its control at (4, 10) gives a point at (13, 10) the control (7, 10).
            At(x).in = Plus(At(before).in, Minus(At(x).pos, At(before).pos));
            path_.points.erase(path_.points.begin() + before);
        }
        // The inserted point has moved down one place, and the index of the neighbour after it is
        // taken from the new value.
        --x;
    }
    const int after = x + 1;
    // A point inserted at a middle is kept, because it separates two turns of what was one
    // segment; without it both ends would again lie on the same side.
    if (after < Count() - 1 && WithinReach(At(after).pos, At(x).pos, reach) &&
        !Has(At(after), kMidpointMark)) {
        if (IsCurveType(At(after))) {
            RemoveCurvePoint(after);
        } else {
            At(x).out = Plus(At(after).out, Minus(At(x).pos, At(after).pos));
            path_.points.erase(path_.points.begin() + after);
        }
    }
}

// Rounding can leave the new point's controls parallel to the nib or on the wrong side. Each is
// stepped across the nib until the direction in lies on s1 and the direction out on s2, or until
// the step limit is reached. The direction in runs from control to point, so its control moves the
// opposite way for the same side.
void CalligraphicStroke::SetOffParallel(int x, int s1, int s2) {
    const V q = PerpendicularStep(nib_);
    PathPoint& p = At(x);
    for (int n = 0; n < kMaxParallelNudges && Side(Minus(p.pos, p.in)) != s1; ++n) {
        p.in = Plus(p.in, s1 == -1 ? q : V{-q.x, -q.y});
    }
    for (int n = 0; n < kMaxParallelNudges && Side(Minus(p.out, p.pos)) != s2; ++n) {
        p.out = Plus(p.out, s2 == 1 ? q : V{-q.x, -q.y});
    }
}

void CalligraphicStroke::SplitAtPenParallels(int i) {
    // Each split at a middle shortens segment i, which is then looked at afresh. After 16 such
    // splits the last round goes straight to SplitAtParallel. A point inserted at a parallel is
    // passed over, since its turn is already marked.
    for (int splits = 0; splits <= kMaxMiddleSplits; ++splits) {
        if (i < 0 || i > Count() - 2 || Has(At(i), kParallelMark)) return;
        FontPoint out = OutOrNextIn(i);
        if (i > 0 && !AnalyseCorner(i, out)) return;
        if (splits < kMaxMiddleSplits && SplitAtMiddle(i, out)) continue;
        SplitAtParallel(i, out);
        return;
    }
}

// Makes the marks agree with the direction of travel: a stretch with side 0 should leave with sign
// 1, and one with side 1 with sign -1. Where they disagree, an unmarked point gets a turn; where
// they agree, a mark that would change sides is taken away. Until a first direction is found,
// corrections go to point 0, from which the run takes its starting side.
void CalligraphicStroke::MarkPenTurn(int i, int side, bool& started) {
    if (i < 0 || i > Count() - 2) return;
    const PathPoint& p = At(i);
    const int sOut = Side(Minus(OutOrNextPos(i), p.pos));
    const int sIn = i == 0 ? 0 : Side(Minus(p.pos, InOrPrevPos(i)));
    // Once the run has started, only a point reached parallel to the nib with a retracted in
    // control is judged. If the path leaves it parallel as well, the choice waits for the next
    // point.
    if ((started && sIn != 0) || (started && !InRetracted(p)) || sOut == 0) return;
    const bool against = (sOut == 1 && side != 0) || (sOut == -1 && side == 0);
    const bool marked = Has(p, kTurnMark);
    if (!against) {
        if (marked && started) Clear(At(i), kTurnMark);
        if (marked && !started) Set(At(0), kTurnMark);
        started = true;
        return;
    }
    if (!marked && started) Set(At(i), kTurnMark);
    if (!marked && !started) Set(At(0), kTurnMark);
    started = true;
}

void CalligraphicStroke::MarkTurns() {
    int side = 0;
    bool started = false;
    for (int i = 0; i < Count() - 1; ++i) {
        const bool wasStarted = started;
        MarkPenTurn(i, side, started);
        // When MarkPenTurn has just found the first usable direction, its correction lies on point
        // 0, so that point's mark is read instead of the current one.
        const int decides = started != wasStarted ? 0 : i;
        if (Has(At(decides), kTurnMark)) side ^= 1;
    }
}

void CalligraphicStroke::ForwardPass() {
    for (const int end : {0, Count() - 1}) {
        PathPoint& p = At(end);
        // This also drops a turn mark on the first point. Such a mark only swaps the two sides of
        // the whole outline, and CalligraphicStrokePath sets the final direction afterwards.
        p.type = PointType::Corner;
        if (end == 0) p.in = p.pos;
        if (end == Count() - 1) p.out = p.pos;
    }
    int side = 0;
    const auto moveToSide = [&](PathPoint& p, int s, V h) {
        if (s == 0) {
            MovePoint(p, h);
            Clear(p, kTurnMark);
        } else {
            MovePoint(p, {-h.x, -h.y});
            Set(p, kTurnMark);
        }
    };
    for (int i = 0; i < Count(); ++i) {
        // The turn mark must be read from this copy first, because moveToSide then reuses the bit
        // to record that the point lies on the minus side.
        const PathPoint original = At(i);
        const bool turns = Has(original, kTurnMark);
        const V h = width_ != 0 ? half_ : HalfNib(NibVector(original.work, angle_));
        moveToSide(At(i), side, h);
        if (!turns) continue;
        // A turn becomes two corners joined by a straight line: the first ends the old side with
        // its out control retracted, the second starts the new side with its in control retracted.
        // With half a nib of (5, -5), a point at (100, 100) leaving side 0 becomes (105, 95) and
        // (95, 105).
        At(i).out = At(i).pos;
        Set(At(i), kTurnCopyMark);
        side ^= 1;
        PathPoint copy = original;
        moveToSide(copy, side, h);
        Set(copy, kTurnCopyMark);
        copy.in = copy.pos;
        path_.points.insert(path_.points.begin() + i + 1, copy);
        // Skips the second copy, whose minus-side bit would otherwise be read as another turn.
        ++i;
    }
}

void CalligraphicStroke::ReturnPass() {
    // The start index is fixed before anything is appended, so only forward points are copied,
    // from last to first, and N points become 2N. Each copy crosses the full nib to the other
    // side, and its controls change places because it is now travelled backwards.
    for (int i = Count() - 1; i >= 0; --i) {
        PathPoint copy = At(i);
        const V nib = width_ != 0 ? nib_ : [&] {
            const V h = HalfNib(NibVector(copy.work, angle_));
            return V{2 * h.x, 2 * h.y};
        }();
        MovePoint(copy, Has(copy, kTurnMark) ? nib : V{-nib.x, -nib.y});
        std::swap(copy.in, copy.out);
        path_.points.push_back(copy);
    }
}

void CalligraphicStroke::CutTurnLoops() {
    for (int i = 1; i < Count() - 2;) {
        if (!Has(At(i), kTurnCopyMark) || !Has(At(i + 1), kTurnCopyMark)) {
            ++i;
            continue;
        }
        const FontPoint a = At(i).pos, in = InOrPrevPos(i);
        const FontPoint b = At(i + 1).pos, o = OutOrNextPos(i + 1);
        // The incoming arm turned a quarter, so that a cross product with it tells forward from
        // back. An arm of (10, 0) gives u = (0, 10), and an outgoing vector of (5, 0) then yields
        // -50, sign -1: it runs on with the arm.
        const V u{int32_t{in.y} - a.y, int32_t{a.x} - in.x};
        int reach = 1, c1 = 0, c2 = 0;
        if (Cross(u, Minus(o, b)) == -1) {
            reach = 0;
            c1 = Cross(u, Minus(o, b));
            c2 = Cross(u, Minus(b, a));
        } else {
            c1 = Cross(Minus(a, in), Minus(o, b));
            c2 = Cross(Minus(a, in), Minus(b, a));
        }
        // Signs that differ mean that the line joining the copies goes against the way the path
        // continues, so a loop may reach past the adjacent segments. The search then widens to
        // three rings instead of one or none.
        if (c1 != c2 && c1 != 0 && c2 != 0) reach = 3;
        int resume = i + 1;
        const int h = Count() / 2;
        bool cut = false;
        for (int m = 0; m < reach && !cut; ++m) {
            for (int j = 0; j <= m && !cut; ++j) {
                bool nextM = false;
                for (int k = 0; k <= m && !cut; ++k) {
                    // Ring m tries only pairs not yet tried, nearest first: (0, 0), then (0, 1),
                    // (1, 0) and (1, 1).
                    if (j != m && k != m) continue;
                    const int pa = i - j, pb = i + k + 1;
                    if (pa < 1 || pb > Count() - 2) continue;
                    // Keeps both segments within the forward half or within the return half. With
                    // 20 points h is 10: a search from below h keeps pb at 8 or less, and one from
                    // above h keeps pa at 11 or more.
                    if (!(pa > h || i <= h) || !(pb < h - 1 || i >= h)) continue;
                    if (j > 0 && Has(At(pa), kTurnCopyMark)) {
                        nextM = true;
                        break;
                    }
                    if (k > 0 && Has(At(pb), kTurnCopyMark)) break;
                    PathPoint p1 = At(pa - 1), p2 = At(pa), p3 = At(pb), p4 = At(pb + 1);
                    if (!FindSegmentCrossing(p1, p2, p3, p4)) continue;
                    PathPoint crossing = p2;
                    crossing.out = p3.out;
                    At(pa - 1).out = p1.out;
                    At(pb + 1).in = p4.in;
                    // The points between are overwritten, not erased, so that the count, the half
                    // mark h and the indexes hold for the rest of the loop. CloseAndClean removes
                    // the duplicates.
                    for (int c = pa; c <= pb; ++c) At(c) = crossing;
                    resume = pb + 1;
                    cut = true;
                }
                if (nextM) break;
            }
        }
        i = resume;
    }
}

void CalligraphicStroke::CloseAndClean() {
    path_.closed = true;
    // Runs backwards so that erasing a point does not shift those still to be visited. Point 0 has
    // no point before it to compare with and is cleaned separately.
    for (int i = Count() - 1; i >= 1; --i) {
        if (At(i).pos == At(i - 1).pos && At(i).in == At(i - 1).in) {
            path_.points.erase(path_.points.begin() + i);
            continue;
        }
        At(i).type = PlainPointType(At(i).type);
        At(i).flags.clear(PointFlag::AutomaticControls);
    }
    if (Count() > 0) {
        At(0).type = PlainPointType(At(0).type);
        At(0).flags.clear(PointFlag::AutomaticControls);
    }
}

void CalligraphicStroke::RemoveSpikes() {
    for (int i = 0; i < Count();) {
        const int prev = path_.Prev(i), next = path_.Next(i);
        // A spike runs out to a point and straight back: both its controls coincide, its
        // neighbours share one position, and the controls facing it are equal.
        const bool spike = prev >= 0 && next >= 0 && prev != i && At(i).in == At(i).out &&
                           At(prev).pos == At(next).pos && At(next).in == At(prev).out;
        if (!spike) {
            ++i;
            continue;
        }
        // The point after the spike takes over the curve that led into the point before it, so
        // both the spike and that earlier point can go.
        At(next).in = At(prev).in;
        path_.points.erase(path_.points.begin() + i);
        // For i = 0 the previous point is the last one, and erasing i has moved it down by one.
        // The scan then restarts, because the points now brought together may form another spike.
        path_.points.erase(path_.points.begin() + (prev > i ? prev - 1 : prev));
        i = 0;
    }
}

ScratchPath CalligraphicStroke::Run() {
    if (path_.points.empty()) {
        // An empty path has nothing to sweep: it stays empty, and closed.
        path_.closed = true;
        return path_;
    }
    const auto fits = [](FontPoint p) {
        return std::abs(p.x) <= kFineLimit && std::abs(p.y) <= kFineLimit;
    };
    const bool fine =
        std::abs(width_) <= kFineLimit &&
        std::all_of(path_.points.begin(), path_.points.end(), [&](const PathPoint& p) {
            return fits(p.pos) && fits(p.in) && fits(p.out) && std::abs(p.work) <= kFineLimit;
        });
    if (fine) ScaleBy(kFineScale, true);
    nib_ = NibVector(width_ != 0 ? width_ : kDirectionNibWidth, angle_);
    half_ = HalfNib(nib_);
    // Twice the halved nib, not the rounded nib itself, so that the way back lands exactly
    // opposite. A nib of 25 halves to 12 and becomes 24: out at +12, back by 24 to -12.
    if (width_ != 0) nib_ = {2 * half_.x, 2 * half_.y};

    OpenTheRun();
    // The count is read anew each time, since the splits insert and remove points. Turns are
    // marked only when all splits are done and before any point is moved.
    for (int i = 0; i < Count() - 1; ++i) SplitAtPenParallels(i);
    MarkTurns();
    ForwardPass();
    ReturnPass();
    CutTurnLoops();
    CloseAndClean();
    RemoveSpikes();
    if (fine) ScaleBy(kFineScale, false);
    return path_;
}

}  // namespace

void CalligraphicStrokePath(MemHandle path, int16_t width, Fixed angle) {
    ScratchPath outline = CalligraphicStroke(ReadScratchPath(path), width, angle).Run();
    WriteScratchPath(path, outline);
    // The direction depends on the path and the nib angle, so it is tested on the finished
    // outline; only one found counter-clockwise is reversed.
    if (IsPathClockwise(path) == PathDirection::CounterClockwise) ReversePath(path);
}

void ExpandStrokeCalligraphic(CharHandle ch, int16_t width, Fixed angle, bool all) {
    // Each stroke replaces its path within the same element, so the count holds for the whole
    // loop.
    const uint16_t count = ch->elementCount;
    for (uint16_t i = 0; i < count; ++i) {
        const MemHandle element = CharElement(ch, i);
        if (!IsPathElement(element)) continue;
        if (!all && !GetElementFlags(element).has(ElementFlag::Selected)) continue;
        CalligraphicStrokePath(element, width, angle);
    }
}

}  // namespace vm
