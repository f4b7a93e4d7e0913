/*
 * Glues the dragged end of an open path to an end that lies under it. GlueLooseEnds first tries
 * the path's own other end and closes the path; otherwise it walks the plane's other open paths
 * and merges touching ones through JoinPaths. Of two meeting points one disappears, and the
 * caller's element and index are rewritten to follow the survivor, since the handle passed in may
 * have been deleted.
 */
#include "outlinewin/edit/glue_loose_ends.h"

#include <vector>

#include "fontdb/geometry/path_edit.h"
#include "foundation/failure.h"

namespace vm {
namespace {

int16_t LastIndex(MemHandle path) { return static_cast<int16_t>(PathPointCount(path) - 1); }

bool IsOpenPathEnd(MemHandle element, int16_t index) {
    if (GetElementKind(element) != ElementKind::OpenPath) return false;
    // The index > 0 test keeps -1 from matching an empty path, whose last index is -1 too.
    return index == 0 || (index > 0 && index == LastIndex(element));
}

// Returns a copy, so the point can still be read after its path is edited.
PathPoint PointOf(MemHandle path, int16_t index) { return PathPoints(path)[index]; }

bool Retracted(FontPoint control, FontPoint point) { return control == point; }

/// A surviving end point takes the arm of the point dropped on it and becomes a plain corner.
void MakeCorner(PathPoint& point) {
    point.type = PointType::Corner;
    point.flags.clear(PointFlag::AutomaticControls);
}

void RedrawInWindow(EditTarget& target, CharHandle plane, MemHandle element, int16_t point) {
    if (plane == target.plane) RedrawAroundPoint(target, element, point);
}

/// The path's two ends meet: it becomes closed with one point fewer.
void ClosePath(EditTarget& target, CharHandle plane, MemHandle path, int16_t& pointIndex) {
    // With four points, dropping point 3 on point 0 gives point 0 the incoming arm of 3 and leaves
    // the joint at 0. Dropping 0 on 3 gives point 3 the outgoing arm of 0; deleting point 0 then
    // shifts the joint to 2, which is last - 1.
    const int16_t last = LastIndex(path);
    const PathPoint dropped = PointOf(path, pointIndex);
    RedrawInWindow(target, plane, path, pointIndex);
    Handle<ElementHead>(path)->kind = ElementKind::ClosedPath;
    InvalidatePathDirection(path);
    if (pointIndex == last) {
        PathPoint& first = PathPoints(path)[0];
        if (!Retracted(dropped.in, dropped.pos)) first.in = dropped.in;
        MakeCorner(first);
        DeletePoint(path, last);
        pointIndex = 0;
    } else {
        PathPoint& lastPoint = PathPoints(path)[last];
        if (!Retracted(dropped.out, dropped.pos)) lastPoint.out = dropped.out;
        MakeCorner(lastPoint);
        DeletePoint(path, 0);
        pointIndex = static_cast<int16_t>(last - 1);
    }
    if (PathPointCount(path) == 2)
        for (PathPoint& point : PathPoints(path)) point.flags.clear(PointFlag::AutomaticControls);
    AutoSetPointTypes(plane);
}

/// Joins the dragged path to every open path with an end under the dropped point, while that
/// point is still an end.
void JoinTouchingPaths(EditTarget& target, CharHandle plane, const FontRect& hit,
                       MemHandle& element, int16_t& pointIndex) {
    const std::span<MemHandle> elements = CharElements(plane);
    // A copy, because joining deletes elements from the plane while the loop runs; handles that
    // are gone by their turn fail the index test.
    const std::vector<MemHandle> candidates(elements.begin(), elements.end());
    for (MemHandle other : candidates) {
        if (other == element || FindElementIndex(plane, other) < 0) continue;
        // After a join of two paths with several points each, the point lies inside the result,
        // which ends the search. A path of a single point is simply replaced by the other path,
        // whose end stays an end and can meet a further one.
        if (!IsOpenPathEnd(element, pointIndex)) return;
        if (GetElementKind(other) != ElementKind::OpenPath) continue;
        int16_t end = FindPointInRect(hit, other);
        if (end < 0 || !IsOpenPathEnd(other, end)) continue;
        if (PathPointCount(element) == 1) {
            DeleteElementByHandle(plane, element);
        } else {
            JoinPaths(plane, other, end, element, pointIndex);
            RedrawInWindow(target, plane, other, 0);
            RedrawInWindow(target, plane, other, LastIndex(other));
        }
        element = other;
        pointIndex = end;
    }
}

}  // namespace

int16_t FindPointInRect(const FontRect& rect, MemHandle element) {
    if (!IsPathElement(element)) return -1;
    const std::span<PathPoint> points = PathPoints(element);
    for (size_t i = 0; i < points.size(); ++i)
        if (PointInRect(points[i].pos, rect)) return static_cast<int16_t>(i);
    return -1;
}

void JoinPaths(CharHandle plane, MemHandle joined, int16_t& joinedEnd, MemHandle dropped,
               int16_t droppedEnd) {
    const bool joinAtStart = joinedEnd == 0;
    // The joined path keeps its direction; the dropped one is reversed when both meet at their
    // starts or both at their ends, so that one runs on into the other.
    if ((droppedEnd == 0) == joinAtStart) {
        ReversePath(dropped);
        droppedEnd = static_cast<int16_t>(LastIndex(dropped) - droppedEnd);
    }
    const int16_t droppedCount = static_cast<int16_t>(PathPointCount(dropped));
    if (joinAtStart) {
        // The dropped path runs into the joint: its points before its last go in front.
        const PathPoint outer = PointOf(dropped, LastIndex(dropped));
        PathPoint& joint = PathPoints(joined)[0];
        // The fallback is the joint's own position, not that of the dropped point, since the two
        // ends may lie a little apart within the hit rectangle.
        if (joint.type == PointType::Corner)
            joint.in = Retracted(outer.in, outer.pos) ? joint.pos : outer.in;
        for (int16_t i = 0; i < droppedCount - 1; ++i) {
            const PathPoint point = PointOf(dropped, i);
            InsertPoint(joined, i, &point);
        }
        // Three dropped points put two in front, so the joint moves from 0 to 2; in the other
        // branch points are added behind it and its index stands.
        joinedEnd = static_cast<int16_t>(joinedEnd + droppedCount - 1);
    } else {
        // The dropped path leaves the joint: its points after its first go behind.
        const PathPoint outer = PointOf(dropped, 0);
        PathPoint& joint = PathPoints(joined)[joinedEnd];
        if (joint.type == PointType::Corner)
            joint.out = Retracted(outer.out, outer.pos) ? joint.pos : outer.out;
        for (int16_t i = 1; i < droppedCount; ++i) {
            const PathPoint point = PointOf(dropped, i);
            InsertPoint(joined, PathPointCount(joined), &point);
        }
    }
    DeleteElementByHandle(plane, dropped);
}

bool GlueLooseEnds(EditTarget& target, CharHandle plane, MemHandle& element, int16_t& pointIndex) {
    if (!element || !IsOpenPathEnd(element, pointIndex)) return false;
    try {
        const FontRect hit = HitRectAround(target, PointOf(element, pointIndex).pos);
        const int16_t otherEnd = pointIndex == 0 ? LastIndex(element) : int16_t{0};
        if (PathPointCount(element) > 2 && PointInRect(PointOf(element, otherEnd).pos, hit)) {
            ClosePath(target, plane, element, pointIndex);
        } else {
            JoinTouchingPaths(target, plane, hit, element, pointIndex);
        }
    } catch (const FailureError&) {
        Failure(Message::CannotGlueEnds);
    }
    // True means that the point was an end, even when nothing lay under it.
    return true;
}

}  // namespace vm
