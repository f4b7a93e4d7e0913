// Scan conversion against its definition: polygons against pixel centres tested one by one,
// lines against the ideal line.
#include "platform/draw/scan.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "draw_test_support.h"
#include "platform/draw/region.h"

namespace vm {
namespace {

using test::PolygonSet;

constexpr Rect kWindow{-8, -8, 72, 72};

std::set<std::pair<int32_t, int32_t>> ScannedPixels(const PolygonSet& polygons, FillRule rule,
                                                    const Rect& window) {
    std::set<std::pair<int32_t, int32_t>> pixels;
    int32_t lastY = INT32_MIN, lastRight = INT32_MIN;
    ScanPolygons(polygons.points, polygons.counts, rule, window,
                 [&](int32_t y, int32_t left, int32_t right) {
                     EXPECT_LT(left, right);
                     EXPECT_TRUE(y > lastY || (y == lastY && left > lastRight))
                         << "runs must ascend and stay apart";
                     lastY = y;
                     lastRight = right;
                     for (int32_t x = left; x < right; ++x) pixels.insert({x, y});
                 });
    return pixels;
}

std::set<std::pair<int32_t, int32_t>> BrutePixels(const PolygonSet& polygons, FillRule rule,
                                                  const Rect& window) {
    std::set<std::pair<int32_t, int32_t>> pixels;
    for (int32_t y = window.top; y < window.bottom; ++y)
        for (int32_t x = window.left; x < window.right; ++x)
            if (test::CentreInside(polygons, rule, x, y)) pixels.insert({x, y});
    return pixels;
}

TEST(ScanPolygons, AgreesWithPixelCentresForRandomPolygons) {
    std::mt19937 random(7);
    // Plain coordinates, then the same shapes blown up far past 16 bits about a point of the
    // window, so that only their middle shows and the wide arithmetic is used.
    for (const int64_t factor : {1, 1000, 40000000}) {
        for (int trial = 0; trial < 60; ++trial) {
            const PolygonSet polygons =
                test::Scaled(test::RandomPolygons(random, {0, 0, 64, 64}), {32, 32}, factor);
            for (const FillRule rule : {FillRule::EvenOdd, FillRule::Winding}) {
                SCOPED_TRACE(::testing::Message() << "factor " << factor << " trial " << trial
                                                  << " rule " << static_cast<int>(rule));
                ASSERT_EQ(ScannedPixels(polygons, rule, kWindow),
                          BrutePixels(polygons, rule, kWindow));
            }
        }
    }
}

TEST(ScanPolygons, SquareCoversItsHalfOpenBox) {
    // A square given clockwise or anticlockwise, with a repeated vertex and a zero-height
    // spike, covers exactly [2, 6) × [3, 7) under both rules.
    const std::vector<std::vector<Point>> shapes{
        {{2, 3}, {6, 3}, {6, 7}, {2, 7}},
        {{2, 3}, {2, 7}, {6, 7}, {6, 7}, {6, 3}},
        {{2, 3}, {6, 3}, {9, 3}, {6, 3}, {6, 7}, {2, 7}},
    };
    std::set<std::pair<int32_t, int32_t>> box;
    for (int32_t y = 3; y < 7; ++y)
        for (int32_t x = 2; x < 6; ++x) box.insert({x, y});
    for (const auto& shape : shapes)
        for (const FillRule rule : {FillRule::EvenOdd, FillRule::Winding}) {
            const PolygonSet set{shape, {static_cast<int32_t>(shape.size())}};
            EXPECT_EQ(ScannedPixels(set, rule, kWindow), box);
        }
}

TEST(ScanPolygons, RulesDifferOnlyWhereWindingExceedsOne) {
    // Two nested squares running the same way: winding fills the hole, even-odd leaves it.
    const PolygonSet nested{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {3, 3}, {7, 3}, {7, 7}, {3, 7}},
                            {4, 4}};
    const auto evenOdd = ScannedPixels(nested, FillRule::EvenOdd, kWindow);
    const auto winding = ScannedPixels(nested, FillRule::Winding, kWindow);
    EXPECT_EQ(winding.size(), 100u);
    EXPECT_EQ(evenOdd.size(), 100u - 16u);
    EXPECT_FALSE(evenOdd.contains({5, 5}));
}

/// A mesh of jittered lattice points cut into triangles, some wound each way. The jitter stays
/// below a fifth of the pitch, so every cell stays convex and the triangles do not fold.
std::vector<PolygonSet> Triangulation(std::mt19937& random, int32_t cells, int32_t pitch,
                                      Point corner, PolygonSet* hull) {
    std::uniform_int_distribution<int32_t> jitter(-pitch / 5, pitch / 5);
    std::vector<std::vector<Point>> lattice(cells + 1, std::vector<Point>(cells + 1));
    for (int32_t i = 0; i <= cells; ++i)
        for (int32_t j = 0; j <= cells; ++j) {
            const bool rim = i == 0 || j == 0 || i == cells || j == cells;
            lattice[i][j] = {corner.x + i * pitch + (rim ? 0 : jitter(random)),
                             corner.y + j * pitch + (rim ? 0 : jitter(random))};
        }
    std::vector<PolygonSet> triangles;
    for (int32_t i = 0; i < cells; ++i)
        for (int32_t j = 0; j < cells; ++j) {
            const Point a = lattice[i][j], b = lattice[i + 1][j], c = lattice[i + 1][j + 1],
                        d = lattice[i][j + 1];
            const bool diagonal = random() & 1;
            std::vector<std::vector<Point>> pair =
                diagonal ? std::vector<std::vector<Point>>{{a, b, c}, {a, c, d}}
                         : std::vector<std::vector<Point>>{{a, b, d}, {b, c, d}};
            for (auto& triangle : pair) {
                if (random() & 1) std::reverse(triangle.begin(), triangle.end());
                triangles.push_back({triangle, {3}});
            }
        }
    const Point last = {corner.x + cells * pitch, corner.y + cells * pitch};
    *hull = {{corner, {last.x, corner.y}, last, {corner.x, last.y}}, {4}};
    return triangles;
}

TEST(ScanPolygons, AbuttingTrianglesShareNoPixelAndLeaveNoGap) {
    std::mt19937 random(11);
    // A small mesh around the window and a huge one whose seams cross it far from the vertices.
    for (const auto& [pitch, corner] :
         {std::pair{12, Point{-10, -6}}, std::pair{300000000, Point{-1000000000, -1100000000}}}) {
        for (int trial = 0; trial < 10; ++trial) {
            PolygonSet hull;
            const auto triangles = Triangulation(random, 7, pitch, corner, &hull);
            std::map<std::pair<int32_t, int32_t>, int> cover;
            for (const auto& triangle : triangles)
                for (const auto& pixel : ScannedPixels(triangle, FillRule::Winding, kWindow))
                    ++cover[pixel];
            for (const auto& [pixel, times] : cover)
                ASSERT_EQ(times, 1) << pixel.first << "," << pixel.second;
            std::set<std::pair<int32_t, int32_t>> covered;
            for (const auto& entry : cover) covered.insert(entry.first);
            ASSERT_EQ(covered, ScannedPixels(hull, FillRule::EvenOdd, kWindow));
        }
    }
}

TEST(ScanPolygons, HugeCoordinatesVisitOnlyTheWindow) {
    // A square spanning the whole 32-bit plane fills the window and nothing else, at once.
    const PolygonSet huge{{{INT32_MIN, INT32_MIN},
                           {INT32_MAX, INT32_MIN},
                           {INT32_MAX, INT32_MAX},
                           {INT32_MIN, INT32_MAX}},
                          {4}};
    int64_t pixels = 0;
    ScanPolygons(huge.points, huge.counts, FillRule::Winding, {0, 0, 50, 40},
                 [&](int32_t y, int32_t left, int32_t right) {
                     EXPECT_TRUE(y >= 0 && y < 40 && left >= 0 && right <= 50);
                     pixels += right - left;
                 });
    EXPECT_EQ(pixels, 50 * 40);
}

// ---- lines

std::set<std::pair<int32_t, int32_t>> Line(Point from, Point to, const Rect& window) {
    std::set<std::pair<int32_t, int32_t>> pixels;
    ScanLine(from, to, window, [&](Point p) {
        EXPECT_TRUE(window.contains(p));
        EXPECT_TRUE(pixels.insert({p.x, p.y}).second) << "a pixel visited twice";
    });
    return pixels;
}

/// Checks the definition: for each major coordinate of the segment inside the window, `to`'s
/// aside, exactly the pixel within half a pixel of the ideal line (ties to the larger minor).
void ExpectIdealLine(Point from, Point to, const Rect& window) {
    __extension__ typedef __int128 Int128;
    const auto pixels = Line(from, to, window);
    const bool xMajor = IsXMajor(from, to);
    const auto major = [&](Point p) -> int64_t { return xMajor ? p.x : p.y; };
    const auto minor = [&](Point p) -> int64_t { return xMajor ? p.y : p.x; };
    const int64_t span = major(to) - major(from), rise = minor(to) - minor(from);
    size_t expected = 0;
    const int64_t low = xMajor ? window.left : window.top,
                  high = xMajor ? window.right : window.bottom;
    for (int64_t t = std::max(std::min(major(from), major(to)), low);
         t <= std::min(std::max(major(from), major(to)), high - 1); ++t) {
        if (t == major(to)) continue;
        // The ideal minor m* = minor(from) + (t - major(from)) × rise / span; the pixel m has
        // -1/2 < m - m* <= 1/2, in integers scaled by 2 × span (span signed).
        const Int128 scaledT = Int128{2} * (t - major(from)) * rise;
        Int128 m = minor(from) + static_cast<int64_t>(scaledT / (2 * span));
        const auto offset = [&](Int128 candidate) {  // 2 span (m - m*), made positive-scaled
            const Int128 v = Int128{2} * span * (candidate - minor(from)) - scaledT;
            return span > 0 ? v : -v;
        };
        const Int128 scale = span > 0 ? span : -span;
        while (offset(m) > scale) --m;
        while (offset(m) <= -scale) ++m;
        const int64_t m64 = static_cast<int64_t>(m);
        const int64_t minorLow = xMajor ? window.top : window.left;
        const int64_t minorHigh = xMajor ? window.bottom : window.right;
        if (m64 < minorLow || m64 >= minorHigh) continue;
        const auto pixel =
            xMajor ? std::pair<int32_t, int32_t>(t, m64) : std::pair<int32_t, int32_t>(m64, t);
        ASSERT_TRUE(pixels.contains(pixel)) << "t " << t;
        ++expected;
    }
    EXPECT_EQ(pixels.size(), expected);
}

TEST(ScanLine, ChoosesThePixelNearestTheIdealLine) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int32_t> near(-20, 80);
    std::uniform_int_distribution<int32_t> far(INT32_MIN, INT32_MAX);
    for (int trial = 0; trial < 400; ++trial) {
        const bool huge = trial % 4 == 3;
        const Point from{huge ? far(random) : near(random), huge ? far(random) : near(random)};
        // Huge lines are aimed through the window so that some of their pixels show.
        const Point through{near(random), near(random)};
        const Point to = huge ? Point{SaturateToInt32(2 * int64_t{through.x} - from.x),
                                      SaturateToInt32(2 * int64_t{through.y} - from.y)}
                              : Point{near(random), near(random)};
        SCOPED_TRACE(::testing::Message()
                     << from.x << "," << from.y << " -> " << to.x << "," << to.y);
        ExpectIdealLine(from, to, {0, 0, 64, 64});
    }
}

TEST(ScanLine, ReverseAndClippedLinesCoverTheSamePixels) {
    std::mt19937 random(9);
    std::uniform_int_distribution<int32_t> coordinate(-30, 90);
    for (int trial = 0; trial < 300; ++trial) {
        const Point a{coordinate(random), coordinate(random)},
            b{coordinate(random), coordinate(random)};
        const Rect all{-40, -40, 100, 100};
        auto forward = Line(a, b, all), backward = Line(b, a, all);
        if (a != b) {
            forward.insert({b.x, b.y});
            backward.insert({a.x, a.y});
        }
        ASSERT_EQ(forward, backward);
        // Cutting by a window keeps exactly the pixels that lie in it.
        const Rect window{5, 10, 40, 50};
        std::set<std::pair<int32_t, int32_t>> inside;
        for (const auto& p : Line(a, b, all))
            if (window.contains({p.first, p.second})) inside.insert(p);
        ASSERT_EQ(Line(a, b, window), inside);
    }
}

TEST(ScanLine, LeavesOutTheLastPixelAndDrawsNothingForAPoint) {
    EXPECT_TRUE(Line({3, 3}, {3, 3}, {0, 0, 10, 10}).empty());
    EXPECT_EQ(Line({0, 0}, {4, 0}, {0, 0, 10, 10}),
              (std::set<std::pair<int32_t, int32_t>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(Line({2, 5}, {2, 2}, {0, 0, 10, 10}),
              (std::set<std::pair<int32_t, int32_t>>{{2, 5}, {2, 4}, {2, 3}}));
}

// ---- ellipses

TEST(ScanEllipse, StaysInItsBoxAndIsSymmetric) {
    for (const Rect box : {Rect{0, 0, 1, 1}, Rect{0, 0, 2, 2}, Rect{3, 4, 20, 11},
                           Rect{-5, 2, 40, 43}, Rect{10, 10, 0, 0}}) {
        std::set<std::pair<int32_t, int32_t>> pixels;
        ScanEllipse(box, {-100, -100, 100, 100}, [&](int32_t y, int32_t l, int32_t r) {
            for (int32_t x = l; x < r; ++x) pixels.insert({x, y});
        });
        const Rect b = box.normalized();
        ASSERT_FALSE(pixels.empty());
        for (const auto& [x, y] : pixels) {
            EXPECT_TRUE(b.contains({x, y}));
            EXPECT_TRUE(pixels.contains({b.left + b.right - 1 - x, y}));
            EXPECT_TRUE(pixels.contains({x, b.top + b.bottom - 1 - y}));
        }
        // The middle row and column reach the box's edges.
        EXPECT_TRUE(pixels.contains({b.left, (b.top + b.bottom) / 2}));
        EXPECT_TRUE(pixels.contains({(b.left + b.right) / 2, b.top}));
    }
}

}  // namespace
}  // namespace vm
