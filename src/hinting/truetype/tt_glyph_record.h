// One glyph in TrueType terms: what the TrueType writer builds from a character's quadratic
// outline, what the instruction generator reads and completes with its program, and what the
// TrueType reader fills from a glyf entry.
//
// The record and its arrays live in handles, so they may move at any allocation. The record owns
// its three handles while numberOfContours is zero or positive; a composite record (negative
// count) owns none: the reader keeps a composite's glyf bytes in a handle of their own instead.
#pragma once

#include <cstdint>

#include "foundation/handle.h"

namespace vm {

/// Bit 0 of a point's flags byte: the point lies on the curve. The writer adds the glyf format's
/// coordinate-size bits when it packs the glyph; the bits between carry the outline analysis's
/// marks to the instruction generator.
inline constexpr uint8_t kTTOnCurve = 0x01;

/// One point: flags, then x and y in font units with y growing upwards.
struct TTGlyphPoint {
    uint8_t flags = 0;
    uint8_t unused = 0;
    int16_t x = 0;
    int16_t y = 0;
};
static_assert(sizeof(TTGlyphPoint) == 6);

struct TTGlyphRecord {
    /// Negative for a composite glyph.
    int16_t numberOfContours = 0;
    /// The bounding box in font units, y growing upwards.
    int16_t xMin = 0;
    int16_t yMin = 0;
    int16_t xMax = 0;
    int16_t yMax = 0;
    /// One uint16_t per contour: the index of its last point.
    MemHandle endPoints;
    uint16_t instructionLength = 0;
    /// The glyph's instruction bytes; none until the instruction generator sets them.
    MemHandle instructions;
    uint16_t pointCount = 0;
    /// pointCount TTGlyphPoint entries.
    MemHandle points;
};

/// Frees the record held in `record` (and the arrays it owns), then clears the variable. Does
/// nothing when the variable is empty.
void DisposeTTGlyphRecord(MemHandle& record);

}  // namespace vm
