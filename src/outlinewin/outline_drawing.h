// Drawing the outline window: its planes, the metric lines, guides, point markers, control-point
// lines, images and parts, and the grey area outside the canvas.
//
// Paths go through the render state, which maps font units to pane pixels with the scale that
// SetDrawScale hands it; markers and images are blitted. Everything draws on the render state's
// current device context, set by whoever draws (the paint, a tool, a selection change). The tools
// draw their feedback with the same routines in the exclusive-or modes, so drawing a thing twice
// takes it away again.
#pragma once

#include <cstdint>

#include "fontdb/geometry/db_records.h"
#include "platform/draw/device_context.h"
#include "render/render_state.h"

namespace vm {

class OutlineWindow;

/// Point markers of the marker strip.
enum class Marker : int16_t {
    ControlPoint = 0,
    Corner = 2,
    Tangent = 4,
    Curve = 6,
    Basepoint = 9,
};
/// The small markers follow the large ones in the strip.
inline constexpr int16_t kSmallMarkerOffset = 14;

/// The marker of a point of that type, selected or not.
int16_t PointMarkerOf(PointType type, bool selected);

/// The pens of the outline window, made from the colour settings.
struct DrawPens {
    Pen foreground;
    Pen background;
    Pen guideline;
    Pen metrics;
    Pen selection;
    Pen hint;
    Pen controlPoint;
};
/// Makes the pens again from the settings (at start-up and after the colours change).
void CreateDrawPens();
const DrawPens& Pens();

/// Hands the scale, font metrics and marker size (−1 for the setting) to the drawing code and
/// resets the render state to it.
void SetDrawScale(ScaleFraction scale, int16_t ascent, int16_t descent, int16_t markerSize);

/// The whole window into its pane, which the caller has filled white.
void DrawOutlineWindow(OutlineWindow& window);

/// Every element of a character, with the markers of each path after it when asked.
void DrawCharElements(CharHandle ch, bool showPoints);
void DrawElement(CharHandle ch, MemHandle element);
/// Segment a -> b into the render path (nothing for −1; only a move when either point is not
/// drawn).
void DrawSegment(MemHandle path, int16_t a, int16_t b);
/// One segment stroked on its own, for feedback.
void DrawSegmentFrom(MemHandle path, int16_t a, int16_t b);
void DrawPathPoints(MemHandle element);
/// The marker of point i and, when it is selected, its control points; with `markerOnly` the
/// marker alone.
void DrawPointHandles(MemHandle path, int16_t i, bool markerOnly = false);
void DrawPointMarker(int16_t marker, FontPoint at, bool origin = false);
void DrawCrossedBox(const FontRect& rect);
/// An image's or part's frame by exclusive-or, in the modes below (either or both).
inline constexpr int kFrameOutline = 1;
inline constexpr int kFrameGreyBox = 2;
void DrawElementFrame(MemHandle element, int mode);
void DrawGuides(MemHandle guides, const FontRect& area);
/// The rubber band: four device lines round the rectangle (font units).
void DrawRectOutline(const FontRect& rect);
/// The pen for the selection highlight of the active plane.
void SelectPlanePen(const OutlineWindow& window);

/// The four corners of an image's or part's rectangle through its matrix.
std::array<IntPoint, 4> ElementCorners(MemHandle element);
FontRect ElementRect(MemHandle element);
AffineMatrix ElementMatrix(MemHandle element);
void SetElementRect(MemHandle element, const FontRect& rect);
void SetElementMatrixOf(MemHandle element, const AffineMatrix& m);

}  // namespace vm
