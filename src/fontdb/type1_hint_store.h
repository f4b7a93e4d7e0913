// The font's hints in the form the Type 1 writer needs them: one handle, kept in
// Font::t1HintTables.
//
//      header: four stem pairs, each two stems and a spare word (0 = none)
//      then one handle per slot of the font: the character's Type1HintList, or null
//
//      Type1HintList: vertical count, horizontal count, then the pairs, vertical first
//
// A pair's position is the hint's first edge; its width is negative when the second edge lies
// below (or left of) the first, which is how Type 1 expresses an edge that leads downwards. Two
// widths are kept for ghost hints (below): a real stem that would get one is given from its
// lower edge instead. The hinting layer fills the tables; the font owns them and frees them
// with its other contents.
#pragma once

#include <cstdint>

#include "foundation/handle.h"

namespace vm {

struct StemPair {
    int16_t stems[2];
    int16_t spare;
    constexpr bool operator==(const StemPair&) const = default;
};

struct Type1HintHeader {
    /// The standard stems sorted ascending, an absent one last: StemSnapH and StemSnapV.
    StemPair horizontalAscending;
    StemPair verticalAscending;
    /// The most frequent first: StdHW and StdVW are their first stems.
    StemPair horizontalByFrequency;
    StemPair verticalByFrequency;
    constexpr bool operator==(const Type1HintHeader&) const = default;
};
static_assert(sizeof(Type1HintHeader) == 24);

/// The head of a Type1HintList; the pairs follow.
struct Type1HintCounts {
    int16_t vertical;
    int16_t horizontal;
};
struct Type1HintPair {
    int16_t position;
    int16_t width;
    constexpr bool operator==(const Type1HintPair&) const = default;
};

/// Type 1 marks an edge that has no stem by a horizontal hint of one of these widths, at 1000
/// units per em: a top edge by a hint whose position is the edge, a bottom edge by one whose
/// position lies 21 units above it. Every rasteriser reads such a hint as that one edge, so a
/// real stem of 20 or 21 units must never be written with these widths.
inline constexpr int16_t kTopGhostWidth = -20;
inline constexpr int16_t kBottomGhostWidth = -21;
constexpr bool IsGhostWidth(int32_t width) {
    return width == kTopGhostWidth || width == kBottomGhostWidth;
}

/// Zero-filled tables with a null list for each of `slots` slots.
MemHandle NewType1HintTables(uint16_t slots);
Type1HintHeader GetType1HintHeader(MemHandle tables);
void SetType1HintHeader(MemHandle tables, const Type1HintHeader& header);
uint16_t Type1HintSlotCount(MemHandle tables);
MemHandle GetType1HintList(MemHandle tables, uint16_t code);
void SetType1HintList(MemHandle tables, uint16_t code, MemHandle list);
/// Frees every list and the tables, and clears the variable; nothing for null tables.
void FreeType1HintTables(MemHandle& tables);

}  // namespace vm
