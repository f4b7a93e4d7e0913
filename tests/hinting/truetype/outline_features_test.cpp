/*
 * Checks how a character's outline is sorted into horizontal, vertical and diagonal segments and
 * into lists of extreme points. Two tests pass segments straight to ClassifyStraightSegment and
 * AddDiagonalSegment. The others draw a character and run AnalyzeCharFeatures, which fills the
 * lists and leaves its marks and bounds on a copy. The drawing helpers take y growing upwards,
 * while the copy has it growing downwards, so a height of 700 is expected as -700.
 */
#include "hinting/truetype/outline_features.h"

#include "../hinting_fixture.h"

namespace vm::testing {
namespace {

using OutlineFeaturesTest = HintingTest;

TEST_F(OutlineFeaturesTest, StraightSegmentsGoToTheListTheirSlopeNames) {
    struct Case {
        TTSegment segment;
        int horizontal, vertical, diagonal;
    };
    // The slope limit is the same on both axes: 10 across and 150 along is still vertical because
    // 10 * 15 = 150, while 100 across would need a length of 1500, so 300 leaves it diagonal. A
    // segment that is short both ways counts as horizontal, as the row without length shows.
    const Case cases[] = {
        {{{10, 10}, {10, 10}}, 1, 0, 0},  // no length at all
        {{{0, 0}, {3, 1}}, 1, 0, 0},      // |dy| = 1, however short
        {{{0, 0}, {150, 10}}, 1, 0, 0},   // 10 * 15 <= 150
        {{{0, 0}, {149, 10}}, 0, 0, 1},   // just too steep for horizontal
        {{{0, 0}, {1, 5}}, 0, 1, 0},      // |dx| <= 1
        {{{0, 0}, {10, 150}}, 0, 1, 0},  {{{0, 0}, {100, 300}}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Fresh lists for each case make the three counts exact, so a segment entered in two lists
        // fails as surely as one entered in none.
        FeatureLists lists;
        ClassifyStraightSegment(c.segment, kCubicSlopeFactor, lists);
        EXPECT_EQ(static_cast<int>(lists.horizontal.size()), c.horizontal)
            << c.segment.end.x << "," << c.segment.end.y;
        EXPECT_EQ(static_cast<int>(lists.vertical.size()), c.vertical);
        EXPECT_EQ(static_cast<int>(lists.diagonal.size()), c.diagonal);
    }
}

TEST_F(OutlineFeaturesTest, CollinearDiagonalPiecesMergeButNotFromACommonStart) {
    SegmentList list;
    AddDiagonalSegment(list, {{0, 0}, {100, 200}});
    AddDiagonalSegment(list, {{100, 200}, {200, 400}});  // touches the first, same way in x
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], (TTSegment{{0, 0}, {200, 400}}));

    // This piece starts at (150, 300), inside the merged line that ends at (200, 400), and only
    // its far end is new. The entry must grow to (300, 600) and keep its start.
    AddDiagonalSegment(list, {{150, 300}, {300, 600}});  // overlaps it
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], (TTSegment{{0, 0}, {300, 600}}));

    AddDiagonalSegment(list, {{300, 600}, {200, 400}});  // the other way in x: kept apart
    EXPECT_EQ(list.size(), 2u);

    SegmentList fromOnePoint;
    AddDiagonalSegment(fromOnePoint, {{0, 0}, {100, 200}});
    AddDiagonalSegment(fromOnePoint, {{0, 0}, {200, 400}});
    EXPECT_EQ(fromOnePoint.size(), 2u) << "the test line from a shared start has no length";

    // Merging keeps the direction of drawing: the result still starts at (200, 400), the right
    // end, and is not turned to run from left to right.
    SegmentList leftwards;
    AddDiagonalSegment(leftwards, {{200, 400}, {100, 200}});
    AddDiagonalSegment(leftwards, {{100, 200}, {0, 0}});
    ASSERT_EQ(leftwards.size(), 1u);
    EXPECT_EQ(leftwards[0], (TTSegment{{200, 400}, {0, 0}}));
}

TEST_F(OutlineFeaturesTest, ABoxGivesMarkedCornersAndExtremes) {
    const FontHandle font = MakeFont(1000, 800, 200);
    const CharHandle ch = MakeChar(font, 'I');
    AddBox(ch, 100, 0, 180, 700);
    AddBox(ch, 100, 0, 180, 700);  // a coincident copy adds no entry
    FeatureLists lists;
    OwnedChar copy;
    // False goes with known bounds, which are checked below; the last test gets true when a part's
    // extent is unknown.
    EXPECT_FALSE(AnalyzeCharFeatures(ch, copy, lists, true));

    // Segments are not merged across the two boxes: each box adds two horizontal and two vertical
    // ones, giving four of each.
    EXPECT_EQ(lists.horizontal.size(), 4u);
    EXPECT_EQ(lists.vertical.size(), 4u);
    EXPECT_TRUE(lists.diagonal.empty());
    // Each corner is an extreme in x and in y; the copies of the box repeat them.
    EXPECT_EQ(lists.xExtrema.size(), 4u);
    EXPECT_EQ(lists.yExtrema.size(), 4u);
    for (const ExtremumEntry& e : lists.xExtrema) {
        EXPECT_EQ(e.kind, e.x == 100 ? kLeftEdge : kRightEdge) << "no corner of a box is sharp";
    }
    EXPECT_TRUE(copy->flags.has(CharFlag::BoundsValid));
    EXPECT_EQ(copy->bounds, (FontRect{100, -700, 180, 0}));
    const PathPoint corner = PathPoints(CharElement(copy.get(), 0))[0];
    EXPECT_EQ(corner.flags.bits() & (kStraightEndMark | kXExtremeMark | kYExtremeMark),
              kStraightEndMark | kXExtremeMark | kYExtremeMark);
    // The character itself carries no marks.
    EXPECT_EQ(PathPoints(CharElement(ch, 0))[0].flags.bits(), 0);
}

TEST_F(OutlineFeaturesTest, CurvesAreSplitAtTheirExtremesAndListed) {
    const FontHandle font = MakeFont(1000, 800, 200);
    const CharHandle ch = MakeChar(font, 'o');
    // A closed arch whose top lies inside the curve, on a pointed foot.
    AddContour(ch, {CurveAt({0, 0}, {0, 0}, {0, 400}), CurveAt({600, 0}, {600, 400}, {600, 0}),
                    CornerAt({300, -100})});
    FeatureLists lists;
    OwnedChar copy;
    AnalyzeCharFeatures(ch, copy, lists, false);
    // Three points were drawn. The fourth comes from cutting the arch at its top: its control
    // heights are 0, 400, 400, 0, so the middle of the curve is at 0.75 * 400 = 300, which is -300
    // in the copy.
    EXPECT_EQ(PathPointCount(CharElement(copy.get(), 0)), 4u);
    const bool topListed =
        std::any_of(lists.yExtrema.begin(), lists.yExtrema.end(),
                    [](const ExtremumEntry& e) { return e.y == -300 && (e.kind & kTopEdge); });
    EXPECT_TRUE(topListed);
    EXPECT_EQ(copy->bounds.top, -300);
}

TEST_F(OutlineFeaturesTest, PartsAndOpenPathsAloneAreNotDecomposed) {
    const FontHandle font = MakeFont(1000, 800, 200);
    const CharHandle base = MakeChar(font, 'a');
    AddBox(base, 0, 0, 100, 100);
    const CharHandle ch = MakeChar(font, 'b');
    const MemHandle part = AddNewElement(ch, ElementKind::Part);
    Handle<PartElement>(part)->code = 'a';
    // The extent is given with y downwards, so the part's 100 units of height are -100 to 0.
    // Joined with the open path, which reaches x = 400 and a height of 500, it gives the bounds
    // expected below.
    Handle<PartElement>(part)->cachedBounds = {0, -100, 100, 0};
    AddPolygon(ch, {{300, 0}, {400, 500}}, ElementKind::OpenPath);

    ch->flags.set(CharFlag::BoundsValid);
    FeatureLists lists;
    OwnedChar copy;
    EXPECT_FALSE(AnalyzeCharFeatures(ch, copy, lists, false));
    EXPECT_EQ(GetElementKind(CharElement(copy.get(), 0)), ElementKind::Part);
    EXPECT_EQ(copy->bounds, (FontRect{0, -500, 400, 0}));

    // Nothing but the flag differs from the first run, so this shows that the extent stored in the
    // part counts only while the character's bounds are marked valid.
    ch->flags.clear(CharFlag::BoundsValid);
    EXPECT_TRUE(AnalyzeCharFeatures(ch, copy, lists, false)) << "the part's extent is unknown";
    EXPECT_FALSE(copy->flags.has(CharFlag::BoundsValid));
}

}  // namespace
}  // namespace vm::testing
