// What one TrueType generation keeps between the calls of the writer.
#pragma once

#include <cstdint>

#include "hinting/truetype/control_values.h"
#include "hinting/truetype/diagonal_stems.h"
#include "hinting/truetype/truetype_hinting.h"
#include "hinting/truetype/tt_stems.h"

namespace vm {

struct TTHintingWork::State {
    uint32_t generatorFlags = 0;
    /// The current glyph's stems, overwritten for each glyph.
    TTStemSet stems;
    DiagonalStemList diagonals;
    /// The font's control values, their references and the height tolerance of the glyphs.
    ControlValueList controlValues;
    CvtReferences references;
    int16_t heightTolerance = 0;
    int16_t unitsPerEm = 1000;
    TTMaxpNeeds maxp;
};

}  // namespace vm
