// Points and rectangles in font units.
//
// The font database keeps coordinates as signed 16-bit font units with y growing downwards, so
// that clockwise means clockwise on the screen.
#pragma once

#include <cstdint>

namespace vm {

struct FontPoint {
    int16_t x = 0;
    int16_t y = 0;
    constexpr bool operator==(const FontPoint&) const = default;
};

/// left, top, right, bottom. The empty rectangle is inverted, so that any point extends it.
struct FontRect {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
    constexpr bool operator==(const FontRect&) const = default;
};

inline constexpr FontRect kEmptyFontRect{32767, 32767, -32768, -32768};

/// "No coordinate", as in the guides: a vertical guide is (x, kNoCoordinate).
inline constexpr int16_t kNoCoordinate = -32767;

/// A point packed into one 32-bit word: x in the low 16 bits, y in the high 16 bits. This is how
/// a character's basepoint is stored; 0 means "no basepoint".
constexpr uint32_t PackPoint(FontPoint p) {
    return static_cast<uint16_t>(p.x) | (static_cast<uint32_t>(static_cast<uint16_t>(p.y)) << 16);
}
constexpr FontPoint UnpackPoint(uint32_t packed) {
    return {static_cast<int16_t>(packed & 0xFFFF), static_cast<int16_t>(packed >> 16)};
}

}  // namespace vm
