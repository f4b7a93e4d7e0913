// The outline window's transform commands: Set width on the foreground, and Scale, Rotate,
// Skew, Move and Flip on the active plane, each through its dialog.
#pragma once

#include <cstdint>

#include "outlinewin/edit/edit_target.h"

namespace vm {

/// The Special menu's transforms, numbered as the window's dispatch numbers them.
enum class TransformKind : int16_t {
    SetWidth = 4,
    Scale = 5,
    Rotate = 6,
    Skew = 7,
    Move = 8,
    Flip = 9,
};

/// Runs the dialog of the kind and applies what it chose, after an undo snapshot; Cancel ends
/// the command with nothing saved. A scale of every item scales the advance width too, within
/// the font's width limits; a flip corrects the path directions afterwards.
void TransformCmd(EditTarget& target, TransformKind kind);

/// The advance width scaled by the matrix's horizontal factor, within the font's width limits.
int16_t ScaledWidth(FontHandle font, int16_t width, const AffineMatrix& m);

}  // namespace vm
