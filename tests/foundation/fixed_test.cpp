/*
 * Checks 16.16 fixed-point arithmetic: conversions, products, quotients, sums, roots and a small
 * array search. Hand-picked edge cases pin down the rounding and overflow rules, and random rounds
 * compare the results with exact 128-bit integers or with doubles. Several rounding rules live
 * side by side, halves away from zero and halves upward among them, so each expected value belongs
 * to one particular function. Overflow also differs by function: some wrap, some saturate, some
 * return a marker value and the checked forms raise a failure.
 */
#include "foundation/fixed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "foundation/failure.h"

namespace vm {
namespace {

using Wide = __int128;

Fixed F(double value) { return DoubleToFixed(value); }
// Takes the bits as they are, without the scaling by 65536 that F applies: Raw(1) is 1/65536, F(1)
// is 65536 raw.
constexpr Fixed Raw(int32_t raw) { return Fixed::FromRaw(raw); }

// Exact quotient rounded to nearest with halves away from zero, the reference for every
// product and quotient that rounds that way.
Wide RoundAway(Wide num, Wide den) {
    const bool negative = (num < 0) != (den < 0);
    const Wide n = num < 0 ? -num : num;
    const Wide d = den < 0 ? -den : den;
    Wide q = n / d;
    if (2 * (n % d) >= d) ++q;
    return negative ? -q : q;
}

// Operands over the whole 32-bit range, with every magnitude equally likely, so that both
// in-range and overflowing results are common.
class Operands {
public:
    explicit Operands(uint64_t seed) : engine_(seed) {}
    int32_t Next32() {
        // Picks a width from 0 to 32 bits first, then fills that many bits. Only the full width
        // can set the sign bit, so negative operands turn up less often than positive ones.
        const int bits = static_cast<int>(engine_() % 33);
        // Width 0 is handled apart because shifting a 64-bit value by 64 is undefined. A width of
        // 3 shifts by 61 and leaves the mask 7.
        const uint64_t mask = bits == 0 ? 0 : (~uint64_t{0} >> (64 - bits));
        return static_cast<int32_t>(static_cast<uint32_t>(engine_() & mask));
    }
    int16_t Next16() {
        const int bits = static_cast<int>(engine_() % 17);
        // The mask is 32 bits wide here, so the shift runs from 31 for one bit down to 16 for
        // sixteen.
        const uint32_t mask = bits == 0 ? 0 : (~uint32_t{0} >> (32 - bits));
        return static_cast<int16_t>(static_cast<uint16_t>(engine_() & mask));
    }
    int64_t Next64() {
        const int bits = static_cast<int>(engine_() % 65);
        const uint64_t mask = bits == 0 ? 0 : (~uint64_t{0} >> (64 - bits));
        return static_cast<int64_t>(engine_() & mask);
    }

private:
    std::mt19937_64 engine_;
};

constexpr int kRandomRounds = 200000;
// One more than the largest int32_t, so a quotient that reaches it no longer fits.
constexpr Wide kInt32Limit = Wide{1} << 31;

TEST(FixedType, IsAFourByteValueWithNamedParts) {
    static_assert(Fixed::FromInt(-3).raw() == -3 * 65536);
    // Raw -0x18000 is -1.5, which splits into -2 and 0x8000, or one half: -2 + 0.5 = -1.5.
    static_assert(Raw(-0x18000).IntPart() == -2 && Raw(-0x18000).FracPart() == 0x8000,
                  "the integer part is the floor and the fraction is unsigned");
    static_assert(kFixedMax + Raw(1) == kFixedMin, "sums wrap without undefined behaviour");
    EXPECT_LT(F(-1.5), F(0.25));
    EXPECT_EQ(-F(2.5), F(-2.5));
}

TEST(FixedConversions, RoundingRulesStayApart) {
    struct Case {
        double value;
        int32_t toFixedRaw;  // DoubleToFixed: halves away from zero
        int16_t rounded;     // FixedRound of that: halves upward
    };
    // 2.5 and -2.5 show the upward rule of FixedRound, giving 3 and -2. Half a raw unit shows the
    // other rule, giving 1 and -1 raw. 1.49999 × 65536 is about 98303.3, so it becomes 98303 raw
    // and stays below the half.
    const Case cases[] = {
        {2.5, 0x28000, 3},   {-2.5, -0x28000, -2},
        {0.5 / 65536, 1, 0}, {-0.5 / 65536, -1, 0},
        {1.49999, 98303, 1}, {-32768.0, std::numeric_limits<int32_t>::min(), -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DoubleToFixed(c.value).raw(), c.toFixedRaw);
        EXPECT_EQ(FixedRound(DoubleToFixed(c.value)), c.rounded);
        // Exact comparison is right here: a double holds any 32-bit raw value divided by 65536
        // without loss.
        EXPECT_EQ(FixedToDouble(DoubleToFixed(c.value)), c.toFixedRaw / 65536.0);
    }
}

TEST(FixedConversions, OutOfRangeValuesSaturateInsteadOfTrapping) {
    EXPECT_EQ(DoubleToFixed(1e12), kFixedMax);
    EXPECT_EQ(DoubleToFixed(-1e12), kFixedMin);
    EXPECT_EQ(DoubleToFixed(std::numeric_limits<double>::infinity()), kFixedMax);
    // NaN has no nearest value and becomes zero.
    EXPECT_EQ(DoubleToFixed(std::nan("")), Fixed());
    EXPECT_EQ(FixedRound(kFixedMax), 32767) << "32767.5 and above have no 16-bit neighbour";
}

TEST(FixedProducts, EdgeCases) {
    EXPECT_EQ(FixedMul(F(1.5), F(-1.5)), F(-2.25));
    EXPECT_EQ(FixedMul(kFixedHalf, Raw(1)), Raw(1)) << "the half rounds away from zero";
    EXPECT_EQ(FixedMul(-kFixedHalf, Raw(1)), Raw(-1));
    EXPECT_EQ(FixedMul(Fixed(), kFixedMin), Fixed());
    // 181 × 181 = 32761 still lies inside the range, close to its upper end.
    EXPECT_EQ(FixedMulChecked(F(181), F(181)), F(32761));
    EXPECT_EQ(FixedMulInt(F(2.5), 3), 8);
    EXPECT_EQ(FixedMulInt(F(-0.5), 5), -2) << "FixedRound takes -2.5 up to -2";
    EXPECT_EQ(FixedMulIntDouble(F(-0.5), 5), -3) << "the double form takes -2.5 away from zero";
    EXPECT_EQ(FixedMulInt(kFixedOne, -7), -7);
    // The factors are unsigned: 65535 × 65535 = 4294836225, which needs all 32 bits.
    EXPECT_EQ(MulU16To32(0xFFFF, 0xFFFF), 0xFFFE0001u);
    EXPECT_EQ(Square16(-32768), 1 << 30);
    EXPECT_EQ(Mul32To64(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()),
              int64_t{1} << 62);
}

TEST(FixedProducts, CheckedProductRaisesTheSilentFailure) {
    try {
        FixedMulChecked(F(200), F(200));
        // Reached only if no failure was raised. The product, 40000, is above the largest 16.16
        // value, just under 32768.
        FAIL() << "200 × 200 does not fit";
    } catch (const FailureError& error) {
        EXPECT_EQ(error.code(), Message::Silent);
    }
    EXPECT_EQ(FixedMulChecked(kFixedOne, kFixedMin), kFixedMin) << "1.0 is a short cut";
}

TEST(FixedProducts, AgreeWithWideArithmetic) {
    // A fixed seed repeats the same operands in each run, so a failing round can be reproduced.
    Operands random(0x5EED0001);
    for (int round = 0; round < kRandomRounds; ++round) {
        const Fixed a = Raw(random.Next32());
        const Fixed b = Raw(random.Next32());
        const int16_t n = random.Next16();
        SCOPED_TRACE(testing::Message() << a.raw() << " × " << b.raw() << ", n " << n);
        // The raw product carries the scale 65536 twice; dividing once brings it back to 16.16.
        const Wide exact = RoundAway(Wide{a.raw()} * b.raw(), 65536);

        EXPECT_EQ(FixedMul(a, b).raw(), static_cast<int32_t>(static_cast<uint32_t>(exact)))
            << "the low 32 bits of the rounded product";

        const double real = FixedToDouble(a) * FixedToDouble(b);
        const bool fits = std::abs(real) <= kCheckedProductLimit;
        const std::optional<Fixed> checked = TryFixedMulChecked(a, b);
        // Zero and one skip the range check, so a result may be present although the product is
        // beyond the limit, as with 1.0 × kFixedMin.
        const bool shortCut = a == Fixed() || b == Fixed() || a == kFixedOne || b == kFixedOne;
        ASSERT_EQ(checked.has_value(), fits || shortCut);
        if (checked && !shortCut) {
            EXPECT_EQ(checked->raw(), exact);
        }

        const Wide byInt = RoundAway(Wide{a.raw()} * n, 65536);
        EXPECT_EQ(FixedMulIntDouble(a, n), a == kFixedOne ? n : static_cast<int32_t>(byInt));
        // FixedMulInt is held to the low 32 bits of the product, so the reference wraps in the
        // same way before it rounds.
        const auto low32 = static_cast<int32_t>(static_cast<uint32_t>(int64_t{a.raw()} * n));
        // Adding one half and shifting right takes the floor, which sends halves upward. For -0.5
        // × 5 the raw product is -163840; adding 32768 gives -131072, and the shift gives -2.
        const Wide upward = (Wide{low32} + 0x8000) >> 16;
        // Rounding can reach 32768, which has no 16-bit form, so that case is not compared.
        if (a != kFixedOne && upward <= 32767) {
            EXPECT_EQ(FixedMulInt(a, n), upward);
        }
    }
}

TEST(FixedQuotients, EdgeCases) {
    // 65536 × 65536 / 196608 is 21845.33, which rounds down.
    EXPECT_EQ(FixedDivide(kFixedOne, F(3)).raw(), 21845);
    EXPECT_EQ(FixedDivide(kFixedOne, Fixed()), kFixedQuotientOverflow);
    // A zero numerator is decided before a zero divisor, so 0 / 0 is 0 and not an overflow.
    EXPECT_EQ(FixedDivide(Fixed(), Fixed()), Fixed());
    EXPECT_EQ(FixedDivide(F(30000), kFixedHalf), kFixedQuotientOverflow);
    EXPECT_EQ(FixedDivide(kFixedMin, kFixedOne), kFixedMin) << "-32768.0 itself fits";

    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(Div64By32(std::numeric_limits<int64_t>::min(), -1), kQuotientOverflow);
    EXPECT_EQ(Div64By32(kMin, -1), kQuotientOverflow) << "2^31 does not fit";
    EXPECT_EQ(Div64By32(kMax, 1), kMax);
    EXPECT_EQ(Div64By32(-5, 2), -3);
    EXPECT_EQ(Div64By32(5, -2), -3);
    EXPECT_EQ(Div64By32(1, kMin), 0) << "below one half";
    // The product is 2^62, so it must be kept in 64 bits before the division brings it back into
    // range.
    EXPECT_EQ(LongMulDiv(kMin, kMin, kMin), kMin);
    EXPECT_EQ(LongMulDiv(kMax, kMax, kMax), kMax);
    EXPECT_EQ(LongMulDiv(7, 3, 0), kQuotientOverflow);
}

TEST(FixedQuotients, AgreeWithWideArithmetic) {
    Operands random(0x5EED0002);
    for (int round = 0; round < kRandomRounds; ++round) {
        const int64_t num = random.Next64();
        const int32_t d = random.Next32();
        const int32_t a = random.Next32();
        const int32_t b = random.Next32();
        SCOPED_TRACE(testing::Message() << num << " / " << d << "; " << a << " × " << b);
        // Mirrors the order of the rules: zero numerator, zero divisor, then range. The range is
        // tested on the rounded quotient, because rounding alone can push a value out of it.
        auto expected = [](Wide n, Wide den) -> int32_t {
            if (n == 0) return 0;
            if (den == 0) return kQuotientOverflow;
            const Wide q = RoundAway(n, den);
            return q >= kInt32Limit || q <= -kInt32Limit ? kQuotientOverflow
                                                         : static_cast<int32_t>(q);
        };
        EXPECT_EQ(Div64By32(num, d), expected(num, d));
        EXPECT_EQ(LongMulDiv(a, b, d), expected(Wide{a} * b, d));
        // Dividing two 16.16 values cancels their scale, so the numerator is multiplied by 65536
        // to restore it.
        EXPECT_EQ(FixedDivide(Raw(a), Raw(d)).raw(), expected(Wide{a} * 65536, d));
    }
}

TEST(FixedQuotients, SixteenBitForms) {
    struct Case {
        int16_t a, b, c;
        int16_t truncated, rounded;
    };
    // The columns differ where a fraction of a half or more is lost: 1000 × 3000 / 2048 is
    // 1464.84, so 1464 truncated and 1465 rounded. Truncation goes toward zero, so -2.5 becomes -2
    // there and -3 when rounded.
    const Case cases[] = {
        {-4, 1, 3, -1, -1},
        {4, 1, 3, 1, 1},
        {5, 1, 2, 2, 3},
        {-5, 1, 2, -2, -3},
        {4, 1, -3, -1, -1},
        {1000, 3000, 2048, 1464, 1465},
        {-32768, -32768, 1, 32767, 32767},  // saturates
        {-32768, 1, -1, 32767, 32767},
        {7, 7, 0, kShortQuotientOverflow, kShortQuotientOverflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " × " << c.b << " / " << c.c);
        EXPECT_EQ(MulDiv16(c.a, c.b, c.c), c.truncated);
        EXPECT_EQ(MulDivRound16(c.a, c.b, c.c), c.rounded);
    }
    EXPECT_EQ(ScaleBy2048(1000, 3000), 1465);
}

TEST(FixedSums, CheckedSumRangeIsOnTheIntegerPart) {
    EXPECT_EQ(FixedSumChecked({F(32767.5), F(0.25)}), F(32767.75));
    EXPECT_EQ(FixedSumChecked({F(-32767.0)}), F(-32767.0));
    // The first two terms alone pass the range, and the third brings the sum back.
    EXPECT_EQ(FixedSumChecked({kFixedMax, kFixedMax, -kFixedMax}), kFixedMax)
        << "only the total is checked";
    // The first sum is 32768, too large for the type. The second is -32767.5, which the type could
    // hold, but its integer part is the floor, -32768, and the check refuses that.
    for (const auto& overflowing : {std::initializer_list<Fixed>{F(32767.5), F(0.5)},
                                    std::initializer_list<Fixed>{F(-32767.0), F(-0.5)}}) {
        EXPECT_FALSE(TryFixedSumChecked(overflowing));
        try {
            FixedSumChecked(overflowing);
            ADD_FAILURE() << "the sum should not fit";
        } catch (const FailureError& error) {
            EXPECT_EQ(error.code(), Message::Silent);
        }
    }
}

TEST(FixedRoots, HypotShortEdgeCasesAndError) {
    EXPECT_EQ(HypotShort(3, 4), 5);
    EXPECT_EQ(HypotShort(0, 0), 0);
    EXPECT_EQ(HypotShort(1, 1), 1);
    EXPECT_EQ(HypotShort(-3, -4), 5);
    // The true length is about 42426, more than an int16_t holds, so the result saturates.
    EXPECT_EQ(HypotShort(30000, 30000), 32767);
    EXPECT_EQ(HypotShort(-32768, -32768), 32767);
    // Five Newton steps measure within about a unit over the whole range they answer.
    double worst = 0;
    // Visiting only b up to a covers one order of each pair. The steps 13 and 11 thin out the grid
    // to keep the run short.
    for (int a = 0; a <= 32767; a += 13) {
        for (int b = 0; b <= a; b += 11) {
            const double s = double(a) * a + double(b) * b;
            // Sums from this limit upward are left out of the error measurement.
            if (s >= 0x3FF00000) continue;
            worst = std::max(worst, std::abs(HypotShort(int16_t(a), int16_t(b)) - std::sqrt(s)));
        }
    }
    EXPECT_LT(worst, 1.1);
}

TEST(FixedRoots, SqrtLongSaturatesBeyondItsRange) {
    const uint32_t small[] = {0, 1, 2, 3, 4};
    // Roots go to the nearest integer: the root of 2 is 1.41 and gives 1, that of 3 is 1.73 and
    // gives 2.
    const int16_t roots[] = {0, 1, 1, 2, 2};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(SqrtLong(small[i]), roots[i]);
    EXPECT_EQ(SqrtLong(32767u * 32767u), 32767);
    EXPECT_EQ(SqrtLong(0xFFFFFFFFu), 32767);
}

TEST(FixedRoots, FixedHypotMeasuresLargeAndSmallVectors) {
    EXPECT_EQ(FixedHypot(F(3), F(-4)), F(5));
    EXPECT_EQ(FixedHypot(Raw(300), Raw(400)), Raw(500)) << "small vectors are exact";
    EXPECT_EQ(FixedHypot(kFixedMin, kFixedMin), kFixedMax) << "beyond the range it saturates";
    Operands random(0x5EED0003);
    for (int round = 0; round < 20000; ++round) {
        // Halving keeps each component within 2^30 raw, so the length stays below about 1.52 ×
        // 10^9 raw and fits a 32-bit result.
        const Fixed dx = Raw(random.Next32() / 2);
        const Fixed dy = Raw(random.Next32() / 2);
        const double exact = std::hypot(double(dx.raw()), double(dy.raw()));
        if (exact >= std::numeric_limits<int32_t>::max()) continue;
        // Each halving may cost a unit of the shifted root.
        const double allowed = 3 * std::max(1.0, exact / 11584.0);
        // The tolerance is 3 raw units up to a length of 11584 raw and grows in proportion beyond
        // it, to 300000 at 1158400000.
        EXPECT_NEAR(FixedHypot(dx, dy).raw(), exact, allowed) << dx.raw() << ", " << dy.raw();
    }
}

TEST(FixedSearch, FindShortInArray) {
    const int16_t values[] = {4, -2, 9, -2};
    // The value occurs twice, and the index of the first match is returned.
    EXPECT_EQ(FindShortInArray(-2, values), 1u);
    // A missing value yields the array length, so a caller must compare the index with the length
    // before using it. For an empty array that length is 0.
    EXPECT_EQ(FindShortInArray(5, values), 4u);
    EXPECT_EQ(FindShortInArray(0, {}), 0u);
}

}  // namespace
}  // namespace vm
