// Aids for the render tests: a fixture that starts every test from a fresh base state, a reader
// of the recorded path, and an exact reference for filled outlines.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/geometry.h"
#include "platform/draw/geometry.h"
#include "platform/draw/scan.h"
#include "platform/draw/surface.h"

namespace vm {

/// Each test starts on the base state at scale 1/1, origin (0, 0), no device context and no
/// grid fitting, and leaves it so.
class RenderTest : public ::testing::Test {
protected:
    RenderTest();
    ~RenderTest() override;
};

/// The current path as text, one op each: "M x y", "L x y", "C x1 y1 x2 y2 x3 y3", "Z".
std::vector<std::string> Ops();

/// The pixels of the surface that are not white, row by row.
std::vector<Point> InkPixels(const Surface& surface);

/// One cubic segment of an outline, in user units.
struct UserSegment {
    IntPoint control1, control2, end;
    bool curve = false;
};

/// A closed contour: a start point and its segments back to it.
struct UserContour {
    IntPoint start;
    std::vector<UserSegment> segments;
};
using UserOutline = std::vector<UserContour>;

/// Records the outline on the render state, each contour closed.
void RecordOutline(const UserOutline& outline);

/// The exact outline, flattened finely in double precision, mapped by `scale` (device units per
/// user unit) and `offset`.
struct ExactOutline {
    std::vector<std::vector<std::pair<double, double>>> contours;

    ExactOutline(const UserOutline& outline, double scale, double offsetX, double offsetY);
    bool Inside(double x, double y, FillRule rule) const;
    /// Where the outline crosses the row at y, left to right, with its direction (+1 down).
    std::vector<std::pair<double, int>> RowCrossings(double y) const;
    /// Whether x lies inside, given the crossings of its row.
    static bool InsideAfter(const std::vector<std::pair<double, int>>& crossings, double x,
                            FillRule rule);
    double DistanceToEdge(double x, double y) const;
};

/// How a filled surface differs from the exact outline sampled at pixel centres.
struct FillComparison {
    /// Pixels that disagree farther than the tolerance from the outline.
    std::vector<Point> far;
    /// Pixels that disagree at all, and the farthest of them from the outline.
    int wrong = 0;
    double worstDistance = 0;
};

/// Compares the ink of the surface with the pixels whose centres the outline holds by the rule.
FillComparison CompareFill(const Surface& surface, const ExactOutline& exact, FillRule rule,
                           double tolerance);

/// Writes the surface as `name`.png into the folder named by VM_DRAW_IMAGES, when it is set.
void MaybeWriteRenderPng(const Surface& surface, const char* name);

}  // namespace vm
