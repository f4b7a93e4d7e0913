// Composite characters in bitmap strikes, judged by FreeType: an accented capital made of two
// parts has the pixels of the letter it borrows, and its ink lies where FreeType draws the same
// outline from the generated Type 1 font.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <utility>

#include "../scratch_folder.h"
#include "font_driver.h"
#include "fontdb/character.h"
#include "fontdb/element.h"
#include "import/import_font.h"
#include "platform/recording_host.h"
#include "raster/strike_generation.h"
#include "strike_pixels.h"

namespace vm {
namespace {

namespace fs = std::filesystem;
using testing_support::StrikeOfSize;
using testing_support::StrikePixel;

const fs::path kSans = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
constexpr uint16_t kI = 'I';
constexpr uint16_t kAcute = 0xB4;
constexpr uint16_t kIacute = 0xCD;
constexpr int32_t kOffsetShift = 8;
constexpr int32_t kWidthMask = 0xFF;
/// FreeType's advances are 26.6 fixed point; unhinted, they are not whole pixels.
constexpr int32_t k26Dot6Shift = 6;
constexpr FT_Pos kHalf26Dot6 = 32;
/// How far a pixel may lie from the nearest pixel of the other rendering.
constexpr int32_t kPlacementTolerance = 1;

/// A pixel as (columns right of the origin, rows above the baseline) of its top edge.
using InkPixel = std::pair<int32_t, int32_t>;
using Ink = std::set<InkPixel>;

Ink StrikeInk(MemHandle strike, uint16_t code) {
    const StrikeRect image = StrikeCharRect(strike, code);
    const auto entry = static_cast<uint16_t>(StrikeOwEntry(strike, code));
    const int32_t placement =
        StrikeHeaderWord(strike, StrikeWord::KernMax) + (entry >> kOffsetShift);
    const int32_t ascent = StrikeHeaderWord(strike, StrikeWord::Ascent);
    Ink ink;
    for (int32_t row = image.top; row < image.bottom; ++row)
        for (int32_t column = image.left; column < image.right; ++column)
            if (StrikePixel(strike, column, row))
                ink.insert({placement + column - image.left, ascent - row});
    return ink;
}

Ink FreeTypeInk(FT_Face face, const char* glyph, uint16_t pixels) {
    EXPECT_EQ(FT_Set_Pixel_Sizes(face, 0, pixels), 0);
    EXPECT_EQ(FT_Load_Glyph(face, FT_Get_Name_Index(face, glyph),
                            FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING),
              0);
    const FT_GlyphSlot slot = face->glyph;
    Ink ink;
    for (int32_t row = 0; row < int32_t(slot->bitmap.rows); ++row)
        for (int32_t k = 0; k < int32_t(slot->bitmap.width); ++k)
            if (slot->bitmap.buffer[row * slot->bitmap.pitch + k / 8] & (0x80 >> (k % 8)))
                ink.insert({slot->bitmap_left + k, slot->bitmap_top - row});
    return ink;
}

/// The pixels of `ink` farther than the tolerance from every pixel of `other`.
int32_t PixelsAstray(const Ink& ink, const Ink& other) {
    int32_t astray = 0;
    for (const auto& [x, y] : ink) {
        const bool near = std::ranges::any_of(other, [&](const InkPixel& p) {
            return std::abs(p.first - x) <= kPlacementTolerance &&
                   std::abs(p.second - y) <= kPlacementTolerance;
        });
        astray += near ? 0 : 1;
    }
    return astray;
}

/// The leftmost x and the topmost y (y down) of a path element.
std::pair<int32_t, int32_t> TopLeft(CharHandle ch, uint16_t element) {
    std::pair<int32_t, int32_t> corner{INT32_MAX, INT32_MAX};
    for (const PathPoint& p : PathPoints(CharElement(ch, element)))
        corner = {std::min<int32_t>(corner.first, p.pos.x),
                  std::min<int32_t>(corner.second, p.pos.y)};
    return corner;
}

/// Makes the font's Iacute a composite of its I and its acute, the accent where the font's own
/// drawing puts it (the higher of the two contours), as an imported seac does.
void MakeIacuteOfParts(FontHandle font) {
    const HeldChar composite(font, kIacute);
    const HeldChar acute(font, kAcute);
    ASSERT_TRUE(composite && acute);
    ASSERT_EQ(composite->elementCount, 2);
    const auto [left0, top0] = TopLeft(composite.get(), 0);
    const auto [left1, top1] = TopLeft(composite.get(), 1);
    const auto [accentLeft, accentTop] =
        top0 < top1 ? std::pair{left0, top0} : std::pair{left1, top1};
    const auto [acuteLeft, acuteTop] = TopLeft(acute.get(), 0);
    while (composite->elementCount > 0) DeleteElement(composite.get(), 0);
    AddImportPart(composite.get(), 0, 0, kI);
    // The part's offset is given y upwards, as seac gives it.
    AddImportPart(composite.get(), static_cast<int16_t>(accentLeft - acuteLeft),
                  static_cast<int16_t>(acuteTop - accentTop), kAcute);
    MarkCharChanged(composite.get());
}

/// The generated Type 1 font beside the font's file.
fs::path GeneratedPfb(const fs::path& folder) {
    for (const fs::directory_entry& file : fs::directory_iterator(folder))
        if (file.path().extension() == ".PFB") return file.path();
    return {};
}

// With "Adjust bitmaps to match outlines" the cell holds the accent and the whole composite is
// compared; without it the cell is the font's ascent, and the accent above it is cut there while
// the letter keeps its place (it was squeezed down before, a row below the baseline at 12
// pixels).
TEST(CompositeStrikes, AnAccentedCapitalOfPartsIsDrawnWhereItsOutlineIs) {
    if (!fs::exists(kSans))
        FAIL() << "scripts/setup installs what this needs: "
               << "no sample Type 1 font";
    InitMemoryManager();
    for (const bool adjust : {true, false}) {
        SCOPED_TRACE(adjust ? "cells as tall as the outlines" : "cells of the ascent");
        RecordingHost host;
        testing_support::ScratchFolder folder;
        const FontHandle font = OpenFontFile(kSans);
        if (adjust) font->flags.set(FontFlag::AdjustBitmaps);
        MakeIacuteOfParts(font);
        std::array<int16_t, 3> sizes = {10, 12, 24};
        GenerateBitmapStrikes(font, sizes, false, false);
        SetFontPath(font, folder / "sans.vlm");
        ASSERT_TRUE(RunFontStep(font, "pfb"));

        FT_Library library = nullptr;
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, GeneratedPfb(folder.path()).c_str(), 0, &face), 0);
        for (const int16_t size : sizes) {
            SCOPED_TRACE(size);
            const MemHandle strike = StrikeOfSize(font, static_cast<uint16_t>(size));
            ASSERT_TRUE(strike);
            const Ink ours = StrikeInk(strike, kIacute);
            Ink theirs = FreeTypeInk(face, "Iacute", static_cast<uint16_t>(size));
            const int32_t cellTop = StrikeHeaderWord(strike, StrikeWord::Ascent);
            std::erase_if(theirs, [&](const InkPixel& p) { return p.second > cellTop; });
            // The stem is the I's, pixel for pixel and in its place; the accent stands above.
            const Ink stem = StrikeInk(strike, kI);
            EXPECT_TRUE(std::ranges::includes(ours, stem));
            if (adjust) {
                EXPECT_GT(ours.size(), stem.size());
            }
            EXPECT_EQ(PixelsAstray(ours, theirs), 0);
            EXPECT_EQ(PixelsAstray(theirs, ours), 0);
            // Both advance alike, to the nearest pixel.
            EXPECT_EQ(static_cast<uint16_t>(StrikeOwEntry(strike, kIacute)) & kWidthMask,
                      (face->glyph->advance.x + kHalf26Dot6) >> k26Dot6Shift);
        }
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        EXPECT_TRUE(host.messages.empty());
        CloseFont(font);
    }
}

}  // namespace
}  // namespace vm
