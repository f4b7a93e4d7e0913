// Fitting curves to samples: closing, straight runs, the distance reached, splitting, the
// parameter records and their scaling.
#include "outline/curve_fit.h"

#include <array>
#include <cmath>
#include <random>

#include "outline/sample_filters.h"
#include "outline_test_support.h"

namespace vm::testing {
namespace {

using CurveFitTest = StrokeTest;

CurveSample Sample(double x, double y, int16_t width = 0, uint8_t type = kPlainSample) {
    return {static_cast<int16_t>(std::lround(x)), static_cast<int16_t>(std::lround(y)), type, 0,
            width};
}

/// An arc around (cx, cy) from angle a0 to a1 (degrees), a sample about every unit.
std::vector<CurveSample> Arc(double cx, double cy, double r, double a0, double a1) {
    std::vector<CurveSample> out;
    const int n = std::max(2, int(std::abs(a1 - a0) * M_PI / 180 * r));
    for (int k = 0; k <= n; ++k) {
        const double a = (a0 + (a1 - a0) * k / n) * M_PI / 180;
        out.push_back(Sample(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    return out;
}

std::vector<CurveSample> Wave(double length, double amplitude) {
    std::vector<CurveSample> out;
    for (int x = 0; x <= int(length); ++x)
        out.push_back(Sample(x, amplitude * std::sin(x * 2 * M_PI / length)));
    return out;
}

Polygon Polyline(const std::vector<CurveSample>& samples) {
    Polygon line;
    for (const CurveSample& s : samples) line.push_back({double(s.x), double(s.y)});
    return line;
}

/// The largest distance of any of the samples from the fitted path.
double WorstDistance(MemHandle path, const std::vector<CurveSample>& samples) {
    Polygon line = Flatten(path, 200);
    if (GetElementKind(path) == ElementKind::ClosedPath && !line.empty())
        line.push_back(line.front());
    double worst = 0;
    for (const CurveSample& s : samples)
        worst = std::max(worst, DistanceToPolyline(line, {double(s.x), double(s.y)}));
    return worst;
}

MemHandle Fit(CharHandle ch, std::vector<CurveSample> samples, const CurveFitParams& params,
              int16_t tolerance = 1, FitMode mode = FitMode::Plain) {
    const MemHandle path = AddNewElement(ch, ElementKind::OpenPath);
    FitCurvesToSamples(path, params, samples, tolerance, mode);
    return path;
}

// Strokes of every kind fitted with every record stay within the record's tolerance of their
// samples, and need few points.
TEST_F(CurveFitTest, FittedCurvesStayWithinTheTolerance) {
    struct Shape {
        const char* name;
        std::vector<CurveSample> samples;
        size_t mostPoints;
    };
    const Shape shapes[] = {
        {"quarter circle", Arc(0, 0, 200, 0, 90), 6},
        {"circle", Arc(0, 0, 150, 0, 360), 16},
        {"wave", Wave(400, 60), 12},
        {"spiral arc", Arc(50, 50, 80, -30, 200), 10},
    };
    const CharHandle ch = MakeChar('f');
    for (const DataTableId table :
         {DataTableId::CurveFitFreehand, DataTableId::CurveFitFreehandLoose,
          DataTableId::CurveFitTrace}) {
        // Freehand drawing works at one unit a screen pixel, tracing at about three a pixel.
        CurveFitParams params = LoadCurveFitParams(table);
        const int16_t tolerance = table == DataTableId::CurveFitTrace ? 3 : 1;
        ScaleCurveFitParams(params, tolerance, 1);
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(::testing::Message() << shape.name << " with " << int(table));
            const MemHandle path = Fit(ch, shape.samples, params, tolerance);
            EXPECT_LE(WorstDistance(path, shape.samples), params.baseTolerance + 0.5);
            EXPECT_LE(PointsOf(path).size(), shape.mostPoints);
            EXPECT_GE(PointsOf(path).size(), 2u);
        }
    }
}

// A stroke of one width closes when its ends are nearer than the closing distance; a stroke
// with per-point widths never does.
TEST_F(CurveFitTest, StrokesCloseWhenTheirEndsMeet) {
    struct Case {
        int16_t gap;
        int16_t width;
        ElementKind kind;
    };
    const CharHandle ch = MakeChar('c');
    const CurveFitParams params = LoadCurveFitParams(DataTableId::CurveFitFreehand);
    for (const Case c : {Case{2, 0, ElementKind::ClosedPath}, Case{3, 0, ElementKind::OpenPath},
                         Case{2, 8, ElementKind::OpenPath}}) {
        std::vector<CurveSample> samples = Arc(0, 0, 100, 0, 350);
        samples.back() = {static_cast<int16_t>(100), static_cast<int16_t>(-c.gap), kPlainSample, 0,
                          0};
        for (CurveSample& s : samples) s.width = c.width;
        const MemHandle path = Fit(ch, samples, params, 1, FitMode::Pressure);
        EXPECT_EQ(GetElementKind(path), c.kind) << c.gap << " " << c.width;
    }
}

// A run between two corners that are neighbours is one straight segment.
TEST_F(CurveFitTest, NeighbouringCornersMakeAStraightSegment) {
    const CharHandle ch = MakeChar('l');
    const MemHandle path =
        Fit(ch, {Sample(0, 0), Sample(100, 40)}, LoadCurveFitParams(DataTableId::CurveFitFreehand));
    const std::vector<PathPoint> points = PointsOf(path);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].out, points[0].pos);
    EXPECT_EQ(points[1].in, points[1].pos);
    EXPECT_EQ(points[1].pos, (FontPoint{100, 40}));
}

// A span longer than the longest a fit takes is split into pieces no longer than it.
TEST_F(CurveFitTest, LongSpansAreSplit) {
    const CharHandle ch = MakeChar('s');
    const std::vector<CurveSample> samples = Arc(0, 0, 1000, 0, 90);
    ASSERT_GT(samples.size(), 1500u);
    CurveFitParams params = LoadCurveFitParams(DataTableId::CurveFitFreehand);
    ScaleCurveFitParams(params, 1, 1);
    const MemHandle path = Fit(ch, samples, params);
    EXPECT_GE(PointsOf(path).size(), 3u);
    EXPECT_LE(WorstDistance(path, samples), params.baseTolerance + 0.5);
}

// A span that no split can mend is drawn straight rather than left out of the path.
TEST_F(CurveFitTest, AnUnsplittableSpanBecomesStraight) {
    SampleStroke st;
    st.params = LoadCurveFitParams(DataTableId::CurveFitTrace);
    st.params.chordLengthParameter = 0;
    st.tolerance = 1;
    st.closed = true;
    st.errorLimit = static_cast<int16_t>(4 * st.params.baseTolerance);
    // Two smooth anchors side by side whose tangents point away from each other.
    const auto smooth = static_cast<uint8_t>(AnchorKind::Smooth);
    st.samples = {Sample(0, 0, 0, smooth), Sample(10, 0, 0, smooth), Sample(5, -40)};
    const CharHandle ch = MakeChar('u');
    const MemHandle path = AddNewElement(ch, ElementKind::ClosedPath);
    FitStrokeAnchors(st, path);
    const std::vector<PathPoint> points = PointsOf(path);
    ASSERT_GE(points.size(), 2u);
    EXPECT_EQ(points[0].pos, (FontPoint{0, 0}));
    EXPECT_EQ(points[1].pos, (FontPoint{10, 0}));
    EXPECT_EQ(points[0].out, points[0].pos);
    EXPECT_EQ(points[1].in, points[1].pos);
}

// Random scribbles of every length, under every record and mode, end with a path whose points
// lie near the samples (merging and snapping move anchors by up to their distances): every
// filter walk finishes and stays inside the stroke.
TEST_F(CurveFitTest, RandomStrokesEndInPlace) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> step(-3, 3), length(2, 400), width(0, 30);
    const CharHandle ch = MakeChar('r');
    for (int round = 0; round < 150; ++round) {
        std::vector<CurveSample> samples{Sample(0, 0)};
        const int n = length(random);
        for (int k = 1; k < n; ++k)
            samples.push_back({static_cast<int16_t>(samples.back().x + step(random)),
                               static_cast<int16_t>(samples.back().y + step(random)), kPlainSample,
                               0, static_cast<int16_t>(round % 3 == 2 ? width(random) : 0)});
        const DataTableId table =
            std::array{DataTableId::CurveFitFreehand, DataTableId::CurveFitFreehandLoose,
                       DataTableId::CurveFitTrace}[size_t(round % 3)];
        const FitMode mode = std::array{FitMode::Plain, FitMode::FourNeighbourBoundary,
                                        FitMode::Pressure}[size_t(round % 3)];
        const std::vector<CurveSample> original = samples;
        const CurveFitParams params = LoadCurveFitParams(table);
        const MemHandle path = Fit(ch, samples, params, static_cast<int16_t>(1 + round % 3), mode);
        ASSERT_GE(PointsOf(path).size(), 1u) << round;
        const double reach = 2.0 * std::max(params.mergeDistance, params.snapDistance) + 2;
        for (const PathPoint& p : PointsOf(path))
            EXPECT_LE(DistanceToPolyline(Polyline(original), {double(p.pos.x), double(p.pos.y)}),
                      reach)
                << round;
        DeleteElementByHandle(ch, path);
    }
}

TEST_F(CurveFitTest, RecordsAndTheirScaling) {
    const CurveFitParams freehand = LoadCurveFitParams(DataTableId::CurveFitFreehand);
    const CurveFitParams loose = LoadCurveFitParams(DataTableId::CurveFitFreehandLoose);
    const CurveFitParams trace = LoadCurveFitParams(DataTableId::CurveFitTrace);
    EXPECT_EQ(std::tuple(freehand.baseTolerance, freehand.closingDistance, freehand.mergeDistance,
                         freehand.longestSpan, freehand.tightFit, freehand.chordLengthParameter),
              std::tuple(3, 3, 4, 1000, 1, 1));
    EXPECT_EQ(std::tuple(loose.baseTolerance, loose.mergeDistance, loose.shortestLine,
                         loose.looseFit, loose.runAndBumpFilters),
              std::tuple(4, 20, 24, 1, 0));
    EXPECT_EQ(std::tuple(trace.straightenLimit, trace.searchShrinkShift, trace.promoteTangents,
                         trace.chordLengthParameter),
              std::tuple(2, 1, 1, 0));

    struct Case {
        int16_t numerator, denominator, tolerance, merge, reachSamples;
    };
    for (const Case c : {Case{10, 2, 16, 20, 5}, Case{2, 10, 4, 4, 5}, Case{1, 1, 4, 4, 5}}) {
        CurveFitParams p = freehand;
        ScaleCurveFitParams(p, c.numerator, c.denominator);
        EXPECT_EQ(p.baseTolerance, c.tolerance);
        EXPECT_EQ(p.mergeDistance, c.merge);
        EXPECT_EQ(p.tangentReachSamples, c.reachSamples);
        EXPECT_EQ(p.cornerAngle, 75);
    }
}

}  // namespace
}  // namespace vm::testing
