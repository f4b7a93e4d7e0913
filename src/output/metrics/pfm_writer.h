// The printer font metrics file written with the PC form of a Type 1 font, so that the font
// can be installed for PostScript printers: a header of text metrics, an extension with the
// extended text metrics, the device and face names, a width table and the kerning pairs.
// Numbers are little-endian; metrics are at 1000 units per em with y up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "fontdb/font.h"

namespace vm {

/// The file's bytes. The four vertical values are in font units, y up.
std::vector<uint8_t> BuildPfmImage(FontHandle font, int16_t capHeight, int16_t xHeight,
                                   int16_t ascender, int16_t descender);

}  // namespace vm
