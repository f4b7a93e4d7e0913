// Merging two closed contours that cross: the outline passes from one to the other at every
// crossing.
//
// The crossings of every pair of segments are found by halving (FindFirstCrossing) and kept in
// one table per contour, sorted along that contour, with a shared number that pairs the two
// records of each crossing. The crossings are then inserted into both contours as corner points,
// and a walk runs along one contour until a crossing, switches to the other there, and so on
// until it returns to a crossing it has passed; each closed walk is one new contour:
//
//        a ──────►──────┐                 walk: a until X1, b until X2, a until X1 again
//        │        b ────X1──►──┐          gives the outline of the union; the next walk,
//        │        │     │      │          from the first crossing still to be passed,
//        └────────X2────┘      │          gives the overlap a ∩ b
//                 └────◄───────┘
//
// Every area keeps its winding number: two contours of one direction give their union and
// their overlap, contours of opposite directions give the two differences. Remove overlap
// decides which of the new contours to keep.
//
// Straight segments are met exactly; curves are searched by halving and the crossing then
// pinned down by Newton steps, so that a crossing is recorded once even where curves meet at a
// shallow angle or at a point of either contour. Only places where b passes from one side of a
// to the other are crossings; where the contours touch, or run along a shared stretch, each
// goes on along its own way, as if b lay a hair to one side of a. A crossing count that still
// comes out odd means a crossing was missed; the search is then repeated with the contours
// exchanged and another step along the segments.
#pragma once

#include "fontdb/geometry/cubic_analytics.h"
#include "fontdb/geometry/db_records.h"
#include "outline/path_scratch.h"

namespace vm {

/// Appends to the character the contours that the crossings of closed paths `a` and `b` cut
/// them into; the crossing points are inserted into both paths, which the caller deletes. False
/// when no crossing was found: nothing is appended and the paths are unchanged. Raises
/// CannotRemoveOverlap for 50 or more crossings, or when the count stays odd.
bool MergeContourPair(uint16_t a, uint16_t b, CharHandle ch);

/// Removes each point that repeats the position of the point after it (which takes its incoming
/// control). True when more than one point remains.
bool RemoveDuplicatePoints(ScratchPath& path);
bool RemoveDuplicatePoints(MemHandle path);

/// A parameter interval of a piece of a segment.
struct ParameterInterval {
    Fixed low;
    Fixed high = kFixedOne;
};

/// True when the pieces cross within half a unit; they are then narrowed, with their
/// intervals, to the pieces that hold the crossing with the lowest parameter on `a`.
bool FindFirstCrossing(FixedCubic& a, FixedCubic& b, ParameterInterval& ia, ParameterInterval& ib);

}  // namespace vm
