// The calligraphic pen: a flat nib, a straight line of fixed width held at a fixed angle, and
// the outline it sweeps along a path.
//
// While the path runs across the nib, the nib's two ends trace the path shifted by plus and
// minus half the nib vector H, and the swept outline is the run along one side and back along
// the other. Where the path's direction turns parallel to the nib, the ends change sides:
//
//       nib  /           +H side  ────────╮          the run is cut at the points where its
//           /                              ╲         direction is parallel to the nib; at each
//      path ──────────────►──────────╮      │        such turn the outline crosses over to the
//                                    │      │        other side, and the corner copies made
//           −H side  ────────────────╯      │        there are joined up on the way back
//
// The steps: cut the path at its parallels (a corner that turns across the nib is marked; a
// smooth stretch is split at the point where its tangent is parallel, found by bisection), mark
// where the outline changes sides, move every point by ±H on the way forward, come back over
// copies moved by ∓P, cut off the small loops that a side change leaves, and remove spikes and
// duplicate points. Paths within ±3750 units are stroked at 4 times the scale, so that the
// half-nib offsets keep quarter-unit precision.
#pragma once

#include <cstdint>

#include "fontdb/geometry/db_records.h"
#include "foundation/fixed.h"

namespace vm {

/// Replaces the path by the closed outline that the nib sweeps along it, clockwise. A width of 0
/// takes each point's work word (the pen width a tablet measured) as the nib width there.
void CalligraphicStrokePath(MemHandle path, int16_t width, Fixed angle);

/// Strokes every open or closed path of the character (only the selected ones unless `all`).
void ExpandStrokeCalligraphic(CharHandle ch, int16_t width, Fixed angle, bool all);

}  // namespace vm
