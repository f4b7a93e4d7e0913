// Checks of the tables that a font keeps exactly as they are stored.
//
// The kerning table, guide list, hint table, strikes and string lists go from the file into
// handles byte for byte, and the code that edits them trusts their counts and offsets. Each check
// reads the table through a ByteReader and fails with the reader's code unless the table is
// sound; a check never changes the bytes it is given.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/bytes.h"

namespace vm {

/// The table as the font should hold it: counts and sizes agree and the keys ascend with none
/// repeated. Pairs of value 0 (which mean "no kerning") are dropped.
std::vector<uint8_t> CheckedKernTable(ByteReader in);
void CheckGuideList(ByteReader in);
/// Every character's block lies inside the table, after the offsets, in ascending code order
/// without overlap, and names its own code.
void CheckHintTable(ByteReader in);
/// The header, bit image and tables fit together, and the image columns ascend within the image.
void CheckStrike(ByteReader in);
/// NUL-ended strings, at most `maxStrings` of them; an empty list is sound.
void CheckStringList(ByteReader in, int maxStrings);

}  // namespace vm
