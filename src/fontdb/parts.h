// Composite characters: the rules that keep part references sound.
//
// A part element draws another character of the same font through a matrix. Before parts are
// placed into a character, the chain of parts below them is checked, so that no character comes
// to contain itself. The editor also asks which characters use a changed one, to redraw them.
// Files and the clipboard can still bring cycles and references to missing characters, so every
// walk here has a depth limit and passes over a missing character.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "fontdb/character.h"
#include "fontdb/font.h"

namespace vm {

/// The code of the character that Get part puts on the clipboard.
inline constexpr uint16_t kPartCarrierCode = 32766;

/// Raises PartTooDeeplyNested when placing the parts of `ch` into the character of `target` would
/// nest parts too deeply or refer to the target itself, and CannotMixPlaneParts when a part
/// would join a foreground and a background. Characters are found in `ch`'s font. Callers pass
/// depth 0.
void CheckPartNesting(CharHandle ch, uint16_t target, int depth = 0);

/// True when `ch` is `other` or refers to it through its parts, at any depth up to the walk
/// limit; false when either is null. Parts marked as no reference are passed over.
bool CharUsesChar(CharHandle ch, CharHandle other);

/// Edit > Get part: the clipboard block of one character that holds a single part referring to
/// `code` (with `notReference` stored in the part), as wide as that character and with its
/// bounds; nothing when the font has no such character.
std::optional<std::vector<uint8_t>> MakePartClipboardBlock(FontHandle font, uint16_t code,
                                                           uint16_t notReference = 0);

}  // namespace vm
