// Reading glyf entries of an opened TrueType font and building characters from them.
//
// A simple glyph's quadratic contours become closed cubic paths: each on-curve point is a corner,
// and each off-curve point between two on-curve ones gives the two control points of the cubic
// that draws exactly that quadratic piece:
//
//        c                      p.out = p + 2/3 (c - p)
//       / \          ==>        n.in  = n + 2/3 (c - n)
//      p   n
//
// Two off-curve points in a row imply the on-curve point halfway between them, which is made
// real first. A composite glyph becomes parts that refer to the characters of its components;
// a component whose glyph no code holds is drawn into the character as outlines instead.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fontdb/character.h"
#include "fontdb/font.h"
#include "hinting/truetype/tt_glyph_record.h"
#include "import/truetype/truetype_source.h"

namespace vm {

/// A glyph as read: absolute coordinates, y upwards.
struct ReadGlyph {
    /// Negative for a composite glyph, whose bytes are then in `composite`.
    int16_t numberOfContours = 0;
    int16_t xMin = 0;
    int16_t yMin = 0;
    int16_t xMax = 0;
    int16_t yMax = 0;
    std::vector<uint16_t> endPoints;
    std::vector<TTGlyphPoint> points;
    std::span<const uint8_t> composite;
};

/// The glyph's outline; with `midpoints`, the implied on-curve points between two off-curve
/// points are inserted.
ReadGlyph ReadTTGlyph(const TrueTypeTables& tables, uint16_t glyph, bool midpoints);

/// Appends the contours of a simple glyph as paths, every x moved by `shiftX` and y negated; a
/// contour of one point becomes an open path. Sets the point types.
void BuildSimpleGlyph(CharHandle ch, const ReadGlyph& glyph, int32_t shiftX);

/// How far a glyph's outline moves right so that its left side bearing is the one hmtx gives:
/// the bearing less the glyph's xMin, or that of the component whose metrics a composite uses.
/// Every character made from a glyph is moved so; 0 for a glyph without outline.
int32_t GlyphOriginShift(const TrueTypeTables& tables, uint16_t glyph);

/// Appends the components of a composite glyph, every x moved by `shiftX` as for a simple
/// glyph: a part
/// for each component whose glyph a code holds, outlines for the others. A part takes back the
/// shift its own character was made with, since the components are placed by their outlines as
/// stored. Components nested deeper than a font can mean (a cycle) fail.
void BuildCompositeGlyph(CharHandle ch, const TrueTypeTables& tables, const GlyphMap& map,
                         const ReadGlyph& glyph, int32_t shiftX);

}  // namespace vm
