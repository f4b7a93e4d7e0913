#include "raster/char_bitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../fontdb/fontdb_fixture.h"
#include "../hinting/hinting_fixture.h"
#include "fontdb/geometry/path_bounds.h"
#include "platform/draw/device_context.h"
#include "raster_test_support.h"
#include "render/render_state.h"

namespace vm::testing {
namespace {

constexpr uint32_t kRuleBits = static_cast<uint32_t>(CharFlag::FillRuleMask);

class CharBitmapTest : public HintingTest {
protected:
    void SetUp() override {
        HintingTest::SetUp();
        InitRenderStatePool();
        font = MakeFont(1000, 800, 200);
    }
    void TearDown() override {
        for (const MemHandle image : images) DisposeHandle(image);
        HintingTest::TearDown();
    }

    /// The character's image at `size`, kept until the end of the test.
    CharImageHandle Image(CharHandle ch, int16_t size, int16_t* left = nullptr) {
        int16_t offset = 0;
        const CharImageHandle image = RenderCharImage(font, ch, size, offset);
        images.push_back(image.raw());
        if (left) *left = offset;
        return image;
    }

    FontHandle font;
    std::vector<MemHandle> images;
};

void SetFillRule(CharHandle ch, uint32_t rule) {
    ch->flags = Flags<CharFlag>::FromBits((ch->flags.bits() & ~kRuleBits) | rule);
}

/// The ink of an image, as text rows ("#" ink, "." none), for readable failures.
std::vector<std::string> Rows(CharImageHandle image) {
    std::vector<std::string> rows;
    const HandleLock lock(image.raw());
    const CharImage& header = *lock.as<CharImage>();
    const uint8_t* bits = lock.data() + kCharImageHeaderSize;
    for (int y = 0; y < header.height; ++y) {
        std::string row;
        for (int x = 0; x < header.width; ++x) {
            row += (bits[y * header.rowBytes + x / 8] >> (7 - x % 8) & 1) ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

int Ink(const std::vector<std::string>& rows) {
    int n = 0;
    for (const std::string& row : rows) n += static_cast<int>(std::ranges::count(row, '#'));
    return n;
}

TEST_F(CharBitmapTest, AnImageIsSizedFromTheBoundsAndTheEm) {
    const CharHandle ch = MakeChar(font, 'A');
    AddBox(ch, -50, 0, 450, 700);
    int16_t left = 0;
    const CharImageHandle image = Image(ch, 100, &left);
    EXPECT_EQ(left, -50);
    const CharImage header = *image;
    EXPECT_EQ(header.width, 51);
    EXPECT_EQ(header.height, 71);
    EXPECT_EQ(header.rowBytes, 8);
    EXPECT_EQ(header.bounds, (FontRect{-50, -700, 450, 0}));
    EXPECT_EQ(
        (std::array{header.pixelLeft, header.pixelTop, header.pixelRight, header.pixelBottom}),
        (std::array<int16_t, 4>{0, -70, 51, 0}));
    EXPECT_EQ(image.byteSize(), kCharImageHeaderSize + 8u * 72);

    const CharHandle empty = MakeChar(font, 'B');
    const CharImageHandle none = Image(empty, 100);
    EXPECT_EQ(none->width, 1);
    EXPECT_EQ(none->height, 1);
    EXPECT_EQ(Ink(Rows(none)), 0);
}

/// A letter with a counter and a negative left bearing, rendered by both renderers.
CharHandle MakeO(FontHandle font, uint16_t code) {
    const CharHandle ch = MakeChar(font, code);
    AddBox(ch, -40, 0, 520, 700);
    AddBox(ch, 100, 120, 380, 580, false);
    return ch;
}

/// One glyph in both forms: as path points (y up) and as the exact outline (y down).
struct TestGlyph {
    const char* name;
    std::vector<PathPoint> points;
    UserContour exact;
};

IntPoint Down(Up p) { return {p.x, static_cast<int16_t>(-p.y)}; }

/// An L with a negative left bearing.
TestGlyph LetterL() {
    const std::vector<Up> corners{{-40, 0},   {520, 0},   {520, 150},
                                  {150, 150}, {150, 700}, {-40, 700}};
    TestGlyph glyph{"L", {}, {Down(corners.back()), {}}};
    for (const Up& c : corners) {
        glyph.points.push_back(CornerAt(c));
        glyph.exact.segments.push_back({{}, {}, Down(c)});
    }
    return glyph;
}

/// An ellipse of four curves, clockwise as seen.
TestGlyph Ellipse() {
    const int16_t cx = 280, cy = 330, rx = 250, ry = 340;
    const auto kx = static_cast<int16_t>(rx * 552 / 1000),
               ky = static_cast<int16_t>(ry * 552 / 1000);
    const auto at = [&](int dx, int dy) {
        return Up{static_cast<int16_t>(cx + dx), static_cast<int16_t>(cy + dy)};
    };
    const Up on[] = {at(0, ry), at(rx, 0), at(0, -ry), at(-rx, 0)};
    const Up in[] = {at(-kx, ry), at(rx, ky), at(kx, -ry), at(-rx, -ky)};
    const Up out[] = {at(kx, ry), at(rx, -ky), at(-kx, -ry), at(-rx, ky)};
    TestGlyph glyph{"ellipse", {}, {Down(on[0]), {}}};
    for (int i = 0; i < 4; ++i) {
        glyph.points.push_back(CurveAt(on[i], in[i], out[i]));
        const int next = (i + 1) % 4;
        glyph.exact.segments.push_back({Down(out[i]), Down(in[next]), Down(on[next]), true});
    }
    return glyph;
}

TEST_F(CharBitmapTest, BothRenderersPlaceTheOutlineWhereItBelongs) {
    const int16_t size = 50;  // 0.05 pixels per unit: within the scan converter's reach
    const double scale = size / 1000.0;
    uint16_t code = 'a';
    for (const TestGlyph& glyph : {LetterL(), Ellipse()}) {
        for (const bool hinted : {true, false}) {
            // One contour, so that a hinted font scan-converts it.
            font->flags.set(FontFlag::AutoHint, hinted);
            const CharHandle ch = MakeChar(font, code++);
            const MemHandle path = AddNewElement(ch, ElementKind::ClosedPath);
            for (size_t i = 0; i < glyph.points.size(); ++i) {
                InsertPoint(path, static_cast<int32_t>(i), &glyph.points[i]);
            }
            FontRect bounds;
            GetCharBounds(ch, bounds, BoundsFlag::EmptyFirst | BoundsFlag::Tight);
            const CharImageHandle image = Image(ch, size);
            const std::vector<std::string> rows = Rows(image);
            TargetBitmap picture(image->width, image->height);
            for (size_t y = 0; y < rows.size(); ++y) {
                for (size_t x = 0; x < rows[y].size(); ++x) {
                    if (rows[y][x] == '#')
                        picture.bits[y * picture.rowBytes + x / 8] |= 0x80 >> (x % 8);
                }
            }
            // Image column 0 is the left edge (or the origin), row 0 the top.
            const ExactOutline outline({glyph.exact}, scale, -std::min<int>(bounds.left, 0) * scale,
                                       -bounds.top * scale);
            const FillComparison diff =
                CompareFill(picture.Picture(), outline, FillRule::EvenOdd, 1.0);
            const std::string which =
                std::string(glyph.name) + (hinted ? ", scan converter" : ", device renderer");
            EXPECT_TRUE(diff.far.empty()) << which << ": " << diff.far.size()
                                          << " pixels off, worst " << diff.worstDistance << "\n"
                                          << ::testing::PrintToString(rows);
            EXPECT_GT(Ink(rows), 150) << which;
            MaybeWriteRenderPng(picture.Picture(), ("image_" + which).c_str());
        }
    }
}

TEST_F(CharBitmapTest, BlittingAnImageStopsAtTheBottomLimit) {
    const CharHandle ch = MakeChar(font, 'A');
    AddBox(ch, 0, 0, 400, 400);
    const CharImageHandle image = Image(ch, 20);  // 9 × 9 pixels, all ink but the last row
    const int height = image->height;
    for (const int bottom : {100, 5 + height, 8}) {
        Surface surface(PixelFormat::Mono, 32, 32, RowAlignment::Word16, 0);
        DeviceContext dc(surface);
        SetCurrentDrawDC(&dc);
        BlitCharImage(image, 5, 5, BlitOp::SourceCopy, bottom);
        BlitCharImage({}, 0, 0, BlitOp::SourceCopy, bottom);  // nothing for no image
        SetCurrentDrawDC(nullptr);
        int rows = 0;
        for (int y = 0; y < 32; ++y) {
            bool any = false;
            for (int x = 0; x < 32; ++x) any = any || surface.pixel(x, y) != 0;
            rows += any ? 1 : 0;
        }
        EXPECT_EQ(rows, std::min(bottom - 5, height - 1)) << bottom;
    }
}

TEST_F(CharBitmapTest, ThePaintOfACharacterChoosesWhatTheDeviceRendererDraws) {
    // Non-zero winding fills a reversed inner contour as a hole, and a same-way one not.
    const CharHandle holed = MakeO(font, 'a');
    SetFillRule(holed, 0);
    const CharHandle solid = MakeChar(font, 'b');
    AddBox(solid, -40, 0, 520, 700);
    AddBox(solid, 100, 120, 380, 580);
    SetFillRule(solid, 0);
    const std::vector<std::string> holeRows = Rows(Image(holed, 50));
    const std::vector<std::string> solidRows = Rows(Image(solid, 50));
    EXPECT_EQ(holeRows[17][12], '.');
    EXPECT_EQ(solidRows[17][12], '#');

    // Not filled and not stroked: nothing at all, even with an open path.
    const CharHandle unfilled = MakeChar(font, 'c');
    AddPolygon(unfilled, {{0, 0}, {500, 0}, {250, 700}}, ElementKind::OpenPath);
    SetFillRule(unfilled, 2);
    EXPECT_EQ(Ink(Rows(Image(unfilled, 50))), 0);

    // Stroked with a wide pen: one-pixel lines along the outline, nothing inside.
    unfilled->flags.set(CharFlag::Stroked);
    unfilled->strokeWidth = 80;
    const std::vector<std::string> stroked = Rows(Image(unfilled, 50));
    EXPECT_GT(Ink(stroked), 40);
    EXPECT_LT(Ink(stroked), 120);
}

TEST_F(CharBitmapTest, AnUnfilledOpenPathIsNotScanConvertedIntoTheRestOfTheRow) {
    // Through the scan converter an open path leaves an unpaired crossing on each scan line,
    // which would invert the row up to the end of the target.
    font->flags.set(FontFlag::AutoHint);
    const CharHandle ch = MakeChar(font, 'v');
    AddPolygon(ch, {{0, 0}, {250, 700}, {500, 0}}, ElementKind::OpenPath);
    SetFillRule(ch, 2);
    EXPECT_EQ(Ink(Rows(Image(ch, 50))), 0);
}

TEST_F(CharBitmapTest, PartsRenderLikeTheCharacterTheyReferTo) {
    for (const bool hinted : {true, false}) {
        font->flags.set(FontFlag::AutoHint, hinted);
        const auto base = static_cast<uint16_t>(hinted ? 'I' : 'J');
        const CharHandle bar = MakeChar(font, base);
        AddBox(bar, 100, 0, 300, 700);
        const CharHandle twoBars = MakeChar(font, static_cast<uint16_t>(base + 100));
        AddBox(twoBars, 100, 0, 300, 700);
        AddBox(twoBars, 500, 0, 700, 700);
        const CharHandle composite = MakeChar(font, static_cast<uint16_t>(base + 120));
        AddPart(composite, base);
        AddPart(composite, base, 400, 0);
        // Parts are drawn unhinted by the outer character's table, the two boxes by theirs:
        // compare pixel counts and the columns that hold ink rather than every pixel.
        const std::vector<std::string> direct = Rows(Image(twoBars, 40));
        const std::vector<std::string> parts = Rows(Image(composite, 40));
        ASSERT_EQ(direct.size(), parts.size()) << hinted;
        EXPECT_NEAR(Ink(parts), Ink(direct), static_cast<int>(direct.size()) * 2) << hinted;
        EXPECT_EQ(parts[10].find('#'), direct[10].find('#')) << hinted;
    }
}

TEST_F(CharBitmapTest, AFailureInsideANestedPartReachesTheCaller) {
    // A part that refers to its own character nests until the render state has no room left.
    for (const bool hinted : {true, false}) {
        font->flags.set(FontFlag::AutoHint, hinted);
        const auto code = static_cast<uint16_t>(hinted ? 'R' : 'S');
        const CharHandle ch = MakeChar(font, code);
        AddBox(ch, 0, 0, 200, 700);
        AddPart(ch, code, 10, 0);
        int16_t left = 0;
        EXPECT_EQ(FailureOf([&] { RenderCharImage(font, ch, 40, left); }), Message::UndefinedError)
            << hinted;
        EXPECT_FALSE(GridFitEnabled());
        EXPECT_FALSE(OwnRasterizerActive());
        EXPECT_EQ(RenderStateDepth(), 0);
    }
}

}  // namespace
}  // namespace vm::testing
