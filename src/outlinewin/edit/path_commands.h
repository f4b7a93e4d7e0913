// The outline window's Path menu: the direction of the selected paths, and Correct path
// direction over the whole foreground.
#pragma once

#include "outlinewin/edit/edit_target.h"

namespace vm {

/// Reverses every selected path of the active plane that does not already run the wanted way
/// (an open path, whose direction is undecided, is reversed by both). The current point keeps
/// naming the same point. One undo step (SetInfo), none when nothing changes.
void SetPathDirectionCmd(EditTarget& target, bool clockwise);

/// The index that point `index` of a path of `count` points has after ReversePath: a closed path
/// keeps its start, an open one runs from its other end.
int16_t IndexAfterReverse(ElementKind kind, uint16_t count, int16_t index);

/// Puts every path of the foreground into canonical form (Correct path direction); with
/// `reverseAll` (the window passes whether Alt is held) every path and the element order are then
/// reversed. Needs a foreground that belongs to a font.
void CorrectDirectionCmd(EditTarget& target, bool reverseAll);

}  // namespace vm
