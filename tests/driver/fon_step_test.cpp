// The fon= step judged by FreeType: a FON of three sizes opens, and its pixels and advances are
// the strikes'. A hand edit of a strike reaches a later FON made without rebuilding bitmaps.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "../scratch_folder.h"
#include "font_driver.h"
#include "fontdb/native_file/native_file.h"
#include "fontdb/strike.h"
#include "fontdb/strike_list.h"
#include "platform/recording_host.h"
#include "strike_pixels.h"

namespace vm {
namespace {

namespace fs = std::filesystem;
using testing_support::StrikeOfSize;
using testing_support::StrikePixel;

const fs::path kSans = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
constexpr int32_t kOffsetShift = 8;

/// Compares every printable code of the strike with FreeType's glyph of the face; codes whose
/// image reaches outside its cell (an overhang, which the format cannot hold) are compared by
/// their advance only. Returns the number of pixels compared.
int64_t ExpectFaceMatchesStrike(FT_Face face, MemHandle strike) {
    const int32_t rows = StrikeHeaderWord(strike, StrikeWord::Ascent) +
                         StrikeHeaderWord(strike, StrikeWord::Descent);
    EXPECT_EQ(face->available_sizes[0].height, rows);
    const int32_t kernMax = StrikeHeaderWord(strike, StrikeWord::KernMax);
    int64_t compared = 0;
    for (uint32_t code = 33; code < 256; ++code) {
        const int16_t entry = StrikeOwEntry(strike, int32_t(code));
        if (!StrikeHasCode(strike, int32_t(code)) || entry == kMissingCharEntry) continue;
        SCOPED_TRACE(code);
        const int32_t advance = static_cast<uint16_t>(entry) & 0xFF;
        if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0) {
            ADD_FAILURE() << "no glyph";
            continue;
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        if (advance != 0) {
            EXPECT_EQ(face->glyph->advance.x >> 6, advance);
        }
        const int32_t placement = kernMax + (static_cast<uint16_t>(entry) >> kOffsetShift);
        const int32_t width = StrikeCharImageWidth(strike, int32_t(code));
        if (placement < 0 || placement + width > int32_t(bitmap.width)) continue;
        EXPECT_EQ(int32_t(bitmap.rows), rows);
        const int32_t left = StrikeLocEntry(strike, int32_t(code));
        for (int32_t row = 0; row < rows; ++row)
            for (int32_t k = 0; k < int32_t(bitmap.width); ++k) {
                const bool theirs =
                    (bitmap.buffer[row * bitmap.pitch + k / 8] & (0x80 >> (k % 8))) != 0;
                const bool ours = k >= placement && k < placement + width &&
                                  StrikePixel(strike, left + k - placement, row);
                EXPECT_EQ(theirs, ours) << "pixel " << k << "," << row;
                if (theirs != ours) return compared;
                ++compared;
            }
    }
    return compared;
}

TEST(FontDriverFonStep, FreeTypeReadsTheStrikesOfEachSize) {
    if (!fs::exists(kSans))
        FAIL() << "scripts/setup installs what this needs: "
               << "no sample Type 1 font";
    InitMemoryManager();
    RecordingHost host;
    testing_support::ScratchFolder folder;
    const std::string input = kSans.string();
    const std::string output = (folder / "sans.vlm").string();
    const std::array<std::string_view, 4> steps = {input, output, "fon=10,12,24", "save"};
    ASSERT_EQ(RunFontDriver(steps), 0);
    ASSERT_TRUE(fs::exists(folder / "sans.FON"));

    // A pixel set by hand in the 12-pixel A, and a FON made again without rebuilding.
    {
        const FontHandle font = LoadFontDatabase(output).font;
        const MemHandle strike = StrikeOfSize(font, 12);
        ASSERT_TRUE(strike);
        const StrikeRect a = StrikeCharRect(strike, 'A');
        StrikeImageBits(strike)[size_t(a.left / 8)] |= uint8_t(0x80 >> (a.left % 8));
        ASSERT_TRUE(StrikePixel(strike, a.left, 0));
        SaveFont(font);
        CloseFont(font);
    }
    const std::string again = (folder / "again.vlm").string();
    const std::array<std::string_view, 3> rerun = {output, again, "fon=10,12,24"};
    ASSERT_EQ(RunFontDriver(rerun), 0);
    EXPECT_TRUE(host.messages.empty());

    const FontHandle font = LoadFontDatabase(output).font;
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face probe = nullptr;
    ASSERT_EQ(FT_New_Face(library, (folder / "again.FON").c_str(), 0, &probe), 0);
    EXPECT_EQ(probe->num_faces, 3);
    FT_Done_Face(probe);
    const std::array<uint16_t, 3> sizes = {10, 12, 24};
    for (FT_Long index = 0; index < 3; ++index) {
        SCOPED_TRACE(sizes[size_t(index)]);
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, (folder / "again.FON").c_str(), index, &face), 0);
        ASSERT_EQ(face->num_fixed_sizes, 1);
        ASSERT_EQ(FT_Select_Size(face, 0), 0);
        // The file's one character map is the codes as they stand; FreeType does not pick it.
        ASSERT_EQ(face->num_charmaps, 1);
        ASSERT_EQ(FT_Set_Charmap(face, face->charmaps[0]), 0);
        EXPECT_STREQ(face->family_name, "Nimbus Sans");
        const MemHandle strike = StrikeOfSize(font, sizes[size_t(index)]);
        ASSERT_TRUE(strike);
        EXPECT_GT(ExpectFaceMatchesStrike(face, strike), 1000);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    CloseFont(font);
}

}  // namespace
}  // namespace vm
