// Reflection, circles through three points and their tangents, line intersection and signs.
#include "fontdb/geometry/circle_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vm {
namespace {

// Checks the integer and fixed-point helpers for circles and lines against hand-worked results,
// with tables of cases where one rule has several branches. The tests build on nothing but plain
// values, so they need no font or fixture. Inputs near the 16-bit limits and degenerate ones, such
// as collinear points and parallel lines, stand beside the ordinary cases.
TEST(CircleGeometry, ReflectsAndMeasuresAngles) {
    EXPECT_EQ(ReflectPoint({3, 4}, {10, 10}), (IntPoint{17, 16}));
    EXPECT_EQ(ReflectPoint({-30000, 0}, {30000, 0}), (IntPoint{32767, 0}));  // saturates
    struct Case {
        int16_t dx, dy, angle;
    };
    for (const Case& c : {Case{10, 0, 0}, Case{0, 10, 1440}, Case{-10, 0, 2880}, Case{0, -10, 4320},
                          Case{10, 10, 720}, Case{-10, -10, 3600}}) {
        // Angles count 16 steps to the degree, so a quarter turn is 1440 and (-10, -10), at 225
        // degrees, is 3600. The last argument is the squared length of the vector, which the
        // caller has to supply.
        EXPECT_EQ(AngleOfVector(c.dx, c.dy, c.dx * c.dx + c.dy * c.dy), c.angle)
            << c.dx << "," << c.dy;
    }
}

TEST(CircleGeometry, FindsTheCircleThroughThreePoints) {
    CircleThrough3 circle;
    ASSERT_TRUE(CircleThroughPoints({10, 0}, {0, 10}, {-10, 0}, circle));
    EXPECT_EQ(circle.centre, (IntPoint{0, 0}));
    EXPECT_EQ(circle.radius, 10);
    EXPECT_EQ(circle.angleA, 0);
    EXPECT_EQ(circle.angleB, 1440);
    EXPECT_EQ(circle.angleC, 2880);
    EXPECT_FALSE(CircleThroughPoints({0, 0}, {5, 5}, {10, 10}, circle));
    // The centre would lie at x = 0 and y near 450,000,000, far outside 16-bit coordinates, so the
    // function reports failure just as it does for collinear points.
    EXPECT_FALSE(CircleThroughPoints({0, 0}, {30000, 1}, {-30000, 1}, circle));  // centre too far
}

TEST(CircleGeometry, TangentsFollowTheTravel) {
    // The result is perpendicular to the radius at B and as long as that radius. Swapping A and C,
    // as in the next check, reverses it.
    EXPECT_EQ(TangentOnCircle({10, 0}, {0, 10}, {-10, 0}), (IntVector{-10, 0}));
    EXPECT_EQ(TangentOnCircle({-10, 0}, {0, 10}, {10, 0}), (IntVector{10, 0}));
    EXPECT_EQ(TangentOnCircle({0, 0}, {5, 5}, {12, 12}), (IntVector{7, 7}));  // no circle: chord
    // Just past a half turn the tangent still points on toward C.
    const IntVector t = TangentOnCircle({0, 300}, {-300, -1}, {0, -300});
    EXPECT_LT(t.dy, -290);
    EXPECT_GE(t.dx, 0);

    // Round the whole circle, both ways: the tangent at B runs from B toward C.
    constexpr double kRadius = 1000;
    for (int degrees = 0; degrees < 360; degrees += 5) {
        for (int way : {1, -1}) {
            const auto at = [&](double d) {
                const double r = (degrees + way * d) * M_PI / 180;
                return IntPoint{static_cast<int16_t>(std::lround(kRadius * std::cos(r))),
                                static_cast<int16_t>(std::lround(kRadius * std::sin(r)))};
            };
            const IntPoint a = at(-40), b = at(0), c = at(40);
            const IntVector tangent = TangentOnCircle(a, b, c);
            // The dot product with the chord from B to C is positive when the tangent points
            // onward. With 40 degrees between the points the two differ by about 20 degrees, which
            // leaves ample room for the rounding of coordinates.
            const double toward =
                double(tangent.dx) * (c.x - b.x) + double(tangent.dy) * (c.y - b.y);
            EXPECT_GT(toward, 0) << degrees << " way " << way;
        }
    }
}

TEST(CircleGeometry, IntersectsLines) {
    const auto fp = [](double x, double y) {
        return FixedPoint{DoubleToFixed(x), DoubleToFixed(y)};
    };
    const auto fv = [](double x, double y) {
        return FixedVector{DoubleToFixed(x), DoubleToFixed(y)};
    };
    struct Case {
        FixedPoint p1;
        FixedVector d1;
        FixedPoint p2;
        FixedVector d2;
        bool meets;
        FixedPoint at;
    };
    const Case cases[] = {
        {fp(0, 5), fv(1, 0), fp(3, 0), fv(0, 1), true, fp(3, 5)},
        {fp(3, 0), fv(0, 1), fp(0, 5), fv(1, 0), true, fp(3, 5)},
        {fp(0, 0), fv(1, 1), fp(0, 2), fv(1, 1), false, {}},
        {fp(0, 0), fv(1, 1), fp(10, 0), fv(-1, 1), true, fp(5, 5)},
        {fp(0, 0), fv(1, 2), fp(0, 4), fv(1, 0), true, fp(2, 4)},
        {fp(0, 0), fv(1, 0), fp(0, 4), fv(2, 0), false, {}},
    };
    for (const Case& c : cases) {
        FixedPoint out{};
        EXPECT_EQ(FixedLineIntersection(c.p1, c.d1, c.p2, c.d2, out), c.meets);
        // The output point is compared only for lines that meet; the parallel cases carry an empty
        // placeholder.
        if (c.meets) {
            EXPECT_EQ(out, c.at);
        }
    }
}

TEST(CircleGeometry, SignsAndQuadrants) {
    EXPECT_EQ(CrossSign(1, 0, 0, 1), 1);
    EXPECT_EQ(CrossSign(0, 1, 1, 0), -1);
    EXPECT_EQ(CrossSign(2, 4, 1, 2), 0);
    EXPECT_EQ(CrossSign(32767, -32768, 32767, 32767), 1);  // products beyond 32 bits
    struct Case {
        IntPoint p;
        int16_t quadrant;
    };
    // Points on an axis need a fixed side: equal x counts as left and equal y as upper. So (5, 5)
    // itself falls in quadrant 2, (6, 5) in 1 and (5, 6) in 3.
    for (const Case& c : {Case{{5, 5}, 2}, Case{{6, 4}, 1}, Case{{4, 4}, 2}, Case{{4, 6}, 3},
                          Case{{6, 6}, 4}, Case{{6, 5}, 1}, Case{{5, 6}, 3}}) {
        EXPECT_EQ(QuadrantOf(5, 5, c.p), c.quadrant) << c.p.x << "," << c.p.y;
    }
}

}  // namespace
}  // namespace vm
