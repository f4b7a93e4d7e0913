// Cubic to quadratic conversion: the fits' accuracy against the exact cubic, the number of
// pieces, and whole contours.
#include "outline/quadratic.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "../fontdb/geometry/geometry_test_support.h"

namespace vm::testing {
namespace {

using QuadraticTest = GeometryTest;

// One segment: p0 and p3 are its ends, p1 and p2 its controls, in whole font units like the
// converter's input.
struct Cubic {
    IntPoint p0, p1, p2, p3;
};

// Evaluates the cubic in doubles without rounding, so the converter's own rounding counts as part
// of the measured error.
DoublePoint CubicAt(const Cubic& c, double t) {
    const double s = 1 - t;
    const auto mix = [&](double a, double b, double d, double e) {
        return s * s * s * a + 3 * s * s * t * b + 3 * s * t * t * d + t * t * t * e;
    };
    return {mix(c.p0.x, c.p1.x, c.p2.x, c.p3.x), mix(c.p0.y, c.p1.y, c.p2.y, c.p3.y)};
}

// The points alternate between on-curve and control, and neighbouring pieces share an end: a count
// of 3, 5 or 7 means one, two or three pieces. Stepping by 2 therefore lands on the start of each
// piece. Joins are sampled twice, which does not matter to a nearest-point search.
std::vector<DoublePoint> SplineSamples(const QuadraticSpline& q, int steps) {
    std::vector<DoublePoint> out;
    for (int i = 0; i + 2 < q.count; i += 2) {
        const IntPoint a = q.points[i], c = q.points[i + 1], b = q.points[i + 2];
        for (int k = 0; k <= steps; ++k) {
            const double t = double(k) / steps, s = 1 - t;
            out.push_back({s * s * a.x + 2 * s * t * c.x + t * t * b.x,
                           s * s * a.y + 2 * s * t * c.y + t * t * b.y});
        }
    }
    return out;
}

double Nearest(DoublePoint p, const std::vector<DoublePoint>& cloud) {
    // Stays this large for an empty cloud, so a spline without pieces shows up as a huge error and
    // not as a perfect fit.
    double best = 1e300;
    for (DoublePoint q : cloud) best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
    return best;
}

/// The two-way distance between the exact cubic and the quadratic spline, in font units.
double ConversionError(const Cubic& c, const QuadraticSpline& q) {
    constexpr int kSteps = 400;
    std::vector<DoublePoint> exact;
    for (int k = 0; k <= kSteps; ++k) exact.push_back(CubicAt(c, double(k) / kSteps));
    const std::vector<DoublePoint> fitted = SplineSamples(q, kSteps);
    double worst = 0;
    // Both directions are needed. The first loop finds parts of the cubic that the spline misses,
    // the second finds places where the spline strays although the cubic is covered.
    for (DoublePoint p : exact) worst = std::max(worst, Nearest(p, fitted));
    for (DoublePoint p : fitted) worst = std::max(worst, Nearest(p, exact));
    return worst;
}

QuadraticSpline Convert(const Cubic& c) { return CubicToQuadratics(c.p0, c.p1, c.p2, c.p3, 0); }

/// The usual four-arc circle's quarter from angle `from` (in quarter turns) around (cx, cy).
Cubic QuarterCircle(int16_t cx, int16_t cy, double r, int quadrant, bool reversed) {
    // Length of a control arm as a fraction of the radius. A radius of 500 gives 276.1, rounded to
    // 276, as in the quarter circle of the piece count test.
    constexpr double kArm = 0.5522847498;
    const double a0 = quadrant * std::numbers::pi / 2, a1 = a0 + std::numbers::pi / 2;
    const auto at = [&](double x, double y) {
        return IntPoint{static_cast<int16_t>(std::lround(cx + x)),
                        static_cast<int16_t>(std::lround(cy + y))};
    };
    Cubic c{at(r * std::cos(a0), r * std::sin(a0)),
            at(r * (std::cos(a0) - kArm * std::sin(a0)), r * (std::sin(a0) + kArm * std::cos(a0))),
            at(r * (std::cos(a1) + kArm * std::sin(a1)), r * (std::sin(a1) - kArm * std::cos(a1))),
            at(r * std::cos(a1), r * std::sin(a1))};
    // The same curve run from its other end; the fit may treat the two ends differently, so both
    // directions are tried.
    if (reversed) c = {c.p3, c.p2, c.p1, c.p0};
    return c;
}

/// The largest error over the eight quarters (four quadrants, both directions) of one circle.
double WorstQuarterError(double r) {
    double worst = 0;
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        for (bool reversed : {false, true}) {
            // The off-origin centre gives coordinates of both signs. At the largest radius used,
            // 4000, they run from -4300 to 4700 and still fit int16_t.
            const Cubic c = QuarterCircle(-300, 700, r, quadrant, reversed);
            worst = std::max(worst, ConversionError(c, Convert(c)));
        }
    }
    return worst;
}

TEST(CubicToQuadratics, QuarterCirclesConvertWithinThreeUnits) {
    constexpr double kRadii[] = {5, 20, 50, 100, 250, 400, 500, 700, 800};
    for (double r : kRadii) EXPECT_LE(WorstQuarterError(r), 3.0) << "radius " << r;
    // Beyond that the two-piece fit's error grows with the radius, about 0.3% of it (plus the
    // rounding to whole units), until the three-piece fit takes over.
    for (double r : {900.0, 1000.0, 1500.0, 2000.0, 4000.0}) {
        // The allowance is 4 units at radius 1000 and 14.5 at 4000.
        EXPECT_LE(WorstQuarterError(r), 0.0035 * r + 0.5) << "radius " << r;
    }
}

TEST(CubicToQuadratics, RandomCurvesStayNearTheCubic) {
    // The fixed seed repeats the same engine output on each run, so a failure can be reproduced
    // with the same standard library.
    std::mt19937 rng(20240917);
    std::uniform_int_distribution<int> coordinate(-600, 600);
    const auto point = [&] {
        return IntPoint{static_cast<int16_t>(coordinate(rng)),
                        static_cast<int16_t>(coordinate(rng))};
    };
    double worst = 0;
    for (int n = 0; n < 300; ++n) {
        const Cubic c{point(), point(), point(), point()};
        const QuadraticSpline q = Convert(c);
        // Asserted, not just expected, because the count is used as an index just below.
        ASSERT_TRUE(q.count == 3 || q.count == 5 || q.count == 7);
        EXPECT_EQ(q.points[0], c.p0);
        EXPECT_EQ(q.points[q.count - 1], c.p3);
        worst = std::max(worst, ConversionError(c, q));
    }
    // Puts the figure in the test report, where a worsening fit can be seen before it reaches the
    // limit.
    RecordProperty("worst_random_error", std::to_string(worst));
    // Wild random controls (loops, cusps) are beyond three pieces; the fit still keeps hold.
    EXPECT_LT(worst, 200.0);
}

TEST(CubicToQuadratics, PieceCountFollowsTheFitError) {
    struct Case {
        const char* name;
        Cubic cubic;
        int count;
    };
    // The checks after the loop pick cases by index (0, 1 and 4), so a new case belongs at the
    // end.
    const Case cases[] = {
        {"controls on the chord", {{0, 0}, {30, 10}, {60, 20}, {90, 30}}, 3},
        {"controls on the ends", {{0, 0}, {0, 0}, {200, 100}, {200, 100}}, 3},
        {"shallow arc", {{0, 0}, {30, 20}, {70, 20}, {100, 0}}, 3},
        {"quarter circle", {{0, 0}, {0, 276}, {224, 500}, {500, 500}}, 5},
        {"S-shape", {{0, 0}, {600, 0}, {-600, 600}, {0, 600}}, 7},
    };
    for (const Case& c : cases) {
        const QuadraticSpline q = Convert(c.cubic);
        EXPECT_EQ(q.count, c.count) << c.name;
    }
    // A straight segment is still one piece, with its control placed on its start point.
    const QuadraticSpline straight = Convert(cases[0].cubic);
    EXPECT_EQ(straight.points[1], straight.points[0]);
    const QuadraticSpline ends = Convert(cases[1].cubic);
    EXPECT_EQ(ends.points[1], ends.points[0]);

    // The S-shape splits at t = 1/3 and 2/3.
    const QuadraticSpline s = Convert(cases[4].cubic);
    // At t = 1/3 the cubic is at about (133.3, 155.6). The first join, points[2], is in whole
    // units, so it can only come near that.
    const DoublePoint third = CubicAt(cases[4].cubic, 1.0 / 3);
    EXPECT_NEAR(s.points[2].x, third.x, 1.0);
    EXPECT_NEAR(s.points[2].y, third.y, 1.0);
}

TEST(QuadraticHelpers, BetweenInsideAndTangents) {
    EXPECT_TRUE(IsBetween({5, 100}, {0, 0}, {10, 10}));  // x alone suffices
    EXPECT_TRUE(IsBetween({100, 5}, {0, 10}, {10, 0}));  // or y alone
    EXPECT_FALSE(IsBetween({11, 11}, {0, 0}, {10, 10}));
    EXPECT_FALSE(IsControlInside({0, 0}, {0, 0}, {10, 0}));
    // The control is about 7.1 units from both ends, less than the chord of 10. In the next check
    // it is 13 from the far end.
    EXPECT_TRUE(IsControlInside({0, 0}, {5, 5}, {10, 0}));
    EXPECT_FALSE(IsControlInside({0, 0}, {-2, 5}, {10, 0}));  // farther from the end than the chord
    // The lines meet at (10, 0), ahead of the first point but behind the second, since the second
    // tangent points onward past its end.
    EXPECT_TRUE(IntersectTangents({0, 0}, {1, 0}, {10, 10}, {0, 1}).has_value());
    EXPECT_FALSE(IntersectTangents({0, 0}, {-1, 0}, {10, 10}, {0, 1}).has_value());  // behind
    EXPECT_FALSE(IntersectTangents({0, 0}, {1, 0}, {0, 10}, {1, 0}).has_value());    // parallel
}

TEST_F(QuadraticTest, ContoursBecomeChainsOfPieces) {
    const CharHandle ch = MakeChar('o');
    PathPoint first = Curve(0, 0, {-276, 0}, {0, 0});
    // This flag value and the header word set below are markers, to show that both are carried
    // over to the converted path.
    first.flags = Flags<PointFlag>::FromBits(0x10);
    const MemHandle source =
        AddPath(ch, ElementKind::ClosedPath,
                {first, Corner(500, 0), Curve(500, 500, {500, 500}, {224, 500})});
    Handle<PathHeader>(source)->words[2] = 1234;
    const MemHandle destination = NewElement(ElementKind::ClosedPath);
    ConvertContourToQuadratic(source, 0, destination);

    EXPECT_EQ(Handle<PathHeader>(destination)->words[2], 1234);
    const std::vector<PathPoint> q = PointsOf(destination);
    // Three segments, the closing one included, give at least one piece each.
    ASSERT_GE(q.size(), 3u);
    for (size_t i = 0; i < q.size(); ++i) {
        EXPECT_EQ(q[i].type, PointType::QuadraticPiece);
        // A converted point holds a whole piece: pos is its start, in its control and out its end.
        // The modulo ties the last piece back to the first.
        EXPECT_EQ(q[i].out, q[(i + 1) % q.size()].pos) << "pieces chain at " << i;
    }
    EXPECT_EQ(q[0].flags.bits(), 0x10);
    EXPECT_EQ(q[0].in, q[0].pos) << "the first segment is straight";
    EXPECT_EQ(q[1].pos, (FontPoint{500, 0}));
    EXPECT_EQ(q.back().out, (FontPoint{0, 0}));
    DisposeElement(destination);
}

TEST_F(QuadraticTest, OpenPathsEndWithTheirLastPieceAndSinglePointsStay) {
    const CharHandle ch = MakeChar('l');
    const MemHandle open =
        AddPath(ch, ElementKind::OpenPath, {Corner(0, 0), Corner(100, 0), Corner(100, 100)});
    const MemHandle destination = NewElement(ElementKind::OpenPath);
    ConvertContourToQuadratic(open, 0, destination);
    const std::vector<PathPoint> q = PointsOf(destination);
    // Three points make two segments. The final point gets no entry of its own and survives only
    // as the last piece's out.
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[1].out, (FontPoint{100, 100}));
    DisposeElement(destination);

    // A lone point has no segment to convert, so it is kept as a corner; otherwise the dot would
    // vanish.
    const MemHandle dot = AddPath(ch, ElementKind::OpenPath, {Corner(7, 8)});
    const MemHandle copy = NewElement(ElementKind::OpenPath);
    ConvertContourToQuadratic(dot, 0, copy);
    ASSERT_EQ(PathPointCount(copy), 1);
    EXPECT_EQ(PathPoints(copy)[0].type, PointType::Corner);
    EXPECT_EQ(PathPoints(copy)[0].pos, (FontPoint{7, 8}));
    DisposeElement(copy);
}

}  // namespace
}  // namespace vm::testing
