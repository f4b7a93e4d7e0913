// Turning a character into what TrueType hinting needs: its quadratic outline with the stems
// found for it, or (for the control values) only the stems.
#pragma once

#include <cstdint>

#include "hinting/truetype/diagonal_stems.h"
#include "hinting/truetype/outline_features.h"
#include "hinting/truetype/tt_stems.h"

namespace vm {

/// A new character of no font holding the quadratic form of `ch` (its paths converted, its
/// parts as they are, no images), with the glyph's stems and diagonal stems filled.
OwnedChar MakeQuadraticGlyph(CharHandle ch, TTStemSet& stems, DiagonalStemList& diagonals,
                             uint32_t generatorFlags);

/// The box that the analysis found for a character, in font units (y down).
struct AnalyzedBox {
    bool valid = false;
    FontRect bounds;
};

/// The stems of `ch` from its cubic outline alone; the character itself is left as it is.
/// In simplified mode no diagonal stems are looked for.
AnalyzedBox AnalyzeGlyphStems(CharHandle ch, TTStemSet& stems, DiagonalStemList& diagonals,
                              uint32_t generatorFlags);

/// Refills the three segment lists from the straight pieces of a quadratic character, marking
/// each straight piece and the piece after it as ends of a straight segment.
void ClassifyStraightSegments(CharHandle quadratic, FeatureLists& lists);

}  // namespace vm
