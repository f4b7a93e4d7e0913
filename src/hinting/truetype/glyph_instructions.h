// The instruction program of one simple glyph.
//
// The program grid-fits the glyph's leftmost point, anchors its lowest and highest points to the
// nearest bottom and top control values, places the vertical and then the horizontal stems with
// their widths linked to control values, keeps diagonal stems straight, interpolates sharp
// vertices inside stems, touches the remaining extremes, interpolates everything else (IUP) and
// finally ties the glyph's horizontal position to its leftmost point through the font program.
// Whenever a point is placed, the other points on the same edge line are aligned with it.
//
// Two touched arrays record which points the program has placed on each axis; a placed point is
// used as a reference by the later steps and never moved again, so the order of the steps is
// part of the output.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "hinting/truetype/control_values.h"
#include "hinting/truetype/diagonal_stems.h"
#include "hinting/truetype/truetype_hinting.h"
#include "hinting/truetype/tt_glyph_record.h"
#include "hinting/truetype/tt_stems.h"

namespace vm {

/// What a glyph program is generated from, besides the glyph itself.
struct GlyphProgramInputs {
    const TTStemSet& stems;
    const DiagonalStemList& diagonals;
    const ControlValueList& controlValues;
    const CvtReferences& references;
    int16_t heightTolerance;
    int16_t unitsPerEm;
    uint32_t generatorFlags;
};

/// A simple glyph's outline as the program generator reads it.
struct GlyphOutline {
    std::vector<TTGlyphPoint> points;
    /// The last point of each contour.
    std::vector<uint16_t> endPoints;
    int16_t yMin = 0;
    int16_t yMax = 0;
};

/// The glyph's program, or none when it gets none (no hints asked for, fewer than two points,
/// more than eight contours, or a program too long for the glyph format). Raises the maxp needs.
std::optional<std::vector<uint8_t>> BuildGlyphProgram(const GlyphOutline& glyph,
                                                      const GlyphProgramInputs& inputs,
                                                      TTMaxpNeeds& maxp);

/// The entry of a class nearest to a value (the first on a tie), kNoControlValue when none.
int16_t NearestControlValue(int16_t value, const ControlValueList& list, ControlValueClass cls);

}  // namespace vm
