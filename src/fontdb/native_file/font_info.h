// The font information and extra-attribute records of the native file, packed from and unpacked
// into the font record.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "fontdb/font.h"
#include "foundation/bytes.h"

namespace vm {

/// The font information record, with the modified bit cleared.
std::vector<uint8_t> PackFontInfo(FontHandle font);

struct StoredFontInfo {
    uint16_t version;
    uint16_t slotCount;
};
/// Reads the version and slot count of a font information record, so they can be checked first.
StoredFontInfo PeekFontInfo(ByteReader in);
/// Copies the record into the font; the slot count is left to the reader, which grows the table.
void UnpackFontInfo(ByteReader in, FontHandle font);

std::array<uint8_t, kFontExtraRecordSize> PackFontExtra(const FontExtra& extra);
FontExtra UnpackFontExtra(std::span<const uint8_t, kFontExtraRecordSize> bytes);

}  // namespace vm
