// Generate Fonts for TrueType: a font becomes a Windows TrueType file (".TTF") beside its own.
//
// The whole file is built in memory first, table by table, in host order: head, hhea, maxp,
// name, the hinting programs, glyf, loca, post, cmap, hmtx, cvt, OS/2, PCLT, hdmx and kern.
// Then the directory is sorted, the image put in file order, the checksums set and the file
// replaced in one step, so that a failure or a cancel leaves the old file as it was.
#pragma once

#include <cstdint>
#include <filesystem>

#include "fontdb/font.h"
#include "output/truetype/sfnt_image.h"

namespace vm {

/// The file a font's TrueType output goes to: its path with the extension ".TTF".
std::filesystem::path TrueTypeFilePath(FontHandle font);

/// The finished image in file order, checksums included. `flags` are the TrueType output flags
/// (FontExtra::trueTypeOutputFlags). An em outside 16 to 16384 is refused with
/// Message::TrueTypeEmOutOfRange.
SfntImage BuildTrueTypeImage(FontHandle font, uint32_t flags);

/// Builds the image with the progress dialog open and, when the flags ask for it, writes it.
void GenerateTrueTypeFont(FontHandle font, uint32_t flags);

}  // namespace vm
