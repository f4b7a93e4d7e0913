// Generating the instructions of one simple glyph.
#include "hinting/truetype/glyph_instructions.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/angles.h"
#include "foundation/fixed.h"
#include "foundation/geometry.h"
#include "hinting/truetype/outline_features.h"
#include "hinting/truetype/tt_emitter.h"
#include "hinting/truetype/tt_programs.h"
#include "render/ratio.h"

namespace vm {

namespace {

constexpr size_t kMostInstructedContours = 8;
constexpr size_t kLeastInstructedPoints = 2;
/// Stem and alignment lookups see only the points a byte can name.
constexpr size_t kByteAddressablePoints = 256;
/// Points this close to a coordinate lie on its edge line.
constexpr int kAlignSlack = 2;
/// From this many points an alignment is one ALIGNRP under SLOOP.
constexpr size_t kLoopedAlignment = 3;
/// Glyphs lower than this percentage of the em are not anchored.
constexpr int kLeastAnchoredHeightPercent = 12;
// The percentage is taken of the glyph's own height, not of the em: a glyph 700 units high gets a
// tolerance of 21 units.
constexpr int kPointedTolerancePercent = 3;
/// SideSpace at this index of the list interpolates x at once.
constexpr size_t kEarlyIupSideSpace = 2;
/// A freedom vector along the neighbour's segment needs it this long (times the stem width)
/// and this steep against the edge (degrees).
constexpr int kFreedomLengthFactor = 2;
constexpr int kFreedomLeastAngle = 20;
constexpr int16_t kFreedomAxisSlope = 50;
constexpr int32_t kFreedomComponentLimit = 512;
constexpr int32_t k2Dot14LengthScale = 262144;  // 2^14 times the 16 that the root scales by
// A factor of 256 under the root scales the root by 16, so the integer length keeps four
// fractional bits.
constexpr uint32_t kRootScale = 256;
// The glyph format counts instructions in 16 bits, and the record holds them in one handle.
constexpr size_t kMaxProgramLength = kMaxHandleSize;

// Names the coordinate worked on: Axis::X deals with x values and so with vertical edges, Axis::Y
// with y values and horizontal edges.
enum class Axis { X, Y };
// What the emitted instructions last did to the freedom vector. Other stands for a vector not
// known to lie on an axis, so the next request for an axis is emitted and not skipped.
enum class FreedomMemory { X, Y, Other };

constexpr int Sign(int v) { return (v > 0) - (v < 0); }

bool HasFlag(uint32_t flags, TTGeneratorFlag flag) {
    return (flags & static_cast<uint32_t>(flag)) != 0;
}

bool IsOneOf(StemKind kind, std::initializer_list<StemKind> kinds) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Builds one glyph's program, for a single call of Build. Each step appends to the emitter and
// records in touchedX_ and touchedY_ which points it has placed, and later steps read those flags
// to leave placed points alone or to measure from them. A step that emits a touching instruction
// without setting the flag lets a later one move the point again.
class GlyphProgram {
public:
    // Only references to the outline and inputs are kept, so both must outlive the object. In
    // TrueType numbering the two extra flags belong to the first two phantom points, n_ and n_ +
    // 1.
    GlyphProgram(const GlyphOutline& glyph, const GlyphProgramInputs& in)
        : g_(glyph), in_(in), n_(glyph.points.size()), touchedX_(n_ + 2), touchedY_(n_ + 2) {}

    std::vector<uint8_t> Build(TTMaxpNeeds& maxp, bool& tooLong);

private:
    // --- Looking at points ---
    const TTGlyphPoint& P(size_t i) const { return g_.points[i]; }
    IntPoint At(size_t i) const { return {P(i).x, P(i).y}; }
    bool OnCurve(size_t i) const { return (P(i).flags & kTTOnCurve) != 0; }
    bool Marked(size_t i, uint8_t mark) const { return (P(i).flags & mark) != 0; }
    int16_t Coord(size_t i, Axis a) const { return a == Axis::X ? P(i).x : P(i).y; }
    std::vector<uint8_t>& Touched(Axis a) { return a == Axis::X ? touchedX_ : touchedY_; }
    size_t SearchLimit() const { return std::min(n_, kByteAddressablePoints); }

    std::pair<size_t, size_t> ContourNeighbours(size_t i) const;
    int PointTravelSide(size_t i, Axis axis) const;
    std::optional<size_t> FindPointOnCoordinate(int16_t v, Axis axis, size_t from) const;
    std::optional<size_t> FindAlignablePoint(int16_t v, Axis axis, size_t from) const;
    std::optional<std::pair<size_t, size_t>> FindStemPoints(const StemRecord& stem,
                                                            Axis axis) const;
    std::optional<size_t> FindSegmentEndPoint(IntPoint databasePosition) const;
    bool IsPointed(size_t i, int32_t tolerance) const;
    int16_t FindHeightControlValue(int16_t height) const;

    // --- Emitting ---
    void AnchorToControlValue(size_t point, int16_t cv);
    void LinkToControlValue(uint8_t mirp, size_t point, int16_t cv);
    void AlignSameCoordinate(int16_t v, Axis axis, size_t anchor);
    void SetFreedomAxis(Axis axis);
    void SetBothAxes(Axis axis);
    void ChooseFreedomVector(int16_t width, size_t b, size_t c);
    void AlignPointsOnDiagonal(int16_t width, size_t a, size_t b, std::vector<uint8_t>& diag);

    void AnchorLeftmostPoint();
    void AnchorHeights();
    void InstructStems();
    void ApplyPairRule(const StemRecord& stem, Axis axis, size_t p1, size_t p2, int16_t cv);
    void InstructDiagonals();
    void InstructVertexMarks(const std::vector<StemRecord>& stems, Axis axis);
    void TouchYExtrema();
    void TouchXExtrema();
    bool CallSideBearingFunction();

    const GlyphOutline& g_;
    const GlyphProgramInputs& in_;
    // Must stay declared before the touched arrays, whose sizes are computed from it during
    // construction.
    size_t n_;
    TTEmitter e_;
    std::vector<uint8_t> touchedX_;
    std::vector<uint8_t> touchedY_;
    // Starts as X because the interpreter begins each glyph program with its vectors on the x
    // axis.
    FreedomMemory freedom_ = FreedomMemory::X;
};

// --- Looking at points ---------------------------------------------------------------------

std::pair<size_t, size_t> GlyphProgram::ContourNeighbours(size_t i) const {
    // Relies on rising end points. With ends 3 and 7, point 4 belongs to the contour from 4 to 7,
    // so its neighbours are 7 and 5: both ends of a contour wrap round.
    size_t start = 0;
    for (uint16_t end : g_.endPoints) {
        if (end >= i) {
            const size_t prev = i == start ? end : i - 1;
            const size_t next = i == end ? start : i + 1;
            return {prev, next};
        }
        start = size_t{end} + 1;
    }
    return {i, i};
}

// Tells which way the contour runs along the edge through the point: 1 for increasing coordinates,
// 2 for decreasing, 0 for neither. On the x axis the direction is taken from y, on the y axis from
// x. The two sides of a stem give different answers, which is how FindStemPoints tells a stem from
// a step.
int GlyphProgram::PointTravelSide(size_t i, Axis axis) const {
    const auto [prev, next] = ContourNeighbours(i);
    const int sxIn = Sign(P(i).x - P(prev).x), sxOut = Sign(P(next).x - P(i).x);
    const int syIn = Sign(P(i).y - P(prev).y), syOut = Sign(P(next).y - P(i).y);
    int s;
    // The incoming segment decides at the end of an edge, the outgoing one at its start. For an
    // edge going up from (0,0) to (0,700) and then right, the lower point takes syOut = 1; at the
    // upper one syIn = 1, syOut = 0 and sxOut = 1, so it takes syIn. Both ends report side 1.
    if (axis == Axis::X)
        s = (syIn != syOut && sxOut != 0) ? syIn : syOut;
    else
        s = (sxIn != sxOut && syOut != 0) ? sxIn : sxOut;
    return s > 0 ? 1 : s < 0 ? 2 : 0;
}

// The coordinate must match exactly. A point marked as an extreme wins at once, then the first
// on-curve point, then the first point of any sort, so an off-curve point is returned only when
// nothing better follows from the starting index.
std::optional<size_t> GlyphProgram::FindPointOnCoordinate(int16_t v, Axis axis, size_t from) const {
    const uint8_t extremeMark = axis == Axis::X ? kXExtremeMark : kYExtremeMark;
    std::optional<size_t> onCurve, any;
    for (size_t i = from; i < SearchLimit(); ++i) {
        if (Coord(i, axis) != v) continue;
        if (Marked(i, extremeMark)) return i;
        if (!onCurve && OnCurve(i)) onCurve = i;
        if (!any) any = i;
    }
    return onCurve ? onCurve : any;
}

// Looser than FindPointOnCoordinate in position but stricter in kind: v = 100 accepts 98 to 102,
// yet only on-curve points that carry one of the marks for this axis.
std::optional<size_t> GlyphProgram::FindAlignablePoint(int16_t v, Axis axis, size_t from) const {
    const uint8_t marks = axis == Axis::X ? (kXExtremeMark | kStraightEndMark | kSharpYMark)
                                          : (kYExtremeMark | kStraightEndMark | kSharpXMark);
    for (size_t i = from; i < SearchLimit(); ++i)
        if (std::abs(Coord(i, axis) - v) <= kAlignSlack && OnCurve(i) && Marked(i, marks)) return i;
    return std::nullopt;
}

std::optional<std::pair<size_t, size_t>> GlyphProgram::FindStemPoints(const StemRecord& stem,
                                                                      Axis axis) const {
    // These kinds do not describe two facing edges, so there is no pair to look for;
    // InstructVertexMarks reads the coordinates of a vertex mark itself.
    if (IsOneOf(stem.kind, {StemKind::HeightMark, StemKind::VertexMark})) return std::nullopt;
    // Tries each candidate on the first edge against the candidates on the second, and takes the
    // first pair whose travel sides suit the kind of stem.
    for (auto c = FindPointOnCoordinate(stem.first, axis, 0); c;
         c = FindPointOnCoordinate(stem.first, axis, *c + 1)) {
        const int a = PointTravelSide(*c, axis);
        for (auto d = FindPointOnCoordinate(stem.second, axis, 0); d;
             d = FindPointOnCoordinate(stem.second, axis, *d + 1)) {
            const int b = PointTravelSide(*d, axis);
            bool accepted;
            switch (stem.kind) {
                case StemKind::CenteredStem:
                case StemKind::BlackStem:
                case StemKind::CounterStem:
                    accepted = a != b;
                    break;  // opposite sides
                // Both edges of these kinds must be travelled in the same direction, unlike the
                // two sides of a stem.
                case StemKind::SerifPart:
                case StemKind::GapStem:
                    accepted = a == b;
                    break;
                default:
                    accepted = true;
                    break;
            }
            if (accepted) return std::pair{*c, *d};
        }
    }
    return std::nullopt;
}

// The diagonal list has y growing downwards while the glyph's y grows upwards, hence the sign
// change. It is done in 32 bits because negating -32768 does not fit in 16. When several marked
// points share the position, the lowest index is returned.
std::optional<size_t> GlyphProgram::FindSegmentEndPoint(IntPoint databasePosition) const {
    for (size_t i = 0; i < n_; ++i)
        if (Marked(i, kStraightEndMark) && P(i).x == databasePosition.x &&
            int32_t{P(i).y} == -int32_t{databasePosition.y})
            return i;
    return std::nullopt;
}

// Decides whether an extreme point is a tip, with t as the vertical tolerance. At a straight end
// both neighbours must be more than t away in y: with t = 21, an apex whose neighbours lie 600
// units lower is pointed, while the corner of a flat bar has a neighbour at distance 0 and is not.
bool GlyphProgram::IsPointed(size_t i, int32_t t) const {
    const auto [prev, next] = ContourNeighbours(i);
    const int32_t dyPrev = std::abs(P(prev).y - P(i).y);
    const int32_t dyNext = std::abs(P(next).y - P(i).y);
    if (Marked(i, kStraightEndMark)) return dyPrev > t && dyNext > t;
    // A flat, wide extreme is not pointed.
    return !(std::abs(P(prev).x - P(next).x) > t && dyPrev <= t && dyNext <= t);
}

// Finds the control value that a height may snap to, or kNoControlValue when none is near enough.
// The nearest top and the nearest bottom entry compete, but an entry that is one of the four
// references wins over a closer one that is not.
int16_t GlyphProgram::FindHeightControlValue(int16_t h) const {
    // Half of the glyph tolerance: at an em of 1000 the tolerance is 20, so a height may be at
    // most 10 units away.
    const int32_t tol = in_.heightTolerance / 2;
    const ControlValueList& list = in_.controlValues;
    const int16_t t0 = NearestControlValue(h, list, ControlValueClass::TopHeights);
    const int16_t t1 = NearestControlValue(h, list, ControlValueClass::BottomHeights);
    const auto distance = [&](int16_t t) {
        // A missing candidate counts as infinitely far, so the comparisons below need no separate
        // case for it.
        return t < 0 ? INT32_MAX : std::abs(list[static_cast<size_t>(t)].value - h);
    };
    const int32_t d0 = distance(t0), d1 = distance(t1);
    const CvtReferences& r = in_.references;
    // For height 6 with a nearest top of 8 that is no reference and a baseline of 0, the distances
    // are 2 and 6; both are within 10, and the baseline is returned. The tests for t0 >= 0 and t1
    // >= 0 keep a missing candidate from matching a missing reference, as both are -1.
    for (int16_t ref : {r.capHeight, r.baseline, r.xHeight, r.descender}) {
        if (t0 >= 0 && t0 == ref && d0 <= tol) return t0;
        if (t1 >= 0 && t1 == ref && d1 <= tol) return t1;
    }
    // Without a reference the closer entry wins, and a tie goes to the top height.
    if (t0 >= 0 && d0 <= d1 && d0 <= tol) return t0;
    if (t1 >= 0 && d1 < d0 && d1 <= tol) return t1;
    return kNoControlValue;
}

// --- Emitting ------------------------------------------------------------------------------

/// MIAP[1] to the control value; without one the point is only rounded to the grid.
void GlyphProgram::AnchorToControlValue(size_t point, int16_t cv) {
    if (cv < 0) {
        e_.Push(static_cast<int32_t>(point));
        e_.EmitByte(kMDAP_Round);
    } else {
        // MIAP takes the control value number from the top of the stack and the point from below
        // it.
        e_.EmitOp2(kMIAP_Round, static_cast<int32_t>(point), cv);
    }
}

/// The MIRP given, or the MDRP of the same flags without a control value.
void GlyphProgram::LinkToControlValue(uint8_t mirp, size_t point, int16_t cv) {
    if (cv < 0) {
        e_.Push(static_cast<int32_t>(point));
        e_.EmitByte(MdrpForMirp(mirp));
    } else {
        e_.EmitOp2(mirp, static_cast<int32_t>(point), cv);
    }
}

// Brings the other points of an edge onto the anchor. ALIGNRP aligns to rp0, so the anchor must be
// rp0 when this is called: callers do it directly after the instruction that places the anchor or
// names it in SRP0.
void GlyphProgram::AlignSameCoordinate(int16_t v, Axis axis, size_t anchor) {
    const int side = PointTravelSide(anchor, axis);
    std::vector<uint8_t>& touched = Touched(axis);
    size_t m = 0;
    for (auto k = FindAlignablePoint(v, axis, 0); k; k = FindAlignablePoint(v, axis, *k + 1)) {
        // Points on the same coordinate but travelled the other way belong to a different edge,
        // such as the far side of a touching shape, and are not pulled along.
        if (*k == anchor || PointTravelSide(*k, axis) != side) continue;
        touched[*k] = 1;
        e_.Push(static_cast<int32_t>(*k));  // below 256, so queued
        ++m;
    }
    if (m >= kLoopedAlignment) {
        // SLOOP consumes its count before ALIGNRP consumes the points, so the count goes into the
        // queue ahead of the m points just added. The interpreter sets the loop count back to 1
        // after the ALIGNRP, so nothing has to be restored.
        e_.InsertQueued(e_.queued() - m, static_cast<uint8_t>(std::min<size_t>(m, 255)));
        e_.EmitByte(kSLOOP);
        e_.EmitByte(kALIGNRP);
    } else {
        for (size_t i = 0; i < m; ++i) e_.EmitByte(kALIGNRP);
    }
}

// Changes the freedom vector alone and leaves the projection vector where it is, as the diagonal
// steps need.
void GlyphProgram::SetFreedomAxis(Axis axis) {
    const FreedomMemory wanted = axis == Axis::X ? FreedomMemory::X : FreedomMemory::Y;
    if (freedom_ == wanted) return;
    e_.EmitByte(axis == Axis::X ? kSFVTCA_X : kSFVTCA_Y);
    freedom_ = wanted;
}

void GlyphProgram::SetBothAxes(Axis axis) {
    // Emitted without consulting freedom_, which knows nothing of the projection vector: after a
    // diagonal the freedom vector may already be on the axis while the projection still is not.
    e_.EmitByte(axis == Axis::X ? kSVTCA_X : kSVTCA_Y);
    freedom_ = axis == Axis::X ? FreedomMemory::X : FreedomMemory::Y;
}

int16_t PointDistance(IntPoint a, IntPoint b) {
    return HypotShort(static_cast<int16_t>(b.x - a.x), static_cast<int16_t>(b.y - a.y));
}

// The angle at c between the directions to b and to o, from 0 to 180 degrees. Directions of 350
// and 10 degrees differ by 340, which folds to 20.
int AngleAtPoint(IntPoint b, IntPoint c, IntPoint o) {
    const int e = Atan2Degrees(static_cast<int16_t>(b.x - c.x), static_cast<int16_t>(c.y - b.y));
    const int f = Atan2Degrees(static_cast<int16_t>(o.x - c.x), static_cast<int16_t>(c.y - o.y));
    const int delta = std::abs(f - e);
    return delta <= 180 ? delta : 360 - delta;
}

// Chooses the direction in which c may move while it is placed against the edge through b and c.
// Moving it along its other segment keeps the slope of that segment. The projection vector must
// already be set, since the fallback copies it.
void GlyphProgram::ChooseFreedomVector(int16_t width, size_t b, size_t c) {
    const auto [prev, next] = ContourNeighbours(c);
    // o: c's neighbour on its other segment.
    const size_t o = (prev == b || IsPointNearLine(At(b), At(c), At(prev))) ? next : prev;
    const int32_t d = PointDistance(At(c), At(o));
    int angle = AngleAtPoint(At(b), At(c), At(o));
    // Only the steepness against the edge matters, so 170 degrees counts as 10.
    if (angle > 90) angle = 180 - angle;
    // A curve, a short segment or one nearly parallel to the edge is a poor guide: close to
    // parallel, a small correction across the edge would take a long slide along the segment. The
    // point then moves straight along the projection vector. For a width of 80 the segment must be
    // at least 160 units long.
    if (!OnCurve(o) || d < kFreedomLengthFactor * int32_t{width} || angle < kFreedomLeastAngle) {
        e_.EmitByte(kSFVTPV);
        freedom_ = FreedomMemory::Other;
        return;
    }
    int32_t dx = P(c).x - P(o).x, dy = P(c).y - P(o).y;
    if (IsNearVertical(static_cast<int16_t>(dx), static_cast<int16_t>(dy), kFreedomAxisSlope)) {
        SetFreedomAxis(Axis::Y);
        return;
    }
    if (IsNearHorizontal(static_cast<int16_t>(dx), static_cast<int16_t>(dy), kFreedomAxisSlope)) {
        SetFreedomAxis(Axis::X);
        return;
    }
    // Halving both components keeps the direction. With each at most 512, the scaled sum of
    // squares is at most 134217728, and so are the products below, so everything fits in 32 bits.
    int32_t ax = std::abs(dx), ay = std::abs(dy);
    while (ax > kFreedomComponentLimit || ay > kFreedomComponentLimit) ax /= 2, ay /= 2;
    const int32_t length16 = SqrtLong(static_cast<uint32_t>(ax * ax + ay * ay) * kRootScale);
    // Guards the two divisions below against a length of zero.
    if (length16 <= 0) {
        e_.EmitByte(kSFVTPV);
        freedom_ = FreedomMemory::Other;
        return;
    }
    // Gives the components as 2.14 fractions. For ax = 300 and ay = 400, length16 is 8000, so fx
    // is 9830 and fy is 13107, which are 0.6 and 0.8 of 16384 rounded down.
    int32_t fx = ax * k2Dot14LengthScale / length16;
    int32_t fy = ay * k2Dot14LengthScale / length16;
    if (dx < 0) fx = -fx;
    if (dy < 0) fy = -fy;
    e_.EmitOp2(kSFVFS, fx, fy);
    freedom_ = FreedomMemory::Other;
}

// Being between on one axis is enough, so that horizontal and vertical lines, which have no extent
// on the other axis, work too. The end points themselves do not count.
bool IsStrictlyBetween(IntPoint i, IntPoint a, IntPoint b) {
    const auto strictly = [](int v, int lo, int hi) {
        return (v > lo && v < hi) || (v > hi && v < lo);
    };
    return strictly(i.x, a.x, b.x) || strictly(i.y, a.y, b.y);
}

// Places the straight ends that lie on the line between a and b, each measured from rp0. rp0 must
// therefore already be a point of that line, and the projection vector perpendicular to it.
void GlyphProgram::AlignPointsOnDiagonal(int16_t width, size_t a, size_t b,
                                         std::vector<uint8_t>& diag) {
    for (size_t i = 0; i < n_; ++i) {
        if (!Marked(i, kStraightEndMark) || !IsPointNearLine(At(a), At(b), At(i)) ||
            !IsStrictlyBetween(At(i), At(a), At(b)))
            continue;
        const auto [prev, next] = ContourNeighbours(i);
        const bool prevOnLine = prev == a || prev == b || IsPointNearLine(At(a), At(b), At(prev));
        // The neighbour on the line stands for the edge, so that the other neighbour supplies the
        // direction of movement.
        ChooseFreedomVector(width, prevOnLine ? prev : next, i);
        e_.Push(static_cast<int32_t>(i));
        e_.EmitByte(kMDRP_GreyRound);
        diag[i] = 1;
    }
}

// --- The steps -----------------------------------------------------------------------------

void GlyphProgram::AnchorLeftmostPoint() {
    // Ties keep the lower index. The code runs before any vector is set and relies on the
    // interpreter's initial x axis.
    size_t a = 0;
    for (size_t i = 1; i < n_; ++i)
        if (OnCurve(i) && P(i).x < P(a).x) a = i;
    // This round state is meant for the one MDAP below; the RTG at the end restores rounding to
    // the grid for the steps that follow.
    e_.Push(kRoundUpFromThreeQuarters);
    e_.EmitByte(kSROUND);
    e_.Push(static_cast<int32_t>(a));
    e_.EmitByte(kMDAP_Round);
    // MDAP has made its point rp1, and SHZ shifts the whole glyph zone by the distance that point
    // moved, so the outline keeps its shape. touchedX_ is left clear, and the stems can still
    // place the same point.
    e_.Push(kGlyphZoneNumber);
    e_.EmitByte(kSHZ_RP1);
    e_.EmitByte(kRTG);
}

void GlyphProgram::AnchorHeights() {
    const int32_t h = int32_t{g_.yMax} - g_.yMin;
    // At an em of 1000 a glyph less than 120 units high, such as a thin dash, gets no height
    // anchors.
    if (h < MulDiv16(in_.unitsPerEm, kLeastAnchoredHeightPercent, 100)) return;
    SetBothAxes(Axis::Y);
    const int32_t t = h * kPointedTolerancePercent / 100;

    std::optional<size_t> lowest, highest;
    // Equal heights keep the first point found. Only on-curve points are considered, with point 0
    // as the fallback when there are none.
    for (size_t i = 0; i < n_; ++i) {
        if (!OnCurve(i)) continue;
        if (!highest || P(i).y > P(*highest).y) highest = i;
        if (!lowest || P(i).y < P(*lowest).y) lowest = i;
    }
    const size_t b = lowest.value_or(0), top = highest.value_or(0);
    const ControlValueList& list = in_.controlValues;

    // The bottom is rounded to the grid even when it is pointed. A rounding with a phase of
    // three quarters of a pixel would let a pointed tip hang below the line it reaches, but it
    // keeps the sign of the distance: a tip on the baseline (a control value of 0, as every size
    // small enough gives it) would be lifted three quarters of a pixel above the line instead.
    AnchorToControlValue(b, NearestControlValue(g_.yMin, list, ControlValueClass::BottomHeights));
    touchedY_[b] = 1;
    AlignSameCoordinate(g_.yMin, Axis::Y, b);

    // Simplified hinting anchors the bottom only; the top is left to the later steps.
    if (HasFlag(in_.generatorFlags, TTGeneratorFlag::SimplifiedHinting)) return;
    const bool topPointed = IsPointed(top, t);
    if (topPointed) {
        // Rounds a pointed top with a different phase; the RTG after the top is placed must match
        // it, or the stems would be rounded this way too.
        e_.Push(kRoundQuarterPhaseHigh);
        e_.EmitByte(kSROUND);
    }
    // Unlike FindHeightControlValue, this lookup has no tolerance and returns the nearest top
    // height however far away it is.
    AnchorToControlValue(top, NearestControlValue(g_.yMax, list, ControlValueClass::TopHeights));
    touchedY_[top] = 1;
    AlignSameCoordinate(g_.yMax, Axis::Y, top);
    if (topPointed) e_.EmitByte(kRTG);
}

// Places the two edges of a stem: the first edge is anchored, or reused when it is already placed,
// and the second is set at a distance from it. Points placed by an earlier step are never moved
// here.
void GlyphProgram::ApplyPairRule(const StemRecord& stem, Axis axis, size_t p1, size_t p2,
                                 int16_t cv) {
    std::vector<uint8_t>& touched = Touched(axis);
    if (touched[p1] && touched[p2]) return;
    size_t first = p1, second = p2;
    int16_t firstEdge = stem.first, secondEdge = stem.second;
    // A counter can be measured from either side. With edges 80 and 300 and only the point at 300
    // placed, that point becomes the base and the one at 80 is set from it.
    if (stem.kind == StemKind::CounterStem && touched[p2]) {
        std::swap(first, second);
        std::swap(firstEdge, secondEdge);
    }
    // For the other kinds, a placed second edge with a free first edge leaves the stem as it is.
    if (touched[second]) return;
    // The point is already in place, so naming it as rp0 is enough; another MDAP would round it
    // again.
    if (touched[first]) {
        e_.Push(static_cast<int32_t>(first));
        e_.EmitByte(kSRP0);
    } else {
        // Horizontal edges may snap to a known height, whereas vertical edges have no such values
        // and are only rounded.
        if (axis == Axis::Y) {
            AnchorToControlValue(first, FindHeightControlValue(firstEdge));
        } else {
            e_.Push(static_cast<int32_t>(first));
            e_.EmitByte(kMDAP_Round);
        }
        AlignSameCoordinate(firstEdge, axis, first);
        touched[first] = 1;
    }
    // Aligning the first edge may have reached the second point, when the two edges are no more
    // than the alignment slack apart.
    if (touched[second]) return;
    // Serif parts, gaps and counters keep their own measured distance; the remaining kinds are
    // linked to a stem width.
    if (IsOneOf(stem.kind, {StemKind::SerifPart, StemKind::GapStem, StemKind::CounterStem})) {
        e_.Push(static_cast<int32_t>(second));
        e_.EmitByte(kMDRP_SetWhiteRound);
    } else {
        LinkToControlValue(kMIRP_SetMinBlackRound, second, cv);
    }
    touched[second] = 1;
    AlignSameCoordinate(secondEdge, axis, second);
}

// Instructs the vertical stems in x and then the horizontal ones in y, in list order. The order
// matters, because a point placed by one stem is the fixed base of the next.
void GlyphProgram::InstructStems() {
    const ControlValueList& list = in_.controlValues;
    const std::vector<StemRecord>& vertical = in_.stems.vertical;
    if (!vertical.empty()) SetBothAxes(Axis::X);
    for (size_t i = 0; i < vertical.size(); ++i) {
        const StemRecord& stem = vertical[i];
        const auto points = FindStemPoints(stem, Axis::X);
        if (!points) continue;
        const auto [p1, p2] = *points;
        const int16_t cv =
            IsOneOf(stem.kind,
                    {StemKind::CenteredStem, StemKind::BlackStem, StemKind::TerminalStem})
                ? NearestControlValue(stem.width, list, ControlValueClass::VerticalStemWidths)
                : kNoControlValue;
        switch (stem.kind) {
            // Placed without asking whether its points are touched, unlike the kinds that go
            // through ApplyPairRule.
            case StemKind::CenteredStem:
                e_.Push(static_cast<int32_t>(p1));
                e_.EmitByte(kMDAP_Round);
                AlignSameCoordinate(stem.first, Axis::X, p1);
                touchedX_[p1] = 1;
                LinkToControlValue(kMIRP_SetMinBlackRound, p2, cv);
                touchedX_[p2] = 1;
                AlignSameCoordinate(stem.second, Axis::X, p2);
                break;
            // Measures from p1 wherever it stands at this moment; p1 itself is neither rounded nor
            // marked as touched.
            case StemKind::SideSpace:
                e_.Push(static_cast<int32_t>(p1));
                e_.EmitByte(kSRP0);
                e_.Push(static_cast<int32_t>(p2));
                e_.EmitByte(kMDRP_SetMinBlackRound);
                touchedX_[p2] = 1;
                AlignSameCoordinate(stem.second, Axis::X, p2);
                if (i == kEarlyIupSideSpace) e_.EmitByte(kIUP_X);
                break;
            case StemKind::BlackStem:
            case StemKind::SerifPart:
            case StemKind::TerminalStem:
            case StemKind::GapStem:
            case StemKind::CounterStem:
                ApplyPairRule(stem, Axis::X, p1, p2, cv);
                break;
            default:
                break;
        }
    }

    const std::vector<StemRecord>& horizontal = in_.stems.horizontal;
    if (!horizontal.empty()) SetBothAxes(Axis::Y);
    for (const StemRecord& stem : horizontal) {
        if (stem.kind == StemKind::BaselineStem) {
            const auto p = FindPointOnCoordinate(stem.second, Axis::Y, 0);
            // A point that AnchorHeights or an earlier stem has placed keeps its position.
            if (!p || touchedY_[*p]) continue;
            e_.Push(static_cast<int32_t>(n_));  // the first phantom point, on the baseline
            e_.EmitByte(kSRP0);
            LinkToControlValue(
                kMIRP_SetMinBlackRound, *p,
                NearestControlValue(stem.width, list, ControlValueClass::HorizontalStemWidths));
            touchedY_[*p] = 1;
            continue;
        }
        if (!IsOneOf(stem.kind, {StemKind::BlackStem, StemKind::SerifPart, StemKind::TerminalStem,
                                 StemKind::GapStem, StemKind::CounterStem}))
            continue;
        const int16_t cv =
            IsOneOf(stem.kind, {StemKind::BlackStem, StemKind::TerminalStem})
                ? NearestControlValue(stem.width, list, ControlValueClass::HorizontalStemWidths)
                : kNoControlValue;
        const auto points = FindStemPoints(stem, Axis::Y);
        if (!points) continue;
        ApplyPairRule(stem, Axis::Y, points->first, points->second, cv);
    }
}

// Sets each diagonal stem with distances measured perpendicular to its long edge: first the long
// edge itself, then the short edge at the stem's width from it, then the points lying along both.
void GlyphProgram::InstructDiagonals() {
    if (in_.diagonals.empty()) return;
    std::vector<uint8_t> diag(n_ + 2);
    std::optional<std::pair<size_t, size_t>> lastLine;
    const ControlValueList& list = in_.controlValues;
    for (const DiagonalStem& stem : in_.diagonals) {
        auto a1 = FindSegmentEndPoint(stem.longEdge.start);
        auto a2 = FindSegmentEndPoint(stem.longEdge.end);
        auto b1 = FindSegmentEndPoint(stem.shortEdge.start);
        auto b2 = FindSegmentEndPoint(stem.shortEdge.end);
        // A stem is skipped unless all four ends are found as straight ends at exactly the
        // recorded positions.
        if (!a1 || !a2 || !b1 || !b2) continue;
        size_t A1 = *a1, A2 = *a2, B1 = *b1, B2 = *b2;
        // The list orders the edges by Manhattan length, this test by straight distance, so the
        // two may still change places.
        if (PointDistance(At(A1), At(A2)) < PointDistance(At(B1), At(B2))) {
            std::swap(A1, B1);
            std::swap(A2, B2);
        }
        // After both swaps A1 and B2 are the upper ends and A2 and B1 the lower ones, so the width
        // is measured between ends that lie opposite each other.
        if (P(A1).y < P(A2).y) std::swap(A1, A2);  // A1 the higher end of the long edge
        if (P(B2).y < P(B1).y) std::swap(B1, B2);  // B1 the lower end of the short edge
        const int16_t w = stem.width;

        // With the same long edge as the stem before, the projection vector still fits and the
        // edge is already placed. Only rp0 has to go back to A1, because the previous stem moved
        // it to its short edge.
        if (lastLine == std::pair{A1, A2}) {
            e_.Push(static_cast<int32_t>(A1));
            e_.EmitByte(kMDAP_NoRound);
        } else {
            // SDPVTL also sets the dual projection vector from the original outline, so original
            // distances are measured across the unhinted edge.
            e_.EmitOp2(kSDPVTL_Perpendicular, static_cast<int32_t>(A1), static_cast<int32_t>(A2));
            lastLine = std::pair{A1, A2};
            e_.Push(static_cast<int32_t>(A1));
            e_.EmitByte(kMDAP_NoRound);
            ChooseFreedomVector(w, A1, A2);
            e_.Push(static_cast<int32_t>(A2));
            e_.EmitByte(kMDRP_GreyRound);
            diag[A1] = diag[A2] = 1;
            AlignPointsOnDiagonal(w, A1, A2, diag);
        }
        // Diagonal widths are linked to the vertical stem widths.
        const int16_t cv = NearestControlValue(w, list, ControlValueClass::VerticalStemWidths);
        // B2 is placed from A1 at the stem's width and becomes rp0; B1 then follows from B2, which
        // keeps the short edge straight.
        ChooseFreedomVector(w, B1, B2);
        LinkToControlValue(kMIRP_SetMinGreyRound, B2, cv);
        diag[B2] = 1;
        ChooseFreedomVector(w, B2, B1);
        e_.Push(static_cast<int32_t>(B1));
        e_.EmitByte(kMDRP_GreyRound);
        diag[B1] = 1;
        AlignPointsOnDiagonal(w, B1, B2, diag);
    }
    // A diagonal move can change both coordinates, so these points count as placed on both axes,
    // and the extrema and vertex steps pass over them.
    for (size_t i = 0; i < diag.size(); ++i)
        if (diag[i]) touchedX_[i] = touchedY_[i] = 1;
}

// Keeps a vertex in proportion between two edges. For this kind of record, first is the coordinate
// of the vertex, while second and width are the coordinates of the edges and not a distance.
void GlyphProgram::InstructVertexMarks(const std::vector<StemRecord>& stems, Axis axis) {
    bool started = false;
    std::vector<uint8_t>& touched = Touched(axis);
    for (const StemRecord& stem : stems) {
        if (stem.kind != StemKind::VertexMark) continue;
        const auto v = FindPointOnCoordinate(stem.first, axis, 0);
        const auto e2 = FindPointOnCoordinate(stem.second, axis, 0);
        const auto e1 = FindPointOnCoordinate(stem.width, axis, 0);
        if (!v || !e1 || !e2 || touched[*v]) continue;
        // The axes are set only once a mark is really instructed, so a glyph without any gets no
        // extra bytes.
        if (!started) SetBothAxes(axis), started = true;
        e_.Push(static_cast<int32_t>(*e1));
        e_.EmitByte(kSRP1);
        e_.Push(static_cast<int32_t>(*e2));
        e_.EmitByte(kSRP2);
        e_.Push(static_cast<int32_t>(*v));
        e_.EmitByte(kIP);
        e_.Push(static_cast<int32_t>(*v));
        e_.EmitByte(kSRP0);
        touched[*v] = 1;
        AlignSameCoordinate(stem.first, axis, *v);
        // Nothing was aligned to the vertex: its SRP0 is not needed.
        e_.DropLast(kSRP0);
    }
}

// Freezes the remaining y extremes that lie near a known height where they now stand. MDAP without
// rounding moves nothing, but it marks the point as touched, so the closing IUP does not shift it.
void GlyphProgram::TouchYExtrema() {
    bool started = false;
    for (size_t i = 0; i < n_; ++i) {
        if (touchedY_[i] || !Marked(i, kYExtremeMark) || FindHeightControlValue(P(i).y) < 0)
            continue;
        if (!started) SetBothAxes(Axis::Y), started = true;
        e_.Push(static_cast<int32_t>(i));
        e_.EmitByte(kMDAP_NoRound);
        touchedY_[i] = 1;
    }
}

// The same for x, but with no condition on control values: every marked extreme not yet placed is
// held.
void GlyphProgram::TouchXExtrema() {
    bool started = false;
    for (size_t i = 0; i < n_; ++i) {
        if (touchedX_[i] || !Marked(i, kXExtremeMark)) continue;
        if (!started) SetBothAxes(Axis::X), started = true;
        e_.Push(static_cast<int32_t>(i));
        e_.EmitByte(kMDAP_NoRound);
        touchedX_[i] = 1;
    }
}

// Calls the font program function kKeepSideBearing with the first phantom point and the leftmost
// on-curve point. Returns whether the call was emitted, since Build must then allow for its stack
// use.
bool GlyphProgram::CallSideBearingFunction() {
    size_t left = 0, right = 0;
    for (size_t i = 1; i < n_; ++i) {
        if (!OnCurve(i)) continue;
        if (P(i).x < P(left).x) left = i;
        if (P(i).x > P(right).x) right = i;
    }
    // Both are still 0 when no on-curve point lies to the left or right of point 0, so the outline
    // has no width to work with.
    if (left == right) return false;
    // A single push instruction holds either bytes or words, so one large number turns all three
    // into words, high byte first: 300 becomes 1 and 44. The function number goes last because
    // CALL takes it from the top of the stack.
    if (left > 255 || n_ > 255) {
        e_.EmitByte(kPUSHW_1 + 2);
        for (size_t v : {n_, left, size_t{kKeepSideBearing}}) {
            e_.EmitByte(static_cast<uint8_t>(v >> 8));
            e_.EmitByte(static_cast<uint8_t>(v & 0xFF));
        }
    } else {
        e_.EmitByte(kPUSHB_1 + 2);
        e_.EmitByte(static_cast<uint8_t>(n_));
        e_.EmitByte(static_cast<uint8_t>(left));
        e_.EmitByte(kKeepSideBearing);
    }
    e_.EmitByte(kCALL);
    return true;
}

// Runs the steps in a fixed order. The leftmost anchor comes first because it shifts the whole
// outline; vertex marks follow the stems and diagonals because they interpolate between edges
// those have placed; the extrema come last because they freeze whatever is still free.
std::vector<uint8_t> GlyphProgram::Build(TTMaxpNeeds& maxp, bool& tooLong) {
    const uint32_t flags = in_.generatorFlags;
    const bool stems = HasFlag(flags, TTGeneratorFlag::StemHints);
    if (in_.stems.vertical.size() > 1) AnchorLeftmostPoint();
    AnchorHeights();
    if (stems) InstructStems();
    if (HasFlag(flags, TTGeneratorFlag::DiagonalHints)) InstructDiagonals();
    if (stems) {
        InstructVertexMarks(in_.stems.vertical, Axis::X);
        InstructVertexMarks(in_.stems.horizontal, Axis::Y);
        TouchYExtrema();
        TouchXExtrema();
    }
    // IUP moves the untouched points along with the touched ones, so it has to follow every step
    // that places points.
    e_.EmitByte(kIUP_X);
    e_.EmitByte(kIUP_Y);
    const bool called = CallSideBearingFunction();
    const size_t stack = e_.StackEstimate() + (called ? kKeepSideBearingStack : 0);
    e_.Flush();
    tooLong = e_.program().size() > kMaxProgramLength;
    if (tooLong) return {};
    // The font's limits are raised only after the length check, so a discarded program does not
    // enlarge them.
    RaiseMaxp(maxp.maxSizeOfInstructions, e_.program().size());
    RaiseMaxp(maxp.maxStackElements, stack);
    return e_.program();
}

/// The contours' end points must rise and end at the last point.
bool HasConsistentContours(const GlyphOutline& glyph) {
    if (glyph.endPoints.empty() || glyph.endPoints.back() + size_t{1} != glyph.points.size())
        return false;
    // Equal neighbours are refused as well as falling ones: ends 3, 3, 7 would describe an empty
    // contour. ContourNeighbours depends on this order.
    return std::adjacent_find(glyph.endPoints.begin(), glyph.endPoints.end(),
                              [](uint16_t a, uint16_t b) { return b <= a; }) ==
           glyph.endPoints.end();
}

}  // namespace

// Returns the index of the closest entry of the class, or kNoControlValue when the class has none.
// It applies no limit on the distance.
int16_t NearestControlValue(int16_t value, const ControlValueList& list, ControlValueClass cls) {
    int16_t best = kNoControlValue;
    int32_t bestDistance = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].cls != cls) continue;
        const int32_t d = std::abs(int32_t{list[i].value} - value);
        // A tie keeps the earlier entry, which in a sorted list is the more frequent one: for
        // value 85 with entries 80 and then 90, the index of 80 is returned.
        if (best < 0 || d < bestDistance) best = static_cast<int16_t>(i), bestDistance = d;
        // Reached only for entries of the right class, so the initial distance of 0 cannot end the
        // search before a candidate is found.
        if (bestDistance == 0) break;
    }
    return best;
}

std::optional<std::vector<uint8_t>> BuildGlyphProgram(const GlyphOutline& glyph,
                                                      const GlyphProgramInputs& inputs,
                                                      TTMaxpNeeds& maxp) {
    const uint32_t flags = inputs.generatorFlags;
    // Without stem or diagonal hints there is no program at all, not even the height anchors.
    if (!HasFlag(flags, TTGeneratorFlag::StemHints) &&
        !HasFlag(flags, TTGeneratorFlag::DiagonalHints))
        return std::nullopt;
    if (glyph.points.size() < kLeastInstructedPoints ||
        glyph.endPoints.size() > kMostInstructedContours || !HasConsistentContours(glyph))
        return std::nullopt;
    GlyphProgram program(glyph, inputs);
    bool tooLong = false;
    std::vector<uint8_t> bytes = program.Build(maxp, tooLong);
    // Build returns an empty vector in this case, so the flag is what turns it into "no program"
    // for the caller.
    if (tooLong) return std::nullopt;
    return bytes;
}

}  // namespace vm
