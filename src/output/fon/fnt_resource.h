// One size of a Windows bitmap font: a strike written as a FONT resource in the version 2.0
// layout, the resource that a FON module holds once per size.
//
//     offset   0  the 118-byte header (dfVersion .. dfReserved)
//            118  the character table: per code F .. L + 1, its cell width and the offset of its
//                 bitmap from the start of the resource (two 16-bit words)
//    dfBitsOffset the bitmaps: per code, its byte columns left to right, each one byte per row
//                 from top to bottom, bit 7 the leftmost pixel
//    dfFace       the face name and a zero byte
//
// F is the strike's first code but at least 32, L its last but at most 255, and L + 1 the
// missing glyph, written blank. Code offsets are 16 bits wide: a size whose bitmaps reach past
// 64 KB is refused rather than written with offsets that wrap.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "fontdb/font.h"
#include "foundation/handle.h"

namespace vm {

inline constexpr int32_t kFntHeaderBytes = 118;
/// The leading part of the header that a font directory entry repeats (dfVersion .. dfFace).
inline constexpr int32_t kFntDirectoryPartBytes = 109;
inline constexpr int32_t kFntFirstCode = 32;
inline constexpr int32_t kFntLastCode = 255;
/// A cell whose strike gives no width is written this wide.
inline constexpr int32_t kFntDefaultCellWidth = 8;

/// The face name as the files hold it: cut so that the module's description, which adds 20
/// characters before it and must stay below 256, still holds it whole.
std::string FntFaceName(FontHandle font);

/// The FONT resource of `strike`, a strike of `pixelSize` pixels of `font`. Fails with
/// FonSizeTooLarge when its code offsets would pass 64 KB.
std::vector<uint8_t> BuildFntResource(FontHandle font, MemHandle strike, uint16_t pixelSize);

}  // namespace vm
