// Ratio reduction and near-axis tests.
#include "render/ratio.h"

#include <cstdlib>
#include <numeric>

namespace vm {

Ratio ReduceRatio(int16_t a, int16_t b) {
    if (a == 0 || b == 0) return {a, b};
    const bool negative = (a < 0) != (b < 0);
    const int32_t magnitudeA = std::abs(int32_t{a});
    const int32_t magnitudeB = std::abs(int32_t{b});
    const int32_t divisor = std::gcd(magnitudeA, magnitudeB);
    // -32768 / 1 has no positive 16-bit magnitude; it keeps its bits, as it always did.
    const int32_t numerator = (negative ? -magnitudeA : magnitudeA) / divisor;
    return {static_cast<int16_t>(numerator), static_cast<int16_t>(magnitudeB / divisor)};
}

// The products are formed in 32 bits, where |dx| × k of 16-bit values cannot wrap.
bool IsNearVertical(int16_t dx, int16_t dy, int16_t k) {
    return std::abs(int32_t{dx}) * k <= std::abs(int32_t{dy});
}

bool IsNearHorizontal(int16_t dx, int16_t dy, int16_t k) {
    return std::abs(int32_t{dy}) * k <= std::abs(int32_t{dx});
}

}  // namespace vm
