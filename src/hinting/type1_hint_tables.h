// The hints of a font in the form the Type 1 writer needs them.
//
// Before a Type 1 font is written every character's hints are cleaned (no two hints of one
// direction may overlap there, and ghost hints mark tops and bottoms that lie in an alignment
// zone without a stem edge) and turned into (position, width) pairs at 1000 units per em. The
// font's standard stems go into the header (fontdb/type1_hint_store.h has the layout).
#pragma once

#include <cstdint>

#include "fontdb/geometry/db_records.h"
#include "fontdb/type1_hint_store.h"
#include "foundation/handle.h"

namespace vm {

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

}  // namespace vm
