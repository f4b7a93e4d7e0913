#include "render/curve_eval.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(EvalQuadratic, HitsBothEndsExactlyAndTruncatesInBetween) {
    const QuadraticCoefs q = SetupQuadratic({0, 0}, {10, 20}, {30, 0});
    EXPECT_EQ(EvalQuadratic(q, 0, 7), (IntPoint{0, 0}));
    EXPECT_EQ(EvalQuadratic(q, 7, 7), (IntPoint{30, 0}));
    // a = 10, b = 20, c = 0 in x; at t = 1/2: (10/2 + 20)/2 = 12 (exactly 12.5).
    EXPECT_EQ(EvalQuadratic(q, 1, 2), (IntPoint{12, 10}));
}

TEST(EvalCubic, HitsBothEndsExactlyAndTruncatesInBetween) {
    // Start, end, then the two controls.
    const CubicCoefs c = SetupCubic({0, 0}, {3, 0}, {0, 3}, {3, 3});
    EXPECT_EQ(EvalCubic(c, 0, 4), (IntPoint{0, 0}));
    EXPECT_EQ(EvalCubic(c, 4, 4), (IntPoint{3, 0}));
    // The exact midpoint is (1.5, 2.25).
    EXPECT_EQ(EvalCubic(c, 2, 4), (IntPoint{1, 2}));
}

// Coefficients of curves this large do not fit 16 bits; the samples must still lie on the curve.
TEST(CurveEvaluation, LargeCurvesDoNotWrap) {
    const QuadraticCoefs q = SetupQuadratic({-30000, 30000}, {30000, -30000}, {-30000, 30000});
    EXPECT_EQ(EvalQuadratic(q, 1, 2), (IntPoint{0, 0}));
    EXPECT_EQ(EvalQuadratic(q, 2, 2), (IntPoint{-30000, 30000}));

    const CubicCoefs c = SetupCubic({-30000, 0}, {30000, 0}, {30000, 30000}, {-30000, 30000});
    // B(1/2) = (-30000 + 3 × 30000 - 3 × 30000 + 30000) / 8 = 0 in x, 6 × 30000 / 8 in y.
    EXPECT_EQ(EvalCubic(c, 1, 2), (IntPoint{0, 22500}));
    EXPECT_EQ(EvalCubic(c, 2, 2), (IntPoint{30000, 0}));
}

}  // namespace
}  // namespace vm
