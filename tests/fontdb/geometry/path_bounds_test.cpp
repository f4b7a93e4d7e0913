// Bounds of segments, elements, characters and fonts; cubic analytics; segment hit testing.
#include "fontdb/geometry/path_bounds.h"

#include "fontdb/geometry/cubic_analytics.h"
#include "geometry_test_support.h"
#include "render/flatten.h"
#include "render/render_state.h"

namespace vm::testing {
namespace {

using PathBoundsTest = GeometryTest;

// Checks bounds at each level, from a segment through elements and characters to the whole font,
// and then the cubic helpers. Most tests build outlines in the fixture's font, ask for a rectangle
// and compare it with one worked out by hand; one compares against flattening every curve. Y grows
// downward in font rectangles, so a top is the smallest y. Character bounds are cached: a test
// that edits points directly must call MarkCharChanged before it can see new bounds. Bounds passes
// EmptyFirst, so its answer does not depend on what the rectangle held before.
FontRect Bounds(CharHandle ch) {
    FontRect r;
    GetCharBounds(ch, r, BoundsFlag::EmptyFirst);
    return r;
}

// The join occupies bits 4 and 5 of the flags, so the old value is masked out with 0x30 before the
// new one is put in; join 2 becomes 0x20. A value above 3 would spill into neighbouring flags.
void SetJoin(CharHandle ch, uint32_t join) {
    ch->flags.set(CharFlag::Stroked);
    ch->flags = Flags<CharFlag>::FromBits((ch->flags.bits() & ~0x30u) | (join << 4));
}

TEST_F(PathBoundsTest, CharacterBoundsAreTightAndCached) {
    // A character without elements reports a zero rectangle, not the inverted kEmptyFontRect that
    // accumulation starts from.
    const CharHandle empty = MakeChar('e');
    EXPECT_EQ(Bounds(empty), (FontRect{0, 0, 0, 0}));

    const CharHandle ch = MakeChar('c');
    // A curve whose controls reach far beyond the curve itself.
    AddPath(ch, ElementKind::ClosedPath,
            {Curve(0, 0, {0, 0}, {0, -300}), Curve(100, 0, {100, -300}, {100, 0})});
    const FontRect tight = Bounds(ch);
    EXPECT_EQ(tight.left, 0);
    EXPECT_EQ(tight.right, 100);
    // At t = 1/2 the curve reaches y = 3/4 of -300, that is -225, so a tight top lies between -300
    // and -200.
    EXPECT_LT(tight.top, -200);
    EXPECT_GT(tight.top, -300);
    EXPECT_TRUE(ch->flags.has(CharFlag::BoundsValid));
    FontRect loose;
    GetElementBounds(CharElement(ch, 0), loose, BoundsFlag::EmptyFirst);
    EXPECT_EQ(loose.top, -300);

    // Writing through PathPoints tells the character nothing, so the cached rectangle keeps being
    // returned until MarkCharChanged drops it.
    PathPoints(CharElement(ch, 0))[0].pos = {-50, 0};
    EXPECT_EQ(Bounds(ch), tight);  // from the cache
    MarkCharChanged(ch);
    EXPECT_EQ(Bounds(ch).left, -50);
}

/// Tight bounds as flattening every curve of the path gives them.
FontRect FlattenedBounds(std::span<const PathPoint> points, bool closed) {
    FontRect rect = kEmptyFontRect;
    for (size_t i = 0; i < points.size(); ++i) {
        const PathPoint& a = points[i];
        RectAddPoint(rect, a.pos);
        // The position is added before this test, so the last point of an open path still counts
        // although no segment leaves it.
        if (i + 1 == points.size() && !closed) break;
        const PathPoint& b = points[(i + 1) % points.size()];
        RectAddPoint(rect, b.pos);
        // With both arms retracted the segment is a straight line, and its two ends already bound
        // it.
        if (a.out == a.pos && b.in == b.pos) continue;
        FlattenedPoints samples;
        const int count = FlattenCubic(
            {ToIntPoint(a.pos), ToIntPoint(a.out), ToIntPoint(b.in), ToIntPoint(b.pos)}, samples);
        for (int k = 0; k < count; ++k) RectAddPoint(rect, ToFontPoint(samples[k]));
    }
    return rect;
}

// Curves whose every sample lies within the bounds of the other points are not flattened; the
// bounds must not change for it, down to the unit that the rounding of the samples can add.
TEST_F(PathBoundsTest, TightBoundsEqualThoseOfEveryCurveFlattened) {
    std::mt19937 rng(11);
    // The last two ranges press against the int16_t limits, where arithmetic done in 16 bits would
    // overflow; the narrow ones make ties and shared coordinates frequent.
    const std::pair<int, int> ranges[] = {
        {-800, 800}, {0, 40}, {-40, 0}, {32700, 32767}, {-32768, -32700}};
    for (int trial = 0; trial < 600; ++trial) {
        const auto [low, high] = ranges[trial % std::size(ranges)];
        std::uniform_int_distribution<int> coordinate(low, high);
        // Controls often sit on their point or on the point's box, as in real outlines.
        const auto near = [&](int16_t v) {
            // The remainder of a negative number is zero or negative in C++, so below zero too
            // only multiples of 3 keep the control on its point's coordinate.
            const int pick = coordinate(rng) % 3;
            return pick == 0 ? v : static_cast<int16_t>(coordinate(rng));
        };
        std::vector<PathPoint> points;
        // The trial number alone selects the range, the point count and whether the path is
        // closed: trial 7 gives {-40, 0}, four points and an open path.
        const int count = 2 + trial % 5;
        for (int i = 0; i < count; ++i) {
            const auto x = static_cast<int16_t>(coordinate(rng));
            const auto y = static_cast<int16_t>(coordinate(rng));
            points.push_back(Curve(x, y, {near(x), near(y)}, {near(x), near(y)}));
        }
        const bool closed = trial % 2 == 0;
        // The character belongs to no font, so an empty font handle is passed here and again when
        // it is freed.
        const CharHandle ch = NewChar({}, 't');
        const MemHandle path =
            AddNewElement(ch, closed ? ElementKind::ClosedPath : ElementKind::OpenPath);
        AppendPathPoints(path, points);
        FontRect found;
        GetElementBounds(path, found, BoundsFlag::EmptyFirst | BoundsFlag::Tight);
        ASSERT_EQ(found, FlattenedBounds(points, closed)) << "trial " << trial;
        // Without Tight, the bounds are those of every point and control.
        FontRect loose = kEmptyFontRect;
        for (const PathPoint& p : points)
            for (const FontPoint q : {p.pos, p.in, p.out}) RectAddPoint(loose, q);
        GetElementBounds(path, found, BoundsFlag::EmptyFirst);
        ASSERT_EQ(found, loose) << "trial " << trial;
        UnlinkAndFreeChar({}, ch);
    }
}

// Zero in xHeight means not measured, which is also the answer while the font has no 'x'. A
// measured height is negative because it is a top.
TEST_F(PathBoundsTest, TheXHeightIsTheTopOfXMeasuredOnceAndForgottenWhenXChanges) {
    EXPECT_EQ(GetXHeight(font_), 0) << "no 'x' yet";
    const CharHandle x = MakeChar(kXHeightCode);
    AddPolygon(x, {{0, 0}, {400, 0}, {400, -480}, {0, -480}});
    EXPECT_EQ(GetXHeight(font_), -480);
    EXPECT_EQ(font_->xHeight, -480);
    MarkCharChanged(x);
    EXPECT_EQ(font_->xHeight, 0) << "a changed 'x' drops the cached value";
}

TEST_F(PathBoundsTest, StrokedCharactersGrowByHalfThePen) {
    struct Case {
        uint32_t join;
        int16_t width;
        int16_t growth;
    };
    // The font's pen is 40. Width 20 grows the box by its half, 10, for joins 1 and 2; join 0
    // multiplies that half by the miter limit, 10 * 10 = 100; width -1 falls back to the font's
    // pen and gives 20.
    for (const Case& c : {Case{1, 20, 10}, Case{2, 20, 10}, Case{0, 20, 100}, Case{1, -1, 20}}) {
        font_->strokeWidth = 40;
        const CharHandle ch = MakeChar('s');
        AddPolygon(ch, {{0, 0}, {100, 0}, {100, 100}});
        ch->strokeWidth = c.width;
        SetJoin(ch, c.join);
        // The miter limit is read from the render state, so this has to come before the bounds are
        // asked for.
        InitRenderState(1, 1);  // miter limit 10
        EXPECT_EQ(
            Bounds(ch),
            (FontRect{static_cast<int16_t>(-c.growth), static_cast<int16_t>(-c.growth),
                      static_cast<int16_t>(100 + c.growth), static_cast<int16_t>(100 + c.growth)}))
            << c.join << " " << c.width;
        UnlinkAndFreeChar(font_, ch);
    }
}

TEST_F(PathBoundsTest, FontBoundsGrowByTheWidestExplicitPen) {
    font_->strokeWidth = 40;
    const CharHandle a = MakeChar('a');
    AddPolygon(a, {{0, 0}, {100, 0}, {100, 100}});
    EXPECT_EQ(GetFontBounds(font_), (FontRect{0, 0, 100, 100}));
    // The font's pen of 40 alone added nothing above. Once 'a' has a width of its own, each side
    // moves by 40, which is neither 30 nor half of either pen. The new width takes effect without
    // a call to MarkCharChanged.
    a->strokeWidth = 30;
    EXPECT_EQ(GetFontBounds(font_), (FontRect{-40, -40, 140, 140}));
}

TEST_F(PathBoundsTest, SegmentBoundsAndPartsThroughTheirMatrix) {
    const CharHandle ch = MakeChar('a');
    const MemHandle open =
        AddPath(ch, ElementKind::OpenPath, {Corner(0, 0), Curve(50, 50, {40, 40}, {60, 70})});
    FontRect r;
    // Index 1 is the last point of an open path and starts no segment, so only that point counts:
    // its position and both arms here, and the position alone with Tight. The first point at (0,
    // 0) stays out.
    AddSegmentBounds(open, 1, r, BoundsFlag::EmptyFirst);
    EXPECT_EQ(r, (FontRect{40, 40, 60, 70}));
    AddSegmentBounds(open, 1, r, BoundsFlag::EmptyFirst | BoundsFlag::Tight);
    EXPECT_EQ(r, (FontRect{50, 50, 50, 50}));

    const CharHandle base = MakeChar('b');
    AddPolygon(base, {{0, 0}, {100, 0}, {100, 100}});
    const CharHandle composite = MakeChar('c');
    // The part names its base by character code and shifts it by (200, -10), so 0..100 becomes
    // 200..300 across and -10..90 down.
    AddPart(composite, 'b', 200, -10);
    EXPECT_EQ(Bounds(composite), (FontRect{200, -10, 300, 90}));
}

TEST_F(PathBoundsTest, RefreshingPartBoundsMarksOnlyRealChanges) {
    const CharHandle base = MakeChar('b');
    AddPolygon(base, {{0, 0}, {100, 0}, {100, 100}});
    const CharHandle composite = MakeChar('c');
    const MemHandle part = AddPart(composite, 'b');
    RefreshCharPartBounds(font_, composite);
    EXPECT_EQ(Handle<PartElement>(part)->cachedBounds, (FontRect{0, 0, 100, 100}));
    // Cleared so that the second refresh, which finds the same rectangle, would show up if it set
    // the flag again.
    composite->flags.clear(CharFlag::Modified);
    RefreshCharPartBounds(font_, composite);
    EXPECT_FALSE(composite->flags.has(CharFlag::Modified));
    // No character 'z' exists, so there is nothing to measure and the refresh returns false.
    EXPECT_FALSE(RefreshPartBounds(font_, AddPart(composite, 'z')));
}

// Parts that refer round in a loop, as a damaged file can hold, end the walk at the depth limit.
TEST_F(PathBoundsTest, PartCyclesEndInBounds) {
    const CharHandle a = MakeChar('a');
    AddPolygon(a, {{0, 0}, {10, 0}, {10, 10}});
    AddPart(a, 'b');
    const CharHandle b = MakeChar('b');
    AddPart(b, 'a', 100, 0);
    const FontRect r = Bounds(a);
    EXPECT_EQ(r.left, 0);
    // Every trip round the loop shifts 'a' another 100 to the right, so the right edge depends on
    // the depth limit; only the part that 'a' contributes itself is certain.
    EXPECT_GE(r.right, 10);
}

TEST_F(PathBoundsTest, HitTestsWithinTwoUnits) {
    const CharHandle ch = MakeChar('a');
    const MemHandle path =
        AddPath(ch, ElementKind::ClosedPath,
                {Corner(0, 0), Corner(100, 0), Curve(100, 100, {150, 50}, {100, 100})});
    struct Case {
        int16_t x, y, segment;
    };
    // A segment is named by the index of its starting point. Curve 1 bulges to about (122.2, 51.9)
    // at t = 2/3, so (122, 52) hits it; (50, 50) lies on segment 2, which closes the path. Two
    // units away is a hit, three is a miss.
    for (const Case& c : {Case{50, 2, 0}, Case{50, -2, 0}, Case{50, 3, -1}, Case{122, 52, 1},
                          Case{50, 50, 2}, Case{300, 300, -1}}) {
        EXPECT_EQ(HitTestPathSegment(path, c.x, c.y), c.segment) << c.x << "," << c.y;
    }
    EXPECT_EQ(HitTestPathSegment(AddImage(ch, 8, 8), 0, 0), -1);
}

TEST(CubicAnalytics, SplitsEvaluatesAndFindsExtremes) {
    const auto fp = [](double x, double y) {
        return FixedPoint{DoubleToFixed(x), DoubleToFixed(y)};
    };
    FixedCubic first, second;
    // Both controls sit on their ends, and the halves keep that form. Plain repeated halving would
    // put the first half's third point at (2.5, 5) instead of (5, 10).
    SplitCubicAt(kFixedHalf, {fp(0, 0), fp(0, 0), fp(10, 20), fp(10, 20)}, first, second);
    EXPECT_EQ(first, (FixedCubic{fp(0, 0), fp(0, 0), fp(5, 10), fp(5, 10)}));
    EXPECT_EQ(second, (FixedCubic{fp(5, 10), fp(5, 10), fp(10, 20), fp(10, 20)}));

    // The x controls are evenly spaced, so x is simply 90t: 90 at t = 1 and 45 at t = 1/2.
    const CubicPolynomial2 poly =
        CubicPolynomialCoefficients({fp(0, 0), fp(30, 0), fp(60, 30), fp(90, 90)});
    Fixed value = Fixed::FromInt(7);
    EvalCubicCoordAt(poly.x, kFixedOne, value);
    EXPECT_EQ(value, Fixed::FromInt(90));
    EvalCubicCoordAt(poly.x, kFixedHalf, value);
    EXPECT_EQ(value, Fixed::FromInt(45));
    EvalCubicCoordAt(poly.x, Fixed::FromInt(2), value);
    EXPECT_EQ(value, Fixed::FromInt(45));  // outside [0, 1]: unchanged

    // x' has a double root at t = 1/2: one interior x.
    FixedRect rect{kFixedMin, kFixedMax, kFixedMax, kFixedMin};
    // The start point is not added: left is 5, the x at t = 1/2, although the curve starts at x =
    // 0. Right and bottom come from the end (10, 0). Top is the largest y in this rectangle, (3 *
    // 10 + 3 * 10) / 8 = 7.5.
    CubicSegmentBounds(rect, {fp(0, 0), fp(10, 10), fp(0, 10), fp(10, 0)});
    EXPECT_EQ(rect.left, DoubleToFixed(5));
    EXPECT_EQ(rect.right, DoubleToFixed(10));
    EXPECT_EQ(rect.top, DoubleToFixed(7.5));
    EXPECT_EQ(rect.bottom, DoubleToFixed(0));

    SegmentPoints a, b;
    // SegmentPoints holds both ends first and then the two controls, so the curve runs (0, 0), (0,
    // 100), (100, 100), (100, 0) and its middle is (50, 75).
    SplitSegmentToInts(kFixedHalf, {IntPoint{0, 0}, {100, 0}, {0, 100}, {100, 100}}, a, b);
    EXPECT_EQ(a, (SegmentPoints{IntPoint{0, 0}, {50, 75}, {0, 50}, {25, 75}}));
    EXPECT_EQ(b, (SegmentPoints{IntPoint{50, 75}, {100, 0}, {75, 75}, {100, 50}}));
}

// A point on the curve is found again, wherever along it it lies, but for the few curves whose
// distance has local minima that trap both searches (11 of these 400).
TEST(CubicAnalytics, NearestParameterFindsPointsOnRandomCurves) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> coordinate(-800, 800);
    const auto point = [&] {
        return IntPoint{static_cast<int16_t>(coordinate(rng)),
                        static_cast<int16_t>(coordinate(rng))};
    };
    int misses = 0;
    double worst = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const SegmentPoints seg{point(), point(), point(), point()};
        PathPoint a = Corner(seg[kSegStart].x, seg[kSegStart].y);
        PathPoint b = Corner(seg[kSegEnd].x, seg[kSegEnd].y);
        a.out = ToFontPoint(seg[kSegStartOut]);
        b.in = ToFontPoint(seg[kSegEndIn]);
        // Nineteen parameters from about 0.026 to 0.974, so the target is never an end of the
        // curve.
        const double t = (trial % 19 + 0.5) / 19;
        const DoublePoint target = SampleSegment(a, b, 1000)[static_cast<size_t>(t * 1000)];
        const Fixed found = NearestTOnSegment(seg, static_cast<int16_t>(std::lround(target.x)),
                                              static_cast<int16_t>(std::lround(target.y)));
        const DoublePoint reached = SampleSegment(
            a, b, 1000)[static_cast<size_t>(std::lround(FixedToDouble(found) * 1000))];
        const double distance = std::hypot(reached.x - target.x, reached.y - target.y);
        // The target is rounded to whole units before the search and the found parameter to a
        // thousandth after it, so an exact match cannot be asked for.
        if (distance > 3) ++misses;
        worst = std::max(worst, distance);
    }
    std::printf("nearest parameter: %d of 400 farther than 3 units, worst %.1f\n", misses, worst);
    // The seed fixes the engine's numbers, but the standard leaves the mapping in
    // uniform_int_distribution to the library, so the count of misses can differ with another one.
    EXPECT_LE(misses, 12);
}

}  // namespace
}  // namespace vm::testing
