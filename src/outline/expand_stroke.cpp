// Expand stroke.
//
// How a path becomes an outline
// -----------------------------
// A path of n points has n - 1 segments (n for a closed path). Each segment is offset on its
// own: its end points move half the pen width sideways along the normals of their tangents, and
// its handles keep their directions, scaled by how much longer or shorter the offset chord is
// than the original one. Each offset segment leaves two corner points (its start and its end),
// so one side of the path becomes a chain of pieces that touch, overlap or leave gaps where the
// path turns:
//
//        side 2 (forwards):   a0---a1  b0---b1  c0---c1 ...
//        side 1 (backwards):  ... z0---z1  y0---y1
//
// The junctions are then mended from the last piece backwards. Pieces that cross (the inside of
// a turn) are cut at their crossing. Otherwise ends closer than a few units meet at their
// midpoint; farther ends are joined: a miter moves both to where their tangent lines meet, a
// round join turns the gap into one curve, a bevel leaves the straight gap. An open path
// expanded on both sides has its two sides run into each other, and a cap bridges each turn:
// a butt cap is the straight segment across, a round cap a half circle, a square cap moves both
// ends out by half the width.
//
// The result is built apart from the path and written over it in one step, so that a failure
// leaves the path as it was.
#include "outline/expand_stroke.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "fontdb/geometry/char_transform.h"
#include "fontdb/geometry/circle_geometry.h"
#include "fontdb/geometry/correct_direction.h"
#include "fontdb/geometry/cubic_analytics.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/geometry/path_edit.h"
#include "foundation/angles.h"
#include "foundation/geometry.h"
#include "foundation/matrix.h"
#include "foundation/preferences.h"
#include "outline/curve_crossing.h"

namespace vm {
namespace {

// Angles between the two directions at a junction, in degrees: 180 goes straight on.
constexpr Fixed kMiterLimitAngle = Fixed::FromInt(30);
constexpr Fixed kCloseEndsAngle = Fixed::FromInt(135);
constexpr Fixed kStraightAngle = Fixed::FromInt(180);
constexpr Fixed kFullTurnDegrees = Fixed::FromInt(360);
/// Ends farther apart than this many join gaps are always joined; from half of it on, only where
/// the path turns by more than 180 - kCloseEndsAngle degrees.
constexpr int32_t kAlwaysJoinGaps = 4;
constexpr int32_t kSharpJoinGaps = 2;

FixedPoint ToFixed(FontPoint p) { return {Fixed::FromInt(p.x), Fixed::FromInt(p.y)}; }
FontPoint RoundPoint(FixedPoint p) { return {FixedRound(p.x), FixedRound(p.y)}; }
FixedVector Minus(FixedPoint a, FixedPoint b) { return {a.x - b.x, a.y - b.y}; }
bool IsZero(FixedVector v) { return v.dx == Fixed() && v.dy == Fixed(); }
FixedVector Minus(FontPoint a, FontPoint b) { return Minus(ToFixed(a), ToFixed(b)); }
Fixed Length(FixedVector v) { return FixedHypot(v.dx, v.dy); }

// --- The output chain --------------------------------------------------------------------------

/// The points of the expanded path while they are built, and how they wrap.
struct Chain {
    std::vector<PathPoint> points;
    bool closed = false;

    int32_t size() const { return static_cast<int32_t>(points.size()); }
    PathPoint& operator[](int32_t i) { return points[static_cast<size_t>(i)]; }
    int32_t Prev(int32_t i) const { return i > 0 ? i - 1 : (closed ? size() - 1 : -1); }
    int32_t Next(int32_t i) const { return i + 1 < size() ? i + 1 : (closed ? 0 : -1); }
};

FixedCubic SegmentCubic(const PathPoint& a, const PathPoint& b) {
    return {ToFixed(a.pos), ToFixed(a.out), ToFixed(b.in), ToFixed(b.pos)};
}

/// Half the pen width at a point: of the stroke, or of the point's own pen.
Fixed HalfWidth(Fixed width, const PathPoint& point) {
    if (width != Fixed()) return Fixed::FromRaw(width.raw() / 2);
    return Fixed::FromRaw(Fixed::FromInt(point.work).raw() / 2);
}

enum class Side : uint8_t { One, Two };

/// Offsets segment a -> b of the source and appends its two points. Side 2 takes the segment as
/// it runs; side 1 runs it backwards (a comes after b on the path).
void OffsetSegmentPoints(const std::vector<PathPoint>& source, size_t a, size_t b, Fixed width,
                         Side side, Chain& out) {
    const PathPoint& pa = source[a];
    const PathPoint& pb = source[b];
    const FixedCubic cubic =
        side == Side::Two
            ? FixedCubic{ToFixed(pa.pos), ToFixed(pa.out), ToFixed(pb.in), ToFixed(pb.pos)}
            : FixedCubic{ToFixed(pa.pos), ToFixed(pa.in), ToFixed(pb.out), ToFixed(pb.pos)};
    const FixedCubic q = OffsetCubicSegment(HalfWidth(width, pa), HalfWidth(width, pb), cubic);
    PathPoint start{};
    start.type = PointType::Corner;
    start.flags = pa.flags;
    start.flags.clear(PointFlag::AutomaticControls);
    start.work = pa.work;
    PathPoint end = start;
    start.pos = start.in = RoundPoint(q[0]);
    start.out = RoundPoint(q[1]);
    end.pos = end.out = RoundPoint(q[3]);
    end.in = RoundPoint(q[2]);
    out.points.push_back(start);
    out.points.push_back(end);
}

/// The first non-zero of the candidate directions.
FixedVector FirstDirection(std::initializer_list<FixedVector> candidates) {
    for (const FixedVector& v : candidates)
        if (!IsZero(v)) return v;
    return {};
}

FontPoint MovedAlong(FontPoint p, FixedVector direction, Fixed length) {
    return RoundPoint(FixedOffsetAlongDirection(direction, length, ToFixed(p)));
}

void MovePoint(PathPoint& point, FontPoint to, bool withIn, bool withOut) {
    const int32_t dx = to.x - point.pos.x, dy = to.y - point.pos.y;
    const auto shift = [&](FontPoint& q) {
        q = {static_cast<int16_t>(q.x + dx), static_cast<int16_t>(q.y + dy)};
    };
    if (withIn) shift(point.in);
    if (withOut) shift(point.out);
    point.pos = to;
}

/// The difference of two directions folded into 0 .. 180 degrees.
Fixed TurnAngle(FixedVector d1, FixedVector d2) {
    Fixed u = FixedAtan2Deg(d2.dx, d2.dy) - FixedAtan2Deg(d1.dx, d1.dy);
    if (u < Fixed()) u = -u;
    if (u > kStraightAngle) u = kFullTurnDegrees - u;
    return u;
}

/// Cuts two pieces where they cross: the first keeps its part before the crossing, the second
/// its part after it. False when they do not cross inside the first piece.
bool CutAtCrossing(Chain& chain, int32_t e, int32_t c, int32_t b, int32_t i) {
    CurveSpan first = WholeSpan(SegmentCubic(chain[e], chain[c]));
    CurveSpan second = WholeSpan(SegmentCubic(chain[b], chain[i]));
    if (!BezierCurvesIntersect(first, second)) return false;
    if (!(first.tLow > Fixed() && first.tHigh < kFixedOne)) return false;
    FixedCubic before, after, unused;
    const auto middle = [](const CurveSpan& span) {
        return Fixed::FromRaw(
            static_cast<int32_t>((int64_t{span.tLow.raw()} + span.tHigh.raw()) / 2));
    };
    SplitCubicAt(middle(first), SegmentCubic(chain[e], chain[c]), before, unused);
    SplitCubicAt(middle(second), SegmentCubic(chain[b], chain[i]), unused, after);
    chain[e].out = RoundPoint(before[1]);
    chain[c].in = RoundPoint(before[2]);
    chain[c].pos = RoundPoint(before[3]);
    chain[c].out = RoundPoint(after[1]);
    chain[i].in = RoundPoint(after[2]);
    chain[b] = chain[c];
    return true;
}

/// Mends the junction between the piece that ends at the third point before i and the piece
/// that runs from the point before i to i.
void JoinStrokeSegments(Chain& chain, int32_t i, JoinType join, Fixed joinGap) {
    const int32_t b = chain.Prev(i);
    const int32_t c = b < 0 ? -1 : chain.Prev(b);
    const int32_t e = c < 0 ? -1 : chain.Prev(c);
    if (e < 0) return;
    if (CutAtCrossing(chain, e, c, b, i)) return;
    if (join == JoinType::Bevel) return;

    PathPoint& pc = chain[c];
    PathPoint& pb = chain[b];
    const FixedVector d1 = FirstDirection(
        {Minus(pc.pos, pc.in), Minus(pc.pos, chain[e].out), Minus(pc.pos, chain[e].pos)});
    const FixedVector d2 = FirstDirection(
        {Minus(pb.pos, pb.out), Minus(pb.pos, chain[i].in), Minus(pb.pos, chain[i].pos)});
    if (IsZero(d1) || IsZero(d2)) return;
    const Fixed u = TurnAngle(d1, d2);
    const Fixed v = Length(Minus(pb.pos, pc.pos));

    const bool farApart =
        v.raw() >= int64_t{kAlwaysJoinGaps} * joinGap.raw() ||
        (v.raw() >= int64_t{kSharpJoinGaps} * joinGap.raw() && u <= kCloseEndsAngle);
    if (!farApart) {
        const FontPoint middle{static_cast<int16_t>(pc.pos.x + ((pb.pos.x - pc.pos.x) >> 1)),
                               static_cast<int16_t>(pc.pos.y + ((pb.pos.y - pc.pos.y) >> 1))};
        MovePoint(pc, middle, true, false);
        MovePoint(pb, middle, false, true);
        return;
    }
    if (join == JoinType::Round) {
        const Fixed twoThirds = Fixed::FromRaw(LongMulDiv(v.raw(), 2, 3));
        const Fixed handle = FixedMul(twoThirds, FixedCosDeg(Fixed::FromRaw(u.raw() / 2)));
        pc.out = MovedAlong(pc.pos, d1, handle);
        pb.in = MovedAlong(pb.pos, d2, handle);
        return;
    }
    if (u <= kMiterLimitAngle) return;
    FixedPoint meet;
    if (!FixedLineIntersection(ToFixed(pc.pos), d1, ToFixed(pb.pos), d2, meet)) return;
    const FontPoint x = RoundPoint(meet);
    if (pc.out == pc.pos) MovePoint(pc, x, pc.in == pc.pos, true);
    if (pb.in == pb.pos) MovePoint(pb, x, true, pb.out == pb.pos);
}

/// Bridges the turn from the point before `a` (the end of one side) to `a` (the start of the
/// other side).
void AddStrokeCap(Chain& chain, int32_t a, CapType cap) {
    const int32_t last = chain.size() - 1;
    const int32_t endIndex = a == 0 ? last : a - 1;
    PathPoint& end = chain[endIndex];
    PathPoint& start = chain[a];
    const int32_t beforeEnd = endIndex > 0 ? endIndex - 1 : last;
    const int32_t afterStart = a < last ? a + 1 : 0;
    const FixedVector travel =
        FirstDirection({Minus(end.pos, end.in), Minus(end.pos, chain[beforeEnd].out),
                        Minus(end.pos, chain[beforeEnd].pos)});
    const FixedVector back =
        FirstDirection({Minus(start.pos, start.out), Minus(start.pos, chain[afterStart].in),
                        Minus(start.pos, chain[afterStart].pos)});
    if (IsZero(travel) || IsZero(back)) return;
    const int16_t d = HypotShort(static_cast<int16_t>(start.pos.x - end.pos.x),
                                 static_cast<int16_t>(start.pos.y - end.pos.y));
    if (cap == CapType::Round) {
        const Fixed handle = Fixed::FromRaw(LongMulDiv(Fixed::FromInt(d).raw(), 2, 3));
        end.out = MovedAlong(end.pos, travel, handle);
        start.in = MovedAlong(start.pos, back, handle);
    } else if (cap == CapType::Square) {
        const Fixed half = Fixed::FromRaw(Fixed::FromInt(d).raw() / 2);
        MovePoint(end, MovedAlong(end.pos, travel, half), false, true);
        MovePoint(start, MovedAlong(start.pos, back, half), true, false);
    }
}

/// Both sides (or one) of the source as pieces, in output order.
Chain OffsetSides(const std::vector<PathPoint>& source, bool closed, ExpandFlags flags,
                  Fixed width) {
    const size_t n = source.size();
    Chain chain;
    if (flags.has(ExpandFlag::Side2) || flags.has(ExpandFlag::Close)) {
        for (size_t a = 0; a + 1 < n; ++a)
            OffsetSegmentPoints(source, a, a + 1, width, Side::Two, chain);
        if (closed) OffsetSegmentPoints(source, n - 1, 0, width, Side::Two, chain);
    }
    if (flags.has(ExpandFlag::Side1) || flags.has(ExpandFlag::Close)) {
        if (closed) OffsetSegmentPoints(source, 0, n - 1, width, Side::One, chain);
        for (size_t a = n - 1; a > 0; --a)
            OffsetSegmentPoints(source, a, a - 1, width, Side::One, chain);
    }
    return chain;
}

/// Mends the junctions, last first, and puts caps at the turns of an open path's two sides.
void JoinPieces(Chain& chain, bool closedSource, int32_t n, CapType cap, JoinType join,
                Fixed joinGap) {
    int32_t i = chain.size() - 1;
    if (closedSource) {
        for (; i >= 1; i -= 2) JoinStrokeSegments(chain, i, join, joinGap);
        return;
    }
    for (; i > 2 * n; i -= 2) JoinStrokeSegments(chain, i, join, joinGap);
    if (cap != CapType::Butt && i >= 1 && i - 1 < chain.size()) AddStrokeCap(chain, i - 1, cap);
    for (i = 2 * n - 3; i > 2; i -= 2) JoinStrokeSegments(chain, i, join, joinGap);
    if (cap != CapType::Butt && chain.closed) AddStrokeCap(chain, 0, cap);
}

/// Writes the chain over the path's points in one resize, and sets its kind.
void StorePath(MemHandle path, const Chain& chain) {
    SetHandleSize(path,
                  kPathHeaderSize + static_cast<uint32_t>(chain.points.size()) * kPathPointSize);
    const Handle<PathHeader> header(path);
    header->pointCount = static_cast<uint16_t>(chain.points.size());
    if (chain.closed) header->kind = ElementKind::ClosedPath;
    std::ranges::copy(chain.points, PathPoints(path).begin());
    InvalidatePathDirection(path);
}

bool HasWidth(const FontRect& r) { return r.right > r.left; }
bool HasHeight(const FontRect& r) { return r.bottom > r.top; }

FontRect ElementBounds(MemHandle element) {
    FontRect r = kEmptyFontRect;
    GetElementBounds(element, r, BoundsFlag::EmptyFirst | BoundsFlag::Tight);
    return r;
}

}  // namespace

std::array<FixedPoint, 4> OffsetCubicSegment(Fixed hA, Fixed hB,
                                             const std::array<FixedPoint, 4>& p) {
    const FixedVector t0 =
        FirstDirection({Minus(p[1], p[0]), Minus(p[2], p[0]), Minus(p[3], p[0])});
    const FixedVector t3 =
        FirstDirection({Minus(p[3], p[2]), Minus(p[3], p[1]), Minus(p[3], p[0])});
    std::array<FixedPoint, 4> q;
    q[0] = FixedOffsetAlongDirection({t0.dy, -t0.dx}, hA, p[0]);
    q[3] = FixedOffsetAlongDirection({t3.dy, -t3.dx}, hB, p[3]);
    const Fixed g = Length(Minus(p[3], p[0]));
    const Fixed h = Length(Minus(q[3], q[0]));
    // A segment that returns to its start has no chord to compare: its handles keep their
    // lengths rather than being scaled by a ratio that does not exist.
    const auto scaled = [&](Fixed length) {
        return g == Fixed() ? length : Fixed::FromRaw(LongMulDiv(length.raw(), h.raw(), g.raw()));
    };
    const FixedVector arm1 = Minus(p[1], p[0]);
    const FixedVector arm2 = Minus(p[3], p[2]);
    q[1] = IsZero(arm1) ? q[0] : FixedOffsetAlongDirection(arm1, scaled(Length(arm1)), q[0]);
    q[2] = IsZero(arm2) ? q[3] : FixedOffsetAlongDirection(arm2, -scaled(Length(arm2)), q[3]);
    return q;
}

void ExpandStrokePath(MemHandle path, ExpandFlags flags, Fixed width, CapType cap, JoinType join,
                      Fixed joinGap) {
    const std::span<const PathPoint> points = PathPoints(path);
    const auto n = static_cast<int32_t>(points.size());
    if (n < 2) return;
    const std::vector<PathPoint> source(points.begin(), points.end());
    const bool closedSource = GetElementKind(path) == ElementKind::ClosedPath;

    Chain chain = OffsetSides(source, closedSource, flags, width);
    chain.closed = closedSource || flags.has(ExpandFlag::Close);
    JoinPieces(chain, closedSource, n, cap, join, joinGap);
    StorePath(path, chain);
    MergeCoincidentPoints(path);
}

AffineMatrix KeepSizeMatrix(ExpandFlags flags, const FontRect& target, const FontRect& current) {
    FontRect goal = target;
    if (!flags.has(ExpandFlag::KeepWidth)) {
        goal.left = current.left;
        goal.right = current.right;
    }
    if (!flags.has(ExpandFlag::KeepHeight)) {
        goal.top = current.top;
        goal.bottom = current.bottom;
    }
    AffineMatrix m;
    SetTranslateMatrix(m, 0, 0);
    if (!HasWidth(current) || !HasHeight(current)) return m;
    const auto ratio = [](int32_t to, int32_t from) {
        return Fixed::FromRaw(static_cast<int32_t>(int64_t{to} * kFixedOneRaw / from));
    };
    SetTranslateMatrix(m, static_cast<int16_t>(-current.left), static_cast<int16_t>(-current.top));
    AffineMatrix scale;
    SetScaleMatrix(scale, ratio(goal.right - goal.left, current.right - current.left),
                   ratio(goal.bottom - goal.top, current.bottom - current.top));
    ConcatMatrix(m, scale);
    AffineMatrix move;
    SetTranslateMatrix(move, goal.left, goal.top);
    ConcatMatrix(scale, move);
    return move;
}

void ApplyMatrixToPath(MemHandle element, const AffineMatrix& m) {
    if (!IsPathElement(element)) return;
    for (PathPoint& point : PathPoints(element)) {
        point.pos = ToFontPoint(TransformPointRounded(m, ToIntPoint(point.pos)));
        point.in = ToFontPoint(TransformPointRounded(m, ToIntPoint(point.in)));
        point.out = ToFontPoint(TransformPointRounded(m, ToIntPoint(point.out)));
    }
}

void ExpandStrokeChar(CharHandle ch, ExpandFlags flags, Fixed width, CapType cap, JoinType join,
                      Fixed joinGap) {
    const bool keepSize = flags.has(ExpandFlag::KeepWidth) || flags.has(ExpandFlag::KeepHeight);
    const bool all = flags.has(ExpandFlag::AllPaths);
    FontRect target = kEmptyFontRect;
    if (all && keepSize) GetCharBounds(ch, target, BoundsFlag::EmptyFirst);

    // Copies of closed paths are appended while the walk goes on; they are done already.
    const uint16_t count = ch->elementCount;
    for (uint16_t index = 0; index < count; ++index) {
        const MemHandle element = CharElement(ch, index);
        if (!all && !GetElementFlags(element).has(ElementFlag::Selected)) continue;
        const ElementKind kind = GetElementKind(element);
        if (!IsPathKind(kind)) continue;
        if (!all && keepSize) target = ElementBounds(element);
        if (kind == ElementKind::OpenPath) {
            ExpandStrokePath(element, flags, width, cap, join, joinGap);
        } else {
            const bool both = flags.has(ExpandFlag::Side1) && flags.has(ExpandFlag::Side2);
            const MemHandle side1 =
                both ? AddElementCopy(ch, ElementKind::ClosedPath, element) : element;
            if (flags.has(ExpandFlag::Side2))
                ExpandStrokePath(element, ExpandFlag::AllPaths | ExpandFlag::Side2, width, cap,
                                 join, joinGap);
            if (flags.has(ExpandFlag::Side1))
                ExpandStrokePath(side1, ExpandFlag::AllPaths | ExpandFlag::Side1, width, cap, join,
                                 joinGap);
        }
        if (!all && keepSize)
            ApplyMatrixToPath(element, KeepSizeMatrix(flags, target, ElementBounds(element)));
    }

    if (all && keepSize) {
        MarkCharChanged(ch);
        FontRect current = kEmptyFontRect;
        GetCharBounds(ch, current, BoundsFlag::EmptyFirst);
        TransformCharElements(ch, KeepSizeMatrix(flags, target, current), {});
    }
    if (flags.has(ExpandFlag::Close)) {
        ch->flags.clear(CharFlag::Stroked);
        ch->flags.clear(CharFlag::FillRuleMask);
        ch->fillGray = ch->strokeGray;
    }
    MarkCharChanged(ch);
    AutoSetPointTypes(ch);
    if (ch->font) CorrectPathDirections(ch->font, ch);
}

void ApplyExpandStroke(CharHandle ch, Fixed width, bool allPaths) {
    ExpandFlags flags = kExpandBothSidesClosed;
    if (allPaths) flags.set(ExpandFlag::AllPaths);
    ExpandStrokeChar(ch, flags, width, static_cast<CapType>(Prefs().capType),
                     static_cast<JoinType>(Prefs().joinType), kStrokeJoinGap);
}

}  // namespace vm
