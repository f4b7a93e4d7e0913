// The hints of a font in the form the Type 1 writer needs them.
//
// Before a Type 1 font is written every character's hints are cleaned (no two hints of one
// direction may overlap there, and ghost hints mark tops and bottoms that lie in an alignment
// zone without a stem edge) and turned into (position, width) pairs at 1000 units per em. The
// font's standard stems go into the header. The tables are one handle:
//
//      header: four stem pairs, each two stems and a spare word (0 = none)
//      then one handle per slot of the font: the character's Type1HintList, or null
//
//      Type1HintList: vertical count, horizontal count, then the pairs, vertical first
//
// A pair's position is the hint's first edge; its width is negative when the second edge lies
// below (or left of) the first, which is how Type 1 expresses an edge that leads downwards.
#pragma once

#include <cstdint>

#include "fontdb/geometry/db_records.h"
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
};

/// How the tables are being built.
enum class HintBuild : uint8_t {
    /// For output: stored hints are used as they are.
    Output,
    /// The Rehint command: every automatic hint is found anew, and hand-edited ones too when the
    /// option says so.
    Rehint,
};

/// Makes the font's standard stems and new tables (in Font::t1HintTables), then each character's
/// list. Called before Type 1 output and by Rehint.
void BuildType1HintTables(FontHandle font, HintBuild build = HintBuild::Output);
/// Rehints every character of the font.
inline void RehintFont(FontHandle font) { BuildType1HintTables(font, HintBuild::Rehint); }

/// One list per slot of `tables`: characters with elements get their list, others none.
void FillType1HintTables(FontHandle font, MemHandle tables, HintBuild build = HintBuild::Output);
/// Appends the character's in-use hints to `list` (which holds its two counts).
void MakeCharType1Hints(FontHandle font, CharHandle ch, MemHandle list,
                        HintBuild build = HintBuild::Output);

/// Zero-filled tables with a null list for each of `slots` slots.
MemHandle NewType1HintTables(uint16_t slots);
Type1HintHeader GetType1HintHeader(MemHandle tables);
void SetType1HintHeader(MemHandle tables, const Type1HintHeader& header);
uint16_t Type1HintSlotCount(MemHandle tables);
MemHandle GetType1HintList(MemHandle tables, uint16_t code);
/// Frees every list and the tables, and clears the variable; nothing for null tables.
void FreeType1HintTables(MemHandle& tables);

/// Which extra ghost hint the writer should add for a character whose top and bottom (1000
/// units, y up) are given: always none, as ghost hints come from the clean-up alone.
inline constexpr int16_t kNoExtraGhostHint = 0;
int16_t GetGhostHintKind(FontHandle font, MemHandle list, int16_t top, int16_t bottom);

}  // namespace vm
