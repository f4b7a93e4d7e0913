// The generated programs run by FreeType's TrueType interpreter in its strict version-35 mode:
// every glyph must load at every size under every hinting option, and straight letters must stand
// on the baseline with their tops on whole pixels.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include "../hinting_fixture.h"
#include "hinted_test_font.h"

namespace vm::testing {
namespace {

// Gives each test its own FreeType library. The interpreter version is a property of the library's
// TrueType driver, so it is chosen here, before a test opens a face.
class TTInterpreterTest : public HintingTest {
protected:
    void SetUp() override {
        HintingTest::SetUp();
        ASSERT_EQ(FT_Init_FreeType(&library_), 0);
        FT_UInt version = TT_INTERPRETER_VERSION_35;
        // FreeType refuses the property when it was built without this version. Stopping here
        // keeps the programs from being run by another interpreter, whose results would prove
        // nothing about this one.
        ASSERT_EQ(FT_Property_Set(library_, "truetype", "interpreter-version", &version), 0);
    }
    void TearDown() override {
        FT_Done_FreeType(library_);
        HintingTest::TearDown();
    }

    // Starts null so that TearDown has a defined value to pass on even if SetUp stops before the
    // library exists.
    FT_Library library_ = nullptr;
};

/// A small alphabet of the shapes hinting meets: straight stems and bars, serif-less and with a
/// round bowl, diagonals and a counter.
FontHandle MakeAlphabet() {
    const FontHandle font = MakeFont(1000, 800, 200);
    // Makes an empty character with its advance width set and returns it for the caller to draw
    // in.
    const auto add = [&](uint16_t code, int16_t width) {
        const CharHandle ch = MakeChar(font, code);
        ch->width = width;
        return ch;
    };
    AddLetterH(add('H', 600));
    AddPolygon(add('E', 560), {{100, 700},
                               {500, 700},
                               {500, 630},
                               {180, 630},
                               {180, 390},
                               {460, 390},
                               {460, 320},
                               {180, 320},
                               {180, 70},
                               {500, 70},
                               {500, 0},
                               {100, 0}});
    AddBox(add('I', 280), 100, 0, 180, 700);
    AddPolygon(add('L', 520), {{100, 700}, {180, 700}, {180, 70}, {480, 70}, {480, 0}, {100, 0}});
    AddPolygon(
        add('T', 600),
        {{40, 700}, {560, 700}, {560, 630}, {340, 630}, {340, 0}, {260, 0}, {260, 630}, {40, 630}});
    AddPolygon(add('V', 640),
               {{20, 700}, {110, 700}, {320, 100}, {530, 700}, {620, 700}, {365, 0}, {275, 0}});
    // A pointed bottom on the baseline.
    AddPolygon(add('v', 500), {{0, 500}, {90, 500}, {250, 80}, {410, 500}, {500, 500}, {250, 0}});
    // The outer ring runs clockwise and the inner one the other way, so the middle stays open. The
    // letter overshoots on purpose of its shape, from -10 to 710, and therefore cannot take part
    // in the baseline test.
    const CharHandle o = add('O', 700);
    AddContour(
        o,
        {CurveAt({350, 710}, {150, 710}, {550, 710}), CurveAt({650, 350}, {650, 550}, {650, 150}),
         CurveAt({350, -10}, {550, -10}, {150, -10}), CurveAt({50, 350}, {50, 150}, {50, 550})});
    AddContour(
        o,
        {CurveAt({350, 630}, {200, 630}, {500, 630}), CurveAt({135, 350}, {135, 550}, {135, 150}),
         CurveAt({350, 70}, {200, 70}, {500, 70}), CurveAt({565, 350}, {565, 150}, {565, 550})});
    return font;
}

// The order matters. Glyph 0 is the empty one, so the character at index i is glyph i + 1. The
// baseline test takes glyphs from the front: the first five are H, E, I, L and T, the sixth is v,
// and V and O must stay behind them.
const std::vector<uint16_t> kCodes = {'H', 'E', 'I', 'L', 'T', 'v', 'V', 'O'};
// FreeType gives scaled outlines in 1/64 of a pixel.
constexpr FT_Pos kPixel = 64;

TEST_F(TTInterpreterTest, EveryGlyphLoadsAtEverySizeUnderEveryOption) {
    const FontHandle font = MakeAlphabet();
    for (uint32_t flags : {0x001u, 0x002u, 0x003u, 0x201u, 0x203u, 0x009u, 0x013u}) {
        // FreeType reads the font from this memory without copying it, so the vector has to live
        // until FT_Done_Face. The programs depend on the flags, which is why each value gets its
        // own file and face.
        const std::vector<uint8_t> file = BuildHintedTestFont(font, kCodes, flags);
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Memory_Face(library_, file.data(), FT_Long(file.size()), 0, &face), 0)
            << flags;
        for (FT_UInt ppem = 8; ppem <= 72; ++ppem) {
            ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, ppem), 0) << "flags " << flags << " at " << ppem;
            // Pedantic loading makes an error in a glyph's program fail the load. Without it
            // FreeType may carry on and the fault would go unnoticed.
            for (FT_UInt gid = 1; gid <= kCodes.size(); ++gid)
                ASSERT_EQ(FT_Load_Glyph(face, gid, FT_LOAD_NO_BITMAP | FT_LOAD_PEDANTIC), 0)
                    << "flags " << flags << " glyph " << char(kCodes[gid - 1]) << " at " << ppem;
        }
        FT_Done_Face(face);
    }
}

TEST_F(TTInterpreterTest, StraightLettersStandOnTheBaselineWithWholePixelTops) {
    const FontHandle font = MakeAlphabet();
    // Diagonal hints may move a diagonal's ends off the baseline; stem hints alone keep the
    // pointed v on it too.
    for (const auto& [flags, letters] : {std::pair{0x001u, 6u}, std::pair{0x003u, 5u}}) {
        const std::vector<uint8_t> file = BuildHintedTestFont(font, kCodes, flags);
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Memory_Face(library_, file.data(), FT_Long(file.size()), 0, &face), 0);
        for (FT_UInt ppem = 8; ppem <= 72; ++ppem) {
            // Hinting runs for the size set here, so the size must be chosen before the glyphs are
            // loaded.
            FT_Set_Pixel_Sizes(face, 0, ppem);
            for (FT_UInt gid = 1; gid <= letters; ++gid) {
                ASSERT_EQ(FT_Load_Glyph(face, gid, FT_LOAD_NO_BITMAP | FT_LOAD_PEDANTIC), 0);
                const FT_Outline& outline = face->glyph->outline;
                // Both limits start from a real point, not from 0; otherwise an outline floating
                // wholly above the baseline would still give a bottom of 0 and pass.
                FT_Pos bottom = outline.points[0].y, top = bottom;
                for (int i = 0; i < outline.n_points; ++i) {
                    bottom = std::min(bottom, outline.points[i].y);
                    top = std::max(top, outline.points[i].y);
                }
                EXPECT_EQ(bottom, 0) << char(kCodes[gid - 1]) << " at " << ppem;
                if (kCodes[gid - 1] != 'v') {
                    // A top at 640 is exactly 10 pixels and passes; one at 650 leaves a remainder
                    // of 10 and fails. The v is held to the baseline only.
                    EXPECT_EQ(top % kPixel, 0) << char(kCodes[gid - 1]) << " at " << ppem;
                }
            }
        }
        FT_Done_Face(face);
    }
}

}  // namespace
}  // namespace vm::testing
