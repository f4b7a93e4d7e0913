// Contour clean-up for the TrueType outline analysis.
#include "outline/contour_cleanup.h"

#include <cstdlib>

#include "fontdb/element.h"
#include "fontdb/geometry/circle_geometry.h"
#include "fontdb/geometry/cubic_analytics.h"
#include "fontdb/geometry/db_records.h"
#include "outline/quadratic.h"
#include "render/curve_eval.h"
#include "render/ratio.h"

namespace vm {
namespace {

/// A control within this Manhattan distance of its point is retracted; points this close merge.
constexpr int16_t kTinyDistance = 3;
/// Handles within a slope of 1/12 of an axis snap onto it.
constexpr int16_t kHandleSnapSlope = 12;
/// Controls whose squared distance from the chord is below this make the segment straight.
constexpr int32_t kStraightSquaredDistance = 2;
/// Extreme points' handles within a slope of 1/8 of an axis are straightened.
constexpr int16_t kExtremumSlope = 8;
/// An extreme this close (Manhattan) to an end of its segment needs no point of its own.
constexpr int16_t kExtremumEndDistance = 10;
/// A cubic's derivative has at most two zeros per axis.
constexpr int kMaxExtremaPerSegment = 4;

bool IsRetracted(const FontPoint& control, const FontPoint& point) { return control == point; }

/// Snaps a handle onto the vertical or horizontal through its point, or retracts it when tiny.
/// `d` runs along the path's direction through the point.
FontPoint SnapHandle(FontPoint control, FontPoint point, int16_t dx, int16_t dy) {
    // Comes first, because the direction of so short a handle means little: a control at (102,
    // 101) of a point at (100, 100) is 2 + 1 = 3 away and is retracted. A longer handle along (2,
    // 30) counts as vertical and takes the point's x.
    if (ManhattanDistance(ToIntPoint(control), ToIntPoint(point)) <= kTinyDistance) return point;
    if (IsNearVertical(dx, dy, kHandleSnapSlope)) control.x = point.x;
    if (IsNearHorizontal(dx, dy, kHandleSnapSlope)) control.y = point.y;
    return control;
}

void SnapSegmentHandles(MemHandle path, int16_t i, int16_t j) {
    PathPoint a = PathPoints(path)[i];
    PathPoint b = PathPoints(path)[j];
    // Judged on the controls as they were, before snapping moves them. Both must lie close to the
    // chord; the handles are then dropped and the segment becomes a line.
    const bool nearlyStraight =
        SquaredDistanceToLine(ToIntPoint(a.pos), ToIntPoint(b.pos), ToIntPoint(a.out)) <
            kStraightSquaredDistance &&
        SquaredDistanceToLine(ToIntPoint(a.pos), ToIntPoint(b.pos), ToIntPoint(b.in)) <
            kStraightSquaredDistance;
    a.out = SnapHandle(a.out, a.pos, static_cast<int16_t>(a.out.x - a.pos.x),
                       static_cast<int16_t>(a.out.y - a.pos.y));
    b.in = SnapHandle(b.in, b.pos, static_cast<int16_t>(b.pos.x - b.in.x),
                      static_cast<int16_t>(b.pos.y - b.in.y));
    if (nearlyStraight) {
        a.out = a.pos;
        b.in = b.pos;
    }
    // Only the one control of each point is written back. On a closed path of a single point i and
    // j are the same, and writing whole points would undo one of the two changes.
    PathPoints(path)[i].out = a.out;
    PathPoints(path)[j].in = b.in;
}

void MergeCoincidentPoints(MemHandle path) {
    for (int16_t i = 0; i < PathPointCount(path); ++i) {
        const int16_t j = NextPointIndex(path, i);
        if (j < 0 || j == i) break;
        const PathPoint next = PathPoints(path)[j];
        PathPoint& here = PathPoints(path)[i];
        if (ManhattanDistance(ToIntPoint(here.pos), ToIntPoint(next.pos)) > kTinyDistance) continue;
        // The merged point keeps its own position and in control and takes the out control of the
        // point that goes, unless that one is retracted.
        if (!IsRetracted(next.out, next.pos)) here.out = next.out;
        DeletePoint(path, j);
    }
}

/// A closed path of two points gets symmetric handles, so that it stays a round shape.
void MirrorTwoPointHandles(MemHandle path) {
    if (GetElementKind(path) != ElementKind::ClosedPath || PathPointCount(path) != 2) return;
    const std::span<PathPoint> p = PathPoints(path);
    // Each new control mirrors the point's other one: with the point at (50, 0) and its in control
    // at (50, -20), the out control becomes (50, 20).
    p[0].out = ToFontPoint(ReflectPoint(ToIntPoint(p[0].in), ToIntPoint(p[0].pos)));
    p[1].in = ToFontPoint(ReflectPoint(ToIntPoint(p[1].out), ToIntPoint(p[1].pos)));
}

/// Non-negative counts as positive.
bool SameSide(int32_t a, int32_t b) { return (a < 0) == (b < 0); }

void StraightenAtXExtreme(PathPoint& p, const PathPoint& next) {
    // The mean sideways lean of the two handles, which the point is moved by along y before the
    // handles are set upright. With the point at (100, 50), controls at x 102 and 96 and the next
    // point at x 60, g is (4 + 2) / 2 = 3 and y becomes 53.
    const int16_t g =
        static_cast<int16_t>((std::abs(p.out.x - p.pos.x) + std::abs(p.in.x - p.pos.x)) / 2);
    p.pos.y = static_cast<int16_t>(SameSide(next.pos.x - p.pos.x, p.out.x - p.pos.x) ? p.pos.y + g
                                                                                     : p.pos.y - g);
    p.in.x = p.pos.x;
    p.out.x = p.pos.x;
}

void StraightenAtYExtreme(PathPoint& p, const PathPoint& next) {
    const int16_t g =
        static_cast<int16_t>((std::abs(p.out.y - p.pos.y) + std::abs(p.in.y - p.pos.y)) / 2);
    p.pos.x = static_cast<int16_t>(SameSide(next.pos.y - p.pos.y, p.out.y - p.pos.y) ? p.pos.x - g
                                                                                     : p.pos.x + g);
    p.in.y = p.pos.y;
    p.out.y = p.pos.y;
}

/// t = r / n as Fixed and the curve point there; n is brought into 16 bits first.
std::optional<CurveExtremum> ExtremumCandidate(const CubicCoefs& cubic, const SegmentPoints& s,
                                               int64_t r, int64_t n) {
    // The parameter is taken before r and n are halved, so it keeps full precision; only the
    // point's position uses the reduced pair. 20000 / 80000 is halved to 5000 / 20000, which is
    // still a quarter.
    const int64_t t = r * kFixedOneRaw / n;
    while (n > INT16_MAX) {
        r /= 2;
        n /= 2;
    }
    const IntPoint g = EvalCubic(cubic, static_cast<int16_t>(r), static_cast<int16_t>(n));
    // This also lets the repeated search end: after a split the rest of the curve starts at an
    // extreme, which would otherwise be found again.
    if (ManhattanDistance(g, s[kSegStart]) <= kExtremumEndDistance ||
        ManhattanDistance(g, s[kSegEnd]) <= kExtremumEndDistance) {
        return std::nullopt;
    }
    return CurveExtremum{Fixed::FromRaw(static_cast<int32_t>(t)), g};
}

/// Where the derivative, sampled from `before` to `after` over step i, crosses zero.
std::optional<CurveExtremum> CrossingAt(const CubicCoefs& cubic, const SegmentPoints& s,
                                        int32_t before, int32_t after, int i) {
    if (SameSide(before, after)) return std::nullopt;
    // Interpolates linearly within the step. For 30 falling to -10 over step 3, f is 40 and r is
    // 30 + 40 * 2 = 110, which puts the zero 2.75 steps along. The signs differ here, so f is not
    // zero and the division by n is sound.
    const int64_t f = std::abs(int64_t{before} - after);
    const int64_t r = std::abs(int64_t{before}) + f * (i - 1);
    return ExtremumCandidate(cubic, s, r, kCubicSampleSteps * f);
}

}  // namespace

void CleanUpContourBcps(MemHandle path) {
    for (int16_t i = 0; i < PathPointCount(path); ++i) {
        const int16_t j = NextPointIndex(path, i);
        if (j < 0) break;
        SnapSegmentHandles(path, i, j);
    }
    // Merging follows the snapping and can bring a closed path down to two points, so the
    // mirroring has to come last.
    MergeCoincidentPoints(path);
    MirrorTwoPointHandles(path);
}

void StraightenExtremumHandles(MemHandle path) {
    if (!IsPathElement(path)) return;
    const uint16_t count = PathPointCount(path);
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t n = i + 1 < count ? i + 1 : 0;
        const std::span<PathPoint> points = PathPoints(path);
        PathPoint& p = points[i];
        const uint8_t marks = p.flags.bits();
        const bool xExtreme = (marks & kXExtremeMark) != 0;
        const bool yExtreme = (marks & kYExtremeMark) != 0;
        // A point marked as extreme in neither axis or in both is left alone, since no single
        // direction suits its handles.
        if (xExtreme == yExtreme) continue;
        const IntPoint in = ToIntPoint(p.in), pos = ToIntPoint(p.pos), out = ToIntPoint(p.out);
        if (!IsPointNearLine(in, pos, out)) continue;
        const auto dx = static_cast<int16_t>(out.x - in.x), dy = static_cast<int16_t>(out.y - in.y);
        if (xExtreme && IsNearVertical(dx, dy, kExtremumSlope)) StraightenAtXExtreme(p, points[n]);
        if (yExtreme && IsNearHorizontal(dx, dy, kExtremumSlope)) {
            StraightenAtYExtreme(p, points[n]);
        }
    }
}

std::optional<CurveExtremum> FindCurveExtremum(const SegmentPoints& s) {
    const CubicCoefs cubic = SetupCubic(s[kSegStart], s[kSegEnd], s[kSegStartOut], s[kSegEndIn]);
    const QuadraticCoefs derivative{.ax = 3 * cubic.ax,
                                    .bx = 2 * cubic.bx,
                                    .cx = cubic.cx,
                                    .ay = 3 * cubic.ay,
                                    .by = 2 * cubic.by,
                                    .cy = cubic.cy};
    // At t = 0 the derivative is just its constant term. Each later sample is compared with the
    // one before it, and the first step with a change of sign gives the result, x being tried
    // before y.
    int32_t a = cubic.cx, b = cubic.cy;
    for (int16_t i = 1; i <= kCubicSampleSteps; ++i) {
        const IntPoint e = EvalQuadratic(derivative, i, kCubicSampleSteps);
        if (auto found = CrossingAt(cubic, s, a, e.x, i)) return found;
        if (auto found = CrossingAt(cubic, s, b, e.y, i)) return found;
        a = e.x;
        b = e.y;
    }
    return std::nullopt;
}

IntPoint SplitCurveAtExtremum(MemHandle path, int16_t& i, int16_t& j, SegmentPoints& segment,
                              Fixed t) {
    SegmentPoints first, second;
    SplitSegmentToInts(t, segment, first, second);
    const IntPoint x = first[kSegEnd];
    const IntPoint c = first[kSegEndIn];
    // The handle's longer axis tells which way the tangent runs. With the point at (200, 100) and
    // the control at (199, 80) it is vertical, and both controls get x = 200, so that rounding
    // leaves no tilt at the extreme.
    if (std::abs(x.x - c.x) < std::abs(x.y - c.y)) {
        first[kSegEndIn].x = x.x;
        second[kSegStartOut].x = x.x;
    } else {
        first[kSegEndIn].y = x.y;
        second[kSegStartOut].y = x.y;
    }
    // Both outer controls are written before the insertion, which can shift the point at j.
    PathPoints(path)[i].out = ToFontPoint(first[kSegStartOut]);
    PathPoints(path)[j].in = ToFontPoint(second[kSegEndIn]);

    PathPoint inserted{};
    inserted.type = PointType::Curve;
    inserted.pos = ToFontPoint(x);
    inserted.in = ToFontPoint(first[kSegEndIn]);
    inserted.out = ToFontPoint(second[kSegStartOut]);
    InsertPoint(path, i + 1, &inserted);

    // The caller's indexes and segment now describe the second half, so a further search goes on
    // from the new point.
    i = static_cast<int16_t>(i + 1);
    j = NextPointIndex(path, i);
    segment = second;
    return x;
}

bool AddExtremaPoints(MemHandle path, SegmentPoints& segment, int16_t& i, int16_t& j) {
    bool inserted = false;
    for (int n = 0; n < kMaxExtremaPerSegment; ++n) {
        const std::optional<CurveExtremum> extremum = FindCurveExtremum(segment);
        if (!extremum) break;
        SplitCurveAtExtremum(path, i, j, segment, extremum->t);
        inserted = true;
    }
    return inserted;
}

}  // namespace vm
