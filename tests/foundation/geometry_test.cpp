/*
 * Checks the integer and fixed-point geometry helpers: bounds of four points, clipping a segment,
 * crossing two lines, distance to a line and stepping along a direction. Cases worked by hand come
 * first for most helpers, followed by thousands of random inputs judged against a second
 * calculation in wider arithmetic. The engines have fixed seeds, so a failing round comes back on
 * the next run. Some random loops skip inputs where the reference has no meaning or where the
 * result may have been cut to the 16-bit range.
 */
#include "foundation/geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace vm {
namespace {

using Real = long double;

// Draws from -range to range, both ends included. With the default range -32768 never comes up, so
// the tables of fixed cases have to supply it.
int16_t Random16(std::mt19937& engine, int range = 32767) {
    return static_cast<int16_t>(std::uniform_int_distribution<int>(-range, range)(engine));
}

TEST(QuadBounds, HoldsAllFourPoints) {
    EXPECT_EQ(GetQuadBounds({{{5, 7}, {-3, 9}, {4, -2}, {0, 0}}}), (IntRect{-3, -2, 5, 9}));
    EXPECT_EQ(GetQuadBounds({{{1, 1}, {1, 1}, {1, 1}, {1, 1}}}), (IntRect{1, 1, 1, 1}));
    EXPECT_EQ(GetQuadBounds({{{-32768, 32767}, {32767, -32768}, {0, 0}, {0, 0}}}),
              (IntRect{-32768, -32768, 32767, 32767}));
}

TEST(ClipSegment, CasesAroundTheRectangle) {
    const IntRect rect{0, 0, 100, 50};
    struct Case {
        IntPoint p0, p1;
        bool inside;
        IntPoint c0, c1;  // the clipped ends, in either order
    };
    // From (-10, 60) to (60, -10) x + y stays 50, so the line enters at (0, 50) and leaves at (50,
    // 0). From (-20, 45) to (20, 65) y is already 55 when x reaches 0, so the segment misses the
    // corner although its bounding box overlaps the rectangle.
    const Case cases[] = {
        {{10, 10}, {20, 20}, true, {10, 10}, {20, 20}},      // wholly inside
        {{-50, 25}, {150, 25}, true, {0, 25}, {100, 25}},    // across, both ends clipped
        {{-10, -10}, {-1, 60}, false, {}, {}},               // all left of it
        {{50, -20}, {50, 0}, true, {50, 0}, {50, 0}},        // touches the top edge
        {{101, 0}, {200, 50}, false, {}, {}},                // beyond the right edge
        {{-10, 60}, {60, -10}, true, {0, 50}, {50, 0}},      // across a corner region
        {{-20, 45}, {20, 65}, false, {}, {}},                // passes outside the corner
        {{100, 50}, {100, 50}, true, {100, 50}, {100, 50}},  // a point on the corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.p0.x << "," << c.p0.y << " " << c.p1.x << "," << c.p1.y);
        IntPoint a = c.p0, b = c.p1;
        ASSERT_EQ(ClipSegmentToRect(rect, a, b), c.inside);
        if (!c.inside) continue;
        EXPECT_TRUE((a == c.c0 && b == c.c1) || (a == c.c1 && b == c.c0));
    }
    IntPoint a{0, 0}, b{10, 10};
    EXPECT_FALSE(ClipSegmentToRect(kEmptyIntRect, a, b)) << "the empty rectangle holds nothing";
}

TEST(ClipSegment, AgreesWithSamplingAcrossTheWholeRange) {
    std::mt19937 engine(0x5EED0201);
    const IntRect rect{-3000, -2000, 4000, 1000};
    // A margin of 2 shrinks the rectangle on each side, so a sample that passes lies well within
    // it and rounding cannot excuse a miss. A margin of 0 tests the rectangle itself, edges
    // included.
    auto inside = [&](Real x, Real y, Real margin) {
        return x >= rect.left + margin && x <= rect.right - margin && y >= rect.top + margin &&
               y <= rect.bottom - margin;
    };
    for (int round = 0; round < 20000; ++round) {
        const IntPoint p0{Random16(engine), Random16(engine)};
        const IntPoint p1{Random16(engine), Random16(engine)};
        IntPoint a = p0, b = p1;
        const bool hit = ClipSegmentToRect(rect, a, b);
        // Sampling can prove a hit but not a miss: on the longest segments neighbouring samples
        // lie about 23 units apart and can step across a corner. Therefore only a sample found
        // inside obliges the clipper to report a hit.
        bool sampledInside = false;
        constexpr int kSamples = 4000;
        for (int i = 0; i <= kSamples && !sampledInside; ++i) {
            const Real t = Real(i) / kSamples;
            sampledInside = inside(p0.x + t * (p1.x - p0.x), p0.y + t * (p1.y - p0.y), 2);
        }
        SCOPED_TRACE(testing::Message() << p0.x << "," << p0.y << " " << p1.x << "," << p1.y);
        if (sampledInside) {
            ASSERT_TRUE(hit);
        }
        if (!hit) continue;
        // The clipped ends lie in the rectangle and, within truncation, on the segment.
        for (const IntPoint& end : {a, b}) {
            ASSERT_TRUE(inside(end.x, end.y, 0));
            // The cross product divided by the segment's length is the distance of the clipped end
            // from the line through p0 and p1.
            const Real cross =
                Real(p1.x - p0.x) * (end.y - p0.y) - Real(p1.y - p0.y) * (end.x - p0.x);
            const Real length = std::hypot(Real(p1.x - p0.x), Real(p1.y - p0.y));
            if (length > 0) {
                EXPECT_LE(std::abs(cross) / length, 2);
            }
        }
    }
}

TEST(IntersectLines, AxisParallelAndGeneralCases) {
    struct Case {
        IntPoint p1;
        IntVector d1;
        IntPoint p2;
        IntVector d2;
        std::optional<IntPoint> meet;
    };
    // Each coordinate saturates on its own. The lines y = x / 30000 and y = 5 + x / 15000 cross at
    // x = -150000, y = -5: x is held at -32768 while y keeps its exact value.
    const Case cases[] = {
        {{0, 0}, {1, 0}, {5, 9}, {0, 1}, IntPoint{5, 0}},
        {{0, 3}, {1, 0}, {0, 7}, {-4, 0}, std::nullopt},     // both horizontal
        {{2, 0}, {0, 1}, {2, 5}, {0, -3}, std::nullopt},     // both vertical
        {{0, 0}, {1, 1}, {3, 0}, {-1, 1}, IntPoint{2, 2}},   // (1.5, 1.5) rounds away
        {{0, 10}, {5, 0}, {0, 0}, {1, 2}, IntPoint{5, 10}},  // horizontal and slanted
        {{0, 0}, {2, 1}, {7, 0}, {0, 1}, IntPoint{7, 4}},    // 3.5 rounds away from zero
        {{0, 0}, {-2, 1}, {-7, 0}, {0, 1}, IntPoint{-7, 4}},
        {{0, 0}, {2, -1}, {-7, 0}, {0, 1}, IntPoint{-7, 4}},
        {{0, 0}, {3, 1}, {0, 2}, {3, -1}, IntPoint{3, 1}},
        {{0, 0}, {4, 2}, {10, 10}, {2, 1}, std::nullopt},  // parallel, not axis-aligned
        // Nearly parallel lines meet far away: the point saturates instead of wrapping.
        {{0, 0}, {1, 0}, {0, 2}, {32767, -1}, IntPoint{32767, 0}},
        {{0, 0}, {0, 1}, {2, 0}, {-1, -32767}, IntPoint{0, -32768}},
        {{0, 0}, {30000, 1}, {0, 5}, {30000, 2}, IntPoint{-32768, -5}},
        {{0, 0}, {-30000, 1}, {0, 5}, {-30000, 2}, IntPoint{32767, -5}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(IntersectLines(c.p1, c.d1, c.p2, c.d2), c.meet);
    }
}

TEST(IntersectLines, WithinHalfAUnitOfTheExactPoint) {
    std::mt19937 engine(0x5EED0202);
    for (int round = 0; round < 50000; ++round) {
        const IntPoint p1{Random16(engine, 8000), Random16(engine, 8000)};
        const IntPoint p2{Random16(engine, 8000), Random16(engine, 8000)};
        const IntVector d1{Random16(engine, 2000), Random16(engine, 2000)};
        const IntVector d2{Random16(engine, 2000), Random16(engine, 2000)};
        const std::optional<IntPoint> meet = IntersectLines(p1, d1, p2, d2);
        // This is the cross product of the directions with its sign turned, which is why t below
        // divides by -den. It is zero when the directions are parallel or one of them is the zero
        // vector, and then no point may come back.
        const Real den = Real(d1.dy) * d2.dx - Real(d1.dx) * d2.dy;
        SCOPED_TRACE(round);
        if (den == 0) {
            EXPECT_FALSE(meet);
            continue;
        }
        ASSERT_TRUE(meet);
        // p1 + t·d1 with t from the cross products
        const Real t = (Real(p2.x - p1.x) * d2.dy - Real(p2.y - p1.y) * d2.dx) / -den;
        const Real x = p1.x + t * d1.dx;
        const Real y = p1.y + t * d1.dy;
        // Close to the 16-bit limits and beyond them the answer may be saturated, so it cannot be
        // compared with the exact point.
        if (std::abs(x) > 32000 || std::abs(y) > 32000) continue;
        EXPECT_LE(std::abs(meet->x - x), 0.5 + 1e-6) << x;
        EXPECT_LE(std::abs(meet->y - y), 0.5 + 1e-6) << y;
    }
}

TEST(DistanceToLine, CasesAndEndPoints) {
    EXPECT_EQ(SquaredDistanceToLine({0, 0}, {10, 0}, {3, 4}), 16);
    EXPECT_EQ(SquaredDistanceToLine({0, 0}, {3, 4}, {4, -3}), 25);
    EXPECT_EQ(SquaredDistanceToLine({0, 0}, {2, 2}, {1, 0}), 1) << "0.5 rounds up";
    EXPECT_EQ(SquaredDistanceToLine({5, 5}, {5, 5}, {8, 9}), 25) << "from p1 when p1 = p2";
    EXPECT_EQ(SquaredDistanceToLine({-32768, 0}, {32767, 0}, {0, 32767}), 32767 * 32767);
    // A distance of 65535 squares to 4294836225, more than int32_t can hold, so the marker value
    // comes back. The case above, 32767 squared, still fits.
    EXPECT_EQ(SquaredDistanceToLine({0, -32768}, {1, -32768}, {0, 32767}), kQuotientOverflow);
    EXPECT_EQ(SquaredDistanceToLine({-32768, -32768}, {-32768, -32768}, {32767, 32767}),
              kQuotientOverflow);

    EXPECT_FALSE(IsPointNearLine({0, 0}, {1000, 0}, {0, 0})) << "an end point is not near";
    EXPECT_FALSE(IsPointNearLine({0, 0}, {1000, 0}, {1000, 0}));
    EXPECT_FALSE(IsPointNearLine({7, 7}, {7, 7}, {8, 8}));
    // Near means closer than a hundredth of the length from p1 to p2, compared in squares. For a
    // length of 1000 the bound is 1000000 / 10000 = 100, so a point 9 units off (81) passes and
    // one 10 units off does not.
    EXPECT_TRUE(IsPointNearLine({0, 0}, {1000, 0}, {500, 9}));
    EXPECT_FALSE(IsPointNearLine({0, 0}, {1000, 0}, {500, 10})) << "100 is not below 100";
    EXPECT_TRUE(IsPointNearLine({0, 0}, {1000, 0}, {5000, 9})) << "the line is infinite";
    EXPECT_TRUE(IsPointNearLine({-32768, -32768}, {32767, 32767}, {0, 1}))
        << "long lines do not overflow";
}

TEST(DistanceToLine, AgreesWithExactArithmetic) {
    std::mt19937 engine(0x5EED0203);
    for (int round = 0; round < 50000; ++round) {
        const IntPoint p1{Random16(engine), Random16(engine)};
        const IntPoint p2{Random16(engine), Random16(engine)};
        const IntPoint q{Random16(engine), Random16(engine)};
        const Real dx = p2.x - p1.x, dy = p2.y - p1.y;
        const Real cross = dx * (q.y - p1.y) - dy * (q.x - p1.x);
        const Real exact = cross * cross / (dx * dx + dy * dy);
        const int32_t d = SquaredDistanceToLine(p1, p2, q);
        // From here on rounding to the nearest integer would give 2147483648 or more, which
        // int32_t cannot hold, so the marker is due instead of a number.
        if (exact >= 2147483647.5L) {
            EXPECT_EQ(d, kQuotientOverflow);
        } else {
            EXPECT_LE(std::abs(d - exact), 0.5L + 1e-9L) << round;
        }
    }
}

TEST(NearLine, AgreesWithTheRoundedSquaredDistance) {
    // Points are placed on the line and pushed off it by a little, so that both answers come up
    // often, and the rounding at the bound is reached.
    std::mt19937 engine(0x5EED0417);
    int near = 0;
    for (int round = 0; round < 200000; ++round) {
        // Even rounds use nearly the whole coordinate range. Odd rounds stay within 300 of zero on
        // each axis, where the bound is at most 72 and one unit of rounding can change the answer.
        const int range = round % 2 == 0 ? 32767 : 300;
        const IntPoint p1{Random16(engine, range), Random16(engine, range)};
        const IntPoint p2{Random16(engine, range), Random16(engine, range)};
        const double t = std::uniform_real_distribution<double>(-2, 3)(engine);
        const int push = std::uniform_int_distribution<int>(-40, 40)(engine);
        const auto along = [&](int16_t a, int16_t b, int extra) {
            const double v = std::round(a + t * (b - a)) + extra;
            // Past the ends the value can leave the 16-bit range, and converting such a double to
            // int16_t is undefined, so it is clamped first: a = 30000, b = 32000, t = 2 gives
            // 34000, stored as 32767.
            return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
        };
        const IntPoint q{along(p1.x, p2.x, push), along(p1.y, p2.y, push / 3)};
        const int64_t dx = p2.x - p1.x, dy = p2.y - p1.y;
        // The bound is rounded up so that whole distances compare as they would with the exact
        // quotient: a squared length of 10001 gives 2 and lets distance 1 pass, while 10000 gives
        // 1 and does not. One squared difference can exceed 32 bits, hence the 64-bit type.
        const int64_t bound = (dx * dx + dy * dy + 9999) / 10000;
        const int32_t distance = SquaredDistanceToLine(p1, p2, q);
        const bool expected = q != p1 && q != p2 && p1 != p2 && distance >= 0 && distance < bound;
        ASSERT_EQ(IsPointNearLine(p1, p2, q), expected) << round;
        near += expected;
    }
    // More than a tenth of the rounds must be near, or the comparison would have tested little but
    // the negative answer.
    EXPECT_GT(near, 20000);
}

TEST(OffsetAlongDirection, CasesAndShortDirections) {
    struct Case {
        IntVector direction;
        int16_t length;
        IntPoint from, to;
    };
    // (3, 4) has length 5, so a length of 10 doubles it to (6, 8). For (1, 1) each part is 100 /
    // 1.41421 = 70.71, rounded to 71. A zero direction or length returns the start. A negative
    // length runs backwards: (-1, 0) by -32768 would end at 32768 and stops at 32767.
    const Case cases[] = {
        {{3, 4}, 10, {0, 0}, {6, 8}},
        {{-1, 0}, 7, {2, 2}, {-5, 2}},
        {{0, -9}, 7, {2, 2}, {2, -5}},
        {{0, 0}, 7, {2, 2}, {2, 2}},
        {{3, 4}, 0, {2, 2}, {2, 2}},
        {{-3, -4}, 10, {1, 1}, {-5, -7}},
        {{1, 1}, 100, {0, 0}, {71, 71}},
        {{1, 0}, 32767, {32767, 0}, {32767, 0}},  // saturates at the range
        {{-1, 0}, -32768, {0, 0}, {32767, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction.dx << "," << c.direction.dy);
        EXPECT_EQ(OffsetAlongDirection(c.direction, c.length, c.from), c.to);
    }
}

TEST(OffsetAlongDirection, KeepsLengthAndDirection) {
    std::mt19937 engine(0x5EED0204);
    for (int round = 0; round < 50000; ++round) {
        const IntVector direction{Random16(engine, 20000), Random16(engine, 20000)};
        if (direction == IntVector{}) continue;
        const auto length = static_cast<int16_t>(std::abs(Random16(engine, 5000)));
        const IntPoint to = OffsetAlongDirection(direction, length, {0, 0});
        const Real norm = std::hypot(Real(direction.dx), Real(direction.dy));
        EXPECT_NEAR(std::hypot(Real(to.x), Real(to.y)), length, 1.5) << round;
        // the offset leaves the exact direction by no more than the rounding of one component
        const Real cross = Real(to.x) * direction.dy - Real(to.y) * direction.dx;
        EXPECT_LE(std::abs(cross) / norm, 1.0) << round;
    }
}

TEST(OffsetAlongDirection, FixedForm) {
    const FixedPoint origin{Fixed::FromInt(1), Fixed::FromInt(2)};
    auto offset = [&](double dx, double dy, double length) {
        return FixedOffsetAlongDirection({DoubleToFixed(dx), DoubleToFixed(dy)},
                                         DoubleToFixed(length), origin);
    };
    EXPECT_EQ(offset(3, 4, 10), (FixedPoint{Fixed::FromInt(7), Fixed::FromInt(10)}));
    EXPECT_EQ(offset(-30, 40, 5), (FixedPoint{Fixed::FromInt(-2), Fixed::FromInt(6)}));
    EXPECT_EQ(offset(0, 0, 5), origin);
    EXPECT_EQ(offset(0, -2, 1.5), (FixedPoint{Fixed::FromInt(1), DoubleToFixed(0.5)}));
    const FixedPoint diagonal = offset(1, 1, 1);
    EXPECT_NEAR(FixedToDouble(diagonal.x), 1 + std::sqrt(0.5), 2e-5);
    // On a diagonal both components must come out exactly equal, not only within the tolerance
    // used for x.
    EXPECT_EQ(diagonal.x - origin.x, diagonal.y - origin.y);
}

}  // namespace
}  // namespace vm
