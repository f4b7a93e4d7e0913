#include "raster/scan_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "raster_test_support.h"

namespace vm::testing {
namespace {

IntPoint P(int x, int y) { return {static_cast<int16_t>(x), static_cast<int16_t>(y)}; }
UserSegment L(int x, int y) { return {{}, {}, P(x, y)}; }
UserSegment C(IntPoint c1, IntPoint c2, IntPoint end) { return {c1, c2, end, true}; }

/// An ellipse of four curves around (cx, cy), counter-clockwise on the screen.
UserContour Ellipse(int cx, int cy, int rx, int ry) {
    const int kx = rx * 552 / 1000, ky = ry * 552 / 1000;  // the usual circle constant
    return {P(cx + rx, cy),
            {C(P(cx + rx, cy - ky), P(cx + kx, cy - ry), P(cx, cy - ry)),
             C(P(cx - kx, cy - ry), P(cx - rx, cy - ky), P(cx - rx, cy)),
             C(P(cx - rx, cy + ky), P(cx - kx, cy + ry), P(cx, cy + ry)),
             C(P(cx + kx, cy + ry), P(cx + rx, cy + ky), P(cx + rx, cy))}};
}

FontRect BoundsOf(const UserOutline& outline) {
    FontRect r{32767, 32767, -32768, -32768};
    const auto add = [&r](IntPoint p) {
        r = {std::min(r.left, p.x), std::min(r.top, p.y), std::max(r.right, p.x),
             std::max(r.bottom, p.y)};
    };
    for (const UserContour& contour : outline) {
        add(contour.start);
        for (const UserSegment& s : contour.segments) add(s.end);
    }
    return r;
}

/// Pixels per unit that the scan converter really uses for a `Fixed` scale.
double EffectiveScale(Fixed s) { return ScaleWord(s) / 32768.0; }

struct Shape {
    const char* name;
    UserOutline outline;
    double scale;
};

TEST(ScanConverterTest, UnhintedShapesMatchEvenOddSamplingAwayFromTheOutline) {
    const Shape shapes[] = {
        {"rectangle", {RectContour(37, -613, 455, -12)}, 0.05},
        {"triangle", {{P(20, 0), {L(600, -40), L(250, -700)}}}, 0.04},
        {"ellipse", {Ellipse(400, -400, 350, 300)}, 0.05},
        {"ring, both contours one way",
         {Ellipse(400, -400, 380, 380), Ellipse(400, -400, 200, 150)},
         0.06},
        {"crossed bow tie", {{P(0, 0), {L(600, -600), L(600, 0), L(0, -600)}}}, 0.05},
        {"thin slanted stroke", {{P(0, 0), {L(60, 0), L(560, -700), L(500, -700)}}}, 0.05},
        {"small ellipse", {Ellipse(200, -200, 170, 130)}, 0.02},
    };
    for (const Shape& shape : shapes) {
        const Fixed s = DoubleToFixed(shape.scale);
        const FontRect bounds = BoundsOf(shape.outline);
        const int16_t gx = 3;
        const auto gy =
            static_cast<int16_t>(FixedRound(FixedMul(Fixed::FromInt(-bounds.top), s)) + 2);
        TargetBitmap bitmap(64, 64);
        bitmap.Install();
        ASSERT_TRUE(
            SetupScanConverter({.bounds = bounds, .ascent = 800, .descent = 200}, s, s, gx, gy));
        RasterizeOutline(shape.outline);

        const double scale = EffectiveScale(s);
        const ExactOutline exact(shape.outline, scale, gx, gy + 1);
        const Surface picture = bitmap.Picture();
        const FillComparison diff = CompareFill(picture, exact, FillRule::EvenOdd, 1.5);
        EXPECT_TRUE(diff.far.empty())
            << shape.name << ": " << diff.far.size() << " pixels, worst " << diff.worstDistance;
        EXPECT_GT(bitmap.InkCount(), 20) << shape.name;
        MaybeWriteRenderPng(picture, (std::string("scan_") + shape.name).c_str());
    }
}

/// At 1/16 pixel per unit a font unit is a sixteenth, and a frame of bounds 0..320 upwards keeps
/// the y mapping exact, so test shapes can be placed between scan-line centres.
constexpr double kSixteenthScale = 1.0 / 16;
GridFitSource SixteenthFrame(int right) {
    return {.bounds = {0, -320, static_cast<int16_t>(right), 0}, .ascent = 160};
}

TEST(ScanConverterTest, ABarThinnerThanAPixelBetweenScanLinesKeepsOnePixelPerColumn) {
    TargetBitmap bitmap(16, 24);
    bitmap.Install();
    const Fixed s = DoubleToFixed(kSixteenthScale);
    ASSERT_TRUE(SetupScanConverter(SixteenthFrame(160), s, s, 0, 20));
    // y from 17 to 22 sixteenths upwards: no scan-line centre (8, 24) inside.
    RasterizeOutline({RectContour(0, -22, 160, -17)});
    for (int x = 0; x < 10; ++x) EXPECT_TRUE(bitmap.Ink(x, 20 - 1)) << x;
    EXPECT_EQ(bitmap.InkCount(), 10);

    // A quarter pixel or less is not a run worth keeping.
    TargetBitmap thinner(16, 24);
    thinner.Install();
    RasterizeOutline({RectContour(0, -21, 160, -17)});
    EXPECT_EQ(thinner.InkCount(), 0);
}

TEST(ScanConverterTest, TooManyColumnCrossingsSkipDropoutControlButNotTheFill) {
    TargetBitmap bitmap(320, 24);
    bitmap.Install();
    const Fixed s = DoubleToFixed(kSixteenthScale);
    ASSERT_TRUE(SetupScanConverter(SixteenthFrame(4800), s, s, 0, 20));
    // A bar 300 pixels long crosses 600 column centres; the thin bar beside it drops out.
    RasterizeOutline({RectContour(0, -200, 4800, -40), RectContour(0, -22, 160, -17)});
    int full = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 300; ++x) full += bitmap.Ink(x, y) ? 1 : 0;
    }
    EXPECT_EQ(full, 300 * 10);
    EXPECT_EQ(bitmap.InkCount(), full);
}

TEST(ScanConverterTest, NothingOutsideTheTargetRectangleChanges) {
    // An open outline crosses its scan lines an odd number of times, and a shape may reach
    // beyond its rectangle: neither may touch the pixels around the rectangle.
    const UserOutline outlines[] = {
        {RectContour(-400, -900, 900, 300)},
        {Ellipse(300, -300, 700, 200)},
    };
    for (const UserOutline& outline : outlines) {
        TargetBitmap bitmap(64, 40);
        for (size_t i = 0; i < bitmap.bits.size(); ++i)
            bitmap.bits[i] = static_cast<uint8_t>(i * 37);
        const std::vector<uint8_t> before = bitmap.bits;
        const PixelRect rect{17, 5, 41, 30};
        bitmap.Install(rect);
        const Fixed s = DoubleToFixed(0.05);
        ASSERT_TRUE(SetupScanConverter({.bounds = {0, -700, 500, 0}}, s, s, 20, 28));
        RasterizeOutline(outline);
        // and an open path, fed without closing it
        RasterReset();
        RasterMoveTo(P(0, 0));
        RasterLineTo(P(300, -500));
        RasterLineTo(P(100, -600));
        RasterFinish();
        TargetBitmap original = bitmap;
        original.bits = before;
        for (int y = 0; y < bitmap.height; ++y) {
            for (int x = 0; x < bitmap.width; ++x) {
                if (rect.Contains(x, y)) continue;
                ASSERT_EQ(bitmap.Ink(x, y), original.Ink(x, y)) << x << "," << y;
            }
        }
    }
}

/// The widths of the ink runs of a row.
std::vector<int> RunWidths(const TargetBitmap& bitmap, int y) {
    std::vector<int> runs;
    for (int x = 0; x < bitmap.width;) {
        if (!bitmap.Ink(x, y)) {
            ++x;
            continue;
        }
        int end = x;
        while (end < bitmap.width && bitmap.Ink(end, y)) ++end;
        runs.push_back(end - x);
        x = end;
    }
    return runs;
}

TEST(ScanConverterTest, HintedStemsOfEqualWidthRenderEquallyWide) {
    // Five stems 70 units wide at phases that would round to 3 or 4 pixels unhinted.
    const int starts[] = {40, 187, 331, 476, 618};
    std::vector<StemEdges> stems;
    UserOutline outline;
    for (const int x : starts) {
        stems.push_back({static_cast<int16_t>(x), static_cast<int16_t>(x + 70), 70});
        outline.push_back(RectContour(x, -700, x + 70, 0));
    }
    const Fixed s = DoubleToFixed(0.05);
    const auto widths = [&](std::span<const StemEdges> hints) {
        TargetBitmap bitmap(48, 40);
        bitmap.Install();
        EXPECT_TRUE(SetupScanConverter(
            {.bounds = {40, -700, 688, 0}, .verticalStems = hints, .ascent = 800}, s, s, 2, 36));
        RasterizeOutline(outline);
        MaybeWriteRenderPng(bitmap.Picture(), hints.empty() ? "stems_unhinted" : "stems_hinted");
        return RunWidths(bitmap, 20);
    };
    const std::vector<int> hinted = widths(stems);
    ASSERT_EQ(hinted.size(), 5u);
    EXPECT_TRUE(std::ranges::all_of(hinted, [&](int w) { return w == hinted[0]; }))
        << ::testing::PrintToString(hinted);
    // Without the hints the same stems do not all agree, which is what makes the test worth it.
    const std::vector<int> plain = widths({});
    EXPECT_FALSE(std::ranges::all_of(plain, [&](int w) { return w == plain[0]; }))
        << ::testing::PrintToString(plain);
}

}  // namespace
}  // namespace vm::testing
