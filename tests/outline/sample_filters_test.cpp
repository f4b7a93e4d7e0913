// The sample filters: staircases, corners, crowded corners and flat extremes.
#include "outline/sample_filters.h"

#include "outline_test_support.h"

namespace vm::testing {
namespace {

SampleStroke Stroke(std::vector<IntPoint> points, DataTableId table, int16_t tolerance = 1,
                    bool closed = false) {
    SampleStroke st;
    st.params = LoadCurveFitParams(table);
    st.tolerance = tolerance;
    st.closed = closed;
    st.runLength = static_cast<int16_t>(2 * st.params.shortestLine);
    for (const IntPoint p : points) st.samples.push_back({p.x, p.y, kPlainSample, 0, 0});
    return st;
}

std::vector<IntPoint> Steps(IntPoint from, int16_t dx, int16_t dy, int steps) {
    std::vector<IntPoint> out;
    for (int k = 1; k <= steps; ++k)
        out.push_back(
            {static_cast<int16_t>(from.x + k * dx), static_cast<int16_t>(from.y + k * dy)});
    return out;
}

bool Holds(const SampleStroke& st, IntPoint p) {
    return std::ranges::any_of(st.samples,
                               [&](const CurveSample& s) { return s.x == p.x && s.y == p.y; });
}

// A one-pixel step of a 4-neighbour boundary (right, up, right) loses the sample at the step;
// short boundaries are left alone.
TEST(SampleFiltersTest, StaircaseStepsAreCut) {
    std::vector<IntPoint> points{{0, 10}};
    for (IntPoint p : Steps({0, 10}, 1, 0, 12)) points.push_back(p);
    points.push_back({12, 9});  // the step up
    for (IntPoint p : Steps({12, 9}, 1, 0, 12)) points.push_back(p);
    SampleStroke st = Stroke(points, DataTableId::CurveFitTrace);
    RemoveStaircases(st);
    EXPECT_EQ(st.size(), int32_t(points.size()) - 1);
    EXPECT_FALSE(Holds(st, {12, 10}));

    std::vector<IntPoint> few(points.begin() + 4, points.begin() + 20);
    SampleStroke shortStroke = Stroke(few, DataTableId::CurveFitTrace);
    RemoveStaircases(shortStroke);
    EXPECT_EQ(shortStroke.size(), 16);
}

// The corners of a square traced a unit a sample are its only corner anchors.
TEST(SampleFiltersTest, SquareCornersBecomeCorners) {
    std::vector<IntPoint> points{{0, 0}};
    for (const auto& [dx, dy] : {std::pair{1, 0}, {0, 1}, {-1, 0}, {0, -1}})
        for (IntPoint p : Steps(points.back(), int16_t(dx), int16_t(dy), 40)) points.push_back(p);
    points.pop_back();  // the start again
    SampleStroke st = Stroke(points, DataTableId::CurveFitFreehand, 1, true);
    ClassifyCorners(st);
    std::vector<IntPoint> corners;
    for (const CurveSample& s : st.samples)
        if (IsAnchorOfKind(s, AnchorKind::Corner)) corners.push_back({s.x, s.y});
    EXPECT_EQ(corners, (std::vector<IntPoint>{{0, 0}, {40, 0}, {40, 40}, {0, 40}}));
}

// Of two corners a unit apart, with a tolerance of 2, only the later one stays a corner.
TEST(SampleFiltersTest, CrowdedCornersKeepTheLaterOne) {
    std::vector<IntPoint> points = Steps({0, 0}, 1, 0, 30);
    points.push_back({30, 1});
    for (IntPoint p : Steps({30, 1}, 0, 1, 30)) points.push_back(p);
    points.insert(points.begin(), IntPoint{0, 0});
    SampleStroke st = Stroke(points, DataTableId::CurveFitFreehand, 2);
    ClassifyCorners(st);
    int inner = 0;
    for (int32_t i = 1; i < st.last(); ++i) inner += IsAnchorOfKind(st[i], AnchorKind::Corner);
    EXPECT_EQ(inner, 1);
}

// The flat top of a round shape gets one extreme anchor, with a horizontal tangent, at the
// middle of its flat run.
TEST(SampleFiltersTest, FlatTopGetsAnExtremeAnchor) {
    std::vector<IntPoint> points;
    for (int x = -60; x <= 60; ++x)
        points.push_back({int16_t(x), int16_t(x * x / 60)});  // a bowl turned over on screen
    SampleStroke st = Stroke(points, DataTableId::CurveFitFreehand);
    ClassifyCorners(st);
    MarkFlatExtremes(st);
    int extremes = 0;
    for (const CurveSample& s : st.samples) {
        if (s.type != kHorizontalExtreme) continue;
        ++extremes;
        EXPECT_NEAR(s.x, 0, 1);
        EXPECT_EQ(s.y, 0);
    }
    EXPECT_EQ(extremes, 1);
}

// Two close corners of a stroke drawn with pressure merge only when the later one's width
// suits the earlier one: within an eighth of it, or nearer than half of it.
TEST(SampleFiltersTest, CloseCornersMergeWhenTheLaterWidthSuitsTheEarlier) {
    struct Case {
        int16_t earlierWidth, laterWidth;
        bool merged;
    };
    for (const Case c : {Case{8, 6, true}, Case{6, 8, false}}) {
        std::vector<IntPoint> points{{0, 0}};
        for (IntPoint p : Steps({0, 0}, 1, 1, 40)) points.push_back(p);
        SampleStroke st = Stroke(points, DataTableId::CurveFitFreehand);
        for (CurveSample& s : st.samples) s.width = 7;
        st.variableWidth = true;
        // 4 units apart: within the merge distance, and within half of 8 but not of 6.
        st[30] = {30, 30, static_cast<uint8_t>(AnchorKind::Corner), 0, c.earlierWidth};
        st[33] = {33, 33, static_cast<uint8_t>(AnchorKind::Corner), 0, c.laterWidth};
        MergeCloseAnchors(st);
        EXPECT_EQ(st.size(), c.merged ? 38 : 41) << c.earlierWidth << " then " << c.laterWidth;
        EXPECT_EQ(Holds(st, {33, 33}), !c.merged);
    }
}

}  // namespace
}  // namespace vm::testing
