/*
 * Checks the conversion of numbers to text and back. Formatting rounds to six decimals and strips
 * trailing zeros, while parsing accepts a text only as a whole and only within -32767 to 32767,
 * returning an empty optional otherwise. Parsing in a given base follows another rule and
 * saturates at the largest int32_t instead of refusing.
 */
#include "foundation/fixed_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace vm {
namespace {

TEST(FixedText, FormatsWithoutTrailingZeros) {
    struct Case {
        double value;
        const char* text;
    };
    // 1234.5678901 becomes 1234.567890 at six decimals and then loses its last zero. 0.0000004
    // rounds to nothing but zeros, which leaves a plain "0" without a point.
    const Case cases[] = {
        {1.5, "1.5"},
        {2.0, "2"},
        {-0.25, "-0.25"},
        {0, "0"},
        {100, "100"},
        {1234.5678901, "1234.56789"},
        {0.0000004, "0"},
        {-32768, "-32768"},
        {0.0078125, "0.007812"},  // an exact tie rounds to even, as the C library prints it
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDouble(c.value), c.text) << c.value;
    EXPECT_EQ(FormatFixed(kFixedOne), "1");
    EXPECT_EQ(FormatFixed(DoubleToFixed(-0.25)), "-0.25");
    // The smallest step, 1/65536, is 0.00001526, so six decimals keep only two of its digits.
    EXPECT_EQ(FormatFixed(Fixed::FromRaw(1)), "0.000015");
    EXPECT_EQ(FormatDouble(1e300).size(), 301u) << "no length limit";
}

TEST(FixedText, ParsesWholeTextsInRange) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Blanks may lead but not follow. An empty text is 0, yet a lone blank is refused. 1e-400 is
    // too small for a double and counts as 0, whereas 1e400 is refused. -32767.5 would fit a Fixed
    // but lies outside the accepted range.
    const Case cases[] = {
        {"12.5", 12.5},
        {" -3", -3.0},
        {"\t+.5", 0.5},
        {"1e2", 100.0},
        {"32767", 32767.0},
        {"-32767", -32767.0},
        {"", 0.0},
        {"1e-400", 0.0},
        {"12.5 ", std::nullopt},
        {"1e5", std::nullopt},
        {"32767.5", std::nullopt},
        {"-32767.5", std::nullopt},
        {"abc", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"--3", std::nullopt},
        {"0x10", std::nullopt},
        {"nan", std::nullopt},
        {"-inf", std::nullopt},
        {"infinity", std::nullopt},
        {"1e400", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        const std::optional<Fixed> parsed = ParseFixed(c.text);
        // Stops the test on a mismatch, so the expected value is read below only when it exists.
        ASSERT_EQ(parsed.has_value(), c.value.has_value());
        if (parsed) {
            EXPECT_EQ(*parsed, DoubleToFixed(*c.value));
        }
    }
}

TEST(FixedText, ParsesNumbersInAnyBase) {
    EXPECT_EQ(ParseNumberInBase(16, "ff"), 255);
    EXPECT_EQ(ParseNumberInBase(16, "FF"), 255);
    EXPECT_EQ(ParseNumberInBase(2, "1011"), 11);
    EXPECT_EQ(ParseNumberInBase(36, "z"), 35);
    EXPECT_EQ(ParseNumberInBase(8, ""), 0);
    EXPECT_EQ(ParseNumberInBase(16, "7FFFFFFF"), std::numeric_limits<int32_t>::max());
    // Ten F digits make 2^40 - 1, far above the 32-bit range.
    EXPECT_EQ(ParseNumberInBase(16, "FFFFFFFFFF"), std::numeric_limits<int32_t>::max())
        << "saturates rather than trapping";
    // With 400 zeros the place value of the leading digit is 10^400, beyond the largest double,
    // about 1.8 × 10^308.
    const std::string longZeros(400, '0');
    EXPECT_EQ(ParseNumberInBase(10, "1" + longZeros), std::numeric_limits<int32_t>::max());
    // Here the high places hold only zeros. Zero times an infinite power would be NaN and spoil a
    // running sum, yet the result must still be 7.
    EXPECT_EQ(ParseNumberInBase(10, longZeros + "7"), 7) << "powers beyond a double stay harmless";
}

}  // namespace
}  // namespace vm
