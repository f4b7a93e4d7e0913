// The analysis copy of a character and its lists of extremes and straight segments.
#include "hinting/truetype/outline_features.h"

#include <algorithm>
#include <cstdlib>

#include "fontdb/geometry/decompose.h"
#include "fontdb/geometry/element_iterator.h"
#include "outline/quadratic.h"
#include "render/ratio.h"

namespace vm {

namespace {

/// The plane field of a part that draws a background plane; such a part is always decomposed.
constexpr uint16_t kBackgroundPlanePart = 1;

constexpr int Sign(int v) { return (v > 0) - (v < 0); }

void AddMark(MemHandle path, int16_t index, uint8_t mark) {
    PathPoint& point = PathPoints(path)[static_cast<size_t>(index)];
    point.flags = Flags<PointFlag>::FromBits(static_cast<uint8_t>(point.flags.bits() | mark));
}

// One part with a matrix other than identity is enough for the caller to decompose the whole copy;
// parts that are merely placed unchanged do not count.
bool HasTransformedPart(CharHandle ch) {
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        if (GetElementKind(element) != ElementKind::Part) continue;
        if (!IsIdentityMatrix(LoadElementMatrix<PartElement>(element))) return true;
    }
    return false;
}

/// A closed path, or a part of a background plane, makes every part decomposed.
bool NeedsDecomposition(CharHandle ch) {
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        const ElementKind kind = GetElementKind(element);
        if (kind == ElementKind::ClosedPath) return true;
        if (kind == ElementKind::Part &&
            Handle<PartElement>(element)->notReference == kBackgroundPlanePart)
            return true;
    }
    return false;
}

/// Walks the path's segments, marking straight ends and splitting curves at their extremes.
void WalkPathSegments(MemHandle path, bool straightSegments, FeatureLists& lists, IntRect& box) {
    int16_t i = 0;
    for (;;) {
        int16_t j = NextPointIndex(path, i);
        if (j < 0) return;
        SegmentPoints seg;
        if (GetSegmentPoints(path, i, j, seg) == SegmentShape::Straight) {
            if (straightSegments)
                ClassifyStraightSegment({seg[kSegStart], seg[kSegEnd]}, kCubicSlopeFactor, lists);
            AddMark(path, i, kStraightEndMark);
            AddMark(path, j, kStraightEndMark);
            // Only straight segments widen the box here. A curve's extent reaches it later,
            // through the extreme points that AnalyzeCharFeatures adds from the lists.
            GrowBoundsByPoint(box, seg[kSegStart]);
            GrowBoundsByPoint(box, seg[kSegEnd]);
        } else {
            AddExtremaPoints(path, seg, i, j);
        }
        if (j == 0) return;
        i = j;
    }
}

/// Examines point i between its neighbours and enters it in the lists when it is an extreme.
void ExaminePoint(MemHandle path, int16_t prev, int16_t i, int16_t next, ExtremumList& xList,
                  ExtremumList& yList) {
    const std::span<PathPoint> points = PathPoints(path);
    // This is a copy, so its flags go stale once AddMark runs. The tests below read the flags from
    // the path again, which also lets a mark set earlier by the contour clean-up count.
    const PathPoint p = points[static_cast<size_t>(i)];
    const FontPoint before = points[static_cast<size_t>(prev)].pos;
    const FontPoint after = points[static_cast<size_t>(next)].pos;
    const int sxIn = Sign(p.pos.x - before.x);
    const int sxOut = Sign(after.x - p.pos.x);
    // Negated, so that positive means upwards on the glyph.
    const int syIn = -Sign(p.pos.y - before.y);
    const int syOut = -Sign(after.y - p.pos.y);
    const bool curvePoint = p.type == PointType::Curve;

    const auto vertical = [&](FontPoint c) { return c.x == p.pos.x && c.y != p.pos.y; };
    // A point is extreme in x when the horizontal direction changes, or when a handle stands
    // exactly above or below it, which catches a vertical tangent where the direction goes on. A
    // handle lying on the point itself has no direction and is ruled out by the y test.
    if (sxIn != sxOut || vertical(p.in) || vertical(p.out)) AddMark(path, i, kXExtremeMark);
    if (PathPoints(path)[static_cast<size_t>(i)].flags.bits() & kXExtremeMark) {
        // The incoming direction decides the edge, and the outgoing one only when the incoming is
        // level. Going from y 300 to y 100 is upwards, so syIn is 1 and the point is a left edge;
        // syIn 0 with syOut -1 gives a right edge.
        uint16_t kind = ((syIn == 0 && syOut >= 0) || syIn > 0) ? kLeftEdge : kRightEdge;
        // Both sides must move in x for a sharp corner. Neighbours at x 50 and 60 around a corner
        // at 100 give 1 and -1, which is sharp; neighbours at 50 and 100 give 1 and 0, an extreme
        // that borders a vertical run and is not sharp.
        if (!curvePoint && sxIn != 0 && sxOut != 0) {
            kind |= kSharpX;
            AddMark(path, i, kSharpXMark);
        }
        AddExtremumEntry(xList, {kind, p.pos.x, p.pos.y});
    }

    const auto level = [&](FontPoint c) { return c.y == p.pos.y && c.x != p.pos.x; };
    if (syIn != syOut || level(p.in) || level(p.out)) AddMark(path, i, kYExtremeMark);
    if (PathPoints(path)[static_cast<size_t>(i)].flags.bits() & kYExtremeMark) {
        // The same rule with the axes swapped: travel towards +x makes a top edge, travel towards
        // -x a bottom edge.
        uint16_t kind = ((sxIn == 0 && sxOut >= 0) || sxIn > 0) ? kTopEdge : kBottomEdge;
        if (!curvePoint && syIn != 0 && syOut != 0) {
            kind |= kSharpY;
            AddMark(path, i, kSharpYMark);
        }
        AddExtremumEntry(yList, {kind, p.pos.x, p.pos.y});
    }
}

}  // namespace

OwnedChar& OwnedChar::operator=(OwnedChar&& other) noexcept {
    if (this != &other) reset(std::exchange(other.ch_, {}));
    return *this;
}

// The new handle is stored before the old character is freed. The argument must not be the handle
// already held, since that character is the one freed.
void OwnedChar::reset(CharHandle ch) {
    const CharHandle old = std::exchange(ch_, ch);
    if (old) UnlinkAndFreeChar({}, old);
}

void GrowBoundsByPoint(IntRect& box, IntPoint p) {
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
}

void AddExtremumEntry(ExtremumList& list, ExtremumEntry entry) {
    // Kind and both coordinates must match, so one position can appear twice with different kinds.
    // The first entry keeps its place in the list.
    if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
}

void ClassifyStraightSegment(TTSegment segment, int16_t slopeFactor, FeatureLists& lists) {
    const auto dx = static_cast<int16_t>(segment.end.x - segment.start.x);
    const auto dy = static_cast<int16_t>(segment.end.y - segment.start.y);
    // Horizontal is tested first, so a segment of at most one unit both ways lands there. With dx
    // 150 and dy 10, factor 15 gives 150 <= 150 and the segment is horizontal; factor 20 gives 200
    // and it becomes diagonal.
    if (IsNearHorizontal(dx, dy, slopeFactor) || std::abs(dy) <= 1)
        lists.horizontal.push_back(segment);
    else if (IsNearVertical(dx, dy, slopeFactor) || std::abs(dx) <= 1)
        lists.vertical.push_back(segment);
    else
        AddDiagonalSegment(lists.diagonal, segment);
}

void AddDiagonalSegment(SegmentList& list, TTSegment segment) {
    // 4: the segment runs towards +x; 8: towards -x (or straight up or down).
    const auto direction = [](const TTSegment& s) { return s.start.x < s.end.x ? 4 : 8; };
    const IntPoint a = segment.start;
    const IntPoint b = segment.end;
    const int newDirection = direction(segment);
    const int16_t newLength = ManhattanDistance(a, b);
    for (TTSegment& record : list) {
        if (direction(record) != newDirection) continue;
        // The gap is the shorter way from the end of one segment to the start of the other. It may
        // not exceed the length of either, which keeps distant pieces on one line apart.
        const int16_t gap =
            std::min(ManhattanDistance(record.start, b), ManhattanDistance(a, record.end));
        if (gap > newLength || gap > ManhattanDistance(record.start, record.end)) continue;
        IntPoint p1, p2, p3, p4;
        // p1 and p2 become the outermost ends in x, p3 and p4 the inner ones. Record
        // (0,0)-(100,100) and new segment (110,110)-(200,200) have a gap of 20, and merge into
        // (0,0)-(200,200) if both inner ends lie near that line.
        if (newDirection == 4) {
            p1 = a.x < record.start.x ? a : record.start;
            p3 = a.x < record.start.x ? record.start : a;
            p2 = b.x > record.end.x ? b : record.end;
            p4 = b.x > record.end.x ? record.end : b;
        } else {
            p1 = b.x < record.end.x ? b : record.end;
            p3 = b.x < record.end.x ? record.end : b;
            p2 = a.x > record.start.x ? a : record.start;
            p4 = a.x > record.start.x ? record.start : a;
        }
        if (IsPointNearLine(p1, p3, p2) && IsPointNearLine(p1, p4, p2)) {
            // For direction 8 the start is the right end, so the points are swapped to keep the
            // record's direction. The first record that fits takes the segment and the search
            // stops.
            record = newDirection == 4 ? TTSegment{p1, p2} : TTSegment{p2, p1};
            return;
        }
    }
    list.push_back(segment);
}

void CleanAnalysisCopy(CharHandle copy) {
    if (NeedsDecomposition(copy)) DecomposeComposite(copy, true);
    for (uint16_t i = 0; i < copy->elementCount;) {
        const MemHandle element = CharElement(copy, i);
        if (!IsPathElement(element)) {
            ++i;
            continue;
        }
        CleanUpContourBcps(element);
        // The count is checked after the clean-up, which may have changed it. After a deletion i
        // stays, because the next element has moved into its place.
        if (PathPointCount(element) == 0)
            DeleteElement(copy, i);
        else
            ++i;
    }
}

void FindExtremumPoints(CharHandle copy, ExtremumList& xList, ExtremumList& yList) {
    xList.clear();
    yList.clear();
    for (uint16_t e = 0; e < copy->elementCount; ++e) {
        const MemHandle path = CharElement(copy, e);
        if (!IsPathElement(path)) continue;
        const auto count = static_cast<int16_t>(PathPointCount(path));
        if (count == 0) continue;
        // Point 0 of a closed path follows the last point. On an open path -1 keeps the first
        // point from being examined, and a negative next does the same for the last, as neither
        // has two neighbours.
        int16_t prev = GetElementKind(path) == ElementKind::ClosedPath ? count - 1 : -1;
        for (int16_t i = 0; i >= 0;) {
            const int16_t next = NextPointIndex(path, i);
            if (prev >= 0 && next >= 0) ExaminePoint(path, prev, i, next, xList, yList);
            if (next <= 0) break;
            prev = i;
            i = next;
        }
    }
}

bool AnalyzeCharFeatures(CharHandle ch, OwnedChar& copy, FeatureLists& lists,
                         bool straightSegments) {
    copy.reset(CopyChar(ch, false));
    const CharHandle c = copy.get();
    if (HasTransformedPart(c)) DecomposeComposite(c, true);
    CleanAnalysisCopy(c);

    lists.xExtrema.clear();
    lists.yExtrema.clear();
    if (straightSegments) {
        lists.horizontal.clear();
        lists.vertical.clear();
        lists.diagonal.clear();
    }
    IntRect box = kEmptyIntRect;
    bool incomplete = false;
    for (uint16_t e = 0; e < c->elementCount; ++e) {
        const MemHandle element = CharElement(c, e);
        if (IsPathElement(element)) {
            // A lone point has no segment to walk, so it enters the box directly.
            if (PathPointCount(element) == 1)
                GrowBoundsByPoint(box, ToIntPoint(PathPoints(element)[0].pos));
            else
                WalkPathSegments(element, straightSegments, lists, box);
        } else if (GetElementKind(element) == ElementKind::Part) {
            // This reads the flag as copied from the source character, so it must come before the
            // flag is rewritten at the end of the function.
            if (c->flags.has(CharFlag::BoundsValid)) {
                const FontRect r = Handle<PartElement>(element)->cachedBounds;
                GrowBoundsByPoint(box, {r.left, r.top});
                GrowBoundsByPoint(box, {r.right, r.bottom});
            } else {
                incomplete = true;
            }
        }
    }

    // The lists are filled after the walk, so that the points it inserted at curve extremes are
    // included, and before the handles are straightened, so ExaminePoint judges the handles as the
    // clean-up left them.
    FindExtremumPoints(c, lists.xExtrema, lists.yExtrema);
    for (uint16_t e = 0; e < c->elementCount; ++e) {
        const MemHandle element = CharElement(c, e);
        if (IsPathElement(element)) StraightenExtremumHandles(element);
    }

    for (const ExtremumList* list : {&lists.xExtrema, &lists.yExtrema})
        for (const ExtremumEntry& entry : *list) GrowBoundsByPoint(box, {entry.x, entry.y});
    c->bounds = ToFontRect(box);
    c->flags.set(CharFlag::BoundsValid, !incomplete);
    return incomplete;
}

}  // namespace vm
