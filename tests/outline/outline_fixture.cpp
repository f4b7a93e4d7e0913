// What the outline tests share.
#include "outline_fixture.h"

#include <cmath>
#include <cstdlib>

#include "../platform/draw/draw_test_support.h"
#include "fontdb/geometry/element_iterator.h"
#include "platform/draw/device_context.h"
#include "platform/draw/surface.h"
#include "render/render_state.h"

namespace vm::testing {
namespace {

// Builds shapes as closed paths in a character, and judges characters by flattening their paths
// and comparing the filled regions. The shape builders all end in AddPoints, where the order of
// the points fixes the contour's direction. InkOf and ContourInk both go through Flatten at
// kJudgeScale pixels per unit, so their regions can be combined directly. NewTestChar records each
// character it makes, and TearDown frees them. MaybeWriteInk draws through the shared render state
// instead, so it installs a device context first and takes it away at the end.
constexpr double kCircleArm = 0.5522847498;
/// Straight pieces per cubic in the judges' flattening.
constexpr int kFlattenSteps = 48;

// Halves round away from zero. The cast checks no range, so the caller must keep the value within
// int16_t.
int16_t Round16(double v) { return static_cast<int16_t>(std::lround(v)); }

// Appends one contour to `points` and its length to `counts`, so several paths can collect in one
// polygon set. Straight segments are cut up like curves: a rectangle gives 4 * 48 = 192 points.
void Flatten(MemHandle path, std::vector<Point>& points, std::vector<int32_t>& counts) {
    const std::span<const PathPoint> pts = PathPoints(path);
    // Returning before either vector is touched keeps the counts in step with the points.
    if (pts.size() < 2) return;
    const size_t before = points.size();
    for (size_t i = 0; i < pts.size(); ++i) {
        const PathPoint& a = pts[i];
        const PathPoint& b = pts[(i + 1) % pts.size()];
        // Stops short of t = 1, because that point is the first one of the next segment. The last
        // segment runs back to point 0 through the modulo above.
        for (int s = 0; s < kFlattenSteps; ++s) {
            const double t = double(s) / kFlattenSteps, u = 1 - t;
            const auto at = [&](double p0, double p1, double p2, double p3) {
                return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
            };
            const double x = at(a.pos.x, a.out.x, b.in.x, b.pos.x);
            const double y = at(a.pos.y, a.out.y, b.in.y, b.pos.y);
            // Scaling comes before rounding, so half units survive: x = 10.3 becomes 20.6 and then
            // pixel 21.
            points.push_back({static_cast<int32_t>(std::lround(x * kJudgeScale)),
                              static_cast<int32_t>(std::lround(y * kJudgeScale))});
        }
    }
    counts.push_back(static_cast<int32_t>(points.size() - before));
}

}  // namespace

// `in` and `out` are absolute positions like `pos`, not offsets from it. Fields not set here stay
// zero.
PathPoint PlainPoint(PointType type, FontPoint pos, FontPoint in, FontPoint out) {
    PathPoint p{};
    p.type = type;
    p.pos = pos;
    p.in = in;
    p.out = out;
    return p;
}

MemHandle AddPoints(CharHandle ch, const std::vector<PathPoint>& points) {
    const MemHandle path = AddNewElement(ch, ElementKind::ClosedPath);
    for (size_t i = 0; i < points.size(); ++i) {
        InsertPoint(path, static_cast<int32_t>(i), &points[i]);
    }
    return path;
}

void OutlineTest::SetUp() { FontDbTest::SetUp(); }

// The characters are freed before the base fixture is torn down, the reverse of the order in which
// they came.
void OutlineTest::TearDown() {
    for (const CharHandle ch : chars_) UnlinkAndFreeChar(FontHandle(), ch);
    chars_.clear();
    FontDbTest::TearDown();
}

// The fixture keeps the handle and frees the character in TearDown, so a test must not free it
// itself.
CharHandle OutlineTest::NewTestChar() {
    chars_.push_back(NewChar(FontHandle(), 0));
    return chars_.back();
}

MemHandle AddRect(CharHandle ch, int16_t left, int16_t top, int16_t right, int16_t bottom,
                  bool clockwise) {
    std::vector<FontPoint> corners = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    // Swapping the second and fourth corners reverses the direction but keeps the start: left-top,
    // right-top, right-bottom, left-bottom becomes left-top, left-bottom, right-bottom, right-top.
    if (!clockwise) std::swap(corners[1], corners[3]);
    return AddPolygon(ch, corners);
}

// Both handles of each point lie on the point itself, which turns the cubics between them into
// straight lines. The direction is that of `corners`.
MemHandle AddPolygon(CharHandle ch, const std::vector<FontPoint>& corners) {
    std::vector<PathPoint> points;
    for (const FontPoint c : corners) points.push_back(PlainPoint(PointType::Corner, c, c, c));
    return AddPoints(ch, points);
}

// Four curve points, one at each end of the axes, with handles along the tangents. The handle
// length is a fixed share of the radius: rx = 100 gives an arm of 55.
MemHandle AddEllipse(CharHandle ch, int16_t cx, int16_t cy, int16_t rx, int16_t ry,
                     bool clockwise) {
    const int16_t ax = Round16(rx * kCircleArm), ay = Round16(ry * kCircleArm);
    // Only the vertical terms carry the sign, so a counter-clockwise ellipse still starts at the
    // right and then visits top, left and bottom.
    const int16_t sign = clockwise ? 1 : -1;
    // Right, bottom, left, top on the screen: clockwise with y down.
    std::vector<PathPoint> points = {
        PlainPoint(PointType::Curve, {int16_t(cx + rx), cy},
                   {int16_t(cx + rx), int16_t(cy - sign * ay)},
                   {int16_t(cx + rx), int16_t(cy + sign * ay)}),
        PlainPoint(PointType::Curve, {cx, int16_t(cy + sign * ry)},
                   {int16_t(cx + ax), int16_t(cy + sign * ry)},
                   {int16_t(cx - ax), int16_t(cy + sign * ry)}),
        PlainPoint(PointType::Curve, {int16_t(cx - rx), cy},
                   {int16_t(cx - rx), int16_t(cy + sign * ay)},
                   {int16_t(cx - rx), int16_t(cy - sign * ay)}),
        PlainPoint(PointType::Curve, {cx, int16_t(cy - sign * ry)},
                   {int16_t(cx - ax), int16_t(cy - sign * ry)},
                   {int16_t(cx + ax), int16_t(cy - sign * ry)}),
    };
    return AddPoints(ch, points);
}

// The opposite directions cancel inside the inner ellipse, so the hole stays open under the
// winding rule as well as under even-odd. `stroke` must be smaller than both radii for the inner
// ellipse to keep a positive size.
void AddRing(CharHandle ch, int16_t cx, int16_t cy, int16_t rx, int16_t ry, int16_t stroke) {
    AddEllipse(ch, cx, cy, rx, ry, true);
    AddEllipse(ch, cx, cy, static_cast<int16_t>(rx - stroke), static_cast<int16_t>(ry - stroke),
               false);
}

// Replaces only the bits under the mask and keeps the other flags. The enum's values are used as
// bits already in place, without a shift.
void SetFillRule(CharHandle ch, CharFillRule rule) {
    const uint32_t mask = static_cast<uint32_t>(CharFlag::FillRuleMask);
    ch->flags = Flags<CharFlag>::FromBits((ch->flags.bits() & ~mask) | static_cast<uint32_t>(rule));
}

// All contours go into one polygon set before filling, because the rule works across contours.
// Filled one by one, the inner ellipse of a ring would add ink instead of cutting a hole.
Region InkOf(CharHandle ch) {
    std::vector<Point> points;
    std::vector<int32_t> counts;
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        if (GetElementKind(element) == ElementKind::ClosedPath) Flatten(element, points, counts);
    }
    const auto rule = static_cast<CharFillRule>(ch->flags.bits() & 0x3) == CharFillRule::EvenOdd
                          ? FillRule::EvenOdd
                          : FillRule::Winding;
    return Region::fromPolygons(points, counts, rule);
}

// Even-odd whatever the character's own rule is, so the contour's direction has no influence, and
// areas it covers twice drop out.
Region ContourInk(MemHandle path) {
    std::vector<Point> points;
    std::vector<int32_t> counts;
    Flatten(path, points, counts);
    return Region::fromPolygons(points, counts, FillRule::EvenOdd);
}

Region InkChangedBeyond(const Region& before, const Region& after, int32_t units) {
    // A changed pixel is near an edge when a pixel of the other kind in `before` lies within the
    // square of `units` around it.
    const int32_t px = units * kJudgeScale;
    std::vector<RowRun> far;
    // The symmetric difference holds added and removed ink alike.
    const Region changed = before ^ after;
    for (const Region::Band& band : changed.bands()) {
        for (const Region::Run& run : changed.runsOf(band)) {
            for (int32_t y = band.top; y < band.bottom; ++y) {
                for (int32_t x = run.left; x < run.right; ++x) {
                    // An added pixel looks for ink nearby and a removed one for blank. With units
                    // = 3 the search covers 6 pixels each way, a square of 13 by 13; with 0 it
                    // covers the pixel alone, so every change is reported.
                    const bool inside = before.contains({x, y});
                    bool nearEdge = false;
                    for (int32_t dy = -px; dy <= px && !nearEdge; ++dy) {
                        for (int32_t dx = -px; dx <= px && !nearEdge; ++dx) {
                            nearEdge = before.contains({x + dx, y + dy}) != inside;
                        }
                    }
                    if (!nearEdge) far.push_back({y, x, x + 1});
                }
            }
        }
    }
    return Region::fromRuns(std::move(far));
}

std::vector<std::pair<int, int>> CrossingContours(CharHandle ch) {
    std::vector<Region> inks;
    // Maps a position in `inks` back to the element's index in the character, since elements that
    // are not closed paths are skipped.
    std::vector<int> index;
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        if (GetElementKind(element) != ElementKind::ClosedPath) continue;
        inks.push_back(ContourInk(element));
        index.push_back(i);
    }
    std::vector<std::pair<int, int>> crossing;
    for (size_t a = 0; a < inks.size(); ++a) {
        for (size_t b = a + 1; b < inks.size(); ++b) {
            const Region both = inks[a] & inks[b];
            // Rounding can make contours that merely touch share a thin strip, and shrinking
            // removes it.
            if (both.shrunk(1, 1).isEmpty()) continue;
            // If one contour lies within the other, one of the two differences is empty. That is
            // nesting, as in a ring, and not a crossing.
            if ((inks[a] - inks[b]).shrunk(1, 1).isEmpty()) continue;
            if ((inks[b] - inks[a]).shrunk(1, 1).isEmpty()) continue;
            crossing.emplace_back(index[a], index[b]);
        }
    }
    return crossing;
}

// Copies the points, so the result stays as it was when the character is changed later. There is
// one entry per element, in element order.
std::vector<std::vector<PathPoint>> PathsOf(CharHandle ch) {
    std::vector<std::vector<PathPoint>> paths;
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const std::span<const PathPoint> points = PathPoints(CharElement(ch, i));
        paths.emplace_back(points.begin(), points.end());
    }
    return paths;
}

// An exact comparison in which order counts: the same outline started at another point is
// different. Only type, position and the two handles are compared.
bool SamePaths(const std::vector<std::vector<PathPoint>>& a,
               const std::vector<std::vector<PathPoint>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size()) return false;
        for (size_t j = 0; j < a[i].size(); ++j) {
            const PathPoint &p = a[i][j], &q = b[i][j];
            if (p.type != q.type || p.pos != q.pos || p.in != q.in || p.out != q.out) return false;
        }
    }
    return true;
}

void MaybeWriteInk(CharHandle ch, const std::string& name) {
    const char* folder = std::getenv("VM_DRAW_IMAGES");
    if (!folder || !*folder) return;
    // The picture is drawn as the editor draws a character: through the render state, at half
    // a pixel per unit, on a white surface that shows the first 1000 units square.
    constexpr int16_t kPictureDivisor = 2;
    constexpr int32_t kPictureSize = 500;
    Surface surface(PixelFormat::Argb32, kPictureSize, kPictureSize, RowAlignment::Word32,
                    0xFFFFFFFF);
    DeviceContext dc(surface);
    // The render calls below are not given a target, so the current device context has to be set
    // before them.
    SetCurrentDrawDC(&dc);
    InitRenderState(1, kPictureDivisor);
    ResetRenderState();
    // Every path is emitted before the single fill, so that the fill rule sees all contours
    // together.
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        if (GetElementKind(element) == ElementKind::ClosedPath) EmitPathElement(element);
    }
    if (static_cast<CharFillRule>(ch->flags.bits() & 0x3) == CharFillRule::EvenOdd) {
        EoFillRenderPath();
    } else {
        FillRenderPath();
    }
    // `dc` is local, so the global setting must not outlive it.
    SetCurrentDrawDC(nullptr);
    test::WritePng(surface, std::filesystem::path(folder) / (name + ".png"));
}

}  // namespace vm::testing
