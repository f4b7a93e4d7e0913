/*
 * Keeps the selection flags of a character and the window's current item in step, and passes word
 * of changes on to the windows. The flags live in the character, while the current item belongs to
 * the window and refers to the active plane; helpers that take a character therefore compare it
 * with that plane before touching the item. Commands finish through AfterCharEdit once the flags
 * are final, or call the marking and announcing steps themselves. The last two functions serve hit
 * testing and share one convention for rectangle edges.
 */
#include "outlinewin/edit/edit_target.h"

#include "docwin/documents.h"
#include "fontdb/geometry/char_transform.h"
#include "fontdb/geometry/element_iterator.h"
#include "foundation/preferences.h"

namespace vm {

void MarkWindowCharChanged(CharHandle ch) { MarkCharChanged(ch); }

void AnnounceWholeChar(const EditTarget& target, CharHandle ch, ChangeFlags flags) {
    BroadcastCharChanged(target.font.raw(), ch.raw(), kWholeCharArea, flags);
}

void AfterCharEdit(EditTarget& target, CharHandle ch) {
    // The current item is settled before the announcement, so it already fits the edited plane
    // when the windows hear of the change.
    if (ch == target.plane) SetCurrentToFirstSelected(target, ch);
    MarkWindowCharChanged(ch);
    AnnounceWholeChar(target, ch, ChangeFlag::Outline);
}

void RedrawAroundPoint(EditTarget& target, MemHandle element, int16_t point, ChangeFlags flags) {
    if (target.window) target.window->redrawAroundPoint(element, point, flags);
}

void ClearCurrentItem(EditTarget& target) { target.current = {}; }

void SetCurrentToFirstSelected(EditTarget& target, CharHandle plane) {
    ElementIterator it{
        .character = plane, .elementMask = kVisitSelected, .pointMask = kVisitSelected};
    if (!NextElementItem(it)) {
        ClearCurrentItem(target);
        return;
    }
    // An image or part is current as a whole (its body), not by a corner.
    const bool isPath = IsPathKind(it.kind);
    target.current = {it.element, isPath ? it.pointIndex : int16_t{-1}};
}

void RevalidateCurrentItem(EditTarget& target) {
    CurrentItem& current = target.current;
    if (!current.element) return;
    // The handle is looked up in the plane before anything is read through it, because its element
    // may have been freed.
    if (!target.plane || FindElementIndex(target.plane, current.element) < 0) {
        ClearCurrentItem(target);
        return;
    }
    // Only the point is dropped here; the element stays current. If a path shrinks from 5 points
    // to 3, point 4 becomes -1 and point 2 is kept.
    if (IsPathElement(current.element) && current.point >= PathPointCount(current.element))
        current.point = -1;
}

void SelectAllInChar(CharHandle ch) {
    // Both levels must be set: DeleteSelectedItems and CopySelectedItems test the element first
    // and then the single points of a path.
    for (MemHandle element : CharElements(ch)) {
        Handle<ElementHead>(element)->flags.set(ElementFlag::Selected);
        if (IsPathElement(element))
            for (PathPoint& point : PathPoints(element)) point.flags.set(PointFlag::Selected);
    }
}

void DeselectAllFlags(EditTarget& target, CharHandle ch) {
    for (MemHandle element : CharElements(ch)) {
        Handle<ElementHead>(element)->flags.clear(ElementFlag::Selected);
        if (IsPathElement(element))
            for (PathPoint& point : PathPoints(element)) point.flags.clear(PointFlag::Selected);
    }
    if (ch == target.plane) ClearCurrentItem(target);
}

uint16_t CountImageElements(CharHandle ch) {
    uint16_t count = 0;
    for (MemHandle element : CharElements(ch))
        if (GetElementKind(element) == ElementKind::Image) ++count;
    return count;
}

uint16_t CountSelectedElements(CharHandle ch) {
    uint16_t count = 0;
    for (MemHandle element : CharElements(ch))
        if (GetElementFlags(element).has(ElementFlag::Selected)) ++count;
    return count;
}

// Compares handles, not contents, so an identical copy of an element is not found.
int32_t FindElementIndex(CharHandle ch, MemHandle element) {
    const std::span<MemHandle> elements = CharElements(ch);
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i] == element) return static_cast<int32_t>(i);
    return -1;
}

FontRect HitRectAround(const EditTarget& target, FontPoint position) {
    // The tolerance is added in pixels and then scaled back, so the reach on screen stays about
    // the same at any zoom.
    const FontPoint pixel = ScalePointFixed(target.scale, position);
    const Preferences& prefs = Prefs();
    const auto around = [](int16_t centre, int32_t reach, int32_t sign) {
        return static_cast<int16_t>(centre + sign * reach);
    };
    const FontRect pixels{
        around(pixel.x, prefs.hysteresisX, -1), around(pixel.y, prefs.hysteresisY, -1),
        around(pixel.x, prefs.hysteresisX, 1), around(pixel.y, prefs.hysteresisY, 1)};
    FontRect rect = ScaleRectRatio(target.scale, pixels);
    // PointInRect leaves out the right and bottom edges, so they move out by one to keep the far
    // limit a hit. At scale 1 to 1, position 100 with tolerance 3 spans 97 to 103 and becomes 97
    // to 104, which still accepts 103.
    ++rect.right;
    ++rect.bottom;
    return rect;
}

bool PointInRect(FontPoint p, const FontRect& r) {
    // Half-open on both axes: for left 10 and right 20, x = 10 is inside and x = 20 is not.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace vm
