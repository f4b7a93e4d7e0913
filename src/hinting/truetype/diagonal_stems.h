// The diagonal stems of one glyph: pairs of long straight edges that run parallel, in opposite
// directions, a small and nearly constant distance apart (the two sides of the strokes of V, W,
// X or the diagonal of N). Coordinates are the font's, y growing downwards.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "hinting/truetype/outline_features.h"

namespace vm {

struct DiagonalStem {
    /// The mean distance between the edges, rounded.
    int16_t width = 0;
    /// The longer edge by Manhattan length (the first given on a tie), and the other.
    TTSegment longEdge;
    TTSegment shortEdge;
    constexpr bool operator==(const DiagonalStem&) const = default;
};

inline constexpr size_t kMaxDiagonalStems = 24;
using DiagonalStemList = std::vector<DiagonalStem>;

/// Refills the list from the glyph's diagonal segments, narrowest first. The em is the glyph's
/// hinting em (at least 1000).
void FindOtherStems(int16_t em, const SegmentList& diagonals, DiagonalStemList& stems);

/// The width of the stem that the two edges make, if they make one.
std::optional<int16_t> PairDiagonalSegments(int16_t em, TTSegment a, TTSegment b);

/// Adds a stem unless it is there already; a full list keeps the narrower.
void AddDiagonalStem(DiagonalStemList& stems, const TTSegment& a, const TTSegment& b,
                     int16_t width);

/// Same end points, in the same or the opposite direction.
bool SameSegment(const TTSegment& a, const TTSegment& b);

}  // namespace vm
