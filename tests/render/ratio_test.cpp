/*
 * Pins the reduction of a signed 16-bit pair to lowest terms and the near-axis tests, with literal
 * values at their limits.
 */
#include "render/ratio.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(ReduceRatio, GivesLowestTermsWithThePositiveDenominator) {
    struct Case {
        int16_t a, b;
        Ratio expected;
    };
    const Case cases[] = {
        {6, -4, {-3, 2}}, {-6, -4, {3, 2}}, {0, 5, {0, 5}},           {7, 0, {7, 0}},
        {12, 18, {2, 3}}, {-5, 7, {-5, 7}}, {32767, -1, {-32767, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReduceRatio(c.a, c.b), c.expected) << c.a << "/" << c.b;
    }
}

// With a factor of 12, 2 × 12 = 24 still counts as near for 24, while 3 × 12 = 36 does not; signs
// play no part.
TEST(NearAxis, EqualityCountsAsNear) {
    EXPECT_TRUE(IsNearVertical(2, 24, 12));
    EXPECT_FALSE(IsNearVertical(3, 24, 12));
    EXPECT_TRUE(IsNearVertical(-2, -24, 12));
    EXPECT_TRUE(IsNearHorizontal(24, 2, 12));
    EXPECT_FALSE(IsNearHorizontal(24, -3, 12));
    // The product is formed in 32 bits.
    EXPECT_FALSE(IsNearHorizontal(1, 30000, 30000));
}

}  // namespace
}  // namespace vm
