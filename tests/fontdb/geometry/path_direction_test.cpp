// Path direction, its cache, and the extreme points.
#include "fontdb/geometry/path_direction.h"

#include "fontdb/geometry/path_edit.h"
#include "geometry_test_support.h"

namespace vm::testing {
namespace {

using PathDirectionTest = GeometryTest;

// Checks which way closed contours run, how that answer is cached in the element's flags, and the
// extreme-point and straightness helpers. IsPathClockwise computes a direction once and sets
// DirectionKnown; ReversePath turns the stored answer round, and InvalidatePathDirection drops it
// so that the next question looks at the points again. DirectionKnown here only reads the flag, so
// it tells something about an answer only after IsPathClockwise was called. The last test compares
// the answers with signed areas of random contours.
bool DirectionKnown(MemHandle path) {
    return GetElementFlags(path).has(ElementFlag::DirectionKnown);
}

TEST_F(PathDirectionTest, DecidesRectanglesCirclesAndCurvesMeetingTheExtreme) {
    const CharHandle ch = MakeChar('A');
    struct Case {
        const char* name;
        MemHandle path;
        PathDirection direction;
    };
    // Y grows downward, so going right along y = 0 and then to larger y is clockwise as seen on
    // the screen.
    const Case cases[] = {
        {"rectangle", AddPolygon(ch, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}),
         PathDirection::Clockwise},
        {"reversed rectangle", AddPolygon(ch, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}),
         PathDirection::CounterClockwise},
        // Two curve points: right on top, left below on the screen.
        {"circle",
         AddPath(ch, ElementKind::ClosedPath,
                 {Curve(0, -50, {-28, -50}, {28, -50}), Curve(0, 50, {28, 50}, {-28, 50})}),
         PathDirection::Clockwise},
        {"reversed circle",
         AddPath(ch, ElementKind::ClosedPath,
                 {Curve(0, -50, {28, -50}, {-28, -50}), Curve(0, 50, {-28, 50}, {28, 50})}),
         PathDirection::CounterClockwise},
        // The leftmost point is shared by a straight segment and the end of a curve that
        // arrives from below: the curve's tangent decides, not its far end above.
        {"line after a curve",
         AddPath(ch, ElementKind::ClosedPath,
                 {Corner(0, 0), Corner(100, 0), Curve(200, -50, {200, -50}, {250, 150})}),
         PathDirection::Clockwise},
        // The leftmost point is the end of a curve segment, whose neighbour gives the way on.
        {"curve ends at the extreme",
         AddPath(ch, ElementKind::ClosedPath,
                 {Curve(100, -100, {100, -100}, {0, -100}), Curve(0, 0, {0, -50}, {0, 0}),
                  Corner(100, 100)}),
         PathDirection::CounterClockwise},
    };
    // The third point's in arm of the line-after-a-curve case: the curve home runs by (50, 150).
    PathPoints(cases[4].path)[0].in = {50, 150};
    for (const Case& c : cases) {
        EXPECT_EQ(IsPathClockwise(c.path), c.direction) << c.name;
        EXPECT_TRUE(DirectionKnown(c.path)) << c.name;
    }
}

TEST_F(PathDirectionTest, UndecidablePathsSetNoBits) {
    const CharHandle ch = MakeChar('A');
    const MemHandle open =
        AddPath(ch, ElementKind::OpenPath, {Corner(0, 0), Corner(9, 0), Corner(9, 9)});
    const MemHandle single = AddPath(ch, ElementKind::ClosedPath, {Corner(3, 3)});
    const MemHandle coincident =
        AddPath(ch, ElementKind::ClosedPath, {Corner(3, 3), Corner(3, 3), Corner(3, 3)});
    // An open path, a lone point and points that all coincide enclose nothing. The flag must stay
    // clear for them, or a later edit that gives the path a direction would meet a stale answer.
    for (MemHandle path : {open, single, coincident}) {
        EXPECT_EQ(IsPathClockwise(path), PathDirection::Undecided);
        EXPECT_FALSE(DirectionKnown(path));
    }
    // An empty handle is accepted and answers like a path without a direction.
    EXPECT_EQ(IsPathClockwise(MemHandle{}), PathDirection::Undecided);
}

TEST_F(PathDirectionTest, TheCacheAnswersAndReversingFlipsIt) {
    const CharHandle ch = MakeChar('A');
    const MemHandle path = AddPolygon(ch, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    ASSERT_EQ(IsPathClockwise(path), PathDirection::Clockwise);
    // Reversing keeps the direction known and flips the stored value, so no new computation is
    // needed afterwards.
    ReversePath(path);
    // The points are not looked at again: scrambling them changes nothing while the bit holds.
    PathPoints(path)[1].pos = {-100, 0};
    EXPECT_EQ(IsPathClockwise(path), PathDirection::CounterClockwise);
    ReversePath(path);
    EXPECT_EQ(IsPathClockwise(path), PathDirection::Clockwise);
    InvalidatePathDirection(path);
    EXPECT_FALSE(DirectionKnown(path));
}

TEST_F(PathDirectionTest, FindsExtremePointsWithTheirTieRules) {
    const CharHandle ch = MakeChar('A');
    const MemHandle path =
        AddPolygon(ch, {{5, 0}, {12, 5}, {12, 9}, {5, 9}, {0, 9}, {0, 2}, {9, 0}});
    struct Case {
        ExtremeRule rule;
        int16_t index;
    };
    // Each extreme is shared by several points, and the tie rule picks one. Topmost takes the
    // right one, (9, 0) over (5, 0); leftmost the upper, (0, 2) over (0, 9); lowest the left, (0,
    // 9) over (5, 9) and (12, 9); rightmost the lower, (12, 9) over (12, 5).
    for (const Case& c : {Case{ExtremeRule::Topmost, 6}, Case{ExtremeRule::Leftmost, 5},
                          Case{ExtremeRule::Lowest, 4}, Case{ExtremeRule::Rightmost, 2}}) {
        EXPECT_EQ(FindExtremePointIndex(path, c.rule), c.index) << int(c.rule);
    }
    // An unknown rule and a path without points both give 0, which is also a valid index, so a
    // caller has to check for an empty path itself.
    EXPECT_EQ(FindExtremePointIndex(path, static_cast<ExtremeRule>(5)), 0);
    EXPECT_EQ(
        FindExtremePointIndex(AddNewElement(ch, ElementKind::ClosedPath), ExtremeRule::Rightmost),
        0);
}

TEST_F(PathDirectionTest, StraightnessOfControlPolygons) {
    struct Case {
        IntPoint a, b, c, d;
        bool straight;
    };
    // Straight means that the four points lie on one line, even when a control overshoots the
    // ends, as (0, -3) does between (0, 0) and (0, 9). Controls that coincide with an end drop out
    // and the remaining points decide. One unit is enough to fail: (3, 4) in place of (3, 3).
    const Case cases[] = {
        {{0, 0}, {1, 1}, {2, 2}, {3, 3}, true},  {{0, 0}, {1, 1}, {2, 2}, {3, 4}, false},
        {{0, 0}, {1, 1}, {2, 2}, {2, 2}, true},  {{0, 0}, {1, 1}, {1, 1}, {3, 3}, true},
        {{0, 0}, {1, 1}, {1, 5}, {1, 5}, false}, {{0, 0}, {0, 0}, {2, 2}, {3, 3}, true},
        {{0, 0}, {0, 0}, {2, 2}, {2, 2}, true},  {{0, 0}, {0, 0}, {0, 0}, {3, 3}, true},
        {{0, 0}, {0, 5}, {0, -3}, {0, 9}, true}, {{0, 0}, {0, 5}, {2, 2}, {2, 2}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSegmentStraight(c.a, c.b, c.c, c.d), c.straight)
            << c.b.x << "," << c.b.y << " " << c.c.x << "," << c.c.y << " " << c.d.x << ","
            << c.d.y;
    }
}

// On random simple contours, the answer is the sign of the area, and reversing gives the
// opposite answer.
TEST_F(PathDirectionTest, DirectionIsTheSignOfTheAreaOnRandomSimpleContours) {
    std::mt19937 rng(20240611);
    int checked = 0;
    for (int trial = 0; trial < 600; ++trial) {
        const bool curves = trial % 2 == 1;
        const std::vector<PathPoint> points = RandomContour(rng, curves);
        const std::vector<DoublePoint> outline = SampleOutline(points);
        const double area = SignedArea2(outline);
        // A contour that crosses itself has no single direction for the area to confirm, and a
        // very small area is too close to zero for its sign to be a firm reference.
        if (!IsSimple(outline) || std::abs(area) < 2000) continue;
        // The codes repeat after kDefaultSlotCount trials, which works because each character is
        // freed at the end of its round.
        const CharHandle ch = MakeChar(static_cast<uint16_t>(trial % kDefaultSlotCount));
        const MemHandle path = AddPathFrom(ch, ElementKind::ClosedPath, points);
        const PathDirection expected =
            area > 0 ? PathDirection::Clockwise : PathDirection::CounterClockwise;
        ASSERT_EQ(IsPathClockwise(path), expected) << "trial " << trial;
        ReversePath(path);
        // Without this the second question would be answered from the flipped cache and would not
        // test the computation on the reversed points.
        InvalidatePathDirection(path);
        ASSERT_NE(IsPathClockwise(path), expected) << "reversed trial " << trial;
        UnlinkAndFreeChar(font_, ch);
        ++checked;
    }
    // Guards against the filter above skipping so many contours that the test passes while
    // checking little: more than 400 of the 600 must get through.
    EXPECT_GT(checked, 400);
}

}  // namespace
}  // namespace vm::testing
