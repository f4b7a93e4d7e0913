// Small tests on directions and ratios of 16-bit vectors.
#pragma once

#include <cstdint>

namespace vm {

struct Ratio {
    int16_t numerator = 0;
    int16_t denominator = 0;
    constexpr bool operator==(const Ratio&) const = default;
};

/// a / b in lowest terms, the sign carried by the numerator; unchanged when a or b is 0.
Ratio ReduceRatio(int16_t a, int16_t b);

/// True when the direction (dx, dy) is at least k times as steep as it is wide:
/// |dx| × k <= |dy|.
bool IsNearVertical(int16_t dx, int16_t dy, int16_t k);
/// True when |dy| × k <= |dx|.
bool IsNearHorizontal(int16_t dx, int16_t dy, int16_t k);

}  // namespace vm
