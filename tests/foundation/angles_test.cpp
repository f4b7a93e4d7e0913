/*
 * Checks fixed-point sines, cosines and directions against the floating-point functions of the
 * standard library. The tables are compared entry by entry, because the routines interpolate in
 * them and an error there would spread to every angle nearby. Hand-picked cases then pin exact
 * results at axes, diagonals and the ends of the number ranges, and random rounds bound the error
 * in between. The random engines start from fixed seeds, so a failing round can be repeated with
 * the same library.
 */
#include "foundation/angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace vm {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

Fixed F(double value) { return DoubleToFixed(value); }

TEST(AngleTables, FollowTheirRules) {
    for (int i = 0; i < kSineTableSize; ++i) {
        SCOPED_TRACE(i);
        const double sine = std::sin(i * kDegree);
        // The entry for 90 degrees is 65535, although the rounded sine would be 65536. FixedSinDeg
        // must still give 65536 there, as the edge cases below expect.
        EXPECT_EQ(kFixedSineTable[i], i == 90 ? 65535 : std::lround(sine * 65536));
        EXPECT_EQ(kIntSineTable[i], std::lround(sine * 4096));
    }
    for (int i = 0; i < kAtanIntervals; ++i) {
        SCOPED_TRACE(i);
        const double low = std::atan(i / 16.0) / kDegree;
        const double high = std::atan((i + 1) / 16.0) / kDegree;
        // The base is in degrees times 2^24, with half a degree added so that dropping the
        // fraction rounds to the nearest degree. Interval 0 starts at 0.5 * 2^24 = 8388608.
        EXPECT_EQ(kAtanBase[i], std::llround((low + 0.5) * (1 << 24)));
        // The slope is the rise for 1/4096 of an interval in the same scale: interval 0 spans
        // about 3.576 degrees, which gives 14649.
        EXPECT_EQ(kAtanSlope[i], std::lround((high - low) * (1 << 24) / 4096));
    }
}

TEST(Sine, EdgeCases) {
    struct Case {
        double degrees;
        int32_t sineRaw;
    };
    // 89.5 lies halfway between the entries 65526 and 65535; half the gap of 9 truncates to 4,
    // giving 65530. -32768 degrees is 91 whole turns and -8 degrees, hence minus the sine of 8.
    const Case cases[] = {
        {30, 32768},
        {-90, -65536},
        {450, 65536},
        {180, 0},
        {0, 0},
        {90, 65536},
        {270, -65536},
        {-30, -32768},
        {210, -32768},
        {150, 32768},
        {89.5, 65526 + ((32768 * 9) >> 16)},
        {-32768, -9121},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(FixedSinDeg(F(c.degrees)).raw(), c.sineRaw);
    }
    EXPECT_EQ(FixedCosDeg(F(90)), Fixed());
    EXPECT_EQ(FixedCosDeg(F(0)), kFixedOne);
    // The largest angle plus 90 is 32857 degrees and a fraction, or 97 past 91 turns. A sum
    // wrapped in 32 bits would be off by 65536 degrees, which is 182 turns and 16 degrees.
    EXPECT_EQ(FixedCosDeg(kFixedMax), FixedSinDeg(Fixed::FromRaw((97 << 16) + 0xFFFF)))
        << "adding the quarter turn does not wrap";
}

TEST(Sine, StaysCloseToTheTrueSine) {
    std::mt19937 engine(0x5EED0101);
    std::uniform_int_distribution<int32_t> angle(std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max());
    for (int round = 0; round < 50000; ++round) {
        const Fixed degrees = Fixed::FromRaw(angle(engine));
        const double radians = FixedToDouble(degrees) * kDegree;
        // Linear interpolation between whole degrees stays within 4e-5 of the curve, the table and
        // truncation add 2e-5.
        EXPECT_NEAR(FixedToDouble(FixedSinDeg(degrees)), std::sin(radians), 7e-5);
        EXPECT_NEAR(FixedToDouble(FixedCosDeg(degrees)), std::cos(radians), 7e-5);
    }
}

TEST(Directions, Atan2DegreesEdgeCases) {
    struct Case {
        int16_t x, y, degrees;
    };
    // (1000, -1) points at about 359.94 degrees, which rounds to 360 and is given as 0, so results
    // stay within 0 to 359.
    const Case cases[] = {
        {1, 1, 45},       {-1, 1, 135},     {-1, -1, 225},    {1, -1, 315},
        {0, 0, 0},        {0, -5, 270},     {0, 5, 90},       {-5, 0, 180},
        {100, 1, 1},      {100, 0, 0},      {1000, -1, 0},    {-32768, -32768, 225},
        {-32768, 1, 180}, {1, -32768, 270}, {-1000, -1, 180}, {32767, -32768, 315},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Atan2Degrees(c.x, c.y), c.degrees) << c.x << ", " << c.y;
    }
    EXPECT_EQ(AtanTableLookup(0, 5), 0);
    EXPECT_EQ(AtanTableLookup(5, 5), 45) << "a ratio of one is held at the end of the table";
}

TEST(Directions, Atan2DegreesRoundsTheTrueDirection) {
    std::mt19937 engine(0x5EED0102);
    std::uniform_int_distribution<int> coordinate(-32768, 32767);
    for (int round = 0; round < 100000; ++round) {
        const auto x = static_cast<int16_t>(coordinate(engine));
        // The shift makes y small in many rounds, down to 0 or -1, so directions close to the x
        // axis come up often.
        const auto y = static_cast<int16_t>(coordinate(engine) >> (round % 16));
        const int16_t degrees = Atan2Degrees(x, y);
        ASSERT_GE(degrees, 0);
        ASSERT_LE(degrees, 359);
        double exact = std::atan2(double(y), double(x)) / kDegree;
        if (exact < 0) exact += 360;
        double error = std::abs(degrees - exact);
        // Directions meet at 360: an exact 359.8 reported as 0 differs by 359.8, which counts as
        // 0.2.
        error = std::min(error, 360 - error);
        // The table's interpolation adds at most 0.02 degree to the rounding.
        EXPECT_LE(error, 0.53) << x << ", " << y;
    }
}

TEST(Directions, FixedAtan2Deg) {
    struct Case {
        double x, y;
        int16_t degrees;
    };
    // Directions below the x axis are negative here, unlike those of Atan2Degrees. The last case
    // lies just short of -180 and is expected as 180.
    const Case cases[] = {
        {-1, -1, -135},
        {-1, 0, 180},
        {0, -1, -90},
        {0, 1, 90},
        {1, 0, 0},
        {0, 0, 0},
        {-1, 1, 135},
        {1000, -1, 0},
        {-32768, -32768, -135},
        {30000, 0.001, 0},
        {0.0001, 0.0001, 45},
        {-20000, -0.00002, 180},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FixedAtan2Deg(F(c.x), F(c.y)), Fixed::FromInt(c.degrees)) << c.x << ", " << c.y;
    }
}

TEST(Directions, ArcSinToAngle) {
    struct Case {
        int16_t sine, sixteenths;
    };
    // A sine of 4096 stands for one, and 90 degrees is 1440 sixteenths. Sines outside the range
    // wrap by 4096, so -1 acts as 4095, but 8192 gives 90 degrees and -4096 gives 0.
    const Case cases[] = {
        {2048, 480},
        {4096, 1440},
        {0, 0},
        {-1, ArcSinToAngle(4095)},
        {4097, ArcSinToAngle(1)},
        {8192, 1440},
        {-4096, 0},
        {-32768, 0},
        {36, 8},  // halfway between 0 and 71, interpolated
    };
    for (const Case& c : cases) EXPECT_EQ(ArcSinToAngle(c.sine), c.sixteenths) << c.sine;
    for (int n = 0; n <= 4096; ++n) {
        const double exact = std::asin(n / 4096.0) / kDegree * 16;
        // Linear interpolation of the sine table; coarse only near 90 degrees.
        EXPECT_NEAR(ArcSinToAngle(int16_t(n)), exact, n < 4000 ? 1.5 : 16) << n;
    }
}

}  // namespace
}  // namespace vm
