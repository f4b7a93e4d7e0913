/*
 * Builds grid-fitting tables from small frames and stem lists and checks which pixels their edges
 * and coordinates land on. Most tests fill a local GridFitTable with Build and read edges and
 * fitted as parallel arrays through the index that Find returns. The last one goes through
 * SetupScanConverter and then calls the free GridFitX and GridFitY, whose results depend on the
 * setup that ran before them.
 */
#include "raster/grid_fit.h"

#include <gtest/gtest.h>

#include <vector>

#include "raster/scan_converter.h"

namespace vm {
namespace {

Fixed PixelsPerUnit(double s) { return DoubleToFixed(s); }

StemEdges Stem(int e1, int e2, int width) {
    return {static_cast<int16_t>(e1), static_cast<int16_t>(e2), static_cast<int16_t>(width)};
}

/// Pixels between the fitted positions of two edges of an axis.
int FittedWidth(const GridFitAxis& axis, int e1, int e2) {
    const int a = axis.Find(e1), b = axis.Find(e2);
    EXPECT_GE(a, 0);
    EXPECT_GE(b, 0);
    // A failed EXPECT lets the function run on, so a missing edge must not be used as an index; -1
    // comes back instead.
    return a < 0 || b < 0 ? -1 : axis.fitted[b] - axis.fitted[a];
}

struct StemCase {
    const char* name;
    int e1, e2, width;
    double scale;
    int pixels;
};

TEST(GridFitTest, StemsGetAWholeNumberOfPixelsWhereverTheirFirstEdgeLands) {
    // At 0.05 pixels per unit, edges 80 units apart span 4 pixels. A hint of 90 units is 4.5
    // pixels, close enough to win, and rounds to 5; one of 120 is 6 pixels, two away, so the edges
    // decide. Swapped edges make the difference negative.
    const StemCase cases[] = {
        {"hint width agrees with the edges", 100, 180, 80, 0.05, 4},
        {"hint width within a pixel wins", 100, 180, 90, 0.05, 5},
        {"hint width off by more than a pixel loses", 100, 180, 120, 0.05, 4},
        {"hairline still gets a pixel", 100, 102, 2, 0.01, 1},
        {"edges given right to left", 180, 100, 80, 0.05, -4},
    };
    for (const StemCase& c : cases) {
        // 20 units make one pixel at 0.05, so shifts of 0 to 18 move the first edge through the
        // phases of a pixel.
        for (int shift = 0; shift < 20; shift += 3) {
            const std::vector<StemEdges> stems{Stem(c.e1 + shift, c.e2 + shift, c.width)};
            GridFitTable table;
            table.Build({.bounds = {0, -700, 600, 0}, .verticalStems = stems},
                        PixelsPerUnit(c.scale), PixelsPerUnit(c.scale), 40);
            EXPECT_EQ(FittedWidth(table.xAxis(), c.e1 + shift, c.e2 + shift), c.pixels)
                << c.name << ", shifted by " << shift;
        }
    }
}

TEST(GridFitTest, ACharacterWithoutHintsIsFramedAndScaledPlainly) {
    GridFitTable table;
    const FontRect bounds{30, -650, 420, 10};
    table.Build({.bounds = bounds, .ascent = 800}, PixelsPerUnit(0.05), PixelsPerUnit(0.05), 31);
    ASSERT_EQ(table.xAxis().count, 2);
    EXPECT_EQ(table.xAxis().edges[0], bounds.left - kFrameMargin);
    EXPECT_EQ(table.xAxis().edges[1], bounds.right + kFrameMargin);
    // 0.05 × 32768 gives the scale word 1638, and mapped values are sixteenths of a pixel: x = 100
    // becomes 100 × 1638 / 2048, about 80, which is 5 pixels.
    for (int x = -200; x < 700; x += 37) EXPECT_EQ(table.MapX(x), ScaleBy2048(x, 1638)) << x;
    // y: the bottom, the top and twice the ascent, upwards and ascending.
    ASSERT_EQ(table.yAxis().count, 3);
    EXPECT_EQ(table.yAxis().edges[0], -10);
    EXPECT_EQ(table.yAxis().edges[1], 650);
    EXPECT_EQ(table.yAxis().edges[2], 1600);
}

TEST(GridFitTest, VerticalEdgesWithinAPixelOfAZoneTakeTheZonesPixel) {
    // The x-height lies at 500 units, 160 sixteenths = pixel 10 at this scale.
    const struct {
        int edge;
        int pixel;
    } cases[] = {{490, 10}, {520, 10}, {560, 11}, {-3, 0}, {-190, -4}};
    // In pixels the edges lie at 9.8, 10.4, 11.2, -0.06 and -3.8. The third is 1.2 pixels from the
    // x-height and so keeps its own rounding, 11; the last meets the descent at -4.
    for (const auto& c : cases) {
        const std::vector<StemEdges> stems{Stem(c.edge, c.edge + 200, 200)};
        GridFitTable table;
        table.Build({.bounds = {0, -900, 100, 200},
                     .horizontalStems = stems,
                     .xHeight = -500,
                     .ascent = 800,
                     .descent = 200},
                    PixelsPerUnit(0.02), PixelsPerUnit(0.02), 17);
        const int i = table.yAxis().Find(c.edge);
        ASSERT_GE(i, 0);
        EXPECT_EQ(table.yAxis().fitted[i], c.pixel) << c.edge;
    }
}

TEST(GridFitTest, TooManyStemsAreLeftOutAndTheFrameEdgesStay) {
    std::vector<StemEdges> stems;
    // This makes 140 distinct edges from 0 to 1390, more than an axis holds. The frame's sides and
    // the heights 1400 and 1800 (twice the ascent) are not among them, so finding those below
    // shows that the frame has priority over stems.
    for (int i = 0; i < 70; ++i) stems.push_back(Stem(i * 20, i * 20 + 10, 10));
    GridFitTable table;
    table.Build({.bounds = {0, -1400, 1400, 0},
                 .verticalStems = stems,
                 .horizontalStems = stems,
                 .ascent = 900},
                PixelsPerUnit(0.5), PixelsPerUnit(0.5), 700);
    EXPECT_EQ(table.xAxis().count, kMaxGridEdges);
    EXPECT_GE(table.xAxis().Find(-kFrameMargin), 0);
    EXPECT_GE(table.xAxis().Find(1400 + kFrameMargin), 0);
    EXPECT_LE(table.yAxis().count, kMaxGridEdges);
    EXPECT_GE(table.yAxis().Find(0), 0);
    EXPECT_GE(table.yAxis().Find(1400), 0);
    EXPECT_GE(table.yAxis().Find(1800), 0);
    for (int i = 1; i < table.xAxis().count; ++i) {
        EXPECT_LT(table.xAxis().edges[i - 1], table.xAxis().edges[i]);
    }
}

TEST(GridFitTest, FullScaleAndSteepIntervalsDoNotWrap) {
    // At one pixel per unit, a stem one unit wide is a slope of 32768: beyond 16 bits.
    const std::vector<StemEdges> stems{Stem(10, 11, 1), Stem(300, 301, 1)};
    GridFitTable table;
    table.Build({.bounds = {0, -400, 400, 0}, .verticalStems = stems, .ascent = 400}, kFixedOne,
                kFixedOne, 399);
    EXPECT_EQ(ScaleWord(kFixedOne), kMaxScaleWord);
    int32_t previous = table.MapX(-100);
    for (int x = -99; x <= 500; ++x) {
        const int32_t mapped = table.MapX(x);
        EXPECT_GE(mapped, previous) << x;
        EXPECT_NEAR(mapped, 16 * x, 16) << x;
        previous = mapped;
        EXPECT_EQ(table.GridFitX(static_cast<int16_t>(x)), x);
    }
}

TEST(GridFitTest, AboveOnePixelPerUnitTheSetUpDeclinesAndFittingReturnsItsInput) {
    ASSERT_TRUE(SetupScanConverter({.bounds = {0, -700, 500, 0}}, PixelsPerUnit(0.02),
                                   PixelsPerUnit(0.02), 0, 13));
    EXPECT_NE(GridFitX(333), 333);  // fitted to a pixel: 333 units are 6.66 pixels
    for (const Fixed scale : {PixelsPerUnit(1.5), Fixed(), PixelsPerUnit(-0.1)}) {
        // The setup above succeeded and turned fitting on, so a refused setup must also turn it
        // off, or 333 would still be moved.
        EXPECT_FALSE(SetupScanConverter({.bounds = {0, -700, 500, 0}}, scale, scale, 0, 13));
        EXPECT_EQ(GridFitX(333), 333);
        EXPECT_EQ(GridFitY(-333), -333);
    }
}

}  // namespace
}  // namespace vm
