// Contour clean-up: retracting and snapping handles, merging points, extreme points.
#include "outline/contour_cleanup.h"

#include "../fontdb/geometry/geometry_test_support.h"

namespace vm::testing {
namespace {

using ContourCleanupTest = GeometryTest;

TEST_F(ContourCleanupTest, TinyHandlesRetractAndSlantedOnesSnap) {
    const CharHandle ch = MakeChar('a');
    const MemHandle path = AddPath(ch, ElementKind::OpenPath,
                                   {Curve(0, 0, {0, 0}, {3, 0}), Curve(400, 0, {398, 2}, {400, 0}),
                                    Curve(400, 400, {402, 300}, {400, 400})});
    CleanUpContourBcps(path);
    const std::vector<PathPoint> p = PointsOf(path);
    EXPECT_EQ(p[0].out, p[0].pos) << "3 units away: retracted";
    // The handle is 2 across and 2 up from its point, which makes 4 only when the two distances
    // are added; the straight-line distance of about 2.8 would be shorter than the handle
    // retracted above.
    EXPECT_EQ(p[1].in, (FontPoint{398, 2})) << "4 units away: kept";
    // The handle stands 2 units aside over a length of 100. Only x moves, from 402 to 400, while y
    // keeps its 300.
    EXPECT_EQ(p[2].in, (FontPoint{400, 300})) << "slope 1/50 snaps onto the vertical";
}

TEST_F(ContourCleanupTest, HandlesNearTheChordMakeAStraightSegment) {
    const CharHandle ch = MakeChar('b');
    const MemHandle path =
        AddPath(ch, ElementKind::OpenPath,
                {Curve(0, 0, {0, 0}, {100, 101}), Curve(300, 300, {200, 201}, {300, 300})});
    CleanUpContourBcps(path);
    const std::vector<PathPoint> p = PointsOf(path);
    // Both handles lie about 0.7 units off the diagonal between the ends, so they fold back onto
    // their points and leave a plain line.
    EXPECT_EQ(p[0].out, p[0].pos);
    EXPECT_EQ(p[1].in, p[1].pos);
}

TEST_F(ContourCleanupTest, PointsTwoUnitsApartMerge) {
    const CharHandle ch = MakeChar('c');
    const MemHandle path = AddPath(
        ch, ElementKind::ClosedPath,
        {Corner(0, 0), Corner(200, 0), Curve(201, 1, {201, 1}, {250, 100}), Corner(0, 300)});
    CleanUpContourBcps(path);
    const std::vector<PathPoint> p = PointsOf(path);
    ASSERT_EQ(p.size(), 3u);
    // The earlier point of the pair keeps its position; (201, 1) disappears.
    EXPECT_EQ(p[1].pos, (FontPoint{200, 0}));
    EXPECT_EQ(p[1].out, (FontPoint{250, 100})) << "the merged point's handle is taken over";
}

TEST_F(ContourCleanupTest, ArchGetsOnePointAtItsTopWithHorizontalHandles) {
    const CharHandle ch = MakeChar('n');
    const MemHandle path =
        AddPath(ch, ElementKind::OpenPath,
                {Curve(0, 0, {0, 0}, {0, -400}), Curve(600, 0, {600, -400}, {600, 0})});
    // The segment lists its two ends first and then its two handles, not the order along the
    // curve.
    SegmentPoints seg{IntPoint{0, 0}, IntPoint{600, 0}, IntPoint{0, -400}, IntPoint{600, -400}};
    int16_t i = 0, j = 1;
    EXPECT_TRUE(AddExtremaPoints(path, seg, i, j));
    const std::vector<PathPoint> p = PointsOf(path);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[1].type, PointType::Curve);
    EXPECT_NEAR(p[1].pos.x, 300, 2);
    // Halfway along, the handles weigh 3/4 together, and 3/4 of -400 is -300.
    EXPECT_EQ(p[1].pos.y, -300);
    EXPECT_EQ(p[1].in.y, p[1].pos.y);
    EXPECT_EQ(p[1].out.y, p[1].pos.y);
    // The indices come back moved to the second half of the split segment, from the new point to
    // the old end, so a caller must not go on using its earlier values.
    EXPECT_EQ(i, 1);
    EXPECT_EQ(j, 2);

    // Controls barely above the chord: the top lies within 10 units of an end, so no point.
    SegmentPoints low{IntPoint{0, 0}, IntPoint{12, 0}, IntPoint{0, -4}, IntPoint{12, -4}};
    // The top would be at (6, -3), close to both ends.
    EXPECT_FALSE(FindCurveExtremum(low).has_value());
}

TEST_F(ContourCleanupTest, MarkedExtremesGetStraightHandles) {
    const CharHandle ch = MakeChar('o');
    PathPoint left = Curve(0, 300, {-3, 400}, {3, 200});
    left.flags = Flags<PointFlag>::FromBits(kXExtremeMark);
    PathPoint both = Curve(300, 600, {200, 601}, {400, 599});
    both.flags = Flags<PointFlag>::FromBits(kXExtremeMark | kYExtremeMark);
    const MemHandle path =
        AddPath(ch, ElementKind::ClosedPath, {left, Curve(300, 0, {}, {}), both});
    // The middle point's handles are not near a line through it.
    PathPoints(path)[1].in = {200, 10};
    // The handles are set through the writable view after the path is built, and they have to be
    // in place before the straightening runs.
    PathPoints(path)[1].out = {400, 20};
    StraightenExtremumHandles(path);
    const std::vector<PathPoint> p = PointsOf(path);
    // The x mark makes the handles vertical: both lean 3 units, to opposite sides, and both take
    // the point's own x.
    EXPECT_EQ(p[0].in.x, 0);
    EXPECT_EQ(p[0].out.x, 0);
    EXPECT_EQ(p[0].pos.y, 300 + 3) << "moved by the handles' mean lean toward the next point";
    EXPECT_EQ(p[2].in, (FontPoint{200, 601})) << "both marks: left alone";
}

}  // namespace
}  // namespace vm::testing
