// The calligraphic pen: a straight line becomes its parallelogram, and any path's outline covers
// the path and reaches no farther from it than half the nib.
#include "outline/calligraphic_stroke.h"

#include <cmath>

#include "fontdb/geometry/path_direction.h"
#include "outline_fixture.h"

namespace vm::testing {
namespace {

// Strokes paths with a flat nib and judges the result by element kind, point count and, above all,
// inked area. The tests build paths in a fresh character and call CalligraphicStrokePath, or
// ExpandStrokeCalligraphic for a whole character. Both rewrite a path behind its existing handle,
// so the tests go on reading the same handle afterwards. Ink regions count kJudgeScale pixels to a
// font unit, so positions and areas are converted before they are compared. Anything needed from
// the centre line has to be read before the stroke replaces it.
class CalligraphicStrokeTest : public OutlineTest {};

// Inserting at a rising index keeps the list's order, which is the direction the path is drawn in.
MemHandle AddOpenPath(CharHandle ch, std::initializer_list<PathPoint> points) {
    const MemHandle path = AddNewElement(ch, ElementKind::OpenPath);
    int32_t i = 0;
    for (const PathPoint& p : points) InsertPoint(path, i++, &p);
    return path;
}

// The stroker reads the work word as the nib width at this point when its own width argument is 0;
// the tests that pass a width leave it 0.
PathPoint CornerAt(int16_t x, int16_t y, int16_t work = 0) {
    PathPoint p = Corner(x, y);
    p.work = work;
    return p;
}

TEST_F(CalligraphicStrokeTest, AStraightLineBecomesItsParallelogram) {
    struct Case {
        const char* name;
        FontPoint from, to;
        int16_t width;
        double angle;
    };
    const Case cases[] = {
        {"horizontal at 45", {100, 400}, {600, 400}, 100, 45},
        {"vertical at 30", {300, 100}, {300, 700}, 120, 30},
        {"far out, stroked at 1:1", {4000, 400}, {4600, 400}, 100, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh character for each case keeps the ink of earlier cases out of InkOf.
        const CharHandle ch = NewTestChar();
        const MemHandle path =
            AddOpenPath(ch, {CornerAt(c.from.x, c.from.y), CornerAt(c.to.x, c.to.y)});
        CalligraphicStrokePath(path, c.width, DoubleToFixed(c.angle));
        EXPECT_EQ(GetElementKind(path), ElementKind::ClosedPath);
        EXPECT_EQ(PathPointCount(path), 4);
        EXPECT_EQ(IsPathClockwise(path), PathDirection::Clockwise);
        // The nib's half vector, y flipped: the pen angle runs counter-clockwise as seen.
        const double hx = c.width / 2.0 * std::cos(c.angle * M_PI / 180);
        // For width 100 at 45 degrees the half vector is about (35.4, -35.4), so the end at (100,
        // 400) gives the corners (135, 365) and (65, 435).
        const double hy = -c.width / 2.0 * std::sin(c.angle * M_PI / 180);
        const auto at = [](double x, double y) {
            return FontPoint{static_cast<int16_t>(std::lround(x)),
                             static_cast<int16_t>(std::lround(y))};
        };
        const CharHandle expected = NewTestChar();
        // The corners run along one long side and back along the other; listing both ends of the
        // nib at each point in the same order would give a polygon that crosses itself.
        AddPolygon(expected, {at(c.from.x + hx, c.from.y + hy), at(c.to.x + hx, c.to.y + hy),
                              at(c.to.x - hx, c.to.y - hy), at(c.from.x - hx, c.from.y - hy)});
        // Comparing ink leaves the stroker free to start at a different corner, and the tolerance
        // absorbs the rounding of corners to whole units.
        EXPECT_TRUE(InkChangedBeyond(InkOf(expected), InkOf(ch), 1).isEmpty());
    }
}

/// Every pixel of the ink within half the nib (and a unit) of the path's points, sampled.
double FarthestInkFrom(const Region& ink, const std::vector<std::pair<double, double>>& samples) {
    // Empty ink yields 0, which would pass any upper limit, so the caller first asserts that there
    // is ink.
    double farthest = 0;
    for (const Region::Band& band : ink.bands()) {
        for (const Region::Run& run : ink.runsOf(band)) {
            // A step of 3 pixels keeps the comparison with every sample affordable; starting at
            // each band's top and each run's left edge means that even a one-pixel run is visited.
            for (int32_t y = band.top; y < band.bottom; y += 3) {
                for (int32_t x = run.left; x < run.right; x += 3) {
                    double nearest = 1e9;
                    for (const auto& [sx, sy] : samples) {
                        nearest = std::min(nearest, std::hypot(x / double(kJudgeScale) - sx,
                                                               y / double(kJudgeScale) - sy));
                    }
                    farthest = std::max(farthest, nearest);
                }
            }
        }
    }
    return farthest;
}

TEST_F(CalligraphicStrokeTest, CurvesAreSweptWithinHalfTheNib) {
    constexpr int16_t kWidth = 80;
    const CharHandle ch = NewTestChar();
    // An S of two arcs, which turns parallel to the nib several times.
    const MemHandle path = AddOpenPath(
        ch, {Curve(500, 100, {500, 100}, {300, 100}), Curve(400, 400, {250, 250}, {550, 550}),
             Curve(300, 700, {500, 700}, {300, 700})});
    // These samples of the centre line are taken now because the stroke below replaces the path's
    // points.
    std::vector<std::pair<double, double>> samples;
    {
        // The block ends the life of this view before the path is edited, since a span does not
        // follow its points if they move.
        const std::span<const PathPoint> pts = PathPoints(path);
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            for (int s = 0; s <= 200; ++s) {
                const double t = s / 200.0, u = 1 - t;
                const auto at = [&](double a, double b, double c, double d) {
                    // The Bernstein form of a cubic: at t = 0.5 the weights are 1/8, 3/8, 3/8 and
                    // 1/8, which puts the middle of the first arc at (318.75, 193.75).
                    return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
                };
                samples.emplace_back(
                    at(pts[i].pos.x, pts[i].out.x, pts[i + 1].in.x, pts[i + 1].pos.x),
                    at(pts[i].pos.y, pts[i].out.y, pts[i + 1].in.y, pts[i + 1].pos.y));
            }
        }
    }
    CalligraphicStrokePath(path, kWidth, DoubleToFixed(30));
    MaybeWriteInk(ch, "calligraphic_s");
    const Region ink = InkOf(ch);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(FarthestInkFrom(ink, samples), kWidth / 2.0 + 2);
    // The area a flat nib sweeps is the integral of |P × dγ| along the path.
    const double px = kWidth * std::cos(M_PI / 6), py = -kWidth * std::sin(M_PI / 6);
    double swept = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        const double dx = samples[i].first - samples[i - 1].first;
        const double dy = samples[i].second - samples[i - 1].second;
        // Steps along these two arcs stay below about 3.2 units, so the limit of 5 drops none of
        // them.
        if (std::hypot(dx, dy) > 5) continue;  // between the segments
        // With P about (69.3, -40), a step of one unit down adds 69.3, one to the right adds 40,
        // and one parallel to the nib adds nothing. The absolute value matters because the sign
        // flips where the S turns past the nib's angle, and the areas would otherwise cancel.
        swept += std::abs(px * dy - py * dx);
    }
    double inked = 0;
    for (const Region::Band& band : ink.bands()) {
        for (const Region::Run& run : ink.runsOf(band)) {
            inked += double(band.bottom - band.top) * (run.right - run.left);
        }
    }
    // The square of the scale turns pixels into square units. Ink counts a spot once even if the
    // nib passes over it twice, so the 3 percent also has to cover any overlap of the sweep.
    EXPECT_NEAR(inked / (kJudgeScale * kJudgeScale), swept, swept * 0.03);
}

TEST_F(CalligraphicStrokeTest, ClosedPathsGiveOneClosedOutline) {
    const CharHandle ch = NewTestChar();
    const MemHandle path = AddRect(ch, 200, 200, 600, 600);
    CalligraphicStrokePath(path, 60, DoubleToFixed(45));
    MaybeWriteInk(ch, "calligraphic_square");
    // The outline of a closed path has an outer and an inner edge, yet both must come back within
    // the one element.
    EXPECT_EQ(ch->elementCount, 1);
    EXPECT_EQ(GetElementKind(path), ElementKind::ClosedPath);
    const Region ink = InkOf(ch);
    // The stroke covers the square's sides just inside its corners and leaves its middle empty.
    for (const FontPoint p :
         {FontPoint{210, 210}, FontPoint{590, 210}, FontPoint{590, 590}, FontPoint{210, 590}}) {
        EXPECT_TRUE(ink.contains({p.x * kJudgeScale, p.y * kJudgeScale}));
    }
    // The centre lies 200 units from each side, far beyond the nib's half width of 30, so ink here
    // would mean that the hole was filled.
    EXPECT_FALSE(ink.contains({400 * kJudgeScale, 400 * kJudgeScale}));
}

TEST_F(CalligraphicStrokeTest, PerPointWidthsFollowTheWorkWords) {
    const CharHandle ch = NewTestChar();
    const MemHandle path = AddOpenPath(ch, {CornerAt(100, 400, 40), CornerAt(700, 400, 160)});
    // Width 0 hands the choice to the work words, 40 at the left end and 160 at the right.
    CalligraphicStrokePath(path, 0, DoubleToFixed(90));
    ASSERT_EQ(PathPointCount(path), 4);
    // A vertical nib: the outline's height at each end is that end's width.
    int16_t leftTop = 32767, leftBottom = -32768, rightTop = 32767, rightBottom = -32768;
    for (const PathPoint& p : PathPoints(path)) {
        // The ends lie at x = 100 and x = 700, so 400 separates them, and the references send each
        // outline point to the extremes of its own end.
        int16_t& top = p.pos.x < 400 ? leftTop : rightTop;
        int16_t& bottom = p.pos.x < 400 ? leftBottom : rightBottom;
        top = std::min(top, p.pos.y);
        bottom = std::max(bottom, p.pos.y);
    }
    EXPECT_NEAR(leftBottom - leftTop, 40, 1);
    EXPECT_NEAR(rightBottom - rightTop, 160, 1);
}

TEST_F(CalligraphicStrokeTest, EmptyAndSinglePointPathsBecomeEmptyClosedPaths) {
    const CharHandle ch = NewTestChar();
    const MemHandle empty = AddNewElement(ch, ElementKind::OpenPath);
    const MemHandle single = AddOpenPath(ch, {CornerAt(100, 100)});
    ExpandStrokeCalligraphic(ch, 100, DoubleToFixed(45), true);
    for (const MemHandle path : {empty, single}) {
        EXPECT_EQ(GetElementKind(path), ElementKind::ClosedPath);
        // Without a segment there is nothing to sweep, but the element stays in the character and
        // its handle remains usable.
        EXPECT_EQ(PathPointCount(path), 0);
    }
}

TEST_F(CalligraphicStrokeTest, OnlySelectedPathsAreStrokedUnlessAllAre) {
    const CharHandle ch = NewTestChar();
    const MemHandle chosen = AddOpenPath(ch, {CornerAt(100, 100), CornerAt(500, 100)});
    const MemHandle other = AddOpenPath(ch, {CornerAt(100, 300), CornerAt(500, 300)});
    // Passing false below limits the stroke to elements that carry this flag; the other path must
    // keep its open kind.
    Handle<ElementHead>(chosen)->flags.set(ElementFlag::Selected);
    ExpandStrokeCalligraphic(ch, 100, DoubleToFixed(45), false);
    EXPECT_EQ(GetElementKind(chosen), ElementKind::ClosedPath);
    EXPECT_EQ(GetElementKind(other), ElementKind::OpenPath);
}

}  // namespace
}  // namespace vm::testing
