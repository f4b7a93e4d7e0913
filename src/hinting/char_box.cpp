/*
 * Measures a character by letting GetCharBounds fill a rectangle returned by value.
 */
#include "hinting/char_box.h"

#include "fontdb/geometry/path_bounds.h"

namespace vm {

FontRect CharBounds(CharHandle ch) {
    FontRect bounds;
    GetCharBounds(ch, bounds, BoundsFlag::EmptyFirst);
    return bounds;
}

}  // namespace vm
