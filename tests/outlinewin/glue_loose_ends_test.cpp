/*
 * Drops an end of an open path near another loose end and checks how the two are merged.
 * GlueLooseEnds takes the path handle and the point index by reference and rewrites both to name
 * the joint, so a caller must go on with the new values. An end that meets its own path's other
 * end closes the path; one that meets another path is joined to it, and that other path is the one
 * that survives. The x values are chosen a unit or two apart to fall within the hit tolerance.
 */
#include "outlinewin/edit/glue_loose_ends.h"

#include "edit_fixture.h"

namespace vm {
namespace {

using namespace testing;

using testing::AddPathAt;
using testing::ElementShape;
using testing::Shapes;

using GlueLooseEndsTest = testing::EditTest;

TEST_F(GlueLooseEndsTest, AnEndDroppedOnTheOtherEndClosesThePath) {
    // The last point lies within the hit tolerance of the first.
    MemHandle path = AddPathAt(foreground, ElementKind::OpenPath, {0, 100, 200, 2});
    // The dropped point gets an arm and the first point another type, so the checks can tell which
    // of the two points each property of the joint came from.
    PathPoints(path)[3].in = {-50, 40};
    PathPoints(path)[0].type = PointType::Curve;
    int16_t point = 3;
    EditTarget target = Target();
    ASSERT_TRUE(GlueLooseEnds(target, foreground, path, point));

    EXPECT_EQ(Shapes(foreground), (std::vector<ElementShape>{{'c', {0, 100, 200}}}));
    // Point 3 at x = 2 is merged into point 0 at x = 0: the path keeps three points, and the index
    // moves from 3 to 0.
    EXPECT_EQ(point, 0);
    const PathPoint first = PathPoints(path)[0];
    EXPECT_EQ(first.in, (FontPoint{-50, 40})) << "the joint takes the dropped point's arm";
    EXPECT_EQ(first.type, PointType::Corner);
    EXPECT_GT(window.redraws, 0);
}

// The closed path is tried at its very first point and the open one at an inner point. Both calls
// return false.
TEST_F(GlueLooseEndsTest, OnlyEndsOfOpenPathsAreLookedAt) {
    MemHandle closed = AddPathAt(foreground, ElementKind::ClosedPath, {0, 100, 200});
    MemHandle open = AddPathAt(foreground, ElementKind::OpenPath, {0, 100, 200});
    int16_t point = 0;
    EditTarget target = Target();
    EXPECT_FALSE(GlueLooseEnds(target, foreground, closed, point));
    point = 1;
    EXPECT_FALSE(GlueLooseEnds(target, foreground, open, point));
}

TEST_F(GlueLooseEndsTest, TwoPointsDoNotCloseButMayJoin) {
    MemHandle pair = AddPathAt(foreground, ElementKind::OpenPath, {0, 1});
    int16_t point = 1;
    EditTarget target = Target();
    // The ends at 0 and 1 are near enough to touch, yet a path of two points stays open. The call
    // still returns true, so true alone doesn't tell that the shape changed.
    ASSERT_TRUE(GlueLooseEnds(target, foreground, pair, point));
    EXPECT_EQ(Shapes(foreground), (std::vector<ElementShape>{{'o', {0, 1}}}));

    const MemHandle other = AddPathAt(foreground, ElementKind::OpenPath, {1, 300, 400});
    ASSERT_TRUE(GlueLooseEnds(target, foreground, pair, point));
    EXPECT_EQ(Shapes(foreground), (std::vector<ElementShape>{{'o', {0, 1, 300, 400}}}));
    // The handle now names the path that was added second. The old pair's points were taken into
    // it ahead of its own.
    EXPECT_EQ(pair, other);
    EXPECT_EQ(point, 1) << "the joint is the other path's end";
}

// One row of the join table. The field droppedEnd is the index of the moved end in dragged, and
// joint is where the merged point lies in the result.
struct JoinCase {
    const char* name;
    std::initializer_list<int16_t> dragged;
    int16_t droppedEnd;
    std::initializer_list<int16_t> other;
    std::vector<ElementShape> result;
    int16_t joint;
};

// The merged point keeps the other path's position, so a drop at 301 ends up at 300. When two like
// ends meet, the dragged path is turned round: 301, 200, 100 becomes 100, 200 and goes before 300,
// 400, with the joint at index 2. A dragged path of one point adds nothing and just disappears
// into the end it hit.
TEST_F(GlueLooseEndsTest, JoiningKeepsTheOtherPathsEndAsTheJoint) {
    const JoinCase cases[] = {
        {"last onto first", {100, 200, 301}, 2, {300, 400}, {{'o', {100, 200, 300, 400}}}, 2},
        {"first onto first", {301, 200, 100}, 0, {300, 400}, {{'o', {100, 200, 300, 400}}}, 2},
        {"first onto last", {401, 500}, 0, {300, 400}, {{'o', {300, 400, 500}}}, 1},
        {"last onto last", {500, 401}, 1, {300, 400}, {{'o', {300, 400, 500}}}, 1},
        {"a single point merges", {401}, 0, {300, 400}, {{'o', {300, 400}}}, 1},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MemHandle other = AddPathAt(foreground, ElementKind::OpenPath, c.other);
        MemHandle dragged = AddPathAt(foreground, ElementKind::OpenPath, c.dragged);
        int16_t point = c.droppedEnd;
        EditTarget target = Target();
        ASSERT_TRUE(GlueLooseEnds(target, foreground, dragged, point));
        EXPECT_EQ(Shapes(foreground), c.result);
        EXPECT_EQ(dragged, other);
        EXPECT_EQ(point, c.joint);
        while (foreground->elementCount > 0) DeleteElement(foreground, 0);
    }
}

TEST_F(GlueLooseEndsTest, ACornerJointTakesTheOuterArmOfTheDroppedPath) {
    const MemHandle target = AddPathAt(foreground, ElementKind::OpenPath, {300, 400});
    MemHandle dropped = AddPathAt(foreground, ElementKind::OpenPath, {401, 500});
    PathPoints(dropped)[0].out = {450, -60};
    int16_t point = 0;
    EditTarget edit = Target();
    ASSERT_TRUE(GlueLooseEnds(edit, foreground, dropped, point));
    // The dropped point's out arm leads into the rest of its path, so the joint needs it to keep
    // that curve's shape. The position still comes from the target.
    EXPECT_EQ(PathPoints(target)[1].out, (FontPoint{450, -60}));
    EXPECT_EQ(PathPoints(target)[1].pos, (FontPoint{400, 0}));

    // A curve point keeps its own arm.
    PathPoints(target)[2].type = PointType::Curve;
    // After the first join the target holds 300, 400, 500, so index 2 is its new last point, the
    // one that the next path is dropped on.
    PathPoints(target)[2].out = {520, 10};
    MemHandle next = AddPathAt(foreground, ElementKind::OpenPath, {501, 600});
    PathPoints(next)[0].out = {550, -80};
    point = 0;
    ASSERT_TRUE(GlueLooseEnds(edit, foreground, next, point));
    EXPECT_EQ(PathPoints(target)[2].out, (FontPoint{520, 10}));
    EXPECT_EQ(testing::PointXs(target), (std::vector<int16_t>{300, 400, 500, 600}));
}

}  // namespace
}  // namespace vm
