// The limits on size and work of the overlap, untangling and stroking algorithms, in one place.
//
// Each one is met by real glyphs only in pathological cases; where a user can meet one, the
// operation stops with the "too complex" message rather than running on or guessing.
#pragma once

#include <cstdint>

namespace vm {

/// Remove overlap keeps the scratch character below this many contours.
inline constexpr uint16_t kMaxOverlapContours = 100;
/// Crossings stored between one pair of contours, plus the end marker of the table.
inline constexpr int kCrossingTableSize = 50;
/// Tries of a contour pair whose crossing count comes out odd.
inline constexpr int kMaxMergeAttempts = 7;
/// Crossings found between one pair of segments before the pair is given up as overlapping.
inline constexpr int kMaxCrossingsPerSegmentPair = 4;

/// Untangling: crossing-insertion passes over a path, and crossings counted in one call.
inline constexpr int kMaxUntanglePasses = 4;
inline constexpr int kMaxUntangleCrossings = 200;
/// Steps taken along a ring of coincident points before it counts as broken.
inline constexpr int kMaxRingSteps = 1000;

/// Halvings of the curve crossing searches. Pieces of any 16-bit curve are below the decision
/// size well before this depth; the cap only guards against arithmetic that stops shrinking.
inline constexpr int kMaxCrossingSearchDepth = 40;
/// The interior crossing count stops above this many.
inline constexpr int kMaxCountedCrossings = 8;

/// The calligraphic stroke: halvings of the search for a point parallel to the nib, and nudges of
/// one control point of such a point.
inline constexpr int kMaxParallelBisections = 12;
inline constexpr int kMaxParallelNudges = 4;

}  // namespace vm
