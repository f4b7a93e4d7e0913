// The outline window's clipboard commands: Copy, Cut and Paste of the selected items of the
// active plane, and the copy of selected items from one character into another, which Duplicate
// uses as well.
//
// The clipboard carries characters in the private block format: a count of 1 and one serialised
// character holding the copied items, with the source's em so that a font of another em rescales
// them on pasting.
#pragma once

#include "outlinewin/edit/edit_target.h"

namespace vm {

/// Appends copies of the selected items of `source` to `target`. Images and parts are copied
/// whole (images are left out with `skipImages`). Each run of consecutive selected points of a
/// path becomes a path of its own: a closed path stays closed only when all its points are
/// selected, and a run across the start of a closed path comes out as one path. Failure
/// NoSelection when nothing in `source` was selected.
void CopySelectedItems(EditTarget& target, CharHandle source, CharHandle dest, bool skipImages);

/// Puts the selection of the active plane, or the whole plane when nothing is selected, on the
/// clipboard. False when the clipboard could not be taken: then nothing is placed and nothing
/// reported.
bool CopyCmd(EditTarget& target);
/// Copy, then Delete; nothing at all (no undo step) when the copy placed nothing.
void CutCmd(EditTarget& target);
/// Pastes the character on the clipboard into the active plane, selected. Any failure is raised
/// as CannotPasteCharacter with the plane as it was and no undo step left behind.
void PasteCmd(EditTarget& target);

/// Edit > Get part: puts on the clipboard a character holding one part that refers to the
/// active plane's character, so that pasting it elsewhere builds a composite. False when the
/// clipboard could not be taken.
bool GetPartCmd(EditTarget& target);

}  // namespace vm
