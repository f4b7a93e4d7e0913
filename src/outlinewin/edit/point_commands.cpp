/*
 * Changes the type of selected points, removes them or sets the basepoint, and recomputes the
 * control points around changed points. A neighbour's arms can depend on those of the changed
 * point, so the changed point is updated first. The commands save one snapshot before the first
 * write and mark the plane afterwards; the update helpers do neither and leave that to their
 * caller.
 */
#include "outlinewin/edit/point_commands.h"

#include "fontdb/geometry/char_transform.h"
#include "fontdb/geometry/element_iterator.h"
#include "fontdb/geometry/path_edit.h"
#include "fontdb/undo.h"
#include "outlinewin/edit/location_dialogs.h"

namespace vm {
namespace {

/// Whether a point of that type keeps automatic control points.
bool TypeHasAutomaticControls(PointType type) { return type != PointType::Corner; }

// The origin is where the matrix takes (0, 0), that is its translation, rounded to whole units.
FontPoint ElementOrigin(MemHandle element) {
    const AffineMatrix m = GetElementKind(element) == ElementKind::Image
                               ? LoadElementMatrix<ImageElement>(element)
                               : LoadElementMatrix<PartElement>(element);
    return ToFontPoint(TransformPointRounded(m, {0, 0}));
}

FontPoint ChosenBasepoint(EditTarget& target) {
    const CharHandle plane = target.plane;
    const FontPoint old = UnpackPoint(GetCharBasepoint(plane));
    const CurrentItem current = target.current;
    // The order decides: without a current element the user is asked, two or more selected items
    // give the centroid even when there is a current point, and only then does the current element
    // count. A path without a valid current point gives a default point.
    if (!current.element) return LocationDialog(old);
    if (CountSelectedItems(plane) >= 2) {
        FontPoint centroid;
        CharCentroid(plane, centroid);
        return centroid;
    }
    if (!IsPathElement(current.element)) return ElementOrigin(current.element);
    if (current.point < 0 || current.point >= PathPointCount(current.element)) return {};
    return PathPoints(current.element)[current.point].pos;
}

}  // namespace

void UpdatePointAndNeighbours(EditTarget& target, MemHandle path, int16_t i) {
    const int16_t prev = PrevPointIndex(path, i);
    const int16_t next = NextPointIndex(path, i);
    const int16_t afterNext = NextPointIndex(path, next);
    for (const int16_t k : {i, prev, next, afterNext}) {
        // At the end of an open path a neighbour is missing and its index is negative. In a closed
        // path of two points the previous and next index are the same, and that point is just
        // updated again.
        if (k < 0) continue;
        UpdatePointBCPs(path, k);
        RedrawAroundPoint(target, path, k);
    }
}

void SetPointTypeCmd(EditTarget& target, PointType type) {
    const CharHandle plane = target.plane;
    if (!plane) return;
    SaveCharUndo(plane, UndoKind::SetInfo);
    ElementIterator it{
        .character = plane, .elementMask = kVisitSelected, .pointMask = kVisitSelected};
    while (NextElementItem(it)) {
        if (!IsPathKind(it.kind)) continue;
        PathPoint& point = PathPoints(it.element)[it.pointIndex];
        if (point.type == type) continue;
        point.type = type;
        point.flags.set(PointFlag::AutomaticControls, TypeHasAutomaticControls(type));
        // Redrawn with the old control points still in place, then again by the next call after
        // they are recomputed.
        RedrawAroundPoint(target, it.element, it.pointIndex);
        UpdatePointAndNeighbours(target, it.element, it.pointIndex);
    }
    MarkWindowCharChanged(plane);
}

void UpdateArmsAroundSelection(CharHandle plane) {
    auto selected = [](MemHandle path, int16_t i) {
        return i >= 0 && PathPoints(path)[i].flags.has(PointFlag::Selected);
    };
    auto besideSelected = [&](MemHandle path, int16_t i) {
        return !selected(path, i) &&
               (selected(path, PrevPointIndex(path, i)) || selected(path, NextPointIndex(path, i)));
    };
    // The moved points first, so that their neighbours lean on the arms they end with.
    auto update = [&](auto due) {
        for (uint16_t e = 0; e < plane->elementCount; ++e) {
            const MemHandle path = CharElement(plane, e);
            if (!IsPathElement(path)) continue;
            for (int16_t i = 0; i < PathPointCount(path); ++i)
                if (due(path, i)) UpdatePointBCPs(path, i);
        }
    };
    // With only point 2 of 0 to 4 selected, this pass updates 2 and the next one 1 and 3.
    update(selected);
    update(besideSelected);
}

void MergePointsCmd(EditTarget& target) {
    const CharHandle plane = target.plane;
    if (!plane) return;
    // One snapshot, taken before anything changes.
    const bool merged = CountSelectedPathPoints(plane) > 0;
    if (merged) SaveCharUndo(plane, UndoKind::Merge);
    // Runs backwards, as does the loop over the points, so that a deletion shifts only entries
    // already visited: with points 1 and 3 selected, 3 goes first and 1 keeps its index.
    for (int32_t e = plane->elementCount - 1; e >= 0; --e) {
        const MemHandle element = CharElement(plane, static_cast<uint16_t>(e));
        Flags<ElementFlag>& flags = Handle<ElementHead>(element)->flags;
        if (!flags.has(ElementFlag::Selected)) continue;
        flags.clear(ElementFlag::Selected);
        if (!IsPathElement(element)) continue;
        for (int32_t i = PathPointCount(element) - 1; i >= 0; --i) {
            const auto index = static_cast<int16_t>(i);
            if (!PathPoints(element)[index].flags.has(PointFlag::Selected)) continue;
            // Comes before the removal, while the index still names this point.
            RedrawAroundPoint(target, element, index);
            RemovePointKeepShape(element, index);
        }
        if (PathPointCount(element) == 0) DeleteElement(plane, static_cast<uint16_t>(e));
    }
    // Without a selected path point only element selection flags were cleared, which gets no
    // snapshot, mark or announcement.
    if (!merged) return;
    ClearCurrentItem(target);
    MarkWindowCharChanged(plane);
    AnnounceWholeChar(target, plane, ChangeFlag::Outline);
}

void SetBasepointCmd(EditTarget& target) {
    const CharHandle plane = target.plane;
    if (!plane) return;
    const FontPoint chosen = ChosenBasepoint(target);
    // An unchanged basepoint leaves no undo step. Cancel in the dialog ends here too, as
    // LocationDialog then returns the old point.
    if (PackPoint(chosen) == GetCharBasepoint(plane)) return;
    SaveCharUndo(plane, UndoKind::MovePoint);
    SetCharBasepoint(plane, PackPoint(chosen));
    MarkWindowCharChanged(plane);
    AnnounceWholeChar(target, plane, ChangeFlag::Outline);
}

}  // namespace vm
