// Fixed-point and integer arithmetic: the number kit between two font-unit coordinates.
//
// Coordinates are signed 16-bit font units; everything computed between them (directions, scale
// factors, matrix elements, weights) is carried as `Fixed`, a signed 16.16 number. The routines
// here are integer-only on their common paths, because they run inside every transform and
// flattening loop.
//
// Rounding differs on purpose between routines, and callers depend on each rule:
//   - products and quotients of `Fixed` values (`FixedMul`, `FixedDivide`, `Div64By32`,
//     `LongMulDiv`, `FixedMulIntDouble`, `MulDivRound16`, `DoubleToFixed`) round to nearest with
//     halves away from zero;
//   - `FixedRound` (and so `FixedMulInt`) rounds halves upward: 2.5 gives 3, -2.5 gives -2;
//   - `MulDiv16` truncates toward zero.
// Overflow never traps. The quotients answer `kQuotientOverflow` (0x80000000) for a zero divisor
// or a quotient that does not fit; `FixedMulChecked` and `FixedSumChecked` raise the silent
// failure, which the matrix code turns into a retry in floating point.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>

namespace vm {

/// A signed 16.16 fixed-point number: raw / 65536. The high word is the integer part (the floor),
/// the low word the unsigned fraction. Range -32768.0 to 32767.99998.
///
/// Sums and differences wrap like the 32-bit words they are; range checks are the business of
/// `FixedSumChecked`. Products and quotients have named functions, one per rounding rule.
class Fixed {
public:
    constexpr Fixed() = default;

    static constexpr Fixed FromRaw(int32_t raw) {
        Fixed value;
        value.raw_ = raw;
        return value;
    }
    /// A whole number, which must lie in -32768 .. 32767.
    static constexpr Fixed FromInt(int32_t whole) {
        return FromRaw(static_cast<int32_t>(static_cast<uint32_t>(whole) << 16));
    }

    constexpr int32_t raw() const { return raw_; }
    /// The high word: the floor of the value.
    constexpr int16_t IntPart() const { return static_cast<int16_t>(raw_ >> 16); }
    /// The low word: the fraction in units of 1/65536.
    constexpr uint16_t FracPart() const { return static_cast<uint16_t>(raw_); }

    // NOLINTNEXTLINE(modernize-use-nullptr): the check misreads a defaulted <=>
    friend constexpr auto operator<=>(const Fixed&, const Fixed&) = default;

    friend constexpr Fixed operator+(Fixed a, Fixed b) {
        return FromRaw(
            static_cast<int32_t>(static_cast<uint32_t>(a.raw_) + static_cast<uint32_t>(b.raw_)));
    }
    friend constexpr Fixed operator-(Fixed a, Fixed b) {
        return FromRaw(
            static_cast<int32_t>(static_cast<uint32_t>(a.raw_) - static_cast<uint32_t>(b.raw_)));
    }
    friend constexpr Fixed operator-(Fixed a) { return Fixed() - a; }
    constexpr Fixed& operator+=(Fixed other) { return *this = *this + other; }
    constexpr Fixed& operator-=(Fixed other) { return *this = *this - other; }

private:
    int32_t raw_ = 0;
};

// Fixed values are stored inside handle records, which are copied as bytes.
static_assert(sizeof(Fixed) == 4 && std::is_trivially_copyable_v<Fixed> &&
              std::is_standard_layout_v<Fixed>);

inline constexpr int32_t kFixedOneRaw = 0x10000;
inline constexpr Fixed kFixedOne = Fixed::FromRaw(kFixedOneRaw);
inline constexpr Fixed kFixedHalf = Fixed::FromRaw(kFixedOneRaw / 2);
inline constexpr Fixed kFixedMax = Fixed::FromRaw(std::numeric_limits<int32_t>::max());
inline constexpr Fixed kFixedMin = Fixed::FromRaw(std::numeric_limits<int32_t>::min());

/// The answer of the 32-bit quotients for a zero divisor or a quotient that does not fit.
/// Callers keep their operands in range and do not test for it.
inline constexpr int32_t kQuotientOverflow = std::numeric_limits<int32_t>::min();
inline constexpr Fixed kFixedQuotientOverflow = Fixed::FromRaw(kQuotientOverflow);
/// The answer of the 16-bit scaled quotients for a zero divisor.
inline constexpr int16_t kShortQuotientOverflow = std::numeric_limits<int16_t>::min();

/// The checked product must stay within this magnitude, a little inside the `Fixed` range.
inline constexpr double kCheckedProductLimit = 32767.99;
/// The integer part of a checked sum must stay within this magnitude.
inline constexpr int32_t kCheckedSumIntLimit = 32767;

namespace fixed_detail {

constexpr int32_t WrapToInt32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint64_t>(value));
}

template <class T>
constexpr T Saturate(int64_t value) {
    if (value > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    if (value < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
    return static_cast<T>(value);
}

constexpr uint64_t Magnitude(int64_t value) {
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

/// value / 65536, rounded to nearest with halves away from zero, as a full 64-bit value.
constexpr int64_t RoundAwayShift16(int64_t value) {
    const auto magnitude = static_cast<int64_t>((Magnitude(value) + 0x8000) >> 16);
    return value < 0 ? -magnitude : magnitude;
}

}  // namespace fixed_detail

// ---- Conversions and rounding ---------------------------------------------------------------

constexpr double FixedToDouble(Fixed value) { return value.raw() * (1.0 / kFixedOneRaw); }

/// x × 65536 rounded to nearest, halves away from zero. Callers keep x inside the `Fixed` range;
/// beyond it the result saturates, and a NaN gives 0.
constexpr Fixed DoubleToFixed(double x) {
    if (x != x) return Fixed();
    const double scaled = x * kFixedOneRaw + (x >= 0 ? 0.5 : -0.5);
    if (!(scaled < 2147483648.0)) return kFixedMax;
    if (!(scaled > -2147483649.0)) return kFixedMin;
    return Fixed::FromRaw(static_cast<int32_t>(scaled));
}

/// Nearest integer, halves upward (2.5 gives 3, -2.5 gives -2). Values from 32767.5 up, which
/// have no 16-bit answer, give 32767.
constexpr int16_t FixedRound(Fixed value) {
    return fixed_detail::Saturate<int16_t>((int64_t{value.raw()} + 0x8000) >> 16);
}

// ---- Products ---------------------------------------------------------------------------------

/// The exact product rounded to nearest, halves away from zero. Meaningful while the result stays
/// inside the `Fixed` range; beyond it the low 32 bits of the rounded product are returned.
constexpr Fixed FixedMul(Fixed a, Fixed b) {
    return Fixed::FromRaw(
        fixed_detail::WrapToInt32(fixed_detail::RoundAwayShift16(int64_t{a.raw()} * b.raw())));
}

/// `FixedMulChecked` without the failure: no value when the product leaves ±32767.99.
/// The product of two in-range raw values below that limit is exact in a double, so the result is
/// the exact product rounded halves away from zero.
constexpr std::optional<Fixed> TryFixedMulChecked(Fixed a, Fixed b) {
    if (a == Fixed() || b == Fixed()) return Fixed();
    if (a == kFixedOne) return b;
    if (b == kFixedOne) return a;
    const double product = FixedToDouble(a) * FixedToDouble(b);
    if (product > kCheckedProductLimit || product < -kCheckedProductLimit) return std::nullopt;
    return DoubleToFixed(product);
}

/// The product, or the silent failure when it leaves ±32767.99.
Fixed FixedMulChecked(Fixed a, Fixed b);

/// a × n with the low 32 bits of the product kept, rounded by `FixedRound`.
constexpr int16_t FixedMulInt(Fixed a, int16_t n) {
    if (a == Fixed() || n == 0) return 0;
    if (a == kFixedOne) return n;
    const auto product =
        static_cast<int32_t>(static_cast<uint32_t>(a.raw()) * static_cast<uint32_t>(int32_t{n}));
    return FixedRound(Fixed::FromRaw(product));
}

/// a × n rounded to nearest, halves away from zero (exact: |a × n| stays below 2^30).
constexpr int32_t FixedMulIntDouble(Fixed a, int16_t n) {
    if (a == Fixed() || n == 0) return 0;
    if (a == kFixedOne) return n;
    return static_cast<int32_t>(fixed_detail::RoundAwayShift16(int64_t{a.raw()} * n));
}

constexpr int32_t Mul16To32(int16_t a, int16_t b) { return int32_t{a} * b; }
constexpr uint32_t MulU16To32(uint16_t a, uint16_t b) { return uint32_t{a} * b; }
constexpr int32_t Square16(int16_t a) { return int32_t{a} * a; }
constexpr int64_t Mul32To64(int32_t a, int32_t b) { return int64_t{a} * b; }

// ---- Quotients --------------------------------------------------------------------------------

/// num / d rounded to nearest, halves away from zero; 0 when num is 0; `kQuotientOverflow` when d
/// is 0 or the rounded quotient is 2^31 or more in magnitude.
constexpr int32_t Div64By32(int64_t num, int32_t d) {
    if (num == 0) return 0;
    if (d == 0) return kQuotientOverflow;
    const uint64_t n = fixed_detail::Magnitude(num);
    const uint64_t m = fixed_detail::Magnitude(d);
    uint64_t q = n / m;
    if (n % m >= m - n % m) ++q;  // the remainder is at least half the divisor
    if (q >= uint64_t{1} << 31) return kQuotientOverflow;
    const auto magnitude = static_cast<int32_t>(q);
    return (num < 0) != (d < 0) ? -magnitude : magnitude;
}

/// num / den in 16.16, rounded halves away from zero; 0 when num is 0 (whatever den is);
/// `kFixedQuotientOverflow` when den is 0 or the quotient reaches 32768.0 in magnitude.
constexpr Fixed FixedDivide(Fixed num, Fixed den) {
    return Fixed::FromRaw(Div64By32(int64_t{num.raw()} * kFixedOneRaw, den.raw()));
}

/// a × b / c without intermediate overflow, rounded like `Div64By32`, with its special results.
constexpr int32_t LongMulDiv(int32_t a, int32_t b, int32_t c) {
    return Div64By32(Mul32To64(a, b), c);
}

/// a × b / c truncated toward zero. A quotient beyond 16 bits saturates; a zero divisor gives
/// `kShortQuotientOverflow`.
constexpr int16_t MulDiv16(int16_t a, int16_t b, int16_t c) {
    if (c == 0) return kShortQuotientOverflow;
    return fixed_detail::Saturate<int16_t>(Mul16To32(a, b) / c);
}

/// a × b / c rounded to nearest, halves away from zero: half of |c| is added with the sign of the
/// product before a truncating division. Saturates and treats a zero divisor like `MulDiv16`.
constexpr int16_t MulDivRound16(int16_t a, int16_t b, int16_t c) {
    if (c == 0) return kShortQuotientOverflow;
    const int32_t product = Mul16To32(a, b);
    const int32_t half = (c < 0 ? -int32_t{c} : int32_t{c}) / 2;
    return fixed_detail::Saturate<int16_t>((product + (product < 0 ? -half : half)) / c);
}

/// a × b / 2048, rounded: the scale of 2.14 hinting values.
inline constexpr int16_t kScale2048 = 2048;
constexpr int16_t ScaleBy2048(int16_t a, int16_t b) { return MulDivRound16(a, b, kScale2048); }

// ---- Sums, roots and lengths ----------------------------------------------------------------

/// `FixedSumChecked` without the failure: no value when the integer part (floor) of the exact sum
/// leaves -32767 .. 32767.
std::optional<Fixed> TryFixedSumChecked(std::span<const Fixed> values);
inline std::optional<Fixed> TryFixedSumChecked(std::initializer_list<Fixed> values) {
    return TryFixedSumChecked(std::span<const Fixed>(values.begin(), values.size()));
}

/// The exact sum, or the silent failure when it is below -32767.0 or reaches 32768.0.
Fixed FixedSumChecked(std::span<const Fixed> values);
inline Fixed FixedSumChecked(std::initializer_list<Fixed> values) {
    return FixedSumChecked(std::span<const Fixed>(values.begin(), values.size()));
}

/// Integer length of (a, b) by the Newton root; 32767 when a² + b² reaches 0x3FF00000.
int16_t HypotShort(int16_t a, int16_t b);

/// Integer square root by five Newton steps on 16-bit quotients. Defined for s below
/// 32760 × 65536; above that the answer saturates at 32767.
int16_t SqrtLong(uint32_t s);

/// Length of a `Fixed` vector. Components above 23168 raw units are halved together until they
/// fit, so large vectors lose their low bits; a length beyond the `Fixed` range saturates.
Fixed FixedHypot(Fixed dx, Fixed dy);

/// Index of the first element equal to value, or the size of the array when none is.
constexpr size_t FindShortInArray(int16_t value, std::span<const int16_t> values) {
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] == value) return i;
    }
    return values.size();
}

}  // namespace vm
