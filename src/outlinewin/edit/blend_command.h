// Expert > Interpolate in the outline window: the character of the active plane rebuilt as a
// blend of the same character in the font's two master fonts.
#pragma once

#include "outlinewin/edit/edit_target.h"

namespace vm {

/// Blends the masters' characters of the plane's code into the plane, after the Interpolate
/// dialog. A code missing from either master does nothing. Masters that cannot be blended are
/// written to the report log and refused with CannotInterpolateCharacter, the glyph name as the
/// message's file name, with the plane and its undo history as they were.
void BlendCharFromMasters(EditTarget& target);

}  // namespace vm
