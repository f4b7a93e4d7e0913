// Cleaning a character's hints for output: no overlaps, and ghost hints at zone edges.
//
// Type 1 hints of one direction must not overlap. Of two overlapping hints the one whose width
// is a standard stem (the first standard stem before the second) stays in use, or else the one
// nearer the first standard stem; on a tie the earlier one. The loser keeps its entry but loses
// its in-use flag, so hand editing can bring it back. A character whose top (or bottom) lies in
// an alignment zone with no horizontal stem edge there gets a ghost hint, 20 units per 1000 em
// wide, which tells the rasteriser to align that edge with the zone.
#pragma once

#include <array>
#include <span>

#include "fontdb/geometry/db_records.h"
#include "fontdb/hint_table.h"
#include "hinting/stem_list.h"

namespace vm {

/// Ghost hints are only added while this many slots are free.
inline constexpr int kGhostHintRoom = 2;
/// The width of a ghost hint, in units of a 1000-unit em.
inline constexpr int16_t kGhostHintWidth = 20;

/// A character's two lists: vertical, then horizontal.
using CharStemLists = std::array<StemList, 2>;

/// Resolves overlaps in both lists, adds ghost hints to the horizontal list (unless the hints
/// were edited by hand), stores both lists and marks the character's hints cleaned.
void CleanCharHints(CharHandle ch);
/// CleanCharHints, leaving the lists it stored in `lists`. False when the table is full: the
/// character then keeps its hints uncleaned, and `lists` holds nothing of use.
bool CleanCharHints(CharHandle ch, CharStemLists& lists);

/// The nearest earlier in-use hint whose edges overlap those of hint `n` (touching edges do not);
/// -1 when none does or hint `n` is not in use.
int FindOverlappingHint(std::span<const StemHint> hints, int n);

/// 0 when `width` is the first standard stem, 1 when it is the second, 2 otherwise.
int FindStdStemIndex(int16_t width, const int16_t standard[2]);

/// Marks every hint in use, then takes overlapping hints out of use as described above.
void ResolveOverlappingHints(StemList& list, const int16_t standard[2]);

/// Adds up to two ghost hints (top, then baseline) to a horizontal list.
void AddGhostHints(CharHandle ch, StemList& list);

}  // namespace vm
