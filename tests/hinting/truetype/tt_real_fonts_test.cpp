// Whole fonts hinted and run by FreeType's strict version-35 interpreter: every glyph of two
// real Type 1 fonts at every size from 8 to 72 pixels under each hinting option, and their
// straight capitals on the baseline with whole-pixel tops.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../hinting_fixture.h"
#include "hinted_test_font.h"
#include "import/type1/type1_import.h"

namespace vm::testing {
namespace {

namespace fs = std::filesystem;
// A font missing from this directory fails the test below; it does not skip it.
const fs::path kX11Type1 = "/usr/share/fonts/X11/Type1";
constexpr FT_Pos kPixel = 64;
// Pedantic loading reports an error in a glyph's program as a failed load instead of passing over
// it.
constexpr FT_Int32 kStrictLoad = FT_LOAD_NO_BITMAP | FT_LOAD_PEDANTIC;

// Holds a FreeType library set to the version 35 interpreter for each test, with helpers to list a
// font's characters and open a font built in memory.
class TTRealFontsTest : public HintingTest {
protected:
    void SetUp() override {
        HintingTest::SetUp();
        SetMoveEveryAllocation(false);  // whole fonts: the engine tests move blocks already
        ASSERT_EQ(FT_Init_FreeType(&library_), 0);
        FT_UInt version = TT_INTERPRETER_VERSION_35;
        ASSERT_EQ(FT_Property_Set(library_, "truetype", "interpreter-version", &version), 0);
    }
    void TearDown() override {
        FT_Done_FreeType(library_);
        HintingTest::TearDown();
    }

    /// The font's characters with content, in code order.
    static std::vector<uint16_t> Codes(FontHandle font) {
        std::vector<uint16_t> codes;
        for (uint16_t code = 0; code < font->slotCount; ++code) {
            const HeldChar ch(font, code);
            // A slot may hold no character, so the handle is tested before it is used. The
            // resulting order also fixes the glyph numbers: codes[i] becomes glyph i + 1, after
            // the empty glyph 0.
            if (ch && ch->elementCount > 0) codes.push_back(code);
        }
        return codes;
    }

    // Records a failure and returns null if the font cannot be opened, so callers must check the
    // result before using it. The caller closes the face, and must keep the file's bytes alive
    // until then because FreeType does not copy them.
    FT_Face Open(const std::vector<uint8_t>& file) {
        FT_Face face = nullptr;
        EXPECT_EQ(FT_New_Memory_Face(library_, file.data(), FT_Long(file.size()), 0, &face), 0);
        return face;
    }

    FT_Library library_ = nullptr;
};

struct VerticalExtent {
    FT_Pos bottom, top;
};

// Finds the lowest and highest point, in 1/64 of a pixel. The outline must have at least one
// point, since the search starts from the first; control points of curves count too.
VerticalExtent Extent(const FT_Outline& outline) {
    VerticalExtent e{outline.points[0].y, outline.points[0].y};
    for (int i = 0; i < outline.n_points; ++i) {
        e.bottom = std::min(e.bottom, outline.points[i].y);
        e.top = std::max(e.top, outline.points[i].y);
    }
    return e;
}

TEST_F(TTRealFontsTest, EveryGlyphLoadsAndCapitalsSitOnTheGrid) {
    for (const char* name : {"NimbusSans-Regular.pfb", "NimbusRoman-Regular.pfb"}) {
        const fs::path path = kX11Type1 / name;
        if (!fs::exists(path))
            FAIL() << "scripts/setup installs what this needs: " << path << " is not installed";
        const FontHandle font = ImportType1Font(path);
        const std::vector<uint16_t> codes = Codes(font);
        for (uint32_t flags : {0x001u, 0x003u, 0x201u, 0x203u, 0x009u}) {
            std::vector<uint8_t> file = BuildHintedTestFont(font, codes, flags);
            FT_Face face = Open(file);
            ASSERT_TRUE(face);
            // Counts over all sizes of one font and flag value. Only the first five faults are
            // reported, which keeps a broken program from flooding the log, yet the first one
            // always is, so the test cannot pass with a fault.
            size_t faults = 0;
            for (FT_UInt ppem = 8; ppem <= 72; ++ppem) {
                FT_Set_Pixel_Sizes(face, 0, ppem);
                for (FT_UInt gid = 1; gid <= codes.size(); ++gid) {
                    const FT_Error error = FT_Load_Glyph(face, gid, kStrictLoad);
                    if (error && faults++ < 5)
                        ADD_FAILURE() << name << " flags " << flags << ": code " << codes[gid - 1]
                                      << " at " << ppem << " ppem fails with " << error;
                }
                // Only the check of the capitals is passed over; by now every glyph has been
                // loaded at this size.
                if (flags & 0x200) continue;  // simplified hinting leaves the tops alone
                for (char letter : std::string("HEFILT")) {
                    const auto at = std::find(codes.begin(), codes.end(), uint16_t(letter));
                    ASSERT_NE(at, codes.end());
                    const FT_UInt gid = FT_UInt(at - codes.begin()) + 1;
                    // A face has a single glyph slot, and the loop above left its last glyph
                    // there, so the letter has to be loaded again before its outline is measured.
                    ASSERT_EQ(FT_Load_Glyph(face, gid, kStrictLoad), 0);
                    const VerticalExtent e = Extent(face->glyph->outline);
                    EXPECT_EQ(e.bottom, 0) << name << " " << letter << " at " << ppem << " ppem";
                    EXPECT_EQ(e.top % kPixel, 0) << name << " " << letter << " at " << ppem;
                }
            }
            FT_Done_Face(face);
        }
        CloseFont(font);
    }
}

/// Writes a waterfall of NimbusSans to the PGM file named by VM_WATERFALL, to be looked at.
TEST_F(TTRealFontsTest, DISABLED_WriteWaterfall) {
    // Gtest leaves this test out unless told to run disabled ones. VM_WATERFALL is required; the
    // variables for the font and the flags have defaults.
    const char* out = std::getenv("VM_WATERFALL");
    const char* fontName = std::getenv("VM_WATERFALL_FONT");
    const fs::path path = kX11Type1 / (fontName ? fontName : "NimbusSans-Regular.pfb");
    ASSERT_TRUE(out && fs::exists(path));
    const FontHandle font = ImportType1Font(path);
    const std::vector<uint16_t> codes = Codes(font);
    const char* flagText = std::getenv("VM_WATERFALL_FLAGS");
    // Base 0 lets the flags be given in decimal or as hexadecimal with 0x, so 515 and 0x203 mean
    // the same.
    const std::vector<uint8_t> file = BuildHintedTestFont(
        font, codes, flagText ? uint32_t(std::strtoul(flagText, nullptr, 0)) : 3);
    FT_Face face = Open(file);
    const std::string text = "HEFILTOVWAgnoaesxbdpq0123";
    constexpr int kWidth = 1100, kHeight = 1500;
    // One byte per pixel, starting white; glyph pixels are set to 0, black.
    std::vector<uint8_t> image(kWidth * kHeight, 255);
    int baseline = 4;
    for (FT_UInt ppem = 8; ppem <= 40; ++ppem) {
        FT_Set_Pixel_Sizes(face, 0, ppem);
        // Each line moves down by its own size plus 4: the baseline is 16 for 8 pixels, then 29
        // for 9. After the line for 40 it is 928, well within the image.
        baseline += int(ppem) + 4;
        int x = 4;
        for (char c : text) {
            const auto at = std::find(codes.begin(), codes.end(), uint16_t(uint8_t(c)));
            if (at == codes.end()) continue;
            // A character that is missing or fails to load is left out and takes no space, so one
            // bad glyph does not spoil the rest of the line.
            if (FT_Load_Glyph(face, FT_UInt(at - codes.begin()) + 1,
                              FT_LOAD_RENDER | FT_LOAD_TARGET_MONO))
                continue;
            const FT_Bitmap& b = face->glyph->bitmap;
            for (unsigned row = 0; row < b.rows; ++row)
                for (unsigned col = 0; col < b.width; ++col) {
                    const int px = x + face->glyph->bitmap_left + int(col);
                    // FreeType measures bitmap_top upwards from the baseline while image rows
                    // count downwards, hence the subtraction.
                    const int py = baseline - face->glyph->bitmap_top + int(row);
                    // A monochrome bitmap packs eight pixels to a byte, the leftmost in the
                    // highest bit, with rows pitch bytes apart. Column 10 is in byte 1 under the
                    // mask 0x20.
                    const bool on =
                        b.buffer[row * unsigned(b.pitch) + col / 8] & (0x80 >> (col % 8));
                    // Pixels outside the image are dropped, because a line of text may run past
                    // the right edge.
                    if (on && px >= 0 && px < kWidth && py >= 0 && py < kHeight)
                        image[size_t(py) * kWidth + size_t(px)] = 0;
                }
            // The advance is in 1/64 of a pixel, and the shift turns it into whole pixels.
            x += int(face->glyph->advance.x >> 6);
        }
    }
    std::ofstream pgm(out, std::ios::binary);
    // Only the rows in use are written: 928 + 16 = 944 of the 1500. The height in the header and
    // the byte count of the write must be worked out alike, or the file would not match its
    // header.
    pgm << "P5\n" << kWidth << " " << std::min(baseline + 16, kHeight) << "\n255\n";
    pgm.write(reinterpret_cast<const char*>(image.data()),
              std::streamsize(kWidth * std::min(baseline + 16, kHeight)));
    FT_Done_Face(face);
}

}  // namespace
}  // namespace vm::testing
