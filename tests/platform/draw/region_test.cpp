// Regions against plain pixel sets: every operation is checked pixel by pixel on random
// polygons, and the canonical form is checked by equality of differently built regions.
#include "platform/draw/region.h"

#include <gtest/gtest.h>

#include "draw_test_support.h"

namespace vm {
namespace {

// Random vertices lie between -16 and 80 on both axes, the 64-wide area plus a quarter on each
// side, so this window holds every pixel of a random region with a margin around it.
constexpr Rect kWindow{-20, -20, 84, 84};

bool Expected(RegionOp op, bool a, bool b) {
    switch (op) {
        case RegionOp::And:
            return a && b;
        case RegionOp::Or:
            return a || b;
        case RegionOp::Xor:
            return a != b;
        case RegionOp::Diff:
            return a && !b;
    }
    return false;
}

Region RandomRegion(std::mt19937& random) {
    const test::PolygonSet set = test::RandomPolygons(random, {0, 0, 64, 64});
    const FillRule rule = (random() & 1) ? FillRule::EvenOdd : FillRule::Winding;
    return Region::fromPolygons(set.points, set.counts, rule);
}

TEST(Region, PolygonRegionsHoldThePixelsWhoseCentresAreInside) {
    std::mt19937 random(3);
    for (int trial = 0; trial < 40; ++trial) {
        const test::PolygonSet set = test::RandomPolygons(random, {0, 0, 64, 64});
        for (const FillRule rule : {FillRule::EvenOdd, FillRule::Winding}) {
            const Region region = Region::fromPolygons(set.points, set.counts, rule);
            for (int32_t y = kWindow.top; y < kWindow.bottom; ++y)
                for (int32_t x = kWindow.left; x < kWindow.right; ++x)
                    ASSERT_EQ(region.contains({x, y}), test::CentreInside(set, rule, x, y))
                        << trial << " at " << x << "," << y;
        }
    }
}

// The expected value comes from the operands' own pixels, so this test checks combine alone, not
// how a and b were made.
TEST(Region, OperationsAgreeWithPixelSets) {
    std::mt19937 random(17);
    for (int trial = 0; trial < 25; ++trial) {
        const Region a = RandomRegion(random), b = RandomRegion(random);
        for (const RegionOp op : {RegionOp::And, RegionOp::Or, RegionOp::Xor, RegionOp::Diff}) {
            const Region result = Region::combine(a, b, op);
            for (int32_t y = kWindow.top; y < kWindow.bottom; ++y)
                for (int32_t x = kWindow.left; x < kWindow.right; ++x)
                    ASSERT_EQ(result.contains({x, y}),
                              Expected(op, a.contains({x, y}), b.contains({x, y})))
                        << "op " << static_cast<int>(op) << " at " << x << "," << y;
        }
    }
}

TEST(Region, EqualPixelSetsCompareEqualHoweverBuilt) {
    std::mt19937 random(23);
    for (int trial = 0; trial < 40; ++trial) {
        const Region a = RandomRegion(random), b = RandomRegion(random);
        // Each pair of sides reaches one pixel set by different operations, so equality holds only
        // if the comparison doesn't depend on how a region was built.
        EXPECT_EQ(a ^ b, (a - b) | (b - a));
        EXPECT_EQ((a & b) | (a - b), a);
        EXPECT_EQ(a | b, b | a);
        EXPECT_EQ((a | b) - b, a - b);
        EXPECT_TRUE((a - a).isEmpty());
        // Rebuilt from its single pixels, in scrambled order, a region is the same region.
        std::vector<RowRun> pixels;
        // A run's right end is exclusive, so one pixel spans p.x to p.x + 1. The window must hold
        // all of a, or the rebuilt region would lack pixels.
        for (const Point p : test::PixelsOf(a, kWindow)) pixels.push_back({p.y, p.x, p.x + 1});
        std::shuffle(pixels.begin(), pixels.end(), random);
        EXPECT_EQ(Region::fromRuns(pixels), a);
        EXPECT_EQ(a == b, (a ^ b).isEmpty());
    }
}

TEST(Region, BoundsHoldEveryPixelTightly) {
    std::mt19937 random(29);
    for (int trial = 0; trial < 40; ++trial) {
        const Region region = RandomRegion(random);
        const auto pixels = test::PixelsOf(region, kWindow);
        // With no pixels the extremes below would stay inverted, so an empty region is compared
        // with a default rectangle instead.
        if (pixels.empty()) {
            EXPECT_EQ(region.bounds(), Rect{});
            continue;
        }
        // Starts inside out so that the first pixel replaces all four sides. Pixels (3,5) and
        // (6,5) end as {3, 5, 7, 6}, right and bottom being exclusive.
        Rect expected{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const Point p : pixels)
            expected = {std::min(expected.left, p.x), std::min(expected.top, p.y),
                        std::max(expected.right, p.x + 1), std::max(expected.bottom, p.y + 1)};
        EXPECT_EQ(region.bounds(), expected);
    }
}

TEST(Region, OffsetMovesEveryPixelAndCutsAtTheLimit) {
    std::mt19937 random(31);
    const Region region = RandomRegion(random);
    Region moved = region;
    moved.offset(-7, 12);
    for (int32_t y = kWindow.top; y < kWindow.bottom; ++y)
        for (int32_t x = kWindow.left; x < kWindow.right; ++x)
            ASSERT_EQ(moved.contains({x - 7, y + 12}), region.contains({x, y}));
    // A move past the limit keeps what stays inside it.
    Region edge = Region::fromRect({0, 0, 10, 10});
    // The box would span kRegionLimit - 4 to kRegionLimit + 6; the six columns past the limit are
    // lost and four remain.
    edge.offset(kRegionLimit - 4, 0);
    EXPECT_EQ(edge, Region::fromRect({kRegionLimit - 4, 0, kRegionLimit, 10}));
    // Continues from the piece already cut; offsets at both ends of the 32-bit range must empty it
    // rather than wrap round.
    edge.offset(INT32_MAX, INT32_MIN);
    EXPECT_TRUE(edge.isEmpty());
}

TEST(Region, RectanglesAndShrinking) {
    EXPECT_TRUE(Region::fromRect({5, 5, 5, 9}).isEmpty());
    // A right side that lies left of the left side makes an empty region; the sides aren't
    // swapped.
    EXPECT_TRUE(Region::fromRect({9, 5, 3, 8}).isEmpty());
    EXPECT_EQ(Region::fromRect({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}),
              Region::fromRect(kRegionUniverse));
    EXPECT_TRUE(Region::fromRect({1, 2, 3, 4}).isRect());
    const Region box = Region::fromRect({0, 0, 10, 8});
    EXPECT_FALSE((box | Region::fromRect({20, 0, 21, 1})).isRect());
    // Each side moves in by the given amount, so 10 by 8 becomes 6 by 6; below, taking 5 from both
    // sides of a width of 10 leaves nothing.
    EXPECT_EQ(box.shrunk(2, 1), Region::fromRect({2, 1, 8, 7}));
    EXPECT_TRUE(box.shrunk(5, 0).isEmpty());
    // An L shape: the border of width one is every pixel with a side neighbour outside.
    const Region ell = Region::fromRect({0, 0, 4, 8}) | Region::fromRect({0, 4, 8, 8});
    // Pixel (3,4) at the inner corner has only the diagonal neighbour (4,3) outside, so it must
    // survive the shrinking and stay out of the border.
    const Region border = ell - ell.shrunk(1, 1);
    for (int32_t y = -1; y < 9; ++y)
        for (int32_t x = -1; x < 9; ++x) {
            const bool inside = ell.contains({x, y});
            const bool exposed = !ell.contains({x - 1, y}) || !ell.contains({x + 1, y}) ||
                                 !ell.contains({x, y - 1}) || !ell.contains({x, y + 1});
            EXPECT_EQ(border.contains({x, y}), inside && exposed) << x << "," << y;
        }
}

}  // namespace
}  // namespace vm
