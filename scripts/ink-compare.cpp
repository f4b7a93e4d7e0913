// Renders every glyph of a source font and of a font generated from it with FreeType, unhinted,
// and reports the glyphs whose ink differs. Built and run by scripts/compare-fonts.
//
//   ink-compare SOURCE GENERATED PIXELS_PER_EM [unicode]
//
// Each glyph of the source is paired with the generated glyph of the same name. With "unicode",
// a glyph is paired through its Unicode values first and by name only when the generated font
// maps none of them (a TrueType font may name a glyph otherwise than its source, and a symbol
// font keeps its codes elsewhere). A source glyph is reported under the key that paired it.
// An ink pixel counts as different only when the other rendering has no ink within one pixel of
// it, so that rounding along an edge is not a difference. One line a glyph that differs:
//   differs NAME PIXELS   (PIXELS: the count of such pixels)
//   missing NAME          (the source draws it, the generated font has no such glyph)
//   advance NAME THEIRS OURS  (advance widths in pixels that differ by more than one)
// and a last line: compared N differs N missing N advance N.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// A coverage at or above this (of 255) is ink.
constexpr int kInkThreshold = 128;
// Ink of one rendering is matched by a coverage at least this high near it in the other, so that
// a hairline that falls just under the ink threshold in one rendering is not a difference.
constexpr int kMatchThreshold = 64;
// A glyph differs when more pixels than this have no ink near them in the other rendering.
constexpr int kTolerancePixels = 2;
// Advance widths may differ by the rounding of a unit when the em changes, not by a pixel.
constexpr double kAdvanceTolerance = 1.0;

struct Ink {
    int left = 0;  // pixel column of the first column, origin at 0
    int top = 0;   // pixel row of the first row, y up
    int width = 0;
    int rows = 0;
    double advance = 0;  // in pixels, unrounded
    std::vector<unsigned char> coverage;

    int At(int x, int y) const {
        const int column = x - left;
        const int row = top - y;
        if (column < 0 || row < 0 || column >= width || row >= rows) return 0;
        return coverage[static_cast<size_t>(row) * width + column];
    }
    bool Inked() const {
        for (unsigned char c : coverage)
            if (c >= kInkThreshold) return true;
        return false;
    }
    bool Near(int x, int y) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (At(x + dx, y + dy) >= kMatchThreshold) return true;
        return false;
    }
};

bool Render(FT_Face face, FT_UInt index, Ink& ink) {
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    constexpr double kFixedOne = 65536;
    ink.advance = static_cast<double>(face->glyph->linearHoriAdvance) / kFixedOne;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    ink.left = face->glyph->bitmap_left;
    ink.top = face->glyph->bitmap_top - 1;
    ink.width = static_cast<int>(bitmap.width);
    ink.rows = static_cast<int>(bitmap.rows);
    ink.coverage.assign(static_cast<size_t>(ink.width) * ink.rows, 0);
    for (int row = 0; row < ink.rows; ++row)
        for (int column = 0; column < ink.width; ++column)
            ink.coverage[static_cast<size_t>(row) * ink.width + column] =
                bitmap.buffer[row * bitmap.pitch + column];
    return true;
}

// Ink pixels of `a` with no matching coverage of `b` within one pixel.
int Unmatched(const Ink& a, const Ink& b) {
    int count = 0;
    for (int row = 0; row < a.rows; ++row)
        for (int column = 0; column < a.width; ++column)
            if (a.coverage[static_cast<size_t>(row) * a.width + column] >= kInkThreshold &&
                !b.Near(a.left + column, a.top - row))
                ++count;
    return count;
}

using KeyMap = std::map<std::string, FT_UInt>;

std::string GlyphName(FT_Face face, FT_UInt glyph) {
    char name[256];
    if (!FT_HAS_GLYPH_NAMES(face) || FT_Get_Glyph_Name(face, glyph, name, sizeof name) != 0)
        return {};
    return name;
}

std::string UnicodeKey(FT_ULong code) {
    char key[16];
    std::snprintf(key, sizeof key, "U+%04lX", code);
    return key;
}

// Each glyph's keys in the order they are tried: its Unicode values (when `byUnicode`), then its
// name.
std::map<FT_UInt, std::vector<std::string>> GlyphKeys(FT_Face face, bool byUnicode) {
    std::map<FT_UInt, std::vector<std::string>> keys;
    if (byUnicode && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
        FT_UInt index = 0;
        for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0;
             code = FT_Get_Next_Char(face, code, &index))
            keys[index].push_back(UnicodeKey(code));
    }
    for (FT_Long index = 0; index < face->num_glyphs; ++index) {
        const auto glyph = static_cast<FT_UInt>(index);
        if (const std::string name = GlyphName(face, glyph); !name.empty())
            keys[glyph].push_back(name);
    }
    return keys;
}

}  // namespace

int main(int argc, char** argv) {
    const bool byUnicode = argc == 5 && std::string(argv[4]) == "unicode";
    if (argc != 4 && !byUnicode) {
        std::fprintf(stderr, "usage: ink-compare SOURCE GENERATED PIXELS_PER_EM [unicode]\n");
        return 2;
    }
    FT_Library library;
    FT_Face source, generated;
    if (FT_Init_FreeType(&library) != 0) return 2;
    if (FT_New_Face(library, argv[1], 0, &source) != 0) {
        std::fprintf(stderr, "ink-compare: FreeType cannot open %s\n", argv[1]);
        return 2;
    }
    if (FT_New_Face(library, argv[2], 0, &generated) != 0) {
        std::printf("unreadable\n");
        return 1;
    }
    const FT_UInt pixels = static_cast<FT_UInt>(std::atoi(argv[3]));
    FT_Set_Pixel_Sizes(source, pixels, pixels);
    FT_Set_Pixel_Sizes(generated, pixels, pixels);
    KeyMap ours;
    for (const auto& [glyph, keys] : GlyphKeys(generated, byUnicode))
        for (const std::string& key : keys) ours.emplace(key, glyph);
    int compared = 0, differs = 0, missing = 0, advances = 0;
    for (const auto& [index, keys] : GlyphKeys(source, byUnicode)) {
        // Our writers make .notdef afresh rather than copy it.
        if (GlyphName(source, index) == ".notdef") continue;
        auto found = ours.end();
        for (const std::string& key : keys)
            if (found == ours.end()) found = ours.find(key);
        const std::string& key = found != ours.end() ? found->first : keys.front();
        Ink theirs;
        if (!Render(source, index, theirs)) continue;
        Ink mine;
        if (found == ours.end() || !Render(generated, found->second, mine)) {
            // A glyph that draws nothing (a space) is not missed.
            if (theirs.Inked()) {
                std::printf("missing %s\n", key.c_str());
                ++missing;
            }
            continue;
        }
        ++compared;
        const int unmatched = Unmatched(theirs, mine) + Unmatched(mine, theirs);
        if (unmatched > kTolerancePixels) {
            std::printf("differs %s %d\n", key.c_str(), unmatched);
            ++differs;
        }
        if (std::abs(theirs.advance - mine.advance) > kAdvanceTolerance) {
            std::printf("advance %s %.1f %.1f\n", key.c_str(), theirs.advance, mine.advance);
            ++advances;
        }
    }
    std::printf("compared %d differs %d missing %d advance %d\n", compared, differs, missing,
                advances);
    FT_Done_Face(generated);
    FT_Done_Face(source);
    FT_Done_FreeType(library);
    return 0;
}
