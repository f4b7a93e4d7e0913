// The standard stems of a font: its two most frequent stem widths in each direction.
//
// Widths are counted over every hint of every character (ghost hints aside), most frequent
// first; a width within 2 units of one already taken merges into it, and the first two that
// remain become the standard stems. A designer's own standard stems stand instead when the
// font's hint values are set by hand and both first values are given.
#pragma once

#include <cstdint>

#include "fontdb/geometry/db_records.h"
#include "hinting/type1_hint_tables.h"

namespace vm {

/// Distinct widths one direction's count holds; further new widths are not counted.
inline constexpr size_t kMaxCountedWidths = 199;
/// A width this close to a standard stem already taken merges into it.
inline constexpr int32_t kStandardStemMerge = 2;

/// Frees the font's Type 1 hint tables, makes new empty ones and fills their header, setting the
/// font's StdHW and StdVW from the statistics unless they were set by hand.
void ComputeStandardStems(FontHandle font);

/// The header's stems for the font as it is now, setting StdHW and StdVW when they come from
/// the statistics. The statistics store every character's hints (automatic ones included) with
/// their widths made the distance of their edges, or normalised first when that option is on.
Type1HintHeader UpdateStandardStems(FontHandle font);

/// Counts the widths of every character's hints and picks two per direction.
Type1HintHeader CollectStemStatistics(FontHandle font);

}  // namespace vm
