/*
 * Checks how two straight outline segments become a diagonal stem. PairDiagonalSegments gives the
 * stem's width or nothing, AddDiagonalStem keeps a bounded list of stems without duplicates, and
 * FindOtherStems fills such a list from a set of segments. Points here have y growing downwards,
 * so a stroke that rises on the page runs towards negative y.
 */
#include "hinting/truetype/diagonal_stems.h"

#include "../hinting_fixture.h"

namespace vm::testing {
namespace {

using DiagonalStemsTest = HintingTest;

constexpr int16_t kEm = 1000;  // widths up to 120, ends within 20 of each other, edges from 100

TEST_F(DiagonalStemsTest, OnlyOppositeParallelEdgesCloseTogetherPair) {
    // The two sides of a slanted stroke, 100 apart across it, drawn as a contour runs.
    const TTSegment up{{100, 0}, {400, -600}};
    const TTSegment down{{500, -600}, {200, 0}};
    struct Case {
        const char* what;
        TTSegment a, b;
        bool pairs;
    };
    // Too far apart: 140 sideways on this slope is 140 * 600 / 671 = 125 across, over 120. Too
    // short: hypot(30, 60) = 67, under 100. Not facing: the edge lies on the same line as down,
    // but only from y -2000 on, where up has long ended.
    const Case cases[] = {
        {"a stroke's two sides", up, down, true},
        {"either order", down, up, true},
        {"drawn the same way", up, {{200, 0}, {500, -600}}, false},
        {"too far apart", up, {{540, -600}, {240, 0}}, false},
        {"ends too unequally apart", up, {{500, -600}, {260, 0}}, false},
        {"too short", {{100, 0}, {130, -60}}, {{230, -60}, {200, 0}}, false},
        {"joined end to start", up, {{400, -600}, {300, 0}}, false},
        {"not facing each other", up, {{1500, -2600}, {1200, -2000}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PairDiagonalSegments(kEm, c.a, c.b).has_value(), c.pairs) << c.what;
    // 100 across the stroke: 300 / hypot(1, 2) = 89.4, both ends alike.
    EXPECT_EQ(PairDiagonalSegments(kEm, up, down), std::optional<int16_t>(89));
}

TEST_F(DiagonalStemsTest, DirectionsEitherSideOfZeroDegreesDoNotPair) {
    // Nearly horizontal edges at 2 and at 359 degrees: plainly 357 apart.
    const TTSegment a{{0, 0}, {1000, 35}};
    const TTSegment b{{1000, 50}, {0, 67}};
    EXPECT_FALSE(PairDiagonalSegments(kEm, a, b));
}

TEST_F(DiagonalStemsTest, AListKeepsOneOfEachPairAndTheNarrowestWhenFull) {
    const TTSegment up{{100, 0}, {400, -600}};
    const TTSegment down{{500, -600}, {200, 0}};
    DiagonalStemList list;
    AddDiagonalStem(list, up, down, 89);
    // The same two edges swapped, one of them reversed, still count as the stem already listed.
    AddDiagonalStem(list, {down.end, down.start}, up, 89);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].longEdge, up) << "the first given on a tie";

    DiagonalStemList full;
    for (int16_t i = 0; i < 24; ++i) {
        const TTSegment s{{i, 0}, {static_cast<int16_t>(i + 300), -600}};
        // The first width over 60 is the 65 at index 3, while the greatest, 73, is at the end.
        AddDiagonalStem(full, s, {{0, i}, {1, i}}, static_cast<int16_t>(i == 3 ? 65 : 50 + i));
    }
    ASSERT_EQ(full.size(), 24u);
    AddDiagonalStem(full, up, down, 60);
    EXPECT_EQ(full[3].width, 60) << "the first wider record in list order is replaced";
    EXPECT_EQ(full[23].width, 73) << "not the widest";
    // No record is wider than 200, so the newcomer is dropped.
    AddDiagonalStem(full, {{7, 7}, {300, 300}}, down, 200);
    EXPECT_EQ(std::count_if(full.begin(), full.end(),
                            [](const DiagonalStem& s) { return s.width == 200; }),
              0);

    DiagonalStemList sorted;
    // The first pair is 89 wide and the second 60 * 600 / 671 = 54, so the narrower one has to
    // move to the front.
    FindOtherStems(kEm, {up, down, {{700, 0}, {1000, -600}}, {{1060, -600}, {760, 0}}}, sorted);
    ASSERT_EQ(sorted.size(), 2u);
    EXPECT_LT(sorted[0].width, sorted[1].width);
}

}  // namespace
}  // namespace vm::testing
