// Changing and searching the font's guide list: the guides that every outline window of the font
// shows with its guideline plane, that the pointer snaps to and that the pointer tool drags.
//
// Guides are numbered from 0: the vertical ones first, in the order they were added, then the
// horizontal ones. A guide is passed as a point whose other coordinate is kNoCoordinate.
#pragma once

#include <cstdint>

#include "fontdb/font_units.h"
#include "foundation/handle.h"

namespace vm {

/// Adds a vertical guide at p.x when p.y is kNoCoordinate, else a horizontal one at p.y; a guide
/// already there is returned instead. Returns the guide's number.
int16_t AddGuide(MemHandle guides, FontPoint p);
void DeleteGuide(MemHandle guides, int16_t index);
FontPoint GetGuide(MemHandle guides, int16_t index);
/// Moves guide i to p.x (vertical) or p.y (horizontal).
void SetGuide(MemHandle guides, int16_t index, FontPoint p);
/// The first vertical guide within the tolerance of p.x, else the first horizontal one within it
/// of p.y; −1 when none is.
int16_t HitTestGuide(MemHandle guides, FontPoint p, FontPoint tolerance);
/// The position of the first guide of that direction within the tolerance, else the value.
int16_t SnapToVerticalGuide(MemHandle guides, int16_t x, int16_t tolerance);
int16_t SnapToHorizontalGuide(MemHandle guides, int16_t y, int16_t tolerance);

}  // namespace vm
