// Tracing images: boundaries, holes and edges of the image, the size of the work, letters drawn
// with the rasteriser, noise, limits, cancelling and where the pixels land.
#include "outline/trace.h"

#include <chrono>
#include <optional>
#include <random>

#include "fontdb/geometry/path_bounds.h"
#include "foundation/progress.h"
#include "outline_test_support.h"
#include "platform/draw/scan.h"
#include "platform/recording_host.h"

namespace vm::testing {
namespace {

class TraceTest : public StrokeTest {
protected:
    /// Traces the surface, one font unit a pixel unless placed otherwise, into a new character.
    CharHandle Trace(const Surface& image, std::optional<FontRect> placement = {}) {
        const CharHandle source = MakeChar(static_cast<uint16_t>(0x8000 | next_));
        const CharHandle target = MakeChar(next_++);
        AddImageOf(
            source, image,
            placement.value_or(FontRect{0, 0, int16_t(image.width()), int16_t(image.height())}));
        TraceCharImages(font_, target, source);
        return target;
    }

    RecordingHost host_;
    uint16_t next_ = 'a';
};

Surface Blank(int32_t width, int32_t height) { return Surface(PixelFormat::Mono, width, height); }

void FillRect(Surface& s, int32_t left, int32_t top, int32_t right, int32_t bottom,
              uint32_t value = 1) {
    for (int32_t y = top; y < bottom; ++y) s.mixSpan(y, left, right, Mix::CopyPen, value);
}

void FillEllipse(Surface& s, Rect box, uint32_t value) {
    ScanEllipse(box, s.bounds(),
                [&](int32_t y, int32_t l, int32_t r) { s.mixSpan(y, l, r, Mix::CopyPen, value); });
}

std::vector<MemHandle> ClosedPaths(CharHandle ch) {
    std::vector<MemHandle> paths;
    for (const MemHandle e : CharElements(ch)) {
        EXPECT_EQ(GetElementKind(e), ElementKind::ClosedPath);
        paths.push_back(e);
    }
    return paths;
}

FontRect Bounds(MemHandle e) {
    FontRect r = kEmptyFontRect;
    GetElementBounds(e, r, BoundsFlag::EmptyFirst | BoundsFlag::Tight);
    return r;
}

TEST_F(TraceTest, SquareRingAndTinyFigures) {
    Surface square = Blank(32, 32);
    FillRect(square, 5, 5, 15, 15);
    const std::vector<MemHandle> one = ClosedPaths(Trace(square));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(PointsOf(one[0]).size(), 4u);
    for (const PathPoint& p : PointsOf(one[0])) EXPECT_EQ(p.type, PointType::Corner);

    Surface ring = Blank(64, 64);
    FillRect(ring, 10, 10, 50, 50);
    FillRect(ring, 20, 20, 40, 40, 0);
    const CharHandle traced = Trace(ring);
    EXPECT_EQ(traced->flags.bits() & uint32_t(CharFlag::FillRuleMask),
              uint32_t(CharFillRule::EvenOdd));
    const std::vector<MemHandle> two = ClosedPaths(traced);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_GT(SignedArea2(Flatten(two[0])), 0);  // the outer runs clockwise, first
    EXPECT_LT(SignedArea2(Flatten(two[1])), 0);

    Surface specks = Blank(16, 16);
    specks.setPixel(3, 3, 1);
    specks.setPixel(8, 8, 1);
    specks.setPixel(9, 8, 1);
    EXPECT_EQ(Trace(specks)->elementCount, 0);
}

// Pixels that touch at a corner join a figure, while a hole's pixels that touch only at a corner
// make two holes.
TEST_F(TraceTest, FiguresJoinAtCornersAndHolesDoNot) {
    Surface figures = Blank(32, 32);
    FillRect(figures, 4, 4, 12, 12);
    FillRect(figures, 12, 12, 20, 20);
    EXPECT_EQ(Trace(figures)->elementCount, 1);

    Surface holes = Blank(32, 32);
    FillRect(holes, 2, 2, 30, 30);
    FillRect(holes, 6, 6, 14, 14, 0);
    FillRect(holes, 14, 14, 22, 22, 0);
    EXPECT_EQ(Trace(holes)->elementCount, 3);
}

// Figures that fill the image up to its edges, in images one pixel wide or high too.
TEST_F(TraceTest, FiguresAtTheEdgesOfTheImage) {
    struct Case {
        int32_t width, height;
    };
    for (const Case c : {Case{40, 30}, Case{1, 30}, Case{30, 1}, Case{1, 1}, Case{9, 9}}) {
        Surface full = Blank(c.width, c.height);
        full.fill(1);
        const CharHandle traced = Trace(full);
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        if (c.width < 3 && c.height < 3) continue;
        ASSERT_EQ(traced->elementCount, 1);
        const FontRect r = Bounds(CharElement(traced, 0));
        EXPECT_GE(r.left, -1);
        EXPECT_GE(r.top, -1);
        EXPECT_LE(r.right, c.width + 1);
        EXPECT_LE(r.bottom, c.height + 1);
    }
    Surface empty = Blank(0, 0);
    EXPECT_EQ(Trace(empty)->elementCount, 0);
}

TEST_F(TraceTest, WorkSizeCountsImageRows) {
    const CharHandle ch = MakeChar('w');
    EXPECT_EQ(CharTraceWorkSize(CharHandle()), 0);
    EXPECT_EQ(CharTraceWorkSize(ch), 20);
    AddImageOf(ch, Blank(10, 100), {0, 0, 10, 100});
    EXPECT_EQ(CharTraceWorkSize(ch), 20 + 101);
}

/// An O and an A of about 300 pixels, drawn with the rasteriser.
Surface LetterO() {
    Surface s = Blank(360, 360);
    FillEllipse(s, {30, 30, 330, 330}, 1);
    FillEllipse(s, {105, 80, 255, 280}, 0);
    return s;
}

Surface LetterA() {
    const std::vector<Point> points{{150, 20},  {190, 20},  {330, 340}, {280, 340},
                                    {245, 250}, {95, 250},  {60, 340},  {10, 340},
                                    {170, 70},  {230, 210}, {110, 210}};
    const std::vector<int32_t> counts{8, 3};
    Surface s = Blank(360, 360);
    ScanPolygons(points, counts, FillRule::EvenOdd, s.bounds(),
                 [&](int32_t y, int32_t l, int32_t r) { s.mixSpan(y, l, r, Mix::CopyPen, 1); });
    return s;
}

// A traced letter keeps its contour and its hole, and its ink lies within a few pixels of the
// image's: at one unit a pixel, and with the image on an em of 1000 units.
TEST_F(TraceTest, TracedLettersFollowTheirImages) {
    struct Case {
        const char* name;
        Surface image;
    };
    Case cases[] = {{"O", LetterO()}, {"A", LetterA()}};
    for (Case& c : cases) {
        for (const int16_t em : {360, 1000}) {
            SCOPED_TRACE(::testing::Message() << c.name << " on " << em);
            const CharHandle traced = Trace(c.image, FontRect{0, 0, em, em});
            const std::vector<MemHandle> paths = ClosedPaths(traced);
            ASSERT_EQ(paths.size(), 2u);
            EXPECT_GT(SignedArea2(Flatten(paths[0])), 0);
            EXPECT_LT(SignedArea2(Flatten(paths[1])), 0);
            const Surface ink = FillPolygons(FlattenChar(traced), 360, 360, true, 360.0 / em);
            Picture(c.image, (std::string("trace_") + c.name + "_image").c_str());
            Picture(ink, (std::string("trace_") + c.name + "_traced").c_str());
            const std::vector<Point> edges = EdgePixels(c.image);
            double worst = 0;
            for (const Point& p : DifferingPixels(ink, c.image)) {
                double nearest = 1e9;
                for (const Point& e : edges)
                    nearest = std::min(nearest, std::hypot(p.x - e.x, p.y - e.y));
                worst = std::max(worst, nearest);
            }
            EXPECT_LE(worst, 5.0);
            std::printf("%s on %d: %zu points, worst %.2f pixels\n", c.name, em,
                        PointsOf(paths[0]).size() + PointsOf(paths[1]).size(), worst);
        }
    }
}

#ifdef VM_SANITIZE
// The checked build is many times slower, most of all in correcting the directions of
// thousands of paths.
constexpr double kPromptSeconds = 90;
#else
constexpr double kPromptSeconds = 5;
#endif

// Random pixels make many small boundaries and must not take long. (Blocks stay where they are
// here: moving every block at each allocation measures the test aid, not the trace.)
TEST_F(TraceTest, NoiseEndsPromptly) {
    SetMoveEveryAllocation(false);
    std::mt19937 random(10);
    Surface noise = Blank(300, 300);
    for (int32_t y = 0; y < 300; ++y)
        for (int32_t x = 0; x < 300; ++x) noise.setPixel(x, y, random() & 1);
    Surface checkers = Blank(300, 300);
    for (int32_t y = 0; y < 300; ++y)
        for (int32_t x = 0; x < 300; ++x) checkers.setPixel(x, y, (x + y) & 1);
    for (const Surface* image : {&noise, &checkers}) {
        const auto start = std::chrono::steady_clock::now();
        const CharHandle traced = Trace(*image);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, kPromptSeconds);
        std::printf("noise traced into %d paths in %.2f s\n", traced->elementCount, seconds);
    }
}

// A boundary too long to fit fails with its message; what was traced before stays.
TEST_F(TraceTest, TooLongABoundaryFails) {
    Surface comb = Blank(400, 100);
    FillRect(comb, 0, 0, 20, 20);  // a figure traced first
    for (int32_t y = 24; y < 100; y += 2) FillRect(comb, 1, y, 399, y + 1);
    FillRect(comb, 0, 24, 1, 100);
    const CharHandle source = MakeChar(0x8000 | 'c');
    const CharHandle target = MakeChar('c');
    AddImageOf(source, comb, {0, 0, 400, 100});
    EXPECT_EQ(FailureOf([&] { TraceCharImages(font_, target, source); }),
              Message::TooComplexToTrace);
    EXPECT_EQ(target->elementCount, 1);
}

// Cancel in the progress dialog stops the trace silently, keeping what was traced.
TEST_F(TraceTest, CancelStopsBetweenRows) {
    host_.cancelOnPump = 40;
    const CharHandle source = MakeChar(0x8000 | 'q');
    const CharHandle target = MakeChar('q');
    Surface image = Blank(100, 100);
    FillRect(image, 10, 10, 30, 30);
    FillRect(image, 10, 60, 30, 80);
    AddImageOf(source, image, {0, 0, 100, 100});
    const auto failure = FailureOf([&] {
        ProgressScope progress(false, CharTraceWorkSize(source));
        TraceCharImages(font_, target, source);
    });
    EXPECT_EQ(failure, Message::Silent);
    EXPECT_EQ(target->elementCount, 1);
    EXPECT_EQ(PointsOf(CharElement(target, 0)).size(), 4u);
}

// A template placed on a rectangle of another shape than its pixels is stretched to it, and
// the traced edges lie within half a pixel of the image's.
TEST_F(TraceTest, PixelsLandWhereThePlacementPutsThem) {
    Surface square = Blank(100, 100);
    FillRect(square, 20, 20, 80, 80);
    const CharHandle traced = Trace(square, FontRect{0, 0, 200, 100});
    ASSERT_EQ(traced->elementCount, 1);
    const FontRect r = Bounds(CharElement(traced, 0));
    // The figure covers 40 to 160 across and 20 to 80 down; each edge within half a pixel.
    EXPECT_NEAR(r.left, 40, 1);
    EXPECT_NEAR(r.right, 160, 1);
    EXPECT_NEAR(r.top, 20, 1);
    EXPECT_NEAR(r.bottom, 80, 1);

    const CharHandle big = Trace(square, FontRect{0, 0, 1000, 1000});
    const FontRect b = Bounds(CharElement(big, 0));
    for (const auto& [edge, expected] :
         {std::pair{b.left, 200}, {b.top, 200}, {b.right, 800}, {b.bottom, 800}})
        EXPECT_NEAR(edge, expected, 6);
}

// A figure between the arms of a U, reaching up to the U's top row, keeps that row.
TEST_F(TraceTest, FigureBetweenTheArmsOfAUKeepsItsTopRow) {
    Surface u = Blank(60, 60);
    FillRect(u, 5, 5, 15, 55);
    FillRect(u, 45, 5, 55, 55);
    FillRect(u, 5, 45, 55, 55);
    FillRect(u, 25, 5, 35, 30);  // the figure between the arms
    const CharHandle traced = Trace(u, FontRect{0, 0, 600, 600});
    ASSERT_EQ(traced->elementCount, 2);
    FontRect island = kEmptyFontRect;
    for (const MemHandle e : CharElements(traced)) {
        const FontRect r = Bounds(e);
        if (r.right - r.left < 200) island = r;
    }
    // Ten units a pixel: each edge within half a pixel.
    EXPECT_NEAR(island.top, 50, 6);
    EXPECT_NEAR(island.bottom, 300, 6);
}

}  // namespace
}  // namespace vm::testing
