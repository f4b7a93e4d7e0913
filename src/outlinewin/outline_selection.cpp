// Selecting, deselecting and hit testing in the outline window, and the repaints round a change.
#include "outlinewin/outline_selection.h"

#include <algorithm>

#include "docwin/documents.h"
#include "fontdb/geometry/element_iterator.h"
#include "fontdb/geometry/path_bounds.h"
#include "foundation/preferences.h"
#include "outlinewin/outline_drawing.h"
#include "outlinewin/outline_window.h"

namespace vm {
namespace {

constexpr uint16_t kCornerCount = 4;

// Images and parts are selected as a whole, through the element bit alone. Paths also keep a
// selected bit on each point, so the two kinds take separate branches below.
bool IsPictureKind(ElementKind kind) {
    return kind == ElementKind::Image || kind == ElementKind::Part;
}

// The index is not checked here, so callers must pass one below the path's point count.
bool PointSelected(MemHandle path, int16_t i) {
    return PathPoints(path)[i].flags.has(PointFlag::Selected);
}

void SetPointSelected(MemHandle path, int16_t i, bool on) {
    PathPoints(path)[i].flags.set(PointFlag::Selected, on);
}

bool ElementSelected(MemHandle element) {
    return GetElementFlags(element).has(ElementFlag::Selected);
}

void SetElementSelected(MemHandle element, bool on) {
    Handle<ElementHead>(element)->flags.set(ElementFlag::Selected, on);
}

// Edges count as inside on all four sides: a rectangle from 10 to 15 takes both x = 10 and x = 15.
bool InRect(const FontRect& r, IntPoint p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

/// The corner (1 to 4) of a picture inside the rectangle, −1 for none; 0 when the picture is not
/// hit at all.
int16_t PictureHit(MemHandle element, const FontRect& hit) {
    const std::array<IntPoint, 4> corners = ElementCorners(element);
    // The body test uses the upright bounds of the transformed corners, so a rotated picture is
    // also hit in the empty triangles beside its slanted edges.
    const IntRect b = GetQuadBounds(corners);
    if (b.right < hit.left || b.left > hit.right || b.bottom < hit.top || b.top > hit.bottom)
        return 0;
    // The first corner inside wins. When a picture is so small that corners 2 and 3 both lie in
    // the rectangle, the result is 2.
    for (uint16_t k = 0; k < kCornerCount; ++k)
        if (InRect(hit, corners[k])) return static_cast<int16_t>(k + 1);
    return -1;
}

// A negative index stands for a missing neighbour, as at the end of an open path, and adds
// nothing.
void GrowBySegment(MemHandle path, int16_t i, FontRect& rect) {
    if (i < 0) return;
    AddSegmentBounds(path, i, rect, {});
}

// Bounds of what can look different when point i changes: the point, its control points and the
// segments on both sides. An index outside the path gives the empty rectangle.
FontRect AroundPoint(MemHandle path, int16_t i) {
    FontRect rect = kEmptyFontRect;
    const uint16_t count = PathPointCount(path);
    if (i < 0 || i >= count) return rect;
    const PathPoint p = PathPoints(path)[i];
    RectAddPoint(rect, p.pos);
    RectAddPoint(rect, p.in);
    RectAddPoint(rect, p.out);
    GrowBySegment(path, i, rect);
    const int16_t prev = PrevPointIndex(path, i);
    GrowBySegment(path, prev, rect);
    // A neighbour that is not a corner may have its own arms recomputed when point i moves, which
    // bends the segment beyond it too. With smooth neighbours, point 3 of a long path covers
    // segments 1-2, 2-3, 3-4 and 4-5.
    if (prev >= 0 && PathPoints(path)[prev].type != PointType::Corner)
        GrowBySegment(path, PrevPointIndex(path, prev), rect);
    const int16_t next = NextPointIndex(path, i);
    if (next >= 0 && PathPoints(path)[next].type != PointType::Corner)
        GrowBySegment(path, next, rect);
    return rect;
}

}  // namespace

// Changes only what the window remembers: no selected bit is touched and nothing is repainted.
// Without an element the point is forced to −1, so no stale index is left behind.
void SetCurrentItem(OutlineWindow& window, CharHandle plane, MemHandle element, int16_t point) {
    window.activePlane = plane;
    window.currentElement = element;
    window.currentPoint = element ? point : -1;
}

void SetCurrentToFirstSelected(OutlineWindow& window, CharHandle plane) {
    ElementIterator it{
        .character = plane, .elementMask = kVisitSelected, .pointMask = kVisitSelected};
    if (plane && NextElementItem(it)) {
        // A picture becomes current with −1, its body, because no corner was clicked.
        SetCurrentItem(window, plane, it.element, IsPathKind(it.kind) ? it.pointIndex : -1);
        return;
    }
    SetCurrentItem(window, plane, {}, -1);
}

// Adds to the selection without clearing the rest or changing the current item; callers do both
// themselves when they want it.
void SelectItem(OutlineWindow& window, MemHandle element, int16_t point) {
    if (!element) return;
    const ElementKind kind = GetElementKind(element);
    if (IsPictureKind(kind)) {
        if (ElementSelected(element)) return;
        SetElementSelected(element, true);
        FontRect rect = kEmptyFontRect;
        GetElementBounds(element, rect, BoundsFlag::EmptyFirst);
        RedrawPlaneArea(window, window.activePlane, rect, ChangeFlags::FromBits(0x2201));
        return;
    }
    if (!IsPathKind(kind) || point < 0 || point >= PathPointCount(element)) return;
    // The path's bit is set together with the point's, which keeps a path selected while any of
    // its points is.
    SetElementSelected(element, true);
    SetPointSelected(element, point, true);
    RedrawAroundPoint(window, element, point, ChangeFlags::FromBits(0x2201));
}

void DeselectItem(OutlineWindow& window, MemHandle element, int16_t point, DeselectHow how) {
    if (!element) return;
    const ElementKind kind = GetElementKind(element);
    if (IsPictureKind(kind)) {
        if (!ElementSelected(element)) return;
        SetElementSelected(element, false);
        if (how != DeselectHow::BitsOnly) window.invalidatePane();
        return;
    }
    if (!IsPathKind(kind) || point < 0 || point >= PathPointCount(element)) return;
    SetPointSelected(element, point, false);
    // Counted after the point's bit is cleared. With two points selected, the first call leaves
    // the path selected and the second deselects it.
    if (CountSelectedPointsInPath(element) == 0) SetElementSelected(element, false);
    if (how != DeselectHow::BitsOnly)
        RedrawAroundPoint(window, element, point, ChangeFlags::FromBits(0x2201));
}

void DeselectAll(OutlineWindow& window, CharHandle plane, DeselectHow how) {
    if (plane) {
        // Stays false when nothing was selected, so clearing an empty selection causes no repaint
        // or broadcast.
        bool changed = false;
        for (uint16_t e = 0; e < plane->elementCount; ++e) {
            const MemHandle element = CharElement(plane, e);
            if (IsPathElement(element)) {
                for (int16_t i = 0; i < PathPointCount(element); ++i) {
                    if (!PointSelected(element, i)) continue;
                    SetPointSelected(element, i, false);
                    changed = true;
                }
            }
            // The old bit must be read before the next line clears it. This is how a selected
            // picture, which has no points, gets noticed.
            if (ElementSelected(element)) changed = true;
            SetElementSelected(element, false);
        }
        if (changed && how != DeselectHow::BitsOnly) {
            // One announcement for the whole plane replaces one per point.
            window.invalidatePane();
            SetBroadcastSender(&window);
            BroadcastCharChanged(window.font(), plane.raw(), kWholeCharArea,
                                 ChangeFlags::FromBits(0x2201));
        }
    }
    // Runs even for a null plane, and keeps the window's active plane, which may differ from the
    // one just deselected.
    SetCurrentItem(window, window.activePlane, {}, -1);
}

int32_t HitTestSelect(OutlineWindow& window, bool everyHit, bool allItems) {
    const CharHandle plane = window.activePlane;
    if (!plane) return 0;
    const bool shift = window.keys().shift;
    const FontRect hit = window.track.hitRect;
    int32_t tally = 0;
    bool anyHit = false;
    enum Pass { SelectedPoints = 1, SelectedPictures, AllPoints, AllPictures };
    // Selected items are tried before all items, and points before pictures, so a click where
    // items overlap keeps hold of the selection. Shift skips the selected-only passes because it
    // toggles. The first pass with a hit is the last one run.
    int first = allItems ? AllPoints : SelectedPoints;
    if (shift) first = std::max(first, static_cast<int>(AllPoints));
    for (int pass = first; pass <= AllPictures && !anyHit; ++pass) {
        const bool onlySelected = pass == SelectedPoints || pass == SelectedPictures;
        const bool points = pass == SelectedPoints || pass == AllPoints;
        // Walks from the last element down, so that one wins an overlap when only one hit is
        // wanted. The signed index lets the loop end after 0, and skip an empty plane.
        for (int32_t e = plane->elementCount - 1; e >= 0; --e) {
            const MemHandle element = CharElement(plane, static_cast<uint16_t>(e));
            const ElementKind kind = GetElementKind(element);
            // One step of the walk: an item, whether it is hit, and where.
            auto visit = [&](int16_t index, bool selected, bool isHit, int16_t corner) {
                if (onlySelected && !selected) return;
                if (isHit && (!anyHit || everyHit)) {
                    // Shift on a selected item takes it out. It is neither tallied nor counted as
                    // a hit: with three points selected and nothing else under the pointer,
                    // removing one returns −2.
                    if (shift && selected) {
                        DeselectItem(window, element, index, DeselectHow::Redraw);
                        SetCurrentToFirstSelected(window, plane);
                        return;
                    }
                    // Only the first hit replaces the old selection, so later hits of the same
                    // pass can join it when every hit is wanted. The tally restarts because the
                    // items counted so far are no longer selected.
                    if (!shift && !anyHit && !selected) {
                        DeselectAll(window, plane, DeselectHow::Redraw);
                        tally = 0;
                    }
                    SelectItem(window, element, index);
                    SetCurrentItem(window, plane, element, points ? index : corner);
                    anyHit = true;
                }
                // Read again because SelectItem may just have set the bit; `selected` holds the
                // state from before.
                const bool nowSelected =
                    points ? PointSelected(element, index) : ElementSelected(element);
                if (nowSelected) ++tally;
            };
            if (points) {
                if (!IsPathKind(kind)) continue;
                for (int16_t i = 0; i < PathPointCount(element); ++i) {
                    const PathPoint p = PathPoints(element)[i];
                    visit(i, p.flags.has(PointFlag::Selected), InRect(hit, {p.pos.x, p.pos.y}), 0);
                }
            } else {
                if (!IsPictureKind(kind)) continue;
                const int16_t corner = PictureHit(element, hit);
                // A body hit is −1, so the test is for not 0. The index 0 is a filler that the
                // picture branches of SelectItem and DeselectItem ignore.
                visit(0, ElementSelected(element), corner != 0, corner);
            }
        }
    }
    if (anyHit) return tally;
    return shift ? -tally : 0;
}

FontRect GetHitRect(const OutlineWindow& window, Point pixel) {
    const int32_t hx = Prefs().hysteresisX;
    const int32_t hy = Prefs().hysteresisY;
    auto units = [&](int32_t v) {
        // The upper limit is one short of the maximum so that the increments below cannot
        // overflow: 32766 becomes 32767.
        return static_cast<int16_t>(
            std::clamp<int32_t>(PixelsToUnits(window.view, v), INT16_MIN, INT16_MAX - 1));
    };
    FontRect r{units(pixel.x - hx), units(pixel.y - hy), units(pixel.x + hx), units(pixel.y + hy)};
    // Keeps the rectangle at least one unit wide and high when both sides convert to the same
    // unit, as 100 and 100 become 100 to 101.
    ++r.right;
    ++r.bottom;
    return r;
}

// An empty area skips this window's own repaint, but the other windows are still told.
void RedrawPlaneArea(OutlineWindow& window, CharHandle plane, FontRect area, ChangeFlags flags) {
    if (!plane) return;
    SetBroadcastSender(&window);
    // This window is called directly with the small area and without bit 0x2000, so 0x2201 arrives
    // as 0x0201. The broadcast then carries SkipSender, which relies on the sender set above, to
    // keep it from repainting the whole character as well.
    if (area.left <= area.right && area.top <= area.bottom)
        window.charChanged(plane.raw(), {area.left, area.top, area.right, area.bottom},
                           ChangeFlags::FromBits(flags.bits & ~0x2000));
    BroadcastCharChanged(window.font(), plane.raw(), kWholeCharArea,
                         flags | ChangeFlag::SkipSender);
}

// The element must belong to the active plane, since that is the plane announced.
void RedrawAroundPoint(OutlineWindow& window, MemHandle element, int16_t point, ChangeFlags flags) {
    if (!element || !IsPathElement(element)) return;
    RedrawPlaneArea(window, window.activePlane, AroundPoint(element, point), flags);
}

void AnnouncePlane(OutlineWindow& window, CharHandle plane, ChangeFlags flags,
                   const FontArea& area) {
    if (!plane) return;
    SetBroadcastSender(&window);
    BroadcastCharChanged(window.font(), plane.raw(), area, flags);
}

void RedrawSelection(OutlineWindow& window) {
    const CharHandle plane = window.activePlane;
    if (!plane) return;
    FontRect rect = kEmptyFontRect;
    for (uint16_t e = 0; e < plane->elementCount; ++e) {
        const MemHandle element = CharElement(plane, e);
        const ElementKind kind = GetElementKind(element);
        if (IsPictureKind(kind)) {
            if (!ElementSelected(element)) continue;
            // The transformed origin is added separately because it may lie outside the picture's
            // bounds.
            const IntPoint o = TransformPointRounded(ElementMatrix(element), {0, 0});
            RectAddPoint(rect, {o.x, o.y});
            GetElementBounds(element, rect, {});
            continue;
        }
        if (!IsPathKind(kind)) continue;
        for (int16_t i = 0; i < PathPointCount(element); ++i) {
            if (!PointSelected(element, i)) continue;
            const FontRect around = AroundPoint(element, i);
            // Two opposite corners are enough to merge a rectangle. It is never empty here, as the
            // loop passes only valid indexes.
            RectAddPoint(rect, {around.left, around.top});
            RectAddPoint(rect, {around.right, around.bottom});
        }
    }
    // Still inverted when nothing was selected, in which case nothing is announced.
    if (rect.left > rect.right) return;
    AnnouncePlane(window, plane, ChangeFlag::Outline,
                  {rect.left, rect.top, rect.right, rect.bottom});
}

}  // namespace vm
