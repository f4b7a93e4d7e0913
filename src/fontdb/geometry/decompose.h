// Decomposing composites: parts replaced by transformed copies of the paths of the characters
// they refer to, following parts inside those characters.
#pragma once

#include <vector>

#include "fontdb/geometry/db_records.h"

namespace vm {

/// Decomposes the selected parts, or all of them, saving one undo snapshot before the first.
/// True when a part was decomposed. On a failure the character is as it was (apart from the
/// snapshot); a part chain that returns to a character on it fails with PartTooDeeplyNested.
bool DecomposeComposite(CharHandle ch, bool all);

enum class DecomposeResult { Done, MissingCharacter };

/// Appends to `target` copies of the paths of the character that `part` refers to (looked up in
/// the font of `source`), through `m`. A part that refers to no character of content copies
/// nothing. `chain` holds the codes being decomposed around this part, outermost first.
DecomposeResult DecomposePart(CharHandle target, MemHandle part, CharHandle source,
                              const AffineMatrix& m, std::vector<uint16_t>& chain);

}  // namespace vm
