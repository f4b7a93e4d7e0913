// Change weight: the stems of a character grow or shrink by a number of font units.
//
// Every path is offset to one side by half the amount with the stroke engine: outwards for a
// positive amount and inwards for a negative one, since after direction correction outer
// contours run clockwise and holes the other way. The character may then be scaled back to its
// former width or height.
#pragma once

#include "fontdb/geometry/db_records.h"
#include "foundation/fixed.h"
#include "outline/expand_stroke.h"

namespace vm {

/// The flags of a weight change: side 2 only, with the options the user chose.
struct WeightOptions {
    bool correctDirectionFirst = false;
    bool keepHeight = false;
    bool keepWidth = false;
};
ExpandFlags WeightChangeFlags(const WeightOptions& options);

/// Changes the weight of one character by `amount` font units. With CorrectDirectionFirst the
/// path directions are corrected before; without AllPaths only the selected paths change.
/// The caller takes the undo snapshot and announces the change.
void ChangeCharWeight(CharHandle ch, ExpandFlags flags, Fixed amount);

}  // namespace vm
