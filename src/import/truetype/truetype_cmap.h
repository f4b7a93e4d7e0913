// Giving the glyphs of an opened TrueType font their character codes, from its cmap table.
//
// A Unicode subtable (format 4) is preferred: each character goes to the editor's code of its
// Unicode value, and characters the code vector lacks take free codes from the end of the
// vector on. Otherwise a trimmed (format 6) or byte (format 0) subtable gives codes directly.
// Glyphs that no character reaches then take the free codes that are left, up to the font's
// limit of 4,096 codes; those that find none are counted as left out.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdb/font.h"
#include "import/truetype/truetype_source.h"

namespace vm {

struct CodeAssignment {
    explicit CodeAssignment(bool nullGlyphDrawn) : map(nullGlyphDrawn) {}

    GlyphMap map;
    /// Codes given to a glyph that no character of the cmap reaches: they have no Unicode value
    /// of their own.
    std::vector<bool> unencoded = std::vector<bool>(kMaxSlotCount);
    /// Glyphs (other than the missing and null glyphs) that got no code.
    uint32_t glyphsLeftOut = 0;
};

/// Fills the map, growing the font's slot table to the codes given. Characters reached through
/// a Unicode subtable are made at once, with their Unicode values; the others are made when
/// their glyphs are built.
CodeAssignment MapCmapToCodes(FontHandle font, const TrueTypeTables& tables);

}  // namespace vm
