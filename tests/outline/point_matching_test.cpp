/*
 * Runs MatchPathPoints and EqualizePathPoints on small polygons whose results can be worked out by
 * hand. MatchPathPoints overwrites the vector it is given: an entry comes back as a new path with
 * points added, or null where the path needs none or the call fails. The tests therefore keep
 * their own handles to the inputs, to compare against afterwards, and dispose of the new paths
 * themselves. EqualizePathPoints instead adds points to both of its paths in place.
 */
#include "outline/point_matching.h"

#include <gtest/gtest.h>

#include "blend_fixture.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

using testing::AddPolygon;
using testing::AddSquare;
using testing::PointsOf;
using testing::SameOutline;

using PointMatchingTest = testing::BlendTest;

// The 300-unit square with 100 units cut off each corner, so its points lie on that square's
// sides, at a third and two thirds of each.
const std::vector<FontPoint> kOctagon{{100, 0},   {200, 0},   {300, 100}, {300, 200},
                                      {200, 300}, {100, 300}, {0, 200},   {0, 100}};

TEST_F(PointMatchingTest, ASquareAndAnOctagonEndWithEqualCountsAndTheirShapes) {
    const MemHandle square = AddSquare(NewCharacter(), 0, 0, 300);
    const MemHandle octagon = AddPolygon(NewCharacter(), kOctagon);
    const std::vector<FontPoint> squareBefore = PointsOf(square);
    std::vector<MemHandle> paths{square, octagon};
    ASSERT_EQ(MatchPathPoints(paths), MatchResult::Matched);
    ASSERT_TRUE(paths[0]) << "the square needs points";
    EXPECT_FALSE(paths[1]) << "the octagon has the most points already";
    EXPECT_EQ(PathPointCount(paths[0]), PathPointCount(octagon));
    // The two lists differ in length, 4 against 8, so this has to compare the shape drawn and not
    // the points one by one.
    EXPECT_TRUE(SameOutline(squareBefore, PointsOf(paths[0])));
    EXPECT_EQ(PathPointCount(square), 4u) << "the original is left alone";
    DisposeElement(paths[0]);
}

TEST_F(PointMatchingTest, AnOpenPathGetsItsPartnersWhereTheOtherHasThem) {
    using testing::Corner;
    const MemHandle corner = testing::AddPath(NewCharacter(), ElementKind::OpenPath,
                                              {Corner(0, 0), Corner(100, 0), Corner(100, 100)});
    // Follows the same two legs as the corner path, with (50, 0), (100, 50) and (100, 80) in
    // between. The matched copy must gain exactly these three.
    const std::vector<FontPoint> finer{{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 80}, {100, 100}};
    const MemHandle fine = AddPolygon(NewCharacter(), finer);
    // AddPolygon takes no kind, so the path is opened through its header before the match.
    Handle<PathHeader>(fine)->kind = ElementKind::OpenPath;
    std::vector<MemHandle> paths{corner, fine};
    ASSERT_EQ(MatchPathPoints(paths), MatchResult::Matched);
    ASSERT_TRUE(paths[0]);
    EXPECT_EQ(PointsOf(paths[0]), finer);
    EXPECT_FALSE(paths[1]);
    DisposeElement(paths[0]);
}

// Size and position play no part: both squares have four corresponding corners, so neither gets a
// new path.
TEST_F(PointMatchingTest, SameCountsAndFeaturesNeedNoPoint) {
    std::vector<MemHandle> paths{AddSquare(NewCharacter(), 0, 0, 300),
                                 AddSquare(NewCharacter(), 10, 20, 500)};
    EXPECT_EQ(MatchPathPoints(paths), MatchResult::Matched);
    EXPECT_FALSE(paths[0]);
    EXPECT_FALSE(paths[1]);
}

// An entry still holding its input after a failure would look like a new path, and a caller
// disposing of it would free its own original.
TEST_F(PointMatchingTest, PathsThatCannotBeMatchedLeaveEveryEntryNull) {
    struct Case {
        const char* what;
        size_t paths;
        int16_t points;
        MatchResult result;
    };
    const Case cases[] = {
        {"17 paths", 17, 4, MatchResult::TooManyPaths},
        {"single points", 2, 1, MatchResult::CannotPrepare},
    };
    for (const Case& c : cases) {
        std::vector<MemHandle> paths;
        for (size_t i = 0; i < c.paths; ++i) {
            const CharHandle ch = NewCharacter();
            paths.push_back(c.points == 1 ? testing::AddPath(ch, ElementKind::ClosedPath,
                                                             {testing::Corner(5, 5)})
                                          : AddSquare(ch, 0, 0, 100));
        }
        EXPECT_EQ(MatchPathPoints(paths), c.result) << c.what;
        for (const MemHandle p : paths) EXPECT_FALSE(p) << c.what;
    }
}

TEST_F(PointMatchingTest, UnalignedStartsAreRotatedToTheTopmostPoint) {
    const MemHandle a = AddSquare(NewCharacter(), 0, 0, 100);
    // The same square starting at its bottom right.
    const MemHandle b = AddPolygon(NewCharacter(), {{100, 100}, {0, 100}, {0, 0}, {100, 0}});
    std::vector<MemHandle> paths{a, b};
    std::vector<bool> rotated;
    // Rotation changes the input paths themselves, so the checks below read a and b, not the
    // entries. Here (0, 0) and (100, 0) tie at y = 0.
    EXPECT_EQ(MatchPathPoints(paths, &rotated), MatchResult::Matched);
    // The topmost point, the rightmost of a tie, starts both.
    EXPECT_EQ(PathPoints(a)[0].pos, (FontPoint{100, 0}));
    EXPECT_EQ(PathPoints(b)[0].pos, (FontPoint{100, 0}));
    EXPECT_TRUE(rotated[0] && rotated[1]);
    EXPECT_EQ(PathPointCount(b), 4u);
}

TEST_F(PointMatchingTest, EqualizingGivesEachPathTheOthersPoints) {
    struct Case {
        const char* what;
        std::vector<FontPoint> p, q;
        uint16_t count;
    };
    // In the second case both sides grow: the square gains 6 points and the octagon 2 to reach 10.
    const Case cases[] = {
        {"1 against 5", {{50, 50}}, {{0, 0}, {100, 0}, {100, 100}, {50, 150}, {0, 100}}, 5},
        {"4 against 8", {{0, 0}, {300, 0}, {300, 300}, {0, 300}}, kOctagon, 10},
    };
    for (const Case& c : cases) {
        const MemHandle p = AddPolygon(NewCharacter(), c.p);
        const MemHandle q = AddPolygon(NewCharacter(), c.q);
        EqualizePathPoints(p, q);
        EXPECT_EQ(PathPointCount(p), c.count) << c.what;
        EXPECT_EQ(PathPointCount(q), c.count) << c.what;
        EXPECT_TRUE(SameOutline(c.q, PointsOf(q))) << c.what;
        // A single point has no outline to keep, so only its count is checked.
        if (c.p.size() > 1) {
            EXPECT_TRUE(SameOutline(c.p, PointsOf(p))) << c.what;
        }
    }
}

TEST_F(PointMatchingTest, CancelIsPassedOnAndLeavesThePathsWhole) {
    // Cancelling at successive polls stops the work at different stages. A later poll may not be
    // reached, so a call that finishes is accepted too.
    for (int poll = 1; poll <= 4; ++poll) {
        RecordingHost host;
        host.escapeOnPoll = poll;
        const MemHandle square = AddSquare(NewCharacter(), 0, 0, 300);
        const MemHandle octagon = AddPolygon(NewCharacter(), kOctagon);
        std::vector<MemHandle> paths{square, octagon};
        std::optional<Message> raised;
        try {
            MatchPathPoints(paths);
        } catch (const FailureError& failure) {
            raised = failure.code();
        }
        if (raised) {
            EXPECT_EQ(*raised, Message::Silent) << poll;
            EXPECT_FALSE(paths[0]) << poll;
        } else if (paths[0]) {
            DisposeElement(paths[0]);
        }
        // Holds for both outcomes: additions go to new paths, so the inputs may not gain or lose a
        // point.
        EXPECT_EQ(PathPointCount(square), 4u) << poll;
        EXPECT_EQ(PointsOf(octagon), kOctagon) << poll;
    }
}

}  // namespace
}  // namespace vm
