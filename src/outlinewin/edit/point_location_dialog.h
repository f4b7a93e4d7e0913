// Point Location: the position and control points of one path point, typed in place, with Prev
// and Next stepping through the points and paths of the plane.
//
// Every edit goes into the plane at once. OK keeps them; Cancel takes back everything done in
// the dialog and leaves no step to redo. The vertical axis points up in the dialog.
#pragma once

#include "outlinewin/edit/edit_target.h"

namespace vm {

/// Opens on point `pointIndex` of path `element` of the active plane.
void PointLocationDialog(EditTarget& target, MemHandle element, int16_t pointIndex);

/// The next (previous) path element after (before) `element` in the plane's list, wrapping
/// round; false when the element is not in the plane or there is no other path.
bool NextPathElement(CharHandle plane, MemHandle element, MemHandle& out);
bool PrevPathElement(CharHandle plane, MemHandle element, MemHandle& out);

}  // namespace vm
