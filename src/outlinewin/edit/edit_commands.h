// The outline window's Edit menu, apart from the clipboard: Undo, Redo, Delete, Duplicate and
// Select all, on the active plane of the window.
#pragma once

#include "outlinewin/edit/edit_target.h"

namespace vm {

/// Undo and Redo of the active plane; the current item is cleared, and the plane marked changed
/// and announced with the flags of the kind that came back.
void UndoCmd(EditTarget& target);
void RedoCmd(EditTarget& target);

/// Deletes the selected images and parts and the selected points of paths. A path keeps its
/// unselected points as open paths, one for each run between deleted points. When anything was
/// deleted the current item is cleared and the character marked changed and announced.
void DeleteSelectedItems(EditTarget& target, CharHandle ch);
/// Delete, after an undo snapshot (also when nothing is selected).
void DeleteCmd(EditTarget& target);
/// Copies the selection 8 pixels down and to the right at the view's scale; the copies end up
/// selected. Nothing happens when nothing is selected. A failure after the snapshot is raised as
/// CannotCopyCharacter; the snapshot stays.
void DuplicateCmd(EditTarget& target);
/// Selects every item of the active plane; the first element becomes current, and its point 0
/// when the plane is a single point.
void SelectAllCmd(EditTarget& target);

/// How far Duplicate moves its copies: 8 pixels in font units, truncated.
int16_t DuplicateOffset(ScaleFraction scale);

}  // namespace vm
