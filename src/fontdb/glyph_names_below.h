// The glyph names of a font's lowest codes, read in one pass.
//
// The metric files name only the font's characters, whose codes lie below its slot count; making
// every one of the 4096 names (most of them "c" and a number) to read a few hundred is wasted.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdb/font.h"
#include "fontdb/glyph_names.h"

namespace vm {

/// GetGlyphName of every code below `count` (at most kGlyphNameCodes), in code order: each block
/// of custom names is read once.
std::vector<NameResult> GetGlyphNamesBelow(FontHandle font, uint32_t count);

}  // namespace vm
