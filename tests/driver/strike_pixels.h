// Reading a font's bitmap strikes in the tests that judge them with FreeType.
#pragma once

#include <cstdint>

#include "fontdb/font.h"
#include "fontdb/strike.h"
#include "fontdb/strike_list.h"

namespace vm::testing_support {

/// The strike of that pixel size, or none.
inline MemHandle StrikeOfSize(FontHandle font, uint16_t size) {
    for (MemHandle at = font->strikes; at; at = StrikeNodeHandle(at)->next)
        if (StrikeNodeHandle(at)->pixelSize == size) return StrikeNodeHandle(at)->strike;
    return {};
}

/// A pixel of the strike's bit image.
inline bool StrikePixel(MemHandle strike, int32_t column, int32_t row) {
    const StrikeBitmap bitmap = StrikeBitmapHeader(strike);
    return (StrikeImageBits(strike)[size_t(row * bitmap.rowBytes + column / 8)] &
            (0x80 >> (column % 8))) != 0;
}

}  // namespace vm::testing_support
