// Edit > Char info: the Character Information dialog for one character, with its glyph name,
// advance width and Unicode value.
#pragma once

#include "fontdb/character.h"
#include "fontdb/font.h"

namespace vm {

/// Runs the dialog for a foreground character. On OK the character's undo history gets a
/// snapshot first; a name, width or Unicode value that was changed is stored, and the change
/// is announced. Cancel changes nothing.
void CharInfoDialog(FontHandle font, CharHandle ch);

}  // namespace vm
