// Tracking the pointer in the outline window: the raw pointer becomes a snapped position in font
// units before any tool sees it. It follows a grabbed point exactly, moves in quarter units with
// Ctrl, snaps to guides and to other points, keeps to one axis with Shift and scrolls the view
// when the pointer leaves the pane, though never beyond the canvas.
#pragma once

#include <cstdint>

#include "fontdb/font_units.h"

namespace vm {

class OutlineWindow;

/// Arms the tracking state for a drag from anchor A, with anchor B as the axis anchor.
void BeginTracking(OutlineWindow& window);
/// The state of a pointer that moves with no button held.
void ResetTrackingForHover(OutlineWindow& window);
/// Computes the snapped position; true when it lies inside the canvas.
bool SnapPointer(OutlineWindow& window);
/// Holds a point to an axis through the anchor: 1 the nearer axis, 2 horizontal, 3 vertical.
FontPoint Constrain(int16_t kind, FontPoint anchor, FontPoint point);
/// Per axis, the nearest coordinate of a point of the active plane within the tolerance.
FontPoint SnapToPoints(OutlineWindow& window, FontPoint position, int16_t tolerance);
/// Scrolls by the amounts the last snap asked for; true when the view moved.
bool AutoScroll(OutlineWindow& window);
/// The hit tolerance (HysteresisX and HysteresisY pixels) in font units.
FontPoint HitTolerance(const OutlineWindow& window);

}  // namespace vm
