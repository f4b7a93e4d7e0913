// The automatic stem finder: the stem hints of one character, found from its outline.
//
// A stem is a pair of roughly parallel edges of opposite direction facing each other across
// filled area. For vertical stems the finder collects the near-vertical pieces of the closed
// paths (straight segments, and the ends of curves whose tangent is near-vertical), sorts them
// by x, and pairs each rising edge with the nearest falling edge to its right, and each falling
// edge with the nearest rising edge to its left, provided the two overlap in y and the line
// between them crosses no part of the outline:
//
//        rising ^      | falling          (y up; an outer path runs clockwise as seen, so its
//               |      v                   left side rises and its right side falls)
//               |<---->|  one stem: edge1, edge2, width
//
// Horizontal stems are the same with x and y exchanged: a leftward edge below paired with a
// rightward edge above. Candidates outside the width limits are refused, edges within 2 units
// of an edge already taken are snapped onto it, nested stems are split and stems that only
// repeat edges are dropped. The limits on edges (128) and stems (64) stand together here.
#pragma once

#include <cstdint>
#include <span>

#include "fontdb/geometry/db_records.h"
#include "hinting/outline_segments.h"
#include "hinting/stem_list.h"

namespace vm {

/// Edges collected per pass: collection stops once this many are held, before a segment that
/// could add two more.
inline constexpr int kMaxStemEdges = 128;
inline constexpr int kStemEdgeCollectionLimit = kMaxStemEdges - 1;

/// The widths a found stem may have, in font units.
struct StemWidthLimits {
    int32_t minimum = 0;
    int32_t maximum = 0;
};
/// A third of the em at most, a hundredth of it (but never under 10 units) at least.
StemWidthLimits StemWidthLimitsFor(int16_t em);

/// The character's box with y up.
struct UpBox {
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
    int32_t top = 0;
};

/// One pass of the finder over the segments of a character's closed paths.
StemList FindStems(std::span<const OutlineSegment> outline, HintList direction, const UpBox& box,
                   const StemWidthLimits& limits);

/// Finds both lists of a foreground character of a font and stores them, even when empty, so
/// that the finder does not run again until the hints are dropped. True when either list has a
/// stem. False, storing nothing, for a background character, a code outside the font's slots or
/// an unfilled character.
bool AutoHintChar(CharHandle ch);

/// Makes AutoHintChar the finder that the hint table runs for characters without stored hints.
/// Start-up calls it once; calling it again changes nothing.
void InstallAutomaticHintFinder();

// The geometric tests, exposed for their tests. Both direction tests allow 5 degrees
// (tan 5° ≈ 0.0875) either way; a zero-length piece counts as vertical and never as horizontal.
bool IsNearlyVertical(UpPoint p, UpPoint q);
bool IsNearlyHorizontal(UpPoint p, UpPoint q);
/// True when the segments a-b and c-d cross away from their ends (both parameters strictly
/// between 1% and 99%), so that touching at an end point never counts.
bool SegmentsCross(UpPoint a, UpPoint b, UpPoint c, UpPoint d);

}  // namespace vm
