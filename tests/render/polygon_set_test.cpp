#include "render/polygon_set.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/draw/device_context.h"
#include "render/render_state.h"
#include "render_test_support.h"

namespace vm {
namespace {

class PolygonSetTest : public RenderTest {
protected:
    static void Move(int x, int y) {
        RenderMoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y));
    }
    static void Line(int x, int y) {
        RenderLineTo(static_cast<int16_t>(x), static_cast<int16_t>(y));
    }
    static void Triangle(int x, int y) {
        Move(x, y);
        Line(x + 10, y);
        Line(x, y + 10);
        RenderClosePath();
    }
    /// Builds the set from the path recorded so far.
    static const PolygonSet& Built() {
        BuildPathPolygons();
        return PathPolygons();
    }
};

using Points = std::vector<IntPoint>;
using Counts = std::vector<int16_t>;

TEST_F(PolygonSetTest, AClosedTriangleRepeatsItsStartAndAClosedLineVanishes) {
    Triangle(0, 0);
    EXPECT_EQ(Built().points(), (Points{{0, 0}, {10, 0}, {0, 10}, {0, 0}}));
    EXPECT_EQ(PathPolygons().counts(), (Counts{4}));

    RenderNewPath();
    Move(0, 0);
    Line(5, 5);
    RenderClosePath();
    EXPECT_EQ(Built().pointCount(), 0);
    EXPECT_EQ(PathPolygons().subPolygonCount(), 0);
    EXPECT_FALSE(CreatePathRegion(true).has_value());
}

TEST_F(PolygonSetTest, DuplicatesAreDroppedAndLongEdgesHalved) {
    Move(0, 0);
    Line(0, 0);
    Line(2000, 0);
    Line(2000, 0);
    Line(2000, 10);
    RenderClosePath();
    EXPECT_EQ(Built().points(), (Points{{0, 0},
                                        {500, 0},
                                        {1000, 0},
                                        {1500, 0},
                                        {2000, 0},
                                        {2000, 10},
                                        {1500, 7},
                                        {1000, 5},
                                        {500, 2},
                                        {0, 0}}));
}

TEST_F(PolygonSetTest, ASubpathThatStartsWhereAnEarlierOneEndedContinuesIt) {
    // One sub-polygon: the second triangle starts at the end of the first.
    Triangle(0, 0);
    Move(0, 0);
    Line(-10, 0);
    Line(0, -10);
    RenderClosePath();
    EXPECT_EQ(Built().counts(), (Counts{7}));  // the shared point is stored once

    // A, B, then a subpath from the end of A: A moves behind B and goes on.
    RenderNewPath();
    Triangle(0, 0);    // A
    Triangle(100, 0);  // B
    Move(0, 0);
    Line(0, -20);
    Line(-20, 0);
    RenderClosePath();
    EXPECT_EQ(Built().counts(), (Counts{4, 7}));
    const Points points = PathPolygons().points();
    EXPECT_EQ(points.front(), (IntPoint{100, 0}));
    EXPECT_EQ(points[4], (IntPoint{0, 0}));
    EXPECT_EQ(points.back(), (IntPoint{0, 0}));
}

TEST_F(PolygonSetTest, SmallSubpathsBetweenContoursAreDropped) {
    Triangle(0, 0);
    Move(50, 50);  // a lone moveto
    Triangle(100, 0);
    Move(200, 200);  // a closed two-point line
    Line(210, 210);
    RenderClosePath();
    EXPECT_EQ(Built().counts(), (Counts{4, 4}));
    EXPECT_EQ(PathPolygons().pointCount(), 8);
}

TEST_F(PolygonSetTest, LimitsCutTheSetButTheFillStillHappens) {
    // 1001 squares: the last one continues sub-polygon 999.
    for (int i = 0; i <= kMaxSubPolygons; ++i) {
        const int x = (i % 40) * 20, y = (i / 40) * 20;
        Move(x, y);
        Line(x + 10, y);
        Line(x + 10, y + 10);
        Line(x, y + 10);
        RenderClosePath();
    }
    const PolygonSet& squares = Built();
    EXPECT_EQ(squares.subPolygonCount(), kMaxSubPolygons);
    EXPECT_EQ(squares.counts().back(), 10);

    // Bulges of 32 points each, some 19000 in all: the set keeps the first 15000.
    RenderNewPath();
    Move(0, 0);
    for (int y = 0; y < 6000; y += 10) {
        RenderCurveTo({400, static_cast<int16_t>(y)}, {400, static_cast<int16_t>(y + 10)},
                      {0, static_cast<int16_t>(y + 10)});
    }
    RenderClosePath();
    EXPECT_EQ(Built().pointCount(), kMaxPolygonPoints);
    EXPECT_EQ(PathPolygons().counts(), (Counts{static_cast<int16_t>(kMaxPolygonPoints)}));

    Surface surface(PixelFormat::Mono, 400, 400, RowAlignment::Word32, 1);
    DeviceContext dc(surface);
    SetCurrentDrawDC(&dc);
    EoFillRenderPath();
    SetCurrentDrawDC(nullptr);
    EXPECT_FALSE(InkPixels(surface).empty());
}

// The set's arrays and the recorded path move whenever anything allocates; nothing may hold on
// to where they were. The sanitizer build poisons the old places.
TEST_F(PolygonSetTest, BuildsTheSameWhenEveryAllocationMovesBlocks) {
    auto record = [] {
        RenderNewPath();
        for (int i = 0; i < 40; ++i) Triangle(i * 30, 0);
        Move(0, 0);  // continues the first triangle, which moves behind the others
        RenderCurveTo({-900, 300}, {-900, 600}, {0, 900});
        RenderClosePath();
    };
    record();
    const Points expected = Built().points();
    const Counts expectedCounts = PathPolygons().counts();
    SetMoveEveryAllocation(true);
    record();
    const Points moved = Built().points();
    const Counts movedCounts = PathPolygons().counts();
    SetMoveEveryAllocation(false);
    EXPECT_EQ(moved, expected);
    EXPECT_EQ(movedCounts, expectedCounts);
    EXPECT_EQ(expectedCounts.size(), 40u);
}

}  // namespace
}  // namespace vm
