// The selection of the outline window's active plane, its current element and point, the hit
// test that the pointer tool decides with, and the repaints and announcements round a change.
//
// Selection lives in the characters (the selected bits of elements and points); a path is
// selected while any of its points is. The window remembers the current element and, for a path,
// the current point's index, or for an image or part the corner its last click hit (1 to 4, −1
// for its body).
#pragma once

#include <cstdint>

#include "docwin/doc_window.h"
#include "fontdb/geometry/db_records.h"

namespace vm {

class OutlineWindow;

/// How DeselectItem and DeselectAll show the change: 0 changes only the bits.
enum class DeselectHow : uint8_t { BitsOnly = 0, Redraw = 7 };

void SetCurrentItem(OutlineWindow& window, CharHandle plane, MemHandle element, int16_t point);
/// The first selected item of the plane becomes current, or none.
void SetCurrentToFirstSelected(OutlineWindow& window, CharHandle plane);
void SelectItem(OutlineWindow& window, MemHandle element, int16_t point);
void DeselectItem(OutlineWindow& window, MemHandle element, int16_t point, DeselectHow how);
/// Deselects everything in the plane and clears the current item.
void DeselectAll(OutlineWindow& window, CharHandle plane, DeselectHow how);
/// The pointer tool's hit test over the window's hit rectangle. A count: 0 or less when nothing
/// was hit (negative with Shift), 1 when the hit item is the only selected one found, more when
/// other selected items were found too.
int32_t HitTestSelect(OutlineWindow& window, bool everyHit, bool allItems);

/// The font-unit rectangle round a pixel position (relative to the pixel origin) that hit tests
/// use.
FontRect GetHitRect(const OutlineWindow& window, Point pixel);
/// Repaints this window round point i of a path and announces the plane to the others.
void RedrawAroundPoint(OutlineWindow& window, MemHandle element, int16_t point, ChangeFlags flags);
/// Announces the bounds of everything selected in the active plane.
void RedrawSelection(OutlineWindow& window);
/// Repaints this window over a font-unit rectangle of a plane, and announces the whole plane to
/// the other windows.
void RedrawPlaneArea(OutlineWindow& window, CharHandle plane, FontRect area, ChangeFlags flags);
/// Announces a whole plane (this window included).
void AnnouncePlane(OutlineWindow& window, CharHandle plane, ChangeFlags flags,
                   const FontArea& area);

}  // namespace vm
