// What the outline algorithm tests share: the font database fixture with a render state and a
// font, path builders, flattening of paths in doubles, filling outlines and drawing test shapes
// into surfaces with the rasteriser, and running an operation with memory running short.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "fontdb/geometry/db_records.h"
#include "platform/draw/surface.h"

#include "../fontdb/fontdb_fixture.h"

namespace vm::testing {

class StrokeTest : public FontDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    CharHandle MakeChar(uint16_t code) { return NewChar(font_, code); }

    FontHandle font_;
};

struct DPoint {
    double x = 0, y = 0;
};
using Polygon = std::vector<DPoint>;

/// A path of corner points.
MemHandle AddCorners(CharHandle ch, ElementKind kind, std::initializer_list<FontPoint> points);

/// The points of a path.
std::vector<PathPoint> PointsOf(MemHandle path);

/// The path flattened finely (closed paths back to their start).
Polygon Flatten(MemHandle path, int stepsPerCurve = 32);
/// Every closed path of the character, flattened.
std::vector<Polygon> FlattenChar(CharHandle ch);

/// Distance from q to the polyline (open) through the points.
double DistanceToPolyline(const Polygon& line, DPoint q);
/// Twice the signed area; positive runs clockwise on the screen (y down).
double SignedArea2(const Polygon& polygon);
/// True when no two non-adjacent edges cross.
bool IsSimple(const Polygon& polygon);

/// Fills the polygons into a 1-bit surface of that size through the rasteriser, mapping font
/// unit (x, y) to pixel ((x - left) * scale, (y - top) * scale).
Surface FillPolygons(const std::vector<Polygon>& polygons, int32_t width, int32_t height,
                     bool evenOdd, double scale = 1, double left = 0, double top = 0);

/// Pixels that differ between two surfaces of one size.
std::vector<Point> DifferingPixels(const Surface& a, const Surface& b);

/// The set pixels with a clear 4-neighbour (or the surface's edge): the edge of the ink.
std::vector<Point> EdgePixels(const Surface& surface);

/// Appends an image element holding a copy of the surface's bits, placed on `placement`.
MemHandle AddImageOf(CharHandle ch, const Surface& surface, FontRect placement);

/// Writes the surface as a PNG for looking at, when pictures are asked for.
void Picture(const Surface& surface, const char* name);

/// Runs `prepare` and then `body` with memory refused beyond a budget that grows from nothing
/// until the body succeeds; after each refusal `check` looks at what is left. Returns how many
/// refusals there were.
int RunWithGrowingMemory(const std::function<void()>& prepare, const std::function<void()>& body,
                         const std::function<void()>& check);

}  // namespace vm::testing
