// Kerning pairs, and a few font values, read from AFM and PFM metric files.
//
// An AFM file is text: the italic angle comes from its header, the pairs from its KPX lines,
// whose glyph names are matched against the font's names. A PFM file is binary: the pairs are
// byte codes, and opened with a Type 1 font it also gives the style bits, weight, character set,
// pitch and family, and slant. Values of both are in 1000ths of the em and are scaled to the
// font's em. Pairs naming a glyph the font does not have are passed over; when the kerning table
// is full, the pairs that fit are kept and the user is told how many were left out.
#pragma once

#include <filesystem>

#include "fontdb/font.h"

namespace vm {

enum class KerningFileKind : uint8_t { Afm, Pfm, Unknown };

/// By the file's own extension, in any case.
KerningFileKind KerningFileKindOf(const std::filesystem::path& path);

enum class PfmStyle : uint8_t {
    /// Only the pairs: a file the user chose to import kerning from.
    Ignore,
    /// Also the style values: the metrics of a font being opened.
    Apply,
    /// Only the style values that an AFM does not hold (all but the slant), and none of the
    /// pairs: the PFM beside a font being opened whose kerning came from its AFM.
    BesideAfm,
};

/// Reads the pairs of the file into the font and announces the change. False, quietly, when the
/// file cannot be opened; false after message 40 for a file that is neither AFM nor PFM. A PFM
/// file that declares a block outside itself fails with message 40, the font unchanged.
bool ImportKerningFile(const std::filesystem::path& path, FontHandle font, PfmStyle style);

/// File > Import > Kerning: asks for the file, then reads its pairs (no style values).
bool ImportKerningCommand(FontHandle font);

}  // namespace vm
