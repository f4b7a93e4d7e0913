// The font window's clipboard commands on its selected characters.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdb/font.h"

namespace vm {

/// Edit > Copy: the selected characters, in ascending order, as one block on the clipboard. An
/// empty slot gives an empty character (which stays in the font). Escape ends the copy with the
/// characters taken so far. Returns the codes that reached the clipboard. Any failure is
/// raised as CannotCopyCharacter, and nothing is placed on the clipboard then.
std::vector<uint16_t> CopySelection(FontHandle font);
/// Edit > Cut: Copy, then the codes that reached the clipboard are emptied.
void CutSelection(FontHandle font);
/// Edit > Delete: both planes of each selected code are emptied.
void DeleteSelection(FontHandle font);
/// Edit > Paste: the block's characters go to the selected codes in order (their background
/// planes while Alt is held). A damaged block, a part that would refer to its own code, and
/// every failure on the way are raised as CannotPasteCharacter; codes pasted before stay.
void PasteIntoSelection(FontHandle font);

/// Empties a code: its elements, undo history and stored hints; for a foreground code its
/// background plane first. The character records stay.
void ClearCharPlanes(FontHandle font, uint16_t code);
/// Sets the font's modified bit, without an announcement.
void MarkFontModified(FontHandle font);

}  // namespace vm
