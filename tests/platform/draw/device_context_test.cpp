// Drawing through a device context, judged by pixels: fills agree with the sampling rule,
// exclusive-or drawing undoes itself, clips hold, blits map pixels as their rectangles say.
#include "platform/draw/device_context.h"

#include <gtest/gtest.h>

#include <functional>

#include "draw_test_support.h"

namespace vm {
namespace {

constexpr int32_t kSize = 64;
// Three different channel values, so channels that were swapped would show.
constexpr Colour kInk = Colour::rgb(0x12, 0xA4, 0x5C);

TEST(DeviceContext, PolygonFillsAgreeWithRegionsAndPixelCentres) {
    // A fixed seed gives the same shapes on every run, so a failure can be repeated.
    std::mt19937 random(13);
    for (int trial = 0; trial < 30; ++trial) {
        const test::PolygonSet set = test::RandomPolygons(random, {0, 0, kSize, kSize});
        for (const FillRule rule : {FillRule::EvenOdd, FillRule::Winding}) {
            Surface surface(PixelFormat::Mono, kSize, kSize);
            DeviceContext dc(surface);
            // Without a pen no border is drawn, and the fill rule alone decides which pixels are
            // set. No brush is chosen either: the test relies on a new context's brush setting the
            // bits of a Mono surface.
            dc.setPen(Pen::none());
            dc.setOrigin({3, -2});  // logical points move by the origin
            test::PolygonSet logical = set;
            // The origin is added to logical points, so the shift is taken off here: a device
            // point (10, 10) is passed as (7, 12) and lands on (10, 10) again.
            for (Point& p : logical.points) p = {p.x - 3, p.y + 2};
            dc.polygons(logical.points, logical.counts, rule);
            // Built from the unshifted points, since the region is compared in surface
            // coordinates. The fill thus has two references, the pixel-centre test and the region
            // code, and must agree with both.
            const Region region = Region::fromPolygons(set.points, set.counts, rule);
            for (int32_t y = 0; y < kSize; ++y)
                for (int32_t x = 0; x < kSize; ++x) {
                    ASSERT_EQ(surface.pixel(x, y) == 1, test::CentreInside(set, rule, x, y));
                    ASSERT_EQ(surface.pixel(x, y) == 1, region.contains({x, y}));
                }
        }
    }
}

TEST(DeviceContext, AbuttingPolygonsDrawnWithXorLeaveNoSeam) {
    // A fan of triangles about an inner point, some wound each way, drawn with XorPen: a pixel
    // drawn twice would come out clear, a gap too; the union must be the outer quadrilateral.
    const std::vector<Point> rim{{-9, 4}, {21, -13}, {70, 9}, {55, 80}, {13, 60}, {-20, 37}};
    const Point hub{29, 31};
    Surface fan(PixelFormat::Mono, kSize, kSize), whole(PixelFormat::Mono, kSize, kSize);
    DeviceContext fanDc(fan), wholeDc(whole);
    for (DeviceContext* dc : {&fanDc, &wholeDc}) {
        // A border would be drawn along each shared edge by both neighbours and spoil the
        // comparison, so only the fills are left.
        dc->setPen(Pen::none());
        dc->setMix(Mix::XorPen);
    }
    for (size_t i = 0; i < rim.size(); ++i) {
        // The index wraps, so the last triangle joins the final rim point to the first and closes
        // the fan.
        std::vector<Point> triangle{hub, rim[i], rim[(i + 1) % rim.size()]};
        // Every second triangle is turned round. Winding fills either direction alike, so the
        // pixels on a shared edge must go to one side whichever way the edge runs.
        if (i % 2) std::reverse(triangle.begin(), triangle.end());
        fanDc.polygon(triangle, FillRule::Winding);
    }
    wholeDc.polygon(rim, FillRule::EvenOdd);
    test::MaybeWritePng(fan, "fan");
    EXPECT_TRUE(fan == whole);
}

struct Drawing {
    const char* name;
    // Uses the pen and brush the caller has set. A drawing that needs another width or style keeps
    // the caller's colour, and it sets all its other state itself, because the undo test calls it
    // twice on one context.
    std::function<void(DeviceContext&)> draw;
    bool touchesEachPixelOnce;  // the same pixels come out under XorPen as under CopyPen
};

// Built on the first call and shared by the two tests that loop over it.
const std::vector<Drawing>& Drawings() {
    static const std::vector<Drawing> drawings{
        {"line",
         [](DeviceContext& dc) {
             // Both ends lie off the surface, so the line is clipped at its start and at its end.
             dc.moveTo({-5, 3});
             dc.lineTo({70, 41});
         },
         true},
        {"steep line",
         [](DeviceContext& dc) {
             dc.moveTo({40, 70});
             dc.lineTo({31, -9});
         },
         true},
        {"dotted path",
         [](DeviceContext& dc) {
             // Three lines that return to their start: a corner shared by two of them must be
             // drawn by one only.
             dc.setPen(Pen::dotted(dc.pen().colour));
             dc.moveTo({2, 2});
             dc.lineTo({50, 9});
             dc.lineTo({30, 60});
             dc.lineTo({2, 2});
         },
         true},
        {"wide line",
         [](DeviceContext& dc) {
             dc.setPen(Pen::solid(dc.pen().colour, 5));
             dc.moveTo({3, 50});
             dc.lineTo({60, 12});
         },
         true},
        {"rectangle",
         [](DeviceContext& dc) {
             dc.rectangle({4, 6, 50, 40});
         },
         true},
        {"wide rectangle beyond the clip",
         [](DeviceContext& dc) {
             // Left and right edges fall outside the surface, so only the two horizontal bands are
             // seen.
             dc.setPen(Pen::solid(dc.pen().colour, 3));
             dc.rectangle({-10, 20, 90, 30});
         },
         true},
        {"dotted rectangle",
         [](DeviceContext& dc) {
             dc.setPen(Pen::dotted(dc.pen().colour));
             dc.rectangle({9, 7, 41, 33});
         },
         true},
        {"ellipse",
         [](DeviceContext& dc) {
             dc.ellipse({5, 8, 60, 47});
         },
         true},
        {"wide ellipse",
         [](DeviceContext& dc) {
             dc.setPen(Pen::solid(dc.pen().colour, 4));
             dc.ellipse({-20, 10, 50, 70});
         },
         true},
        {"self-crossing polygon",
         [](DeviceContext& dc) {
             // The outline crosses itself, and the crossings too must be drawn once.
             const Point star[] = {{32, 2}, {50, 60}, {3, 22}, {61, 22}, {14, 60}};
             dc.polygon(star, FillRule::Winding);
         },
         true},
        {"dotted polygons",
         [](DeviceContext& dc) {
             dc.setPen(Pen::dotted(dc.pen().colour));
             const Point points[] = {{1, 1}, {40, 5}, {20, 30}, {10, 40}, {60, 45}, {35, 63}};
             const int32_t counts[] = {3, 3};
             dc.polygons(points, counts, FillRule::EvenOdd);
         },
         true},
        {"invert rectangle",
         [](DeviceContext& dc) {
             // Inverting twice brings the bits back, so this belongs to the undo test, while the
             // false below keeps it out of the test that compares the mixes. The two blit entries
             // after it name their own exclusive-or operation and are kept out the same way.
             dc.invertRect({10, 10, 30, 70});
         },
         false},
        {"pattern blit",
         [](DeviceContext& dc) {
             dc.patternBlit({-4, 20, 44, 31}, BlitOp::PatternXor);
         },
         false},
        {"blit and stretch",
         [](DeviceContext& dc) {
             // The generator is seeded inside the function, so each call makes the same source
             // pictures; with a shared generator the second drawing would not cancel the first.
             std::mt19937 random(99);
             const Surface mono = test::RandomSurface(random, PixelFormat::Mono, 9, 7);
             const Surface argb = test::RandomSurface(random, PixelFormat::Argb32, 5, 5);
             dc.blit({50, 50}, mono, {0, 0, 9, 7}, BlitOp::SourceXor);
             dc.blit({-2, 3}, argb, {0, 0, 5, 5}, BlitOp::SourceXor);
             dc.stretchBlit({10, 20, 47, 33}, mono, {1, 1, 8, 6}, BlitOp::SourceXor);
         },
         false},
    };
    return drawings;
}

TEST(DeviceContext, XorDrawingTwiceRestoresTheSurface) {
    std::mt19937 random(21);
    for (const PixelFormat format : {PixelFormat::Mono, PixelFormat::Argb32}) {
        for (const Drawing& drawing : Drawings()) {
            SCOPED_TRACE(drawing.name);
            // Starting from noise rather than a plain ground shows that each pixel gets its own
            // old value back.
            Surface surface = test::RandomSurface(random, format, kSize, kSize);
            const Surface before = surface.clone();
            DeviceContext dc(surface);
            // The last three columns are clipped away, so the undo must also hold for shapes that
            // are cut off.
            dc.setClip(Rect{0, 0, kSize - 3, kSize});
            dc.setMix(Mix::XorPen);
            // On 1 bit the pen must be white: exclusive-or with a clear bit changes nothing, and
            // the drawing would leave no trace.
            dc.setPen(Pen::solid(format == PixelFormat::Mono ? kWhite : kInk));
            dc.setBrush(
                Brush::solid(format == PixelFormat::Mono ? kWhite : Colour::rgb(9, 99, 199)));
            drawing.draw(dc);
            // Without this check a drawing that did nothing at all would pass the comparison
            // below.
            EXPECT_FALSE(surface == before) << "drew nothing";
            drawing.draw(dc);
            EXPECT_TRUE(surface == before);
        }
    }
}

TEST(DeviceContext, EachShapeTouchesEachPixelOnce) {
    // Drawn white on black, a pixel changed twice by XorPen would come out black again, so the
    // exclusive-or picture equals the copied one exactly when no pixel is drawn twice.
    for (const Drawing& drawing : Drawings()) {
        // Drawings that carry their own operation would ignore the mix, and the comparison would
        // say nothing about them.
        if (!drawing.touchesEachPixelOnce) continue;
        SCOPED_TRACE(drawing.name);
        Surface copied(PixelFormat::Mono, kSize, kSize), xored(PixelFormat::Mono, kSize, kSize);
        // The two passes differ in the mix alone; surface, pen, brush and drawing are the same.
        for (auto [surface, mix] :
             {std::pair{&copied, Mix::CopyPen}, std::pair{&xored, Mix::XorPen}}) {
            DeviceContext dc(*surface);
            dc.setMix(mix);
            dc.setPen(Pen::solid(kWhite));
            dc.setBrush(Brush::solid(kWhite));
            drawing.draw(dc);
        }
        EXPECT_TRUE(copied == xored);
        test::MaybeWritePng(copied, drawing.name);
    }
}

TEST(DeviceContext, ShapesPutPenOnTheBorderAndBrushInside) {
    Surface surface(PixelFormat::Argb32, 12, 10, RowAlignment::Word32, kWhite.argb);
    DeviceContext dc(surface);
    const Colour red = Colour::rgb(255, 0, 0), blue = Colour::rgb(0, 0, 255);
    dc.setPen(Pen::solid(red, 2));
    dc.setBrush(Brush::solid(blue));
    dc.rectangle({7, 8, 1, 1});  // given corner to corner the other way
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            // Right and bottom edges are exclusive, so the box covers columns 1 to 6 and rows 1 to
            // 7. The pen of width 2 lies wholly inside it: columns 1, 2, 5 and 6 are red, which
            // leaves columns 3 and 4 in rows 3 to 5 for the brush.
            const bool inBox = x >= 1 && x < 7 && y >= 1 && y < 8;
            const bool inner = x >= 3 && x < 5 && y >= 3 && y < 6;
            const Colour expected = !inBox ? kWhite : inner ? blue : red;
            ASSERT_EQ(surface.colourOf(surface.pixel(x, y)), expected) << x << "," << y;
        }
    // A null brush leaves the inside; a null pen leaves the border to the brush.
    Surface hollow(PixelFormat::Mono, 8, 8);
    DeviceContext hollowDc(hollow);
    hollowDc.setPen(Pen::solid(kWhite));
    hollowDc.setBrush(Brush::none());
    hollowDc.rectangle({0, 0, 8, 8});
    EXPECT_EQ(hollow.pixel(0, 7), 1u);
    EXPECT_EQ(hollow.pixel(4, 4), 0u);
    hollowDc.setPen(Pen::none());
    hollowDc.setBrush(Brush::solid(kWhite));
    hollowDc.rectangle({2, 2, 6, 6});
    EXPECT_EQ(hollow.pixel(2, 2), 1u);
    EXPECT_EQ(hollow.pixel(5, 5), 1u);
    // Without a pen the brush reaches the edge pixels 2 and 5, but the exclusive edge 6 stays
    // clear.
    EXPECT_EQ(hollow.pixel(6, 6), 0u);
}

TEST(DeviceContext, DrawingStaysInsideTheClipRegion) {
    std::mt19937 random(37);
    for (int trial = 0; trial < 10; ++trial) {
        const test::PolygonSet clipShape = test::RandomPolygons(random, {0, 0, kSize, kSize});
        // Filled by the even-odd rule, random polygons that overlap give a clip with holes and
        // separate pieces, not just a rectangle.
        const Region clip =
            Region::fromPolygons(clipShape.points, clipShape.counts, FillRule::EvenOdd);
        Surface free(PixelFormat::Argb32, kSize, kSize), clipped(PixelFormat::Argb32, kSize, kSize);
        // Runs once without a clip and once with it. The noise generator is seeded inside, so both
        // runs blit the same source.
        const auto draw = [&](DeviceContext& dc) {
            dc.setPen(Pen::solid(kInk, 3));
            dc.setBrush(Brush::solid(kWhite));
            dc.ellipse({-10, 5, 60, 50});
            dc.moveTo({0, 63});
            dc.lineTo({63, 0});
            dc.fillRegion(Region::fromRect({40, 40, 64, 64}), Brush::solid(kInk));
            dc.setPixel({33, 33}, kWhite);
            std::mt19937 noise(5);
            const Surface source = test::RandomSurface(noise, PixelFormat::Argb32, 20, 20);
            dc.stretchBlit({0, 30, 30, 64}, source, {0, 0, 20, 20}, BlitOp::SourceCopy);
        };
        DeviceContext freeDc(free), clippedDc(clipped);
        draw(freeDc);
        clippedDc.setClip(clip);
        draw(clippedDc);
        // Inside the clip the picture must equal the unclipped one, and outside it the surface
        // must still hold its initial zero. This catches a clip that shifts or trims a shape as
        // well as one that leaks.
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x)
                ASSERT_EQ(clipped.pixel(x, y), clip.contains({x, y}) ? free.pixel(x, y) : 0u);
        // Reading a pixel off the surface gives no value instead of a colour.
        EXPECT_EQ(clippedDc.pixel({-1, 0}), std::nullopt);
    }
}

TEST(DeviceContext, HugeCoordinatesAreClippedQuickly) {
    Surface surface(PixelFormat::Mono, 40, 30);
    DeviceContext dc(surface);
    dc.setPen(Pen::solid(kWhite));
    dc.setOrigin({INT32_MAX, INT32_MIN});  // saturates instead of wrapping
    dc.moveTo({INT32_MIN, INT32_MAX});
    dc.lineTo({INT32_MIN + 1, INT32_MAX});
    dc.setOrigin({0, 0});
    // The length of this line does not fit in 32 bits, and walking it pixel by pixel would take
    // billions of steps, yet the 40 visible pixels of row 5 must all be set.
    dc.moveTo({INT32_MIN, 5});
    dc.lineTo({INT32_MAX, 5});
    for (int32_t x = 0; x < 40; ++x) EXPECT_EQ(surface.pixel(x, 5), 1u);
    dc.setPen(Pen::solid(kWhite, 9));
    dc.moveTo({20, INT32_MIN});
    dc.lineTo({20, INT32_MAX});
    // A pen of width 9 centred on column 20 covers columns 16 to 24, so 25 stays clear. Checking
    // row 0 and row 29 shows that the band runs the full height.
    EXPECT_EQ(surface.pixel(16, 0), 1u);
    EXPECT_EQ(surface.pixel(24, 29), 1u);
    EXPECT_EQ(surface.pixel(25, 29), 0u);
    surface.fill(0);
    dc.setPen(Pen::solid(kWhite, 2));
    dc.setBrush(Brush::solid(kBlack));
    // From here the shapes only have to finish: their widths and heights overflow 32 bits, and no
    // pixels are compared.
    dc.ellipse({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
    dc.rectangle({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
    const Point star[] = {{INT32_MIN, 0}, {INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MAX}};
    dc.polygon(star, FillRule::Winding);
    dc.stretchBlit({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, surface, {0, 0, 1, 1},
                   BlitOp::NotSourceCopy);
    // Getting here is the result, since work in proportion to the unclipped size would keep the
    // test from ending in reasonable time.
    SUCCEED();
}

// ---- blits

struct StretchCase {
    // Both rectangles exclude their right and bottom edges. The source rectangle may reach past
    // the source surface.
    Rect to;
    Rect from;
};

TEST(DeviceContext, StretchedBlitsTakeTheSourcePixelUnderEachCentre) {
    std::mt19937 random(43);
    const Surface source = test::RandomSurface(random, PixelFormat::Argb32, 9, 7);
    const StretchCase cases[] = {
        {{0, 0, 18, 14}, {0, 0, 9, 7}},      // doubled
        {{3, 2, 6, 5}, {0, 0, 9, 7}},        // shrunk: every third column
        {{5, 5, 12, 9}, {2, 1, 5, 7}},       // uneven growth
        {{-6, -3, 30, 20}, {4, 3, 9, 7}},    // partly off the surface
        {{1, 1, 20, 20}, {-3, -3, 12, 10}},  // partly off the source: those pixels stay
        {{2, 2, 9, 9}, {0, 0, 9, 7}},        // same size where the widths match
    };
    for (const StretchCase& c : cases) {
        // A white ground makes untouched pixels recognisable.
        Surface surface(PixelFormat::Argb32, 24, 16, RowAlignment::Word32, kWhite.argb);
        DeviceContext dc(surface);
        dc.stretchBlit(c.to, source, c.from, BlitOp::SourceCopy);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 24; ++x) {
                uint32_t expected = kWhite.argb;
                if (c.to.contains({x, y})) {
                    // The centre of the target pixel is carried back into the source rectangle and
                    // rounded down. In the shrunk case nine columns go into three, so x offsets 0,
                    // 1 and 2 give 1.5, 4.5 and 7.5 and take columns 1, 4 and 7.
                    const auto sx =
                        c.from.left + static_cast<int32_t>(std::floor(
                                          (x - c.to.left + 0.5) *
                                          static_cast<double>(c.from.width()) / c.to.width()));
                    const auto sy =
                        c.from.top + static_cast<int32_t>(std::floor(
                                         (y - c.to.top + 0.5) *
                                         static_cast<double>(c.from.height()) / c.to.height()));
                    // A centre that falls outside the source leaves the ground as it was. In the
                    // case that starts at -3, the first target pixel maps to column -3 and so
                    // stays white.
                    if (source.bounds().contains({sx, sy}))  // the pane keeps its alpha
                        expected =
                            (source.pixel(sx, sy) & kColourBits) | (kWhite.argb & ~kColourBits);
                }
                ASSERT_EQ(surface.pixel(x, y), expected) << x << "," << y;
            }
    }
}

TEST(DeviceContext, CheckerDoubledFillsTwoByTwoBlocks) {
    Surface checker(PixelFormat::Mono, 2, 2, RowAlignment::Word16);
    checker.setPixel(0, 0, 1);
    checker.setPixel(1, 1, 1);
    Surface surface(PixelFormat::Mono, 6, 6);
    DeviceContext dc(surface);
    // Two source pixels spread over six columns give three each: columns 0 to 2 read source column
    // 0 and columns 3 to 5 read column 1. The set pixels on the diagonal thus become two blocks of
    // three by three.
    dc.stretchBlit({0, 0, 6, 6}, checker, {0, 0, 2, 2}, BlitOp::SourceCopy);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x)
            EXPECT_EQ(surface.pixel(x, y), ((x / 3) == (y / 3)) ? 1u : 0u) << x << "," << y;
}

TEST(DeviceContext, BlitsBetweenDepthsUseTheTextAndBackgroundColours) {
    // One set and one clear pixel, so a single blit shows both colours side by side.
    Surface marker(PixelFormat::Mono, 2, 1);
    marker.setPixel(0, 0, 1);
    const Colour text = Colour::rgb(10, 20, 30), background = Colour::rgb(200, 100, 50);
    const uint32_t pane = Colour::rgb(0xF0, 0xF0, 0xF0).argb;
    struct Case {
        BlitOp op;
        uint32_t set, clear;  // what the set and clear source bits leave on the pane
    };
    // A set source bit stands for the background colour and a clear one for the text colour; the
    // operation then combines that colour with the pane. For SourceAnd the red of the set bit is
    // 200 & 240 = 192. The operations act on the colour bits only, so the alpha of the pane is put
    // back into each expected value.
    const Case cases[] = {
        {BlitOp::SourceCopy, background.argb, text.argb},
        {BlitOp::SourceAnd, 0xFF000000 | (background.argb & pane), 0xFF000000 | (text.argb & pane)},
        {BlitOp::DestAndNotSource, 0xFF000000 | (pane & ~background.argb),
         0xFF000000 | (pane & ~text.argb)},
        {BlitOp::NotSourceXorDest, 0xFF000000 | (~(background.argb ^ pane) & kColourBits),
         0xFF000000 | (~(text.argb ^ pane) & kColourBits)},
    };
    for (const Case& c : cases) {
        Surface surface(PixelFormat::Argb32, 2, 1, RowAlignment::Word32, pane);
        DeviceContext dc(surface);
        dc.setTextColour(text);
        dc.setBackgroundColour(background);
        dc.blit({0, 0}, marker, {0, 0, 2, 1}, c.op);
        EXPECT_EQ(surface.pixel(0, 0), c.set) << int{c.op.table};
        EXPECT_EQ(surface.pixel(1, 0), c.clear) << int{c.op.table};
    }
    // Colour onto 1-bit: light pixels give set bits, and NotSourceCopy turns dark ones into ink.
    Surface colours(PixelFormat::Argb32, 3, 1);
    colours.setPixel(0, 0, kWhite.argb);
    colours.setPixel(1, 0, Colour::rgb(40, 40, 40).argb);
    // This yellow counts as light in spite of its low blue, because red and green are high.
    colours.setPixel(2, 0, Colour::rgb(250, 240, 10).argb);
    Surface bits(PixelFormat::Mono, 3, 1);
    DeviceContext bitsDc(bits);
    // White and yellow become set bits, which the operation turns to 0, and the dark grey becomes
    // a clear bit, which it turns to 1.
    bitsDc.blit({0, 0}, colours, colours.bounds(), BlitOp::NotSourceCopy);
    EXPECT_EQ(bits.pixel(0, 0), 0u);
    EXPECT_EQ(bits.pixel(1, 0), 1u);
    EXPECT_EQ(bits.pixel(2, 0), 0u);
}

TEST(DeviceContext, BlitWithinOneSurfaceReadsThePixelsAsTheyWere) {
    std::mt19937 random(47);
    Surface surface = test::RandomSurface(random, PixelFormat::Mono, 30, 20);
    const Surface before = surface.clone();
    DeviceContext dc(surface);
    // Source and target overlap. Pixel (3, 2) is written first in a plain top-down copy and is
    // then needed as the source of (6, 4), so such a copy would spread its own output instead of
    // the old pixels.
    dc.blit({3, 2}, surface, {0, 0, 20, 15}, BlitOp::SourceCopy);  // overlapping scroll
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 30; ++x) {
            // The 20 by 15 block lands on columns 3 to 22 and rows 2 to 16; pixels outside it must
            // be unchanged.
            const bool moved = x >= 3 && x < 23 && y >= 2 && y < 17;
            ASSERT_EQ(surface.pixel(x, y), moved ? before.pixel(x - 3, y - 2) : before.pixel(x, y));
        }
}

// ---- text

/// Measures six pixels a character and inks a bar on the baseline under each.
class BarRenderer : public TextRenderer {
public:
    TextExtent measure(const TextFont&, std::string_view text) override {
        // The 7 and 2 are the rows above and below the baseline, and together they make the nine
        // rows of the opaque box.
        return {static_cast<int32_t>(text.size()) * 6, 7, 2};
    }
    void render(const TextFont&, std::string_view text, Surface& mask, Point origin) override {
        for (size_t i = 0; i < text.size(); ++i)
            for (int32_t x = 1; x < 5; ++x)
                mask.setPixel(origin.x + int32_t(i) * 6 + x, origin.y, 1);
    }
};

TEST(DeviceContext, TextGoesThroughTheRendererOrNowhere) {
    Surface surface(PixelFormat::Argb32, 20, 12, RowAlignment::Word32, kWhite.argb);
    const Surface blank = surface.clone();
    DeviceContext dc(surface);
    // With no renderer set, drawing changes nothing and measuring gives an empty extent.
    dc.drawText({0, 0}, "Ab");
    EXPECT_TRUE(surface == blank);
    EXPECT_EQ(dc.measureText("Ab"), TextExtent{});

    BarRenderer renderer;
    dc.setTextRenderer(&renderer);
    dc.setTextColour(kInk);
    dc.setBackgroundColour(Colour::rgb(0, 0, 200));
    dc.setBackgroundMode(BackgroundMode::Opaque);
    dc.setOrigin({1, 1});
    // With the origin added, the text starts at (-3, 3). Three characters make a box 18 wide and 9
    // high, so columns 0 to 14 and rows 3 to 11 are visible, with the baseline on row 10.
    dc.drawText({-4, 2}, "Abc");  // starts off the surface: only its visible part is drawn
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 20; ++x) {
            const int32_t column = x + 3;  // position within the text's box
            Colour expected = kWhite;
            if (column >= 0 && column < 18 && y >= 3 && y < 12) expected = Colour::rgb(0, 0, 200);
            // Ink lies only on the baseline row. At x = 0 the column is 3, inside the first bar,
            // although that character begins off the surface.
            if (expected != kWhite && y == 10 && column % 6 >= 1 && column % 6 < 5) expected = kInk;
            ASSERT_EQ(surface.colourOf(surface.pixel(x, y)), expected) << x << "," << y;
        }
}

}  // namespace
}  // namespace vm
