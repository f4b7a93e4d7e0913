// The element iterator, point neighbours, segment points, selection counts and path emission.
#include "fontdb/geometry/element_iterator.h"

#include "render/render_state.h"

namespace vm {
namespace {

// One common bit is enough: mask 6 accepts flags 2 or 4, but not 1.
bool SharesBits(uint16_t mask, uint8_t flags) { return mask == 0 || (mask & flags) != 0; }

bool IsClosedPath(MemHandle path) { return GetElementKind(path) == ElementKind::ClosedPath; }

bool IsRetracted(const PathPoint& point, FontPoint control) { return control == point.pos; }

/// Advances within the current element; false when it holds no further item.
bool NextItemInElement(ElementIterator& it) {
    // Relies on `kind` and `element` having been set by NextElementItem just before.
    switch (it.kind) {
        case ElementKind::OpenPath:
        case ElementKind::ClosedPath: {
            const uint16_t count = PathPointCount(it.element);
            // The increment comes first, so the start value -1 leads to point 0 and a path without
            // points ends at once.
            while (++it.pointIndex < count) {
                const auto flags = PathPoints(it.element)[it.pointIndex].flags.bits();
                if (SharesBits(it.pointMask, flags)) return true;
            }
            return false;
        }
        case ElementKind::Image:
        case ElementKind::Part:
            // An image or part is delivered once, with its element index as the mark. For an image
            // at index 2, pointIndex goes from -1 to 2; the next step finds them equal and moves
            // on. The point mask plays no role here.
            if (it.pointIndex == static_cast<int16_t>(it.elementIndex)) return false;
            it.pointIndex = static_cast<int16_t>(it.elementIndex);
            return true;
    }
    return false;
}

// One mask value serves elements and points, so the selection bit must be the same in both flag
// sets. A selected point in an unselected path is not counted.
uint16_t CountSelection(CharHandle ch, bool pathPointsOnly) {
    ElementIterator it{.character = ch, .elementMask = kVisitSelected, .pointMask = kVisitSelected};
    uint16_t count = 0;
    while (NextElementItem(it)) {
        if (!pathPointsOnly || IsPathKind(it.kind)) ++count;
    }
    return count;
}

}  // namespace

// After a delivery elementIndex stays put, so the next call resumes in the same element from
// pointIndex. Count and flags are read again on each call, so clearing a masked element's bit
// during the walk skips its remaining points.
bool NextElementItem(ElementIterator& it) {
    while (it.elementIndex < it.character->elementCount) {
        it.element = CharElement(it.character, it.elementIndex);
        it.kind = GetElementKind(it.element);
        if (SharesBits(it.elementMask, GetElementFlags(it.element).bits()) &&
            NextItemInElement(it)) {
            return true;
        }
        // Needed before moving on, or the next path would start at the old point index.
        it.pointIndex = -1;
        ++it.elementIndex;
    }
    return false;
}

// In a closed path of one point, that point is its own successor.
int16_t NextPointIndex(MemHandle path, int16_t index) {
    if (index < 0) return -1;
    if (index + 1 < PathPointCount(path)) return static_cast<int16_t>(index + 1);
    return IsClosedPath(path) ? 0 : -1;
}

// Unlike NextPointIndex, -1 is not passed through for a closed path: it gives the last point. An
// empty closed path gives -1.
int16_t PrevPointIndex(MemHandle path, int16_t index) {
    if (index - 1 >= 0) return static_cast<int16_t>(index - 1);
    return IsClosedPath(path) ? static_cast<int16_t>(PathPointCount(path) - 1) : -1;
}

// The result is ordered by SegmentPoint, with both end points before the controls, so index it by
// those names. All four entries are filled for a straight segment too.
SegmentShape GetSegmentPoints(MemHandle path, int16_t a, int16_t b, SegmentPoints& out) {
    const uint16_t count = PathPointCount(path);
    if (a < 0 || b < 0 || a >= count || b >= count) return SegmentShape::BadIndex;
    const std::span<const PathPoint> points = PathPoints(path);
    const PathPoint& start = points[a];
    const PathPoint& end = points[b];
    out[kSegStart] = ToIntPoint(start.pos);
    out[kSegEnd] = ToIntPoint(end.pos);
    out[kSegStartOut] = ToIntPoint(start.out);
    out[kSegEndIn] = ToIntPoint(end.in);
    // One extended control is enough to make the segment a curve.
    const bool straight = IsRetracted(start, start.out) && IsRetracted(end, end.in);
    return straight ? SegmentShape::Straight : SegmentShape::Curve;
}

uint16_t CountSelectedItems(CharHandle ch) { return CountSelection(ch, false); }
uint16_t CountSelectedPathPoints(CharHandle ch) { return CountSelection(ch, true); }

uint16_t CountSelectedPointsInPath(MemHandle element) {
    uint16_t count = 0;
    for (const PathPoint& point : PathPoints(element)) {
        if (point.flags.has(PointFlag::Selected)) ++count;
    }
    return count;
}

// Only the end point and controls are recorded, so the current render position must already be at
// point `a`.
void EmitPathSegment(MemHandle path, int16_t a, int16_t b) {
    SegmentPoints seg;
    switch (GetSegmentPoints(path, a, b, seg)) {
        case SegmentShape::BadIndex:
            return;
        case SegmentShape::Straight:
            RenderLineTo(seg[kSegEnd].x, seg[kSegEnd].y);
            return;
        case SegmentShape::Curve:
            RenderCurveTo(seg[kSegStartOut], seg[kSegEndIn], seg[kSegEnd]);
            return;
    }
}

// An open path of three points emits 0-1 and 1-2, then asks for 2 to -1, which records nothing and
// ends the loop. A closed one also emits 2-0 and stops when i is back at 0.
void EmitPathElement(MemHandle element) {
    // Recording allocates, so the points are read through the handle at each segment.
    if (PathPointCount(element) == 0) return;
    const FontPoint first = PathPoints(element)[0].pos;
    RenderMoveTo(first.x, first.y);
    int16_t i = 0;
    do {
        const int16_t j = NextPointIndex(element, i);
        EmitPathSegment(element, i, j);
        i = j;
    } while (i > 0);
    // The segment back to point 0 has been recorded by now, so a curved last segment keeps its
    // controls.
    if (IsClosedPath(element)) RenderClosePath();
}

}  // namespace vm
