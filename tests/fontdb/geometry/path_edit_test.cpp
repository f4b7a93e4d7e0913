// Path editing: automatic control points, point types, merging, inserting and removing points,
// reversing and restarting paths.
#include "fontdb/geometry/path_edit.h"

#include <algorithm>

#include "geometry_test_support.h"

namespace vm::testing {
namespace {

using PathEditTest = GeometryTest;

constexpr Flags<PointFlag> kLongArms = PointFlag::LongInArm | PointFlag::LongOutArm;

double DistanceToSegment(DoublePoint p, DoublePoint a, DoublePoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    const double t =
        length2 == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

/// The largest distance from a sample of `changed` to the polyline through `original`.
double Deviation(const std::vector<DoublePoint>& changed,
                 const std::vector<DoublePoint>& original) {
    double worst = 0;
    for (DoublePoint p : changed) {
        double nearest = 1e300;
        for (size_t i = 0; i + 1 < original.size(); ++i) {
            nearest = std::min(nearest, DistanceToSegment(p, original[i], original[i + 1]));
        }
        worst = std::max(worst, nearest);
    }
    return worst;
}

std::vector<DoublePoint> OpenOutline(const std::vector<PathPoint>& points, int steps) {
    std::vector<DoublePoint> out;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        std::vector<DoublePoint> seg = SampleSegment(points[i], points[i + 1], steps);
        out.insert(out.end(), seg.begin(), seg.end());
    }
    return out;
}

TEST_F(PathEditTest, AutomaticArmsMakeCirclesAndRetractAtOpenEnds) {
    const CharHandle ch = MakeChar('o');
    const MemHandle circle =
        AddPath(ch, ElementKind::ClosedPath,
                {Automatic(Corner(0, 0), kLongArms), Automatic(Corner(0, 100), kLongArms)});
    UpdatePointBCPs(circle, 0);
    UpdatePointBCPs(circle, 1);
    const std::vector<PathPoint> c = PointsOf(circle);
    EXPECT_EQ(c[0].out, (FontPoint{-67, 0}));
    EXPECT_EQ(c[0].in, (FontPoint{67, 0}));
    EXPECT_EQ(c[1].out, (FontPoint{67, 100}));
    EXPECT_EQ(c[1].in, (FontPoint{-67, 100}));
    EXPECT_EQ(c[0].type, PointType::Corner);  // the type is only borrowed while computing

    PathPoint first = Automatic(Curve(0, 0, {0, 0}, {0, 0}));
    PathPoint middle = Automatic(Curve(100, 50, {100, 50}, {100, 50}));
    PathPoint last = Automatic(Curve(200, 0, {200, 0}, {200, 0}));
    const MemHandle open = AddPath(ch, ElementKind::OpenPath, {first, middle, last});
    for (int16_t i = 0; i < 3; ++i) UpdatePointBCPs(open, i);
    const std::vector<PathPoint> o = PointsOf(open);
    EXPECT_EQ(o[0].in, o[0].pos);
    EXPECT_NE(o[0].out, o[0].pos);
    EXPECT_EQ(o[2].out, o[2].pos);
    EXPECT_NE(o[2].in, o[2].pos);
    // The middle point's arms lie on one line through it, as a curve point's do.
    EXPECT_TRUE(IsPointNearLine(ToIntPoint(o[1].in), ToIntPoint(o[1].out), ToIntPoint(o[1].pos)));

    // Chord 100 without the long-arm flags: arms of 0.39 of it.
    const MemHandle line = AddPath(ch, ElementKind::OpenPath,
                                   {Automatic(Curve(0, 0, {0, 0}, {0, 0})), Corner(100, 0)});
    UpdatePointBCPs(line, 0);
    EXPECT_EQ(GetOutBCPLength(PointsOf(line)[0]), 39);
}

TEST_F(PathEditTest, TangentPointsTurnTheirArmsIntoLine) {
    const CharHandle ch = MakeChar('a');
    PathPoint tangent{};
    tangent.type = PointType::Tangent;
    tangent.pos = {100, 0};
    tangent.in = {100, 0};
    tangent.out = {130, 40};  // length 50, off the line
    const MemHandle path = AddPath(ch, ElementKind::OpenPath,
                                   {Corner(0, 0), tangent, Curve(200, 100, {200, 50}, {200, 100})});
    UpdatePointBCPs(path, 1);
    const PathPoint p = PointsOf(path)[1];
    EXPECT_EQ(p.out, (FontPoint{150, 0}));
    EXPECT_EQ(p.in, p.pos);  // a retracted arm stays retracted
}

TEST_F(PathEditTest, ClassifiesPointTypes) {
    const CharHandle ch = MakeChar('a');
    // A point with a straight segment in and its arm out along it, and one whose two arms lie
    // on a line; a straight segment in of length 4 only; one retracted arm between curved
    // neighbours; corners between two lines.
    AddPath(ch, ElementKind::OpenPath,
            {Corner(0, 0), Curve(100, 0, {100, 0}, {150, 0}), Curve(200, 50, {200, 0}, {200, 50}),
             Curve(300, 0, {290, 0}, {310, 0})});
    const MemHandle shortLeg = AddPath(
        ch, ElementKind::OpenPath, {Corner(0, 0), Curve(4, 0, {4, 0}, {30, 0}), Corner(60, 60)});
    const MemHandle retracted =
        AddPath(ch, ElementKind::OpenPath,
                {Curve(0, 0, {0, 0}, {20, 20}), Curve(50, 0, {40, 10}, {50, 0}),
                 Curve(100, 0, {80, 20}, {100, 0})});
    const MemHandle corner = AddPolygon(ch, {{0, 0}, {100, 0}, {100, 100}});
    // An incoming arm that runs on along a straight segment out: a tangent point, except at the
    // start of an open path.
    const auto startingAlong = [&](ElementKind kind) {
        return AddPath(ch, kind, {Curve(0, 0, {-30, 0}, {0, 0}), Corner(50, 0), Corner(50, 50)});
    };
    const MemHandle openStart = startingAlong(ElementKind::OpenPath);
    const MemHandle closedStart = startingAlong(ElementKind::ClosedPath);
    for (MemHandle path :
         {CharElement(ch, 0), shortLeg, retracted, corner, openStart, closedStart}) {
        for (PathPoint& p : PathPoints(path)) p.type = PointType::Corner;
    }
    AutoSetPointTypes(ch);
    EXPECT_EQ(PointsOf(CharElement(ch, 0))[3].type, PointType::Curve);
    EXPECT_EQ(PointsOf(CharElement(ch, 0))[1].type, PointType::Tangent);
    EXPECT_EQ(PointsOf(shortLeg)[1].type, PointType::Corner);
    EXPECT_EQ(PointsOf(retracted)[1].type, PointType::Corner);
    for (const PathPoint& p : PointsOf(corner)) EXPECT_EQ(p.type, PointType::Corner);
    EXPECT_EQ(PointsOf(openStart)[0].type, PointType::Corner);
    EXPECT_EQ(PointsOf(closedStart)[0].type, PointType::Tangent);
}

TEST_F(PathEditTest, ATangentLegIsMeasuredAsTheLengthIsTaken) {
    // A straight segment in from the origin, and the arm out running on along it ten times as
    // far: the point is a tangent point once the segment is five units long.
    struct Case {
        int16_t dx, dy;
        PointType expected;
    };
    const CharHandle ch = MakeChar('a');
    for (const Case& c : {Case{3, 4, PointType::Tangent}, Case{0, 5, PointType::Tangent},
                          Case{-4, -4, PointType::Tangent}, Case{2, 4, PointType::Corner},
                          Case{-3, 3, PointType::Corner}, Case{4, 0, PointType::Corner},
                          Case{300, -400, PointType::Tangent}}) {
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
        const int16_t armX = static_cast<int16_t>(c.dx * 10),
                      armY = static_cast<int16_t>(c.dy * 10);
        const MemHandle path =
            AddPath(ch, ElementKind::OpenPath,
                    {Corner(0, 0), Curve(c.dx, c.dy, {c.dx, c.dy}, {armX, armY}), Corner(0, 90)});
        for (PathPoint& p : PathPoints(path)) p.type = PointType::Corner;
        AutoSetPointTypes(ch);
        EXPECT_EQ(PointsOf(path)[1].type, c.expected);
    }
}

TEST_F(PathEditTest, MergesCoincidentNeighbours) {
    const CharHandle ch = MakeChar('a');
    const MemHandle wrap = AddPath(ch, ElementKind::ClosedPath,
                                   {Curve(0, 0, {0, 0}, {5, -5}), Corner(50, 0), Corner(50, 50),
                                    Curve(0, 0, {-5, 5}, {0, 0})});
    MergeCoincidentPoints(wrap);
    const std::vector<PathPoint> w = PointsOf(wrap);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0].pos, (FontPoint{50, 0}));
    EXPECT_EQ(w[2].pos, (FontPoint{0, 0}));
    EXPECT_EQ(w[2].in, (FontPoint{-5, 5}));
    EXPECT_EQ(w[2].out, (FontPoint{5, -5}));  // point 0's outgoing arm

    // A closed path of one point is its own neighbour and must not swallow itself; nor may a
    // path whose points all coincide vanish.
    const MemHandle single = AddPath(ch, ElementKind::ClosedPath, {Corner(7, 7)});
    const MemHandle same =
        AddPath(ch, ElementKind::ClosedPath, {Corner(7, 7), Corner(7, 7), Corner(7, 7)});
    MergeCoincidentPoints(single);
    MergeCoincidentPoints(same);
    EXPECT_EQ(PathPointCount(single), 1);
    EXPECT_EQ(PathPointCount(same), 1);
}

TEST_F(PathEditTest, ReversesAndRestartsPaths) {
    const CharHandle ch = MakeChar('a');
    const auto xs = [](MemHandle path) {
        std::vector<int16_t> out;
        for (const PathPoint& p : PointsOf(path)) out.push_back(p.pos.x);
        return out;
    };
    const auto five = [&](ElementKind kind) {
        return AddPath(
            ch, kind,
            {Curve(0, 0, {-1, 0}, {1, 0}), Corner(1, 0), Corner(2, 0), Corner(3, 0), Corner(4, 0)});
    };
    const MemHandle closed = five(ElementKind::ClosedPath);
    const std::vector<PathPoint> before = PointsOf(closed);
    ReversePath(closed);
    EXPECT_EQ(xs(closed), (std::vector<int16_t>{0, 4, 3, 2, 1}));
    EXPECT_EQ(PointsOf(closed)[0].in, (FontPoint{1, 0}));
    ReversePath(closed);
    EXPECT_EQ(HandleData(closed), [&] {
        const MemHandle copy = five(ElementKind::ClosedPath);
        return HandleData(copy);
    }());

    RotatePathStart(closed, 3);
    EXPECT_EQ(xs(closed), (std::vector<int16_t>{3, 4, 0, 1, 2}));
    const MemHandle open = five(ElementKind::OpenPath);
    RotatePathStart(open, 3);
    EXPECT_EQ(xs(open), (std::vector<int16_t>{0, 1, 2, 3, 4}));
    RotatePathStart(open, 4);
    EXPECT_EQ(xs(open), (std::vector<int16_t>{4, 3, 2, 1, 0}));

    const uint16_t count = ch->elementCount;
    const MemHandle firstElement = CharElement(ch, 0);
    ReverseElementOrder(ch);
    EXPECT_EQ(CharElement(ch, static_cast<uint16_t>(count - 1)), firstElement);
}

// The point lands on the line where the click is nearest, not where the line's cubic form
// would put that parameter.
TEST_F(PathEditTest, InsertingOnAStraightSegmentStaysOnTheLineAtTheClick) {
    const CharHandle ch = MakeChar('a');
    const MemHandle path = AddPolygon(ch, {{0, 0}, {1000, 0}, {1000, 1000}});
    InsertPointOnSegment(path, 0, PointType::Corner, 210, 7);
    const std::vector<PathPoint> p = PointsOf(path);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[1].pos, (FontPoint{210, 0}));
    EXPECT_EQ(p[1].in, p[1].pos);
    EXPECT_EQ(p[1].out, p[1].pos);
    EXPECT_EQ(p[0].out, p[0].pos);
    EXPECT_EQ(p[2].in, p[2].pos);
}

TEST_F(PathEditTest, InsertingFailsCleanly) {
    const CharHandle ch = MakeChar('a');
    const MemHandle path = AddPolygon(ch, {{0, 0}, {100, 0}, {100, 100}});
    const std::vector<uint8_t> before = HandleData(path);
    EXPECT_EQ(FailureOf([&] { InsertPointOnSegment(path, 3, PointType::Corner, 0, 0); }),
              Message::BadPointIndex);
    EXPECT_EQ(
        FailureOf([&] { InsertPointOnSegment(AddImage(ch, 8, 8), 0, PointType::Corner, 0, 0); }),
        Message::BadItemType);
    EXPECT_EQ(HandleData(path), before);
}

// Across the wrap of a closed path, as inside it, the points around the new one lose their
// automatic arms: recomputing them would undo the split.
TEST_F(PathEditTest, InsertingKeepsTheShapeWhenTheNeighboursAreUpdated) {
    const CharHandle ch = MakeChar('o');
    for (int16_t segment : {0, 3}) {
        const MemHandle path = AddPath(ch, ElementKind::ClosedPath,
                                       {Automatic(Corner(300, 0)), Automatic(Corner(250, 60)),
                                        Automatic(Corner(-100, 0)), Automatic(Corner(0, -400))});
        for (PathPoint& p : PathPoints(path)) p.type = PointType::Curve;
        for (int16_t i = 0; i < 4; ++i) UpdatePointBCPs(path, i);
        std::vector<DoublePoint> before = SampleOutline(PointsOf(path), 64);
        before.push_back(before.front());  // the polyline closes
        const FontPoint start = PointsOf(path)[segment].pos;
        const FontPoint end = PointsOf(path)[(segment + 1) % 4].pos;
        InsertPointOnSegment(path, segment, PointType::Curve,
                             static_cast<int16_t>((start.x + end.x) / 2),
                             static_cast<int16_t>((start.y + end.y) / 2));
        for (int16_t i = 0; i < 5; ++i) UpdatePointBCPs(path, i);
        EXPECT_LT(Deviation(SampleOutline(PointsOf(path), 64), before), 1.5) << segment;
    }
}

// Inserting a point on a random curve keeps its shape; removing it again brings the curve
// roughly back. The figures are the largest distances measured, in font units, on curves up
// to 3000 units across.
TEST_F(PathEditTest, InsertingAndRemovingPointsKeepsTheShapeOfRandomCurves) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coordinate(-1500, 1500);
    const auto point = [&] {
        return FontPoint{static_cast<int16_t>(coordinate(rng)),
                         static_cast<int16_t>(coordinate(rng))};
    };
    double insertError = 0, removeError = 0;
    const CharHandle ch = MakeChar('s');
    for (int trial = 0; trial < 60; ++trial) {
        PathPoint a = Corner(0, 0), b = Corner(0, 0);
        a.pos = point();
        a.out = point();
        b.in = point();
        b.pos = point();
        a.in = a.pos;
        b.out = b.pos;
        const MemHandle path = AddPath(ch, ElementKind::OpenPath, {a, b});
        const std::vector<DoublePoint> original = SampleSegment(a, b, 400);
        const DoublePoint target = original[static_cast<size_t>(40 + (trial * 7) % 320)];
        InsertPointOnSegment(path, 0, PointType::Curve, static_cast<int16_t>(target.x),
                             static_cast<int16_t>(target.y));
        ASSERT_EQ(PathPointCount(path), 3);
        const std::vector<DoublePoint> split = OpenOutline(PointsOf(path), 200);
        insertError =
            std::max({insertError, Deviation(split, original), Deviation(original, split)});
        RemovePointKeepShape(path, 1);
        const std::vector<DoublePoint> joined = OpenOutline(PointsOf(path), 400);
        removeError =
            std::max({removeError, Deviation(joined, original), Deviation(original, joined)});
        DeleteElementByHandle(ch, path);
    }
    RecordProperty("insert_error", std::to_string(insertError));
    RecordProperty("remove_error", std::to_string(removeError));
    std::printf("largest error: inserting %.2f, removing again %.2f font units\n", insertError,
                removeError);
    EXPECT_LT(insertError, 2.0);
    // Removal only approximates: a split far from the middle leaves a short arm whose rounding
    // the neighbours' arms then magnify.
    EXPECT_LT(removeError, 40.0);
}

TEST_F(PathEditTest, RemovingAPointWithoutTwoNeighboursJustDeletesIt) {
    const CharHandle ch = MakeChar('a');
    const MemHandle open =
        AddPath(ch, ElementKind::OpenPath,
                {Curve(0, 0, {0, 0}, {10, -10}), Curve(50, 0, {40, -10}, {60, 10}),
                 Curve(100, 0, {90, 10}, {100, 0})});
    RemovePointKeepShape(open, 0);
    EXPECT_EQ(PointsOf(open)[0].in, (FontPoint{40, -10}));
    EXPECT_EQ(PathPointCount(open), 2);
    EXPECT_EQ(FailureOf([&] { RemovePointKeepShape(open, 2); }), Message::BadPointIndex);
}

TEST_F(PathEditTest, ControlLengthsAndTangents) {
    const CharHandle ch = MakeChar('a');
    PathPoint tangent{};
    tangent.type = PointType::Tangent;
    tangent.pos = {100, 0};
    tangent.in = tangent.out = tangent.pos;
    const MemHandle path = AddPath(ch, ElementKind::OpenPath,
                                   {Corner(0, 0), tangent, Curve(200, 0, {170, 0}, {230, 40})});
    EXPECT_EQ(GetPointTangent(path, 1, ArmSide::In), (IntVector{100, 0}));
    EXPECT_EQ(GetPointTangent(path, 1, ArmSide::Out), (IntVector{100, 0}));
    EXPECT_EQ(GetPointTangent(path, 2, ArmSide::In), (IntVector{60, 40}));
    EXPECT_EQ(GetPointTangent(path, 0, ArmSide::Out), (IntVector{0, 0}));
    SetOutBCPLength(path, 1, 25);  // retracted: placed along the tangent
    EXPECT_EQ(PointsOf(path)[1].out, (FontPoint{125, 0}));
    SetInBCPLength(path, 1, 10);
    EXPECT_EQ(PointsOf(path)[1].in, (FontPoint{90, 0}));
    SetOutBCPLength(path, 1, 50);  // extended: keeps its direction
    EXPECT_EQ(PointsOf(path)[1].out, (FontPoint{150, 0}));

    PathPoint curve = Curve(0, 0, {0, 0}, {0, 0});
    SetBCPsAlong(curve, {3, 4}, ArmSide::Out, 10, 20);
    EXPECT_EQ(curve.in, (FontPoint{-6, -8}));
    EXPECT_EQ(curve.out, (FontPoint{12, 16}));
    PathPoint corner = Corner(0, 0);
    SetBCPsAlong(corner, {3, 4}, ArmSide::In, 10, 20);
    EXPECT_EQ(corner.in, (FontPoint{-6, -8}));
    EXPECT_EQ(corner.out, corner.pos);
}

}  // namespace
}  // namespace vm::testing
