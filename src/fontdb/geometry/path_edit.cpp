// Path editing operations.
#include "fontdb/geometry/path_edit.h"

#include <algorithm>
#include <limits>

#include "fontdb/geometry/circle_geometry.h"
#include "fontdb/geometry/cubic_analytics.h"
#include "fontdb/geometry/element_iterator.h"
#include "foundation/failure.h"

namespace vm {
namespace {

/// Automatic arms are this fraction of the chord: long ones 2/3, short ones 0.39.
constexpr int16_t kLongArmNum = 2, kLongArmDen = 3;
constexpr int16_t kShortArmNum = 390, kShortArmDen = 1000;
/// A straight neighbour shorter than this does not make a point a tangent point.
constexpr int16_t kMinTangentLeg = 5;
constexpr IntVector kNoTangent{1, 1};

int16_t Saturate16(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

IntVector Minus(FontPoint a, FontPoint b) {
    return {Saturate16(int32_t{a.x} - b.x), Saturate16(int32_t{a.y} - b.y)};
}
IntVector Minus(IntPoint a, IntPoint b) { return Minus(ToFontPoint(a), ToFontPoint(b)); }
FontPoint Plus(FontPoint a, IntVector v) {
    return {Saturate16(int32_t{a.x} + v.dx), Saturate16(int32_t{a.y} + v.dy)};
}
IntVector Negated(IntVector v) { return {Saturate16(-int32_t{v.dx}), Saturate16(-int32_t{v.dy})}; }
int16_t Length(IntVector v) { return HypotShort(v.dx, v.dy); }
/// Whether Length(v) >= kMinTangentLeg, told from the squares alone: the root that Length takes
/// is kMinTangentLeg or more exactly from the square of kMinTangentLeg up.
bool ReachesTangentLeg(IntVector v) {
    return int64_t{Square16(v.dx)} + Square16(v.dy) >= Square16(kMinTangentLeg);
}

PathPoint& PointAt(MemHandle path, int16_t i) { return PathPoints(path)[static_cast<size_t>(i)]; }

bool IsTwoPointCircle(MemHandle path) {
    return GetElementKind(path) == ElementKind::ClosedPath && PathPointCount(path) == 2;
}

bool InRetracted(const PathPoint& p) { return p.in == p.pos; }
bool OutRetracted(const PathPoint& p) { return p.out == p.pos; }

int16_t AutoArmLength(int16_t chord, bool longArm) {
    return longArm ? MulDivRound16(chord, kLongArmNum, kLongArmDen)
                   : MulDivRound16(chord, kShortArmNum, kShortArmDen);
}

/// The quarter-turned chord along which both arms of a two-point circle lie.
IntVector CircleArmDirection(IntPoint p, IntPoint q) {
    return {Saturate16(int32_t{p.y} - q.y), Saturate16(int32_t{q.x} - p.x)};
}

IntVector AutoOutDirection(const PathPoint& pp, const PathPoint& qp, IntPoint c, IntPoint d,
                           bool circle) {
    const IntPoint p = ToIntPoint(pp.pos), q = ToIntPoint(qp.pos);
    switch (pp.type) {
        case PointType::Corner:
            return qp.type == PointType::Curve ? TangentOnCircle(d, p, q) : IntVector{};
        case PointType::Tangent:
            if ((qp.type == PointType::Corner || qp.type == PointType::Tangent) &&
                InRetracted(qp)) {
                return {};
            }
            return Minus(p, c);
        case PointType::Curve:
            return circle ? CircleArmDirection(p, q) : TangentOnCircle(c, p, q);
        default:
            return Minus(q, p);
    }
}

IntVector AutoInDirection(const PathPoint& pp, const PathPoint& qp, IntPoint c, IntPoint d,
                          bool circle) {
    const IntPoint p = ToIntPoint(pp.pos), q = ToIntPoint(qp.pos);
    switch (qp.type) {
        case PointType::Corner:
            return pp.type == PointType::Curve ? TangentOnCircle(c, q, p) : IntVector{};
        case PointType::Tangent:
            if ((pp.type == PointType::Corner || pp.type == PointType::Tangent) &&
                OutRetracted(pp)) {
                return {};
            }
            return Minus(q, d);
        case PointType::Curve:
            return circle ? CircleArmDirection(p, q) : TangentOnCircle(d, q, p);
        default:
            // Not a type that editing makes: the arm points back along the chord.
            return Minus(p, q);
    }
}

/// Places an arm of `length` along `direction`, correcting once when rounding made it longer
/// or shorter than asked.
IntPoint PlaceArmKeepingLength(IntVector direction, int16_t length, IntPoint p) {
    const int16_t magnitude = length < 0 ? Saturate16(-int32_t{length}) : length;
    const IntPoint placed = OffsetAlongDirection(direction, length, p);
    const int16_t reached = Length(Minus(placed, p));
    if (reached == magnitude || magnitude == 0) return placed;
    const int16_t sign = length < 0 ? -1 : 1;
    const int16_t corrected =
        reached > magnitude ? Saturate16(length - sign) : Saturate16(length + sign);
    return OffsetAlongDirection(direction, corrected, p);
}

/// A tangent point without automatic arms keeps its arm lengths and turns them into line with
/// its neighbours. At an end of an open path the missing side's arm stays as it is.
void AlignTangentArms(MemHandle path, int16_t i) {
    const int16_t prev = PrevPointIndex(path, i);
    const int16_t next = NextPointIndex(path, i);
    const PathPoint point = PointAt(path, i);
    const IntPoint p = ToIntPoint(point.pos);
    PathPoint updated = point;
    if (prev >= 0) {
        const IntVector along = Minus(point.pos, PointAt(path, prev).pos);
        updated.out = ToFontPoint(PlaceArmKeepingLength(along, GetOutBCPLength(point), p));
    }
    if (next >= 0) {
        const IntVector along = Minus(PointAt(path, next).pos, point.pos);
        const int16_t inLength = GetInBCPLength(point);
        updated.in = ToFontPoint(PlaceArmKeepingLength(along, Saturate16(-int32_t{inLength}), p));
    }
    PointAt(path, i) = updated;
}

void UpdateAutomaticPoint(MemHandle path, int16_t i) {
    const bool circle = IsTwoPointCircle(path);
    const PointType savedType = PointAt(path, i).type;
    if (circle) PointAt(path, i).type = PointType::Curve;
    const int16_t next = NextPointIndex(path, i);
    const int16_t prev = PrevPointIndex(path, i);
    const IntPoint out =
        ComputeAutoSegmentBCPs(path, i, next, prev, NextPointIndex(path, next)).first;
    PointAt(path, i).out = ToFontPoint(out);
    if (circle) {
        PathPoint& p = PointAt(path, i);
        p.in = ToFontPoint(ReflectPoint(out, ToIntPoint(p.pos)));
        p.type = savedType;
        return;
    }
    const int16_t prevNext = NextPointIndex(path, prev);
    const IntPoint in = ComputeAutoSegmentBCPs(path, prev, prevNext, PrevPointIndex(path, prev),
                                               NextPointIndex(path, prevNext))
                            .second;
    PointAt(path, i).in = ToFontPoint(in);
}

/// Reverses points [first, last) in place, swapping every point's arms.
void ReverseRange(std::span<PathPoint> points, size_t first) {
    std::reverse(points.begin() + static_cast<std::ptrdiff_t>(first), points.end());
    for (PathPoint& p : points) std::swap(p.in, p.out);
}

/// Whether p, whose arm toward `neighbour` is retracted and whose far arm is out, is a tangent
/// point: the segment to the neighbour is straight and the far arm runs on along it.
bool IsTangentCandidate(const PathPoint& p, const PathPoint& neighbour, FontPoint farArm,
                        bool straight) {
    return straight &&
           IsPointNearLine(ToIntPoint(neighbour.pos), ToIntPoint(farArm), ToIntPoint(p.pos)) &&
           ReachesTangentLeg(Minus(p.pos, neighbour.pos));
}

/// Gives point i of a path's points its type from its arms and neighbours. The points are
/// those of one path (closed or open), reached once by the caller.
///
/// Which arms are out decides the one test that can apply: both, a curve point when they lie on
/// a line through it; only the outgoing one, a tangent point after a straight segment from the
/// previous point; only the incoming one, a tangent point before a straight segment to the next
/// one. A point with both arms retracted keeps its type. The first point of an open path is
/// never made a tangent point, not even before a straight segment.
void ClassifyPathPoint(std::span<PathPoint> points, bool closed, int16_t i) {
    const auto count = static_cast<int16_t>(points.size());
    const auto at = [&](int16_t k) -> PathPoint& { return points[static_cast<size_t>(k)]; };
    const PathPoint p = at(i);
    const bool inRetracted = InRetracted(p);
    const bool outRetracted = OutRetracted(p);
    if (!inRetracted && !outRetracted) {
        if (IsPointNearLine(ToIntPoint(p.in), ToIntPoint(p.out), ToIntPoint(p.pos)))
            at(i).type = PointType::Curve;
        return;
    }
    if (inRetracted && outRetracted) return;
    // The neighbours as PrevPointIndex and NextPointIndex find them.
    const int16_t prev = i - 1 >= 0 ? static_cast<int16_t>(i - 1)
                                    : (closed ? static_cast<int16_t>(count - 1) : int16_t{-1});
    if (prev < 0) return;
    if (inRetracted) {
        const PathPoint& r = at(prev);
        if (IsTangentCandidate(p, r, p.out, OutRetracted(r))) at(i).type = PointType::Tangent;
        return;
    }
    const int16_t next =
        i + 1 < count ? static_cast<int16_t>(i + 1) : (closed ? int16_t{0} : int16_t{-1});
    if (next < 0) return;
    const PathPoint& n = at(next);
    if (IsTangentCandidate(p, n, p.in, InRetracted(n))) at(i).type = PointType::Tangent;
}

void RequirePathIndex(MemHandle path, int16_t i) {
    if (!IsPathElement(path)) Failure(Message::BadItemType);
    if (i < 0 || i >= PathPointCount(path)) Failure(Message::BadPointIndex);
}

/// p + factor × arm, per coordinate.
FontPoint ScaleArm(FontPoint p, FontPoint control, Fixed factor) {
    const IntVector arm = Minus(control, p);
    return Plus(p, {FixedMulInt(factor, arm.dx), FixedMulInt(factor, arm.dy)});
}

Fixed FixedDistance(FontPoint a, FontPoint b) {
    return FixedHypot(Fixed::FromInt(a.x) - Fixed::FromInt(b.x),
                      Fixed::FromInt(a.y) - Fixed::FromInt(b.y));
}

}  // namespace

int16_t GetInBCPLength(const PathPoint& point) { return Length(Minus(point.in, point.pos)); }
int16_t GetOutBCPLength(const PathPoint& point) { return Length(Minus(point.out, point.pos)); }

IntVector GetPointTangent(MemHandle path, int16_t i, ArmSide side) {
    const PathPoint p = PointAt(path, i);
    switch (p.type) {
        case PointType::Corner:
            return side == ArmSide::In ? Minus(p.pos, p.in) : Minus(p.out, p.pos);
        case PointType::Tangent: {
            const int16_t neighbour =
                side == ArmSide::In ? NextPointIndex(path, i) : PrevPointIndex(path, i);
            if (neighbour < 0) return kNoTangent;
            const FontPoint n = PointAt(path, neighbour).pos;
            return side == ArmSide::In ? Minus(n, p.pos) : Minus(p.pos, n);
        }
        case PointType::Curve:
            return Minus(p.out, p.in);
        default:
            return kNoTangent;
    }
}

void SetBCPsAlong(PathPoint& point, IntVector direction, ArmSide side, int16_t inLength,
                  int16_t outLength) {
    const int16_t f = Length(direction);
    if (f == 0) return;
    const auto scaled = [&](int16_t length) {
        return IntVector{MulDivRound16(direction.dx, length, f),
                         MulDivRound16(direction.dy, length, f)};
    };
    const bool both = point.type == PointType::Curve;
    if (!both && point.type != PointType::Corner && point.type != PointType::Tangent) return;
    if (both || side == ArmSide::In) point.in = Plus(point.pos, Negated(scaled(inLength)));
    if (both || side != ArmSide::In) point.out = Plus(point.pos, scaled(outLength));
}

void SetInBCPLength(MemHandle path, int16_t i, int16_t length) {
    const PathPoint p = PointAt(path, i);
    const int16_t current = GetInBCPLength(p);
    FontPoint in;
    if (current != 0) {
        const IntVector arm = Minus(p.in, p.pos);
        in = Plus(p.pos,
                  {MulDivRound16(arm.dx, length, current), MulDivRound16(arm.dy, length, current)});
    } else {
        in = ToFontPoint(OffsetAlongDirection(GetPointTangent(path, i, ArmSide::In),
                                              Saturate16(-int32_t{length}), ToIntPoint(p.pos)));
    }
    PointAt(path, i).in = in;
}

void SetOutBCPLength(MemHandle path, int16_t i, int16_t length) {
    const PathPoint p = PointAt(path, i);
    const int16_t current = GetOutBCPLength(p);
    FontPoint out;
    if (current != 0) {
        const IntVector arm = Minus(p.out, p.pos);
        out = Plus(p.pos, {MulDivRound16(arm.dx, length, current),
                           MulDivRound16(arm.dy, length, current)});
    } else {
        out = ToFontPoint(OffsetAlongDirection(GetPointTangent(path, i, ArmSide::Out), length,
                                               ToIntPoint(p.pos)));
    }
    PointAt(path, i).out = out;
}

std::pair<IntPoint, IntPoint> ComputeAutoSegmentBCPs(MemHandle path, int16_t a, int16_t b,
                                                     int16_t c, int16_t d) {
    const PathPoint pp = PointAt(path, a < 0 ? 0 : a);
    const IntPoint p = ToIntPoint(pp.pos);
    if (b < 0 || PathPointCount(path) == 1) return {p, p};
    const PathPoint qp = PointAt(path, b);
    const IntPoint q = ToIntPoint(qp.pos);
    const IntPoint cp = c < 0 ? ReflectPoint(q, p) : ToIntPoint(PointAt(path, c).pos);
    const IntPoint dp = d < 0 ? ReflectPoint(p, q) : ToIntPoint(PointAt(path, d).pos);
    const bool circle = IsTwoPointCircle(path);

    const int16_t chord = Length(Minus(q, p));
    const int16_t outLength = pp.flags.has(PointFlag::AutomaticControls)
                                  ? AutoArmLength(chord, pp.flags.has(PointFlag::LongOutArm))
                                  : GetOutBCPLength(pp);
    const int16_t inLength = qp.flags.has(PointFlag::AutomaticControls)
                                 ? AutoArmLength(chord, qp.flags.has(PointFlag::LongInArm))
                                 : GetInBCPLength(qp);
    const IntVector outDir = AutoOutDirection(pp, qp, cp, dp, circle);
    const IntVector inDir = AutoInDirection(pp, qp, cp, dp, circle);
    return {OffsetAlongDirection(outDir, outLength, p), OffsetAlongDirection(inDir, inLength, q)};
}

void UpdatePointBCPs(MemHandle path, int16_t i) {
    if (i < 0) return;
    const PathPoint p = PointAt(path, i);
    if (p.flags.has(PointFlag::AutomaticControls)) {
        UpdateAutomaticPoint(path, i);
    } else if (p.type == PointType::Tangent) {
        AlignTangentArms(path, i);
    }
}

void AutoSetPointTypes(CharHandle ch) {
    // Nothing is allocated while the types are set, so the elements and each path's points are
    // reached once.
    for (const MemHandle element : CharElements(ch)) {
        const ElementKind kind = GetElementKind(element);
        if (!IsPathKind(kind)) continue;
        const std::span<PathPoint> points = PathPoints(element);
        for (size_t i = 0; i < points.size(); ++i)
            ClassifyPathPoint(points, kind == ElementKind::ClosedPath, static_cast<int16_t>(i));
    }
}

void MergeCoincidentPoints(MemHandle path) {
    for (int16_t i = 0; i < static_cast<int16_t>(PathPointCount(path));) {
        const int16_t j = NextPointIndex(path, i);
        // A closed path of one point is its own neighbour: there is nothing left to merge.
        if (j < 0 || j == i) return;
        if (PointAt(path, i).pos == PointAt(path, j).pos) {
            PointAt(path, i).out = PointAt(path, j).out;
            DeletePoint(path, j);
        } else {
            ++i;
        }
    }
}

void InsertPointOnSegment(MemHandle path, int16_t i, PointType type, int16_t x, int16_t y) {
    RequirePathIndex(path, i);
    const int16_t next = NextPointIndex(path, i);
    const int16_t j = next < 0 ? i : next;
    const int16_t prev = PrevPointIndex(path, i);
    const int16_t p = prev < 0 ? i : prev;

    SegmentPoints seg;
    GetSegmentPoints(path, i, j, seg);
    SegmentPoints first, second;
    SplitSegmentToInts(NearestTOnSegment(seg, x, y), seg, first, second);

    PathPoint inserted{};
    inserted.type = type;
    inserted.pos = ToFontPoint(first[kSegEnd]);
    inserted.in = ToFontPoint(first[kSegEndIn]);
    inserted.out = ToFontPoint(second[kSegStartOut]);
    // The point goes in first, so that a failure leaves the path as it was.
    InsertPoint(path, i + 1, &inserted);
    const auto shifted = [i](int16_t k) { return static_cast<int16_t>(k > i ? k + 1 : k); };
    PointAt(path, i).out = ToFontPoint(first[kSegStartOut]);
    PointAt(path, shifted(j)).in = ToFontPoint(second[kSegEndIn]);
    // Automatic arms would be recomputed at the next move and lose the split's shape: the
    // points around the new one keep the arms just set. This holds across the wrap of a closed
    // path as well as inside it.
    for (int16_t k : {p, i, j}) PointAt(path, shifted(k)).flags.clear(PointFlag::AutomaticControls);
}

void RemovePointKeepShape(MemHandle path, int16_t i) {
    RequirePathIndex(path, i);
    const int16_t prev = PrevPointIndex(path, i);
    const int16_t next = NextPointIndex(path, i);
    if (PathPointCount(path) > 2 && prev >= 0 && next >= 0) {
        // Undoes a split: the removed point's arms tell at which parameter it divided the
        // curve, and the neighbours' arms grow by the inverse of that parameter.
        const PathPoint q = PointAt(path, i);
        const Fixed h = FixedDistance(q.pos, q.in);
        const Fixed m = FixedDistance(q.out, q.in);
        const Fixed t = h == Fixed() ? Fixed() : FixedDivide(m, h);
        const Fixed u = m == h ? Fixed() : FixedDivide(m, m - h);
        PathPoint& before = PointAt(path, prev);
        before.out = ScaleArm(before.pos, before.out, t);
        PathPoint& after = PointAt(path, next);
        after.in = ScaleArm(after.pos, after.in, u);
    }
    DeletePoint(path, i);
}

void ReversePath(MemHandle path) {
    // Nothing here allocates, so the head and the points are reached once.
    const std::span<PathPoint> points = PathPoints(path);
    if (points.empty()) return;
    ElementHead& head = *Handle<ElementHead>(path);
    ReverseRange(points, head.kind == ElementKind::ClosedPath ? 1 : 0);
    // A direction that is not known stays unknown.
    if (head.flags.has(ElementFlag::DirectionKnown))
        head.flags.toggle(ElementFlag::DirectionClockwise);
}

void ReverseAllPaths(CharHandle ch) {
    for (const MemHandle element : CharElements(ch)) {
        if (IsPathElement(element)) ReversePath(element);
    }
}

void ReverseElementOrder(CharHandle ch) {
    const std::span<MemHandle> elements = CharElements(ch);
    std::reverse(elements.begin(), elements.end());
}

void RotatePathStart(MemHandle path, int16_t k) {
    const uint16_t count = PathPointCount(path);
    if (k <= 0 || k >= count) return;
    if (GetElementKind(path) == ElementKind::ClosedPath) {
        const std::span<PathPoint> points = PathPoints(path);
        std::rotate(points.begin(), points.begin() + k, points.end());
    } else if (k == count - 1) {
        ReversePath(path);
    }
}

}  // namespace vm
