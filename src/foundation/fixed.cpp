// Fixed-point arithmetic: the checked forms, square roots and vector lengths.
#include "foundation/fixed.h"

#include "foundation/failure.h"

namespace vm {
namespace {

// Beyond this s the root no longer fits the 16-bit Newton steps.
constexpr uint32_t kHypotSquareLimit = 0x3FF00000;
constexpr int16_t kLongestLength = 32767;
constexpr int kNewtonSteps = 5;

// First guesses of the Newton root, chosen by the size of s so that five steps suffice.
struct RootGuess {
    uint32_t from;  // s at or above this
    uint32_t guess;
};
constexpr RootGuess kRootGuesses[] = {
    {0x1FFFu << 16, 32760},
    {0xFFu << 16, 16380},
    {0x7FFF, 2047},  // any non-zero high word lies above 0x7FFF as well
    {0xFF, 127},
};

// Components above this are halved before their length is taken, so that the sum of their
// squares stays inside what `HypotShort` measures.
constexpr uint32_t kHypotComponentLimit = 23168;

uint32_t FirstRootGuess(uint32_t s) {
    for (const RootGuess& entry : kRootGuesses) {
        if (s >= entry.from) return entry.guess;
    }
    return s >> 1;
}

uint32_t Magnitude32(int32_t value) {
    return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

}  // namespace

Fixed FixedMulChecked(Fixed a, Fixed b) {
    const std::optional<Fixed> product = TryFixedMulChecked(a, b);
    if (!product) Failure(Message::Silent);
    return *product;
}

std::optional<Fixed> TryFixedSumChecked(std::span<const Fixed> values) {
    int64_t sum = 0;
    for (const Fixed value : values) sum += value.raw();
    const int64_t integerPart = sum >> 16;  // the floor
    if (integerPart < -kCheckedSumIntLimit || integerPart > kCheckedSumIntLimit) {
        return std::nullopt;
    }
    return Fixed::FromRaw(static_cast<int32_t>(sum));
}

Fixed FixedSumChecked(std::span<const Fixed> values) {
    const std::optional<Fixed> sum = TryFixedSumChecked(values);
    if (!sum) Failure(Message::Silent);
    return *sum;
}

int16_t SqrtLong(uint32_t s) {
    if (s < 5) return static_cast<int16_t>((s + 1) >> 1);
    uint32_t x = FirstRootGuess(s);
    uint32_t sum = 0;
    for (int step = 0; step < kNewtonSteps; ++step) {
        sum = x + s / x;  // x never drops below the floor of the root, so it stays above 1
        x = sum >> 1;
    }
    if (sum > 0xFFFF) return kLongestLength;
    return static_cast<int16_t>(x);
}

int16_t HypotShort(int16_t a, int16_t b) {
    const uint32_t s = static_cast<uint32_t>(Square16(a)) + static_cast<uint32_t>(Square16(b));
    if (s >= kHypotSquareLimit) return kLongestLength;
    return SqrtLong(s);
}

Fixed FixedHypot(Fixed dx, Fixed dy) {
    uint32_t x = Magnitude32(dx.raw());
    uint32_t y = Magnitude32(dy.raw());
    int halvings = 0;
    while (x > kHypotComponentLimit || y > kHypotComponentLimit) {
        x >>= 1;
        y >>= 1;
        ++halvings;
    }
    const uint64_t length =
        static_cast<uint64_t>(HypotShort(static_cast<int16_t>(x), static_cast<int16_t>(y)))
        << halvings;
    return Fixed::FromRaw(fixed_detail::Saturate<int32_t>(static_cast<int64_t>(length)));
}

}  // namespace vm
