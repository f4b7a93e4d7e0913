// Draws of the editor's random generator, for the identifiers a new font is given.
#pragma once

#include <cstdint>

namespace vm {

/// A draw in 0..32767.
int32_t RandomDraw();

/// (r1 × r2) mod `modulus` for two draws: the way new fonts pick their identifiers.
inline int32_t RandomProductMod(int32_t modulus) {
    const int32_t r1 = RandomDraw();
    const int32_t r2 = RandomDraw();
    return (r1 * r2) % modulus;
}

}  // namespace vm
