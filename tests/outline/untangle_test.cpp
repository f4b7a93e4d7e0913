// Segment crossings and untangling: which pairs of segments cross, where, and the loops that a
// self-crossing path is cut into.
#include "outline/untangle.h"

#include <cmath>
#include <optional>

#include "fontdb/geometry/path_direction.h"
#include "foundation/failure.h"
#include "outline/segment_crossing.h"
#include "outline_fixture.h"

namespace vm::testing {
namespace {

PathPoint P(int16_t x, int16_t y) {
    PathPoint p{};
    p.type = PointType::Corner;
    p.pos = p.in = p.out = {x, y};
    return p;
}
PathPoint P(int16_t x, int16_t y, FontPoint in, FontPoint out) {
    PathPoint p = P(x, y);
    p.type = PointType::Curve;
    p.in = in;
    p.out = out;
    return p;
}

class UntangleTest : public OutlineTest {};

TEST(SegmentCrossing, DecidesWhichSegmentsCross) {
    struct Case {
        const char* name;
        PathPoint p1, p2, p3, p4;
        bool crosses;
        std::optional<FontPoint> at;
    };
    const Case cases[] = {
        {"plain cross", P(0, 0), P(100, 100), P(0, 100), P(100, 0), true, FontPoint{50, 50}},
        {"adjacent straight segments", P(0, 0), P(100, 0), P(100, 0), P(100, 100), false, {}},
        {"apart", P(0, 0), P(100, 0), P(0, 10), P(100, 10), false, {}},
        // Long segments narrow their parameter to a single value well before their pieces are
        // small; the crossing must be found all the same.
        {"long segments", P(-15000, -15000), P(15000, 15001), P(-15000, 15000), P(15000, -15000),
         true, FontPoint{0, 0}},
        // Curves that share an end and cross again inside.
        {"curves crossing after a shared end", P(0, 0, {0, 0}, {300, 0}),
         P(0, 300, {300, 300}, {0, 300}), P(0, 0, {0, 0}, {0, 300}),
         P(300, 300, {300, 0}, {300, 300}), true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathPoint p1 = c.p1, p2 = c.p2, p3 = c.p3, p4 = c.p4;
        ASSERT_EQ(FindSegmentCrossing(p1, p2, p3, p4), c.crosses);
        if (!c.crosses) continue;
        EXPECT_EQ(p2.pos, p3.pos);  // one position for both crossing points
        if (!c.at) continue;
        EXPECT_LE(std::abs(p2.pos.x - c.at->x), 1);
        EXPECT_LE(std::abs(p2.pos.y - c.at->y), 1);
    }
}

TEST_F(UntangleTest, SelfCrossingPathsBecomeSimpleLoops) {
    struct Case {
        const char* name;
        std::vector<FontPoint> corners;
        bool reverse;
        size_t loops;
    };
    const Case cases[] = {
        {"figure eight", {{0, 0}, {200, 200}, {200, 0}, {0, 200}}, false, 2},
        {"figure eight drawn the other way", {{0, 0}, {200, 200}, {200, 0}, {0, 200}}, true, 2},
        {"bow with a touching point",
         {{0, 0}, {100, 100}, {200, 0}, {200, 200}, {100, 100}, {0, 200}},
         false,
         2},
        {"square with a loop at a corner",
         {{0, 0}, {300, 0}, {300, 300}, {350, 250}, {250, 250}, {0, 300}},
         false,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CharHandle ch = NewTestChar();
        std::vector<FontPoint> corners = c.corners;
        if (c.reverse) std::reverse(corners.begin(), corners.end());
        AddPolygon(ch, corners);
        const Region before = InkOf(ch);
        ASSERT_TRUE(IsContourTangled(CharElement(ch, 0)));
        ASSERT_TRUE(UntangleSelectedContours(ch, true));
        ASSERT_EQ(ch->elementCount, c.loops);
        for (uint16_t i = 0; i < ch->elementCount; ++i) {
            const MemHandle loop = CharElement(ch, i);
            EXPECT_EQ(GetElementKind(loop), ElementKind::ClosedPath);
            EXPECT_FALSE(IsContourTangled(loop));
        }
        // Even-odd, a self-crossing path and its loops cover the same pixels.
        SetFillRule(ch, CharFillRule::EvenOdd);
        EXPECT_TRUE(InkChangedBeyond(before, InkOf(ch), 1).isEmpty());
    }
}

// Every segment of a tangled path ends up in one of its loops, so that under the nonzero rule
// the loops fill what the path filled: none of them may be dropped.
TEST_F(UntangleTest, LoopsFillWhatThePathFilled) {
    struct Case {
        const char* name;
        std::vector<FontPoint> corners;
        size_t loops;
    };
    const Case cases[] = {
        // An n whose serifs, made heavier, overlap across the foot of its counter: the outline,
        // the counter it closes off and the overlap of the serifs.
        {"serifs closing a counter",
         {{0, 0},
          {300, 0},
          {300, 400},
          {140, 400},
          {140, 340},
          {200, 340},
          {200, 100},
          {100, 100},
          {100, 360},
          {160, 360},
          {160, 410},
          {0, 410}},
         3},
        // An N whose serifs, made heavier, overlap along the lines of its top and its foot.
        {"serifs overlapping along one line",
         {{572, 530}, {286, 530}, {286, 453}, {331, 453}, {360, 379}, {360, 257}, {221, 441},
          {244, 453}, {290, 453}, {290, 530}, {4, 530},   {4, 453},   {49, 453},  {78, 379},
          {78, 171},  {50, 97},   {4, 97},    {4, 20},    {290, 20},  {290, 97},  {245, 97},
          {217, 171}, {217, 295}, {356, 109}, {333, 97},  {286, 97},  {286, 20},  {572, 20},
          {572, 97},  {527, 97},  {499, 171}, {499, 379}, {526, 453}, {572, 453}},
         5},
        // Three squares drawn as one path through the corners where they touch.
        {"squares touching at corners",
         {{0, 0},
          {100, 0},
          {100, 100},
          {200, 100},
          {200, 200},
          {300, 200},
          {300, 300},
          {200, 300},
          {200, 200},
          {100, 200},
          {100, 100},
          {0, 100}},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CharHandle ch = NewTestChar();
        AddPolygon(ch, c.corners);
        const Region before = InkOf(ch);
        ASSERT_TRUE(UntangleSelectedContours(ch, true));
        EXPECT_EQ(ch->elementCount, c.loops);
        for (uint16_t i = 0; i < ch->elementCount; ++i)
            EXPECT_FALSE(IsContourTangled(CharElement(ch, i)));
        EXPECT_TRUE(InkChangedBeyond(before, InkOf(ch), 1).isEmpty());
    }
}

TEST_F(UntangleTest, LoopsKeepTheDirectionOfThePath) {
    const CharHandle ch = NewTestChar();
    // Counter-clockwise on the screen, with a loop at one corner.
    AddPolygon(ch, {{0, 0}, {0, 300}, {250, 250}, {350, 250}, {300, 300}, {300, 0}});
    ASSERT_TRUE(UntangleSelectedContours(ch, true));
    ASSERT_EQ(ch->elementCount, 2);
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const PathDirection direction = IsPathClockwise(CharElement(ch, i));
        EXPECT_NE(direction, PathDirection::Undecided);
    }
}

TEST_F(UntangleTest, AnOpenPathKeepsItsLoopAndDropsItsTails) {
    const CharHandle ch = NewTestChar();
    const MemHandle path = AddNewElement(ch, ElementKind::OpenPath);
    const PathPoint points[] = {P(0, 100), P(300, 100), P(200, 0), P(100, 200)};
    for (int i = 0; i < 4; ++i) InsertPoint(path, i, &points[i]);
    ASSERT_TRUE(UntangleSelectedContours(ch, true));
    ASSERT_EQ(ch->elementCount, 1);
    EXPECT_EQ(GetElementKind(CharElement(ch, 0)), ElementKind::ClosedPath);
    EXPECT_EQ(PathPointCount(CharElement(ch, 0)), 3);  // the crossing, (300, 100), (200, 0)
}

TEST_F(UntangleTest, SimplePathsAreLeftAlone) {
    const CharHandle ch = NewTestChar();
    AddEllipse(ch, 300, 300, 200, 150);
    AddRect(ch, 0, 0, 100, 100);
    EXPECT_FALSE(UntangleSelectedContours(ch, true));
    EXPECT_EQ(ch->elementCount, 2);
}

TEST_F(UntangleTest, MoreThanTwoHundredCrossingsAreTooComplex) {
    // A star of 41 points, each joined to the point 20 further on, crosses itself 779 times.
    constexpr int kPoints = 41, kStep = 20;
    std::vector<FontPoint> corners;
    for (int i = 0; i < kPoints; ++i) {
        const double angle = 2 * M_PI * (i * kStep % kPoints) / kPoints;
        corners.push_back({static_cast<int16_t>(std::lround(500 + 400 * std::cos(angle))),
                           static_cast<int16_t>(std::lround(500 + 400 * std::sin(angle)))});
    }
    const CharHandle ch = NewTestChar();
    AddPolygon(ch, corners);
    const auto paths = PathsOf(ch);
    EXPECT_EQ(FailureOf([&] { UntangleSelectedContours(ch, true); }), Message::CannotRemoveOverlap);
    EXPECT_TRUE(SamePaths(paths, PathsOf(ch)));
}

}  // namespace
}  // namespace vm::testing
