// Colours as the drawing layer stores them: 0xAARRGGBB, the layout of a 32-bit surface.
#pragma once

#include <cstdint>

namespace vm {

struct Colour {
    uint32_t argb = 0xFF000000;

    static constexpr Colour rgb(uint8_t red, uint8_t green, uint8_t blue) {
        return {0xFF000000u | uint32_t{red} << 16 | uint32_t{green} << 8 | blue};
    }
    constexpr uint8_t red() const { return static_cast<uint8_t>(argb >> 16); }
    constexpr uint8_t green() const { return static_cast<uint8_t>(argb >> 8); }
    constexpr uint8_t blue() const { return static_cast<uint8_t>(argb); }
    constexpr bool operator==(const Colour&) const = default;

    /// On a 1-bit surface a colour becomes a set bit (white) when it is at least half bright,
    /// weighing the channels as the eye does.
    constexpr bool isLight() const {
        constexpr uint32_t kRedWeight = 299, kGreenWeight = 587, kBlueWeight = 114;
        constexpr uint32_t kHalfBrightness = 128 * (kRedWeight + kGreenWeight + kBlueWeight);
        return red() * kRedWeight + green() * kGreenWeight + blue() * kBlueWeight >=
               kHalfBrightness;
    }
};

inline constexpr Colour kBlack = Colour::rgb(0, 0, 0);
inline constexpr Colour kWhite = Colour::rgb(255, 255, 255);

}  // namespace vm
