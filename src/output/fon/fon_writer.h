// Windows FON files: the font's bitmap strikes of chosen sizes in one 16-bit Windows module.
//
//     0            the DOS program and the module header (a fixed part, patched)
//     192          the resource table: the font directory, one FONT resource per size and the
//                  name table
//     244 + 12n    the resident names ("FONTS"), the empty entry table and the non-resident
//                  description "FONTRES 100,96,96 : " and the family name
//     then         the font directory, the FONT resources and the name table (a fixed part),
//                  each on a 16-byte boundary, the unit in which the resource table counts
//
// The whole file is built in memory and written through a temporary file, so a failure or a
// cancel leaves an old file of that name as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "fontdb/font.h"

namespace vm {

/// A FON file may not grow beyond this many bytes (the resource table counts 16-bit units).
inline constexpr uint32_t kMaxFonBytes = 0xFFFFF;

/// The file's bytes for the strikes of the listed sizes, in list order; sizes without a strike
/// are left out. Fails with NeedBitmapSize when no size has a strike, FonTooLarge past 1 MB and
/// FonSizeTooLarge for a size too large for its resource.
std::vector<uint8_t> BuildFonFile(FontHandle font, std::span<const int16_t> sizes);

/// Writes the FON file at `path` with the progress dialog; a failure is reported here (caption
/// "Generating Windows FON", the path for "^1") and not passed on. True when it was written.
bool WriteFonFile(FontHandle font, const std::filesystem::path& path,
                  std::span<const int16_t> sizes);

/// The FON file beside the font: its path with the extension ".FON".
std::filesystem::path FonPathFor(FontHandle font);
bool GenerateFonFile(FontHandle font, std::span<const int16_t> sizes);

}  // namespace vm
