// Scan conversion of lines and polygons: which pixels they cover.
//
// One sampling rule serves every filled shape: a pixel (x, y) is inside when its centre
// (x + 0.5, y + 0.5) is, and a centre that lies on an edge belongs to the shape on the edge's
// right (left and top edges in, right and bottom edges out). With integer vertices no centre lies
// on a horizontal edge, so a pixel row y meets exactly the edges that span y + 0.5. Two shapes
// that share an edge then share no pixel and leave none out between them.
//
// Each edge's crossing with a row centre is computed exactly, as the first pixel whose centre
// lies at or right of it; a pixel's inside-ness depends only on those whole-pixel crossings, so
// the fill rules reduce to counting them from the left:
//
//        crossing at x = 2.3          pixels 0 1 | 2 3 4 ...
//        centres  0.5 1.5 | 2.5 ...   outside    | inside
//
// Only the rows and columns inside the window are visited, whatever the coordinates, so a shape
// that reaches far beyond the surface costs no more than one that fits it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "platform/draw/geometry.h"

namespace vm {

enum class FillRule : uint8_t {
    EvenOdd,  // inside where an odd number of edges lie left of the centre
    Winding,  // inside where the edges left of the centre do not cancel out by direction
};

/// Receives one run of pixels: row y, left <= x < right.
using RowSpanSink = std::function<void(int32_t y, int32_t left, int32_t right)>;

/// The pixels inside a set of closed polygons, `counts[i]` points each, taken from `points` in
/// order (each polygon closes from its last point back to its first). Counts beyond the points
/// given are cut short. Runs arrive in ascending rows, ascending and apart within a row.
void ScanPolygons(std::span<const Point> points, std::span<const int32_t> counts, FillRule rule,
                  const Rect& window, const RowSpanSink& sink);

/// True when the line's major axis is x (it is at least as wide as it is tall).
bool IsXMajor(Point from, Point to);

/// The pixels of the line from `from` to `to` inside the window, `to` left out, one per step
/// along the major axis, each within half a pixel of the ideal line (a tie rounds towards larger
/// minor coordinates). The choice does not depend on the direction, so a line drawn back over
/// itself covers the same pixels apart from its ends.
void ScanLine(Point from, Point to, const Rect& window, const std::function<void(Point)>& visit);

/// The pixels inside the ellipse that fits the rectangle (an edge-on centre counts as inside).
/// Boxes beyond ±2^30 are cut to that range first.
void ScanEllipse(const Rect& box, const Rect& window, const RowSpanSink& sink);

}  // namespace vm
