#include "render/flatten.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace vm {
namespace {

struct StepCase {
    const char* name;
    Cubic16 curve;
    int steps;
};

TEST(FlattenStepCount, GrowsWithTheControlPolygon) {
    const StepCase cases[] = {
        {"coincident points", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, 1},
        {"S = 27", {{0, 0}, {0, 3}, {3, 3}, {3, 0}}, 2},
        {"S = 4095", {{0, 0}, {63, 11}, {65, 12}, {65, 12}}, 16},
        {"S = 4096", {{0, 0}, {0, 0}, {0, 0}, {64, 0}}, 32},
        // Legs whose squares overflow 32 bits once added: a huge curve, not a single chord.
        {"across the plane",
         {{-32000, -32000}, {32000, -32000}, {32000, 32000}, {-32000, 32000}},
         32},
    };
    for (const StepCase& c : cases) {
        EXPECT_EQ(FlattenStepCount(c.curve), c.steps) << c.name;
    }
}

TEST(FlattenCubic, GivesTheFlooredSamplesAndEndsOnTheEndPoint) {
    FlattenedPoints out;
    ASSERT_EQ(FlattenCubic({{5, 5}, {5, 5}, {5, 5}, {5, 5}}, out), 1);
    EXPECT_EQ(out[0], (IntPoint{5, 5}));

    // The exact midpoint is (1.5, 2.25).
    ASSERT_EQ(FlattenCubic({{0, 0}, {0, 3}, {3, 3}, {3, 0}}, out), 2);
    EXPECT_EQ(out[0], (IntPoint{1, 2}));
    EXPECT_EQ(out[1], (IntPoint{3, 0}));
}

TEST(FlattenCubic, WeightsThatSumTo32766PullStraightLinesOneUnitLow) {
    FlattenedPoints out;
    ASSERT_EQ(FlattenCubic({{1000, 0}, {1000, 100}, {1000, 200}, {1000, 300}}, out), 32);
    for (int i = 0; i < 31; ++i) EXPECT_EQ(out[i].x, 999) << i;
    EXPECT_EQ(out[15], (IntPoint{999, 149}));
    EXPECT_EQ(out[31], (IntPoint{1000, 300}));

    FlattenedFixedPoints fixed;
    ASSERT_EQ(FlattenCubic({{1000, 0}, {1000, 100}, {1000, 200}, {1000, 300}}, fixed), 32);
    // 1000 × 32766 / 32768, to 1/65536.
    EXPECT_EQ(fixed[15].x, Fixed::FromRaw(1000 * 32766 * 2));
    EXPECT_EQ(fixed[31], (FixedPoint{Fixed::FromInt(1000), Fixed::FromInt(300)}));
}

/// A sample as the weights define it: ((32-k)³-1) p0 + 3k(32-k)² p1 + 3k²(32-k) p2 + (k³-1) p3,
/// floored over 32768.
int16_t WeightedSampleAt(int k, int p0, int p1, int p2, int p3) {
    const int64_t rest = 32 - k;
    const int64_t sum = (rest * rest * rest - 1) * p0 + 3 * k * rest * rest * p1 +
                        3 * k * k * rest * p2 + (int64_t{k} * k * k - 1) * p3;
    return static_cast<int16_t>(sum >> 15);
}

TEST(FlattenCubic, EverySampleIsTheWeightedSumOfItsStep) {
    // Curves of every step count, up to the whole plane, against the formula sample by sample.
    std::mt19937 random(11);
    for (int trial = 0; trial < 3000; ++trial) {
        const int reach = std::array{3, 20, 300, 32767}[trial % 4];
        std::uniform_int_distribution<int> place(-reach, reach);
        auto point = [&] {
            return IntPoint{static_cast<int16_t>(place(random)),
                            static_cast<int16_t>(place(random))};
        };
        const Cubic16 c{point(), point(), point(), point()};
        FlattenedPoints out;
        const int n = FlattenCubic(c, out);
        ASSERT_EQ(n, FlattenStepCount(c));
        for (int i = 0; i + 1 < n; ++i) {
            const int k = (i + 1) * (32 / n);
            const IntPoint expected{
                WeightedSampleAt(k, c.start.x, c.control1.x, c.control2.x, c.end.x),
                WeightedSampleAt(k, c.start.y, c.control1.y, c.control2.y, c.end.y)};
            ASSERT_EQ(out[i], expected) << trial << " sample " << i << " of " << n;
        }
        ASSERT_EQ(out[n - 1], c.end);
    }
}

void ExactAt(const Cubic16& c, double t, double* x, double* y) {
    const double u = 1 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    *x = w0 * c.start.x + w1 * c.control1.x + w2 * c.control2.x + w3 * c.end.x;
    *y = w0 * c.start.y + w1 * c.control1.y + w2 * c.control2.y + w3 * c.end.y;
}

using Vertex = std::pair<double, double>;

double DistanceToSegment(double px, double py, Vertex a, Vertex b) {
    const double dx = b.first - a.first, dy = b.second - a.second;
    const double length2 = dx * dx + dy * dy;
    double t = length2 == 0 ? 0 : ((px - a.first) * dx + (py - a.second) * dy) / length2;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a.first + t * dx), py - (a.second + t * dy));
}

/// The largest distance from the exact curve to the flattened polyline, sampled densely. With
/// `centres`, the interior samples stand for the centres of the pixels they name: a sample is
/// the floor of the exact point, so its pixel's centre lies half a pixel further on.
double FlatteningError(const Cubic16& c, bool centres) {
    FlattenedPoints out;
    const int n = FlattenCubic(c, out);
    std::vector<std::pair<double, double>> polyline{{c.start.x, c.start.y}};
    const double shift = centres ? 0.5 : 0.0;
    for (int i = 0; i < n; ++i) {
        const double s = i + 1 < n ? shift : 0.0;
        polyline.push_back({out[i].x + s, out[i].y + s});
    }
    double worst = 0;
    for (int k = 0; k <= 1000; ++k) {
        double x, y;
        ExactAt(c, k / 1000.0, &x, &y);
        double nearest = 1e9;
        for (size_t i = 0; i + 1 < polyline.size(); ++i) {
            nearest = std::min(nearest, DistanceToSegment(x, y, polyline[i], polyline[i + 1]));
        }
        worst = std::max(worst, nearest);
    }
    return worst;
}

// Glyph curves on a device: control points within 300 pixels of the start (an em of some 600
// pixels) anywhere in a 2300-pixel window.
TEST(FlattenCubic, StaysWithinAPixelOfTheExactCurve) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> place(0, 2000);
    std::uniform_int_distribution<int> reach(-300, 300);
    double worstFromCentres = 0, worstFromPoints = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const int x = place(random), y = place(random);
        auto near = [&] {
            return IntPoint{static_cast<int16_t>(x + reach(random)),
                            static_cast<int16_t>(y + reach(random))};
        };
        const Cubic16 curve{
            {static_cast<int16_t>(x), static_cast<int16_t>(y)}, near(), near(), near()};
        worstFromCentres = std::max(worstFromCentres, FlatteningError(curve, true));
        worstFromPoints = std::max(worstFromPoints, FlatteningError(curve, false));
    }
    RecordProperty("worst_error_from_pixel_centres", std::to_string(worstFromCentres));
    RecordProperty("worst_error_from_points", std::to_string(worstFromPoints));
    EXPECT_LT(worstFromCentres, 1.0);
    // Flooring alone moves a sample up to a pixel in x and in y.
    EXPECT_LT(worstFromPoints, 1.0 + std::sqrt(2.0));
}

}  // namespace
}  // namespace vm
