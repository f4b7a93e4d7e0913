/*
 * Records paths through the render state calls, flattens them with FlattenRenderPath and checks
 * the resulting polyline's points, closed flag and total length. Each test draws first and
 * flattens last, since the polyline is built from the path recorded so far. Expected values are
 * exact 16.16 numbers, so the comparisons need no tolerance.
 */
#include "render/measured_polyline.h"

#include <gtest/gtest.h>

#include "render/render_state.h"
#include "render_test_support.h"

namespace vm {
namespace {

class MeasuredPolylineTest : public RenderTest {};

FixedPoint At(int x, int y) { return {Fixed::FromInt(x), Fixed::FromInt(y)}; }

TEST_F(MeasuredPolylineTest, AClosedTriangleEndsOnItsStartAndSumsItsSides) {
    SetMoveEveryAllocation(true);  // the polyline grows, and moves, with every point
    RenderMoveTo(0, 0);
    RenderLineTo(30, 0);
    RenderLineTo(30, 40);
    RenderClosePath();
    const OwnedHandle<MeasuredPolyline> polyline = FlattenRenderPath();
    // The start, two corners and the start again: closing stores the return point as a vertex of
    // its own.
    ASSERT_EQ(polyline->pointCount, 4);
    EXPECT_TRUE(polyline->closed);
    EXPECT_EQ(PolylinePoint(polyline.get(), 3), At(0, 0));
    // The closing side counts too: it runs from (30, 40) to (0, 0), length 50, for 120 in all.
    EXPECT_EQ(polyline->totalLength, Fixed::FromInt(30 + 40 + 50));
    EXPECT_EQ(polyline->cursorPoint, At(0, 0));
    EXPECT_EQ(polyline->lengthToCursor, Fixed());
    EXPECT_EQ(polyline.get().byteSize(), sizeof(MeasuredPolyline) + 4 * sizeof(FixedPoint));
}

TEST_F(MeasuredPolylineTest, OnlyTheLastSubpathSurvivesAndCurvesKeepTheirFraction) {
    RenderMoveTo(500, 500);
    RenderLineTo(600, 500);
    RenderMoveTo(0, 0);
    RenderCurveTo({0, 3}, {3, 3}, {3, 0});
    const OwnedHandle<MeasuredPolyline> polyline = FlattenRenderPath();
    // The start plus two chords' ends; the line to (600, 500) adds nothing.
    ASSERT_EQ(polyline->pointCount, 3);
    EXPECT_FALSE(polyline->closed);
    EXPECT_EQ(polyline->firstPoint, At(0, 0));
    // The midpoint by weights that sum to 32766: x a hair below 1.5, y exactly 2.25.
    const FixedPoint middle = PolylinePoint(polyline.get(), 1);
    // 2 × 49149 = 98298 raw, 6 short of 1.5 × 65536 = 98304.
    EXPECT_EQ(middle.x, Fixed::FromRaw(3 * 12288 * 2 + 3 * 4095 * 2));
    EXPECT_EQ(middle.y, Fixed::FromRaw(6 * 12288 * 2));
    EXPECT_EQ(PolylinePoint(polyline.get(), 2), At(3, 0));
}

// A total that leaves the 16.16 range is "too long", never a wrapped small number.
TEST_F(MeasuredPolylineTest, LongPathsSaturateInsteadOfWrapping) {
    struct Case {
        const char* name;
        std::vector<IntPoint> points;
    };
    // The first two cases exceed the range with a single side; in the third each 20000 fits and
    // only the sum, 40000, does not.
    const Case cases[] = {
        {"one diagonal across the plane", {{-32000, -32000}, {32000, 32000}}},
        {"many long sides", {{-30000, 0}, {30000, 0}, {-30000, 0}, {30000, 0}}},
        {"sides that only add up", {{0, 0}, {20000, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        RenderNewPath();
        RenderMoveTo(c.points[0].x, c.points[0].y);
        for (size_t i = 1; i < c.points.size(); ++i) RenderLineTo(c.points[i].x, c.points[i].y);
        EXPECT_EQ(FlattenRenderPath()->totalLength, kPolylineLengthLimit) << c.name;
    }
}

}  // namespace
}  // namespace vm
