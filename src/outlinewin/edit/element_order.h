// The outline window's order commands: elements are drawn from the first to the last, so the
// start of a character's element list is the back and its end the front.
//
// The menu's commands map onto them as their names say:
//   Bring to front  MoveSelectionToEnd        (undo kind BringToFront)
//   Send to back    MoveSelectionToStart      (undo kind SendToBack)
//   Bring forward   MoveSelectionTowardEnd    (undo kind BringToFront)
//   Send backward   MoveSelectionTowardStart  (undo kind SendToBack)
// The selected elements keep their order among themselves, and a block of them moves as one.
#pragma once

#include "outlinewin/edit/edit_target.h"

namespace vm {

/// True when, after the first element, there are a selected path and a part: then every path
/// moves with the selection, so that the paths stay together as one block above or below the
/// parts.
bool PathsMoveTogether(CharHandle ch);
/// Whether an order command moves the element.
bool IsOrderMovable(MemHandle element, bool allPaths);

void MoveSelectionToStart(EditTarget& target);
void MoveSelectionToEnd(EditTarget& target);
void MoveSelectionTowardStart(EditTarget& target);
void MoveSelectionTowardEnd(EditTarget& target);

}  // namespace vm
