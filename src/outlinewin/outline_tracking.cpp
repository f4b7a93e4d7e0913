// The pointer's way from pane pixels to the snapped font-unit position.
#include "outlinewin/outline_tracking.h"

#include <algorithm>
#include <cstdlib>

#include "fontdb/geometry/element_iterator.h"
#include "foundation/preferences.h"
#include "outlinewin/guide_edit.h"
#include "outlinewin/outline_window.h"

namespace vm {
namespace {

/// A fine move counts four pixels to a font unit, whatever the scale.
constexpr int32_t kFinePixelsPerUnit = 4;
/// The pointer outside the pane scrolls by 1/64 of the pane per event.
constexpr int32_t kAutoscrollShift = 6;
// Half of 64, so the shift rounds to the nearest pixel count: a 500-pixel pane gives 532 >> 6 = 8,
// and a pane under 32 pixels gives 0.
constexpr int32_t kAutoscrollRounding = 32;

// Saturates instead of wrapping, so a pointer far outside the range stays at its own end of it.
int16_t Clamp16(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

// Rounds half away from zero, so moves to either side count alike: 2 pixels give 1 unit, -2 give
// -1, and 1 gives 0.
int32_t RoundQuarter(int32_t v) {
    return v >= 0 ? (v + kFinePixelsPerUnit / 2) / kFinePixelsPerUnit
                  : -((-v + kFinePixelsPerUnit / 2) / kFinePixelsPerUnit);
}

int32_t AutoscrollAmount(int32_t p, int32_t size) {
    const int32_t amount = (size + kAutoscrollRounding) >> kAutoscrollShift;
    if (p < 0) return -amount;
    if (p > size) return amount;
    return 0;
}

// The result tells whether the bar really moved. At the end of its range it returns false, so
// AutoScroll can skip the redraw.
bool ScrollBy(ScrollBarControl* bar, int32_t amount) {
    if (!bar || amount == 0) return false;
    const int32_t old = bar->position();
    const int32_t wanted = std::clamp(old + amount, bar->minimum(), bar->maximum());
    bar->setPosition(wanted);
    return wanted != old;
}

}  // namespace

// The tolerance is fixed in pixels, so it grows in font units as the view shrinks: 3 pixels at
// scale 1/4 are 12 units.
FontPoint HitTolerance(const OutlineWindow& window) {
    return {Clamp16(PixelsToUnits(window.view, Prefs().hysteresisX)),
            Clamp16(PixelsToUnits(window.view, Prefs().hysteresisY))};
}

// The caller must have set anchorA, anchorB and raw, since the offsets and bases below are worked
// out from them.
void BeginTracking(OutlineWindow& window) {
    TrackingState& t = window.track;
    t.fineMoveAllowed = true;
    t.trackingActive = true;
    t.snapToPointsAllowed = true;
    t.constraint = 1;
    t.axisAnchor = t.anchorB;
    t.fineBase = t.anchorA;
    const Point anchorPixels{UnitsToPixels(window.view, t.anchorA.x),
                             UnitsToPixels(window.view, t.anchorA.y)};
    // Fine moves count from where tracking puts the pointer, the anchor itself.
    t.finePixelBase = Offset(anchorPixels, window.view.origin);
    // Shifts the pointer onto the anchor. Without it the point would jump by the distance between
    // the press and the anchor on the first snap.
    t.pixelOffset = {anchorPixels.x - t.raw.x, anchorPixels.y - t.raw.y};
    // Gives back what rounding to pixels loses. At scale 1/4 an anchor at 10 falls on pixel 3,
    // which converts back to 12; the offset of -2 restores 10.
    t.unitOffset = {Clamp16(t.anchorA.x - PixelsToUnits(window.view, anchorPixels.x)),
                    Clamp16(t.anchorA.y - PixelsToUnits(window.view, anchorPixels.y))};
}

// With trackingActive off, SnapPointer gives up as soon as the pointer leaves the pane. The fine
// bases can stay stale, because each coarse snap rewrites them.
void ResetTrackingForHover(OutlineWindow& window) {
    TrackingState& t = window.track;
    t.constraint = 0;
    t.fineMoveAllowed = false;
    t.trackingActive = false;
    t.axisAnchor = {};
    t.pixelOffset = {};
    t.unitOffset = {};
    t.snapToPointsAllowed = true;
}

FontPoint Constrain(int16_t kind, FontPoint anchor, FontPoint point) {
    switch (kind) {
        // An offset of (10, 4) keeps the x move and takes y from the anchor. A tie, such as (5,
        // 5), holds x.
        case 1:
            if (std::abs(point.y - anchor.y) < std::abs(point.x - anchor.x))
                point.y = anchor.y;
            else
                point.x = anchor.x;
            break;
        case 2:
            point.y = anchor.y;
            break;
        case 3:
            point.x = anchor.x;
            break;
        default:
            break;
    }
    return point;
}

// The axes are searched apart, so x may come from one point and y from another. At equal distance
// the point met first wins.
FontPoint SnapToPoints(OutlineWindow& window, FontPoint position, int16_t tolerance) {
    if (!window.activePlane) return position;
    int32_t bestX = -1;
    int32_t bestY = -1;
    int16_t x = position.x;
    int16_t y = position.y;
    ElementIterator it{.character = window.activePlane};
    while (NextElementItem(it)) {
        if (!IsPathKind(it.kind) || it.pointIndex < 0) continue;
        const PathPoint& p = PathPoints(it.element)[it.pointIndex];
        // A point that moves with the drag would otherwise attract the pointer to its own old
        // place.
        if (p.flags.has(kPointBeingMoved)) continue;
        const int32_t dx = std::abs(p.pos.x - position.x);
        const int32_t dy = std::abs(p.pos.y - position.y);
        if (bestX < 0 || dx < bestX) {
            bestX = dx;
            x = p.pos.x;
        }
        if (bestY < 0 || dy < bestY) {
            bestY = dy;
            y = p.pos.y;
        }
    }
    return {bestX >= 0 && bestX <= tolerance ? x : position.x,
            bestY >= 0 && bestY <= tolerance ? y : position.y};
}

bool SnapPointer(OutlineWindow& window) {
    TrackingState& t = window.track;
    const OutlineView& view = window.view;
    t.trackingPosition = {t.raw.x + t.pixelOffset.x, t.raw.y + t.pixelOffset.y};
    const Point p = Offset(t.trackingPosition, view.origin);
    t.autoscroll = {AutoscrollAmount(p.x, view.paneWidth), AutoscrollAmount(p.y, view.paneHeight)};
    // A hovering pointer outside the pane leaves here, before snapped is written, so the last
    // position stands.
    if (!t.trackingActive && (t.autoscroll.x != 0 || t.autoscroll.y != 0)) return false;

    const bool fine =
        t.fineMoveAllowed && window.keys().ctrl && window.currentTool == window.chosenTool;
    FontPoint s;
    int16_t tolerance = 0;
    if (fine) {
        // Counts from the base of the last coarse snap: 10 pixels to the right give (10 + 2) / 4 =
        // 3 units.
        s = {Clamp16(t.fineBase.x + RoundQuarter(p.x - t.finePixelBase.x)),
             Clamp16(t.fineBase.y + RoundQuarter(p.y - t.finePixelBase.y))};
        tolerance = Clamp16(Prefs().hysteresisX / kFinePixelsPerUnit);
    } else {
        s = {Clamp16(PixelsToUnits(view, t.trackingPosition.x) + t.unitOffset.x),
             Clamp16(PixelsToUnits(view, t.trackingPosition.y) + t.unitOffset.y)};
        // Each coarse move renews the fine base, so pressing Ctrl goes on from the current
        // position without a jump. The base is taken before guides and points pull on it.
        t.finePixelBase = p;
        t.fineBase = s;
        tolerance = Clamp16(PixelsToUnits(view, Prefs().hysteresisX));
    }
    const MemHandle guides = window.fontHandle()->guides;
    if (Prefs().snapToGuides != 0 && guides) {
        s.y = SnapToHorizontalGuide(guides, s.y, tolerance);
        s.x = SnapToVerticalGuide(guides, s.x, tolerance);
    }
    // Distances are measured from the position the guides have left, so a point near the guide
    // overrides it.
    if (Prefs().snapToPoints != 0 && t.snapToPointsAllowed) s = SnapToPoints(window, s, tolerance);
    const FontRect& c = view.canvas;
    // Tested before the Shift constraint, so it is the free position that stops the scroll at the
    // canvas edge.
    if (s.x <= c.left || s.x >= c.right) t.autoscroll.x = 0;
    if (s.y <= c.top || s.y >= c.bottom) t.autoscroll.y = 0;
    // Comes after the snapping, so that no guide or point can pull the position off the axis.
    if (t.constraint != 0 && window.keys().shift) s = Constrain(t.constraint, t.axisAnchor, s);
    t.snapped = s;
    return s.x >= c.left && s.x < c.right && s.y >= c.top && s.y < c.bottom;
}

bool AutoScroll(OutlineWindow& window) {
    const Point amount = window.track.autoscroll;
    if (amount.x == 0 && amount.y == 0) return false;
    // Two separate statements, so that both axes scroll even when the first one has moved.
    const bool h = ScrollBy(window.hScroll(), amount.x);
    const bool v = ScrollBy(window.vScroll(), amount.y);
    if (!h && !v) return false;
    ScrollToBars(window);
    // The strips the scroll uncovered are drawn now, under the feedback that the tracker draws
    // next and at the new origin, so that its later erases meet what they drew.
    window.paintPending();
    // ScrollToBars has changed the origin, and drawing has to be given the new one before any
    // feedback is drawn.
    ApplyWindowScale(window);
    return true;
}

}  // namespace vm
