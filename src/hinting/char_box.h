// The bounds of a character as the hinting code measures it.
#pragma once

#include "fontdb/font_units.h"
#include "fontdb/geometry/db_records.h"
#include "hinting/stem_finder.h"

namespace vm {

/// The character's tight bounds in font units, y growing downwards (through its cache).
FontRect CharBounds(CharHandle ch);

/// The same box with y growing upwards.
constexpr UpBox ToUpBox(const FontRect& r) {
    return {r.left, -int32_t{r.bottom}, r.right, -int32_t{r.top}};
}

}  // namespace vm
