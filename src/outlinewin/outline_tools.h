// The tools of the outline window. The drawing pane hands each button press, release,
// double-click and, while a button is held, each move to ToolMouse, which acts by the current
// tool on the snapped position (outline_tracking.h). Every tool works in the active plane; the
// width line works on the foreground.
#pragma once

#include <cstdint>

#include "fontdb/geometry/db_records.h"

namespace vm {

class OutlineWindow;

void ToolMouse(OutlineWindow& window);

// Tools 10, 11 and 13.
void ZoomAt(OutlineWindow& window, bool in);
void HandScroll(OutlineWindow& window);
/// The pen and the three point tools: adds a point of that type and drags it.
void AddPathPoint(OutlineWindow& window, PointType type);
/// Drags the current point of the current element; shared by every point-placing tool.
void DragPathPoint(OutlineWindow& window);

// The pointer tool and its trackers (pointer_tool.cpp).
void PointerMouse(OutlineWindow& window);
/// On the guideline plane: true when the guide drag took the message.
bool DragGuide(OutlineWindow& window);

// The circle, basepoint and width-line tools (shape_tools.cpp).
void AddCircle(OutlineWindow& window);
void DragBasepoint(OutlineWindow& window);
void DragWidthLine(OutlineWindow& window);

/// The arrow keys: moves the selection of the active plane by (dx, dy) font units.
void MoveSelectionByKey(OutlineWindow& window, int16_t dx, int16_t dy);

/// Lines across the canvas at x, by exclusive-or, for the width line and guide feedback.
void DrawVerticalFeedback(OutlineWindow& window, int16_t x);
void DrawHorizontalFeedback(OutlineWindow& window, int16_t y);

}  // namespace vm
