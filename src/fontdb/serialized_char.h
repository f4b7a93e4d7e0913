// A character flattened into one block of bytes.
//
// The native file, the undo ring and the clipboard all carry characters in this form: a 26-byte
// header, then each element as a 32-bit length and its bytes padded to 4, an image followed by
// its bits likewise. The code, font, chain link, use count, caches, undo ring and state flags are
// not stored. A record may be larger than one handle; it is built and read as plain bytes.
//
// Reading validates everything a file or another program could have damaged: lengths, counts,
// kinds, image sizes and matrices. A record that fails is refused whole with a message.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fontdb/character.h"
#include "fontdb/font.h"
#include "foundation/bytes.h"

namespace vm {

inline constexpr uint16_t kSerializedCharVersion = 101;
/// Read as the current version.
inline constexpr uint16_t kOldSerializedCharVersion = 100;
inline constexpr uint32_t kSerializedCharHeaderSize = 26;

/// Appends the character's record. Its empty paths are deleted first; nothing else changes.
void SerializeChar(CharHandle ch, ByteWriter& out);
std::vector<uint8_t> SerializeChar(CharHandle ch);

/// Reads one record from `in` (which ends up just past it) into a new character of `font`, not
/// linked and of code 0: the caller sets the code and links it. Coordinates are rescaled when the
/// record was copied from a font of another em. Damaged data raises `in`'s failure code; a version
/// other than 100 and 101 raises BadDatabaseNumber, an unknown element kind BadItemType. Nothing
/// is left behind on a failure.
CharHandle DeserializeChar(FontHandle font, ByteReader& in);

/// Replaces the contents of `ch` by a snapshot, keeping its code, font, chain link, use count,
/// bounds cache and undo ring. On a failure `ch` is unchanged.
void RestoreCharFromSnapshot(CharHandle ch, std::span<const uint8_t> snapshot);

// --- The clipboard block: a 16-bit count, then that many records ------------------------------

std::vector<uint8_t> BuildClipboardBlock(std::span<const CharHandle> chars);
/// The characters of a block, as DeserializeChar makes them (belonging to `font`, unlinked).
/// A damaged block raises CannotPasteCharacter and leaves nothing behind.
std::vector<CharHandle> ReadClipboardBlock(FontHandle font, std::span<const uint8_t> block);

}  // namespace vm
