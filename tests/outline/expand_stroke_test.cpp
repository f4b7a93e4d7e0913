// Expanding strokes: the geometry of sides, caps and joins, keeping the size, pressure widths,
// degenerate paths, and failures part way.
#include "outline/expand_stroke.h"

#include <cmath>
#include <tuple>

#include "fontdb/geometry/path_bounds.h"
#include "fontdb/geometry/path_direction.h"
#include "outline_test_support.h"

namespace vm::testing {
namespace {

using ExpandStrokeTest = StrokeTest;

constexpr Fixed kWidth20 = Fixed::FromInt(20);

FontRect Bounds(MemHandle element) {
    FontRect r = kEmptyFontRect;
    GetElementBounds(element, r, BoundsFlag::EmptyFirst | BoundsFlag::Tight);
    return r;
}

Polygon AsPolyline(std::initializer_list<FontPoint> points) {
    Polygon line;
    for (FontPoint p : points) line.push_back({double(p.x), double(p.y)});
    return line;
}

/// Whether q lies within `reach` of a segment of the line, beside it rather than beyond its ends.
bool NearASide(const Polygon& line, DPoint q, double reach) {
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const DPoint a = line[i], b = line[i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        const double t = ((q.x - a.x) * dx + (q.y - a.y) * dy) / l2;
        if (t > 0 && t < 1 &&
            std::abs((q.x - a.x) * dy - (q.y - a.y) * dx) / std::sqrt(l2) <= reach)
            return true;
    }
    return false;
}

/// Every long straight edge of the outline lies at `half` from the centre line, give or take a
/// unit; every point of the outline lies within `reach` of it.
void ExpectEdgesAtHalfWidth(CharHandle ch, const Polygon& centre, double half, double reach) {
    for (const MemHandle element : CharElements(ch)) {
        const std::vector<PathPoint> points = PointsOf(element);
        for (size_t i = 0; i < points.size(); ++i) {
            const PathPoint& a = points[i];
            const PathPoint& b = points[(i + 1) % points.size()];
            const bool straight = a.out == a.pos && b.in == b.pos;
            if (!straight || std::hypot(b.pos.x - a.pos.x, b.pos.y - a.pos.y) < 3 * half) continue;
            for (const double t : {0.25, 0.5, 0.75}) {
                const DPoint q{a.pos.x + t * (b.pos.x - a.pos.x),
                               a.pos.y + t * (b.pos.y - a.pos.y)};
                EXPECT_NEAR(DistanceToPolyline(centre, q), half, 1.0)
                    << "edge " << a.pos.x << "," << a.pos.y << " - " << b.pos.x << "," << b.pos.y;
            }
        }
        for (const DPoint& q : Flatten(element)) EXPECT_LE(DistanceToPolyline(centre, q), reach);
    }
}

// An open path with a right-angled turn and a blunt one, for every cap and join: one closed,
// simple, clockwise contour whose sides lie at half the width and that covers every pixel near
// the centre line.
TEST_F(ExpandStrokeTest, EveryCapAndJoinPutsTheSidesAtHalfTheWidth) {
    const Polygon centre = AsPolyline({{100, 100}, {300, 100}, {300, 300}, {450, 450}});
    for (const CapType cap : {CapType::Butt, CapType::Round, CapType::Square}) {
        for (const JoinType join : {JoinType::Miter, JoinType::Round, JoinType::Bevel}) {
            SCOPED_TRACE(::testing::Message() << "cap " << int(cap) << " join " << int(join));
            const CharHandle ch = MakeChar('s');
            AddCorners(ch, ElementKind::OpenPath, {{100, 100}, {300, 100}, {300, 300}, {450, 450}});
            ExpandStrokeChar(ch, kExpandBothSidesClosed | ExpandFlag::AllPaths, kWidth20, cap, join,
                             kStrokeJoinGap);
            ASSERT_EQ(ch->elementCount, 1);
            const MemHandle path = CharElement(ch, 0);
            EXPECT_EQ(GetElementKind(path), ElementKind::ClosedPath);
            const Polygon outline = Flatten(path);
            EXPECT_TRUE(IsSimple(outline));
            EXPECT_GT(SignedArea2(outline), 0);  // clockwise after direction correction
            // Square caps and miters reach out to the corner of the pen's square.
            const bool corners = cap == CapType::Square || join == JoinType::Miter;
            ExpectEdgesAtHalfWidth(ch, centre, 10, corners ? 10 * std::sqrt(2.0) + 1 : 11);

            // Every pixel within 9 units of a side of the centre line is inside.
            const Surface ink = FillPolygons({outline}, 500, 500, false);
            Picture(ink,
                    ("stroke_cap" + std::to_string(int(cap)) + "_join" + std::to_string(int(join)))
                        .c_str());
            int missed = 0;
            for (int y = 80; y < 480; y += 2)
                for (int x = 80; x < 480; x += 2)
                    if (NearASide(centre, {x + 0.5, y + 0.5}, 9) && !ink.pixel(x, y)) ++missed;
            EXPECT_EQ(missed, 0);
        }
    }
}

// The ends of a straight line: butt caps stop at the ends, square caps half a width beyond
// them, round caps are half circles whose handles are two thirds of the width.
TEST_F(ExpandStrokeTest, CapsOfAStraightLine) {
    struct Case {
        CapType cap;
        FontRect bounds;
        size_t points;
    };
    for (const Case& c :
         {Case{CapType::Butt, {0, -10, 100, 10}, 4}, Case{CapType::Square, {-10, -10, 110, 10}, 4},
          Case{CapType::Round, {-10, -10, 110, 10}, 4}}) {
        SCOPED_TRACE(int(c.cap));
        const CharHandle ch = MakeChar('-');
        AddCorners(ch, ElementKind::OpenPath, {{0, 0}, {100, 0}});
        ExpandStrokeChar(ch, kExpandBothSidesClosed | ExpandFlag::AllPaths, kWidth20, c.cap,
                         JoinType::Miter, kStrokeJoinGap);
        const MemHandle path = CharElement(ch, 0);
        const std::vector<PathPoint> points = PointsOf(path);
        EXPECT_EQ(points.size(), c.points);
        const FontRect r = Bounds(path);
        // A cubic half circle bulges 3/4 of its handle beyond the end: half the width.
        EXPECT_NEAR(r.left, c.bounds.left, 1);
        EXPECT_NEAR(r.right, c.bounds.right, 1);
        EXPECT_EQ(r.top, c.bounds.top);
        EXPECT_EQ(r.bottom, c.bounds.bottom);
        if (c.cap == CapType::Round) {
            for (const PathPoint& p : points) {
                const bool atEnd = p.pos.x == 100;
                const FontPoint arm =
                    atEnd ? (p.pos.y < 0 ? p.out : p.in) : (p.pos.y > 0 ? p.out : p.in);
                EXPECT_NEAR(std::abs(arm.x - p.pos.x), 13, 1) << p.pos.x << "," << p.pos.y;
            }
        }
    }
}

// A closed clockwise square expanded on both sides gives one square 10 outside and one 10
// inside, the inner one running the other way.
TEST_F(ExpandStrokeTest, ClosedSquareGivesTwoSquares) {
    const CharHandle ch = MakeChar('o');
    AddCorners(ch, ElementKind::ClosedPath, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    ExpandStrokeChar(ch, kExpandBothSidesClosed | ExpandFlag::AllPaths, kWidth20, CapType::Butt,
                     JoinType::Miter, kStrokeJoinGap);
    ASSERT_EQ(ch->elementCount, 2);
    const MemHandle outer = CharElement(ch, 0), inner = CharElement(ch, 1);
    EXPECT_EQ(Bounds(outer), (FontRect{-10, -10, 110, 110}));
    EXPECT_EQ(Bounds(inner), (FontRect{10, 10, 90, 90}));
    EXPECT_EQ(PointsOf(outer).size(), 4u);
    EXPECT_EQ(PointsOf(inner).size(), 4u);
    EXPECT_GT(SignedArea2(Flatten(outer)), 0);
    EXPECT_LT(SignedArea2(Flatten(inner)), 0);
}

// Where the path doubles back sharply a miter would reach far out: it stays a bevel. Ends that
// nearly meet are pulled together, except by the bevel join.
TEST_F(ExpandStrokeTest, SharpTurnsAndNearlyMeetingEnds) {
    const CharHandle sharp = MakeChar('v');
    AddCorners(sharp, ElementKind::OpenPath, {{0, 0}, {200, 0}, {0, 30}});
    ExpandStrokeChar(sharp, kExpandBothSidesClosed | ExpandFlag::AllPaths, kWidth20, CapType::Butt,
                     JoinType::Miter, kStrokeJoinGap);
    EXPECT_LE(Bounds(CharElement(sharp, 0)).right, 215);  // a miter would reach x = 275

    // Two segments that turn a little leave offset ends about 1 unit apart.
    for (const JoinType join : {JoinType::Miter, JoinType::Round, JoinType::Bevel}) {
        const CharHandle ch = MakeChar('_');
        AddCorners(ch, ElementKind::OpenPath, {{0, 0}, {300, 0}, {600, 30}});
        ExpandStrokeChar(ch, ExpandFlag::Side2 | ExpandFlag::AllPaths, kWidth20, CapType::Butt,
                         join, kStrokeJoinGap);
        const size_t expected = join == JoinType::Bevel ? 4 : 3;
        EXPECT_EQ(PointsOf(CharElement(ch, 0)).size(), expected) << int(join);
    }
}

// With a width of 0 each point's work word is its pen width.
TEST_F(ExpandStrokeTest, PressureWidthsFollowTheWorkWords) {
    const CharHandle ch = MakeChar('p');
    const MemHandle path = AddCorners(ch, ElementKind::OpenPath, {{0, 0}, {200, 0}});
    PathPoints(path)[0].work = 10;
    PathPoints(path)[1].work = 40;
    ExpandStrokeChar(ch, kExpandBothSidesClosed | ExpandFlag::AllPaths, Fixed(), CapType::Butt,
                     JoinType::Miter, kStrokeJoinGap);
    std::vector<int> atStart, atEnd;
    for (const PathPoint& p : PointsOf(CharElement(ch, 0)))
        (p.pos.x == 0 ? atStart : atEnd).push_back(std::abs(p.pos.y));
    EXPECT_EQ(atStart, (std::vector<int>{5, 5}));
    EXPECT_EQ(atEnd, (std::vector<int>{20, 20}));
}

// Keep width and height scale the result back to the box of before; a flat path keeps its
// unscalable height.
TEST_F(ExpandStrokeTest, KeepSizeRestoresTheBox) {
    for (const bool all : {true, false}) {
        const CharHandle ch = MakeChar('k');
        const MemHandle path =
            AddCorners(ch, ElementKind::ClosedPath, {{0, 0}, {300, 0}, {300, 500}, {0, 500}});
        Handle<PathHeader>(path)->flags.set(ElementFlag::Selected);
        ExpandFlags flags = ExpandFlag::Side2 | ExpandFlag::KeepWidth | ExpandFlag::KeepHeight;
        if (all) flags.set(ExpandFlag::AllPaths);
        ExpandStrokeChar(ch, flags, Fixed::FromInt(40), CapType::Butt, JoinType::Miter,
                         kStrokeJoinGap);
        const FontRect r = Bounds(CharElement(ch, 0));
        EXPECT_NEAR(r.left, 0, 1);
        EXPECT_NEAR(r.top, 0, 1);
        EXPECT_NEAR(r.right, 300, 1);
        EXPECT_NEAR(r.bottom, 500, 1);
    }
    const AffineMatrix flat = KeepSizeMatrix(ExpandFlag::KeepHeight | ExpandFlag::KeepWidth,
                                             {0, 0, 100, 50}, {-10, 0, 110, 0});
    EXPECT_TRUE(IsIdentityMatrix(flat));
}

// A segment that comes back to its own start and paths of one point give no wild points.
TEST_F(ExpandStrokeTest, DegeneratePathsStayInPlace) {
    const CharHandle ch = MakeChar('d');
    // A teardrop: one point whose only segment is a loop back to itself.
    const PathPoint loop = Curve(100, 100, {150, 0}, {50, 0});
    const MemHandle tear = AddPath(ch, ElementKind::ClosedPath, {loop});
    AddCorners(ch, ElementKind::OpenPath, {{500, 500}});
    AddCorners(ch, ElementKind::OpenPath, {{300, 300}, {300, 300}, {300, 300}});
    ExpandStrokeChar(ch, kExpandBothSidesClosed | ExpandFlag::AllPaths, kWidth20, CapType::Round,
                     JoinType::Round, kStrokeJoinGap);
    (void)tear;
    for (const MemHandle element : CharElements(ch)) {
        for (const PathPoint& p : PointsOf(element)) {
            for (const FontPoint q : {p.pos, p.in, p.out}) {
                EXPECT_GT(q.x, -100);
                EXPECT_LT(q.x, 700);
                EXPECT_GT(q.y, -100);
                EXPECT_LT(q.y, 700);
            }
        }
    }
}

// Memory that runs out part way leaves each path either as it was or fully expanded.
TEST_F(ExpandStrokeTest, RefusedMemoryLeavesValidPaths) {
    CharHandle ch;
    const int refusals = RunWithGrowingMemory(
        [&] {
            ch = NewChar({}, 'm');
            for (int16_t k = 0; k < 6; ++k)
                AddCorners(
                    ch, ElementKind::OpenPath,
                    {{int16_t(k * 100), 0}, {int16_t(k * 100 + 50), 300}, {int16_t(k * 100), 600}});
        },
        [&] {
            ExpandStrokeChar(ch, kExpandBothSidesClosed | ExpandFlag::AllPaths, kWidth20,
                             CapType::Round, JoinType::Round, kStrokeJoinGap);
        },
        [&] {
            ASSERT_EQ(ch->elementCount, 6);
            for (const MemHandle element : CharElements(ch)) {
                const size_t n = PointsOf(element).size();
                EXPECT_TRUE(n == 3 || n >= 8) << n;
            }
            UnlinkAndFreeChar({}, ch);
        });
    EXPECT_GT(refusals, 0);
}

}  // namespace
}  // namespace vm::testing
