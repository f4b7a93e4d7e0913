/*
 * Helpers for stroke tests that turn paths into polygons of doubles in font units, measure those,
 * and fill them into one-bit surfaces that are compared pixel by pixel. Flatten feeds the
 * geometric checks and FillPolygons; the surfaces then go to DifferingPixels, EdgePixels,
 * AddImageOf or Picture. Apart from that, RunWithGrowingMemory repeats an operation under a memory
 * shortage that eases step by step until the operation succeeds.
 */
#include "outline_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "../platform/draw/draw_test_support.h"
#include "platform/draw/scan.h"
#include "platform/system_memory.h"
#include "render/render_state.h"

namespace vm::testing {

// The base fixture is set up before the font is made. Each test gets its own font, with an em of
// 1000 units.
void StrokeTest::SetUp() {
    FontDbTest::SetUp();
    InitRenderStatePool();
    font_ = NewFont(kDefaultSlotCount);
    font_->em = 1000;
}

void StrokeTest::TearDown() { FontDbTest::TearDown(); }

// `kind` lets the same call build open and closed paths. The points keep the order of the list.
MemHandle AddCorners(CharHandle ch, ElementKind kind, std::initializer_list<FontPoint> points) {
    const MemHandle path = AddNewElement(ch, kind);
    int32_t index = 0;
    for (FontPoint p : points) {
        const PathPoint point = Corner(p.x, p.y);
        InsertPoint(path, index++, &point);
    }
    return path;
}

// PathPoints gives only a view, while this copy no longer depends on the path's storage.
std::vector<PathPoint> PointsOf(MemHandle path) {
    const std::span<const PathPoint> points = PathPoints(path);
    return {points.begin(), points.end()};
}

// The result is neither scaled nor rounded. A closed path comes back without its start repeated,
// an open one with both of its ends.
Polygon Flatten(MemHandle path, int stepsPerCurve) {
    const std::vector<PathPoint> points = PointsOf(path);
    Polygon out;
    if (points.empty()) return out;
    const bool closed = GetElementKind(path) == ElementKind::ClosedPath;
    // An open path has one segment fewer than points, so a lone point gives none and the result is
    // that point. The check for empty above keeps the subtraction from wrapping.
    const size_t segments = closed ? points.size() : points.size() - 1;
    out.push_back({double(points[0].pos.x), double(points[0].pos.y)});
    for (size_t i = 0; i < segments; ++i) {
        const PathPoint& a = points[i];
        const PathPoint& b = points[(i + 1) % points.size()];
        // With both facing handles on their points the cubic is a straight line, so its end point
        // alone describes it exactly.
        const bool straight = a.out == a.pos && b.in == b.pos;
        const int steps = straight ? 1 : stepsPerCurve;
        for (int k = 1; k <= steps; ++k) {
            const double t = double(k) / steps, s = 1 - t;
            const auto mix = [&](double p0, double p1, double p2, double p3) {
                return s * s * s * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3;
            };
            out.push_back(
                {mix(a.pos.x, a.out.x, b.in.x, b.pos.x), mix(a.pos.y, a.out.y, b.in.y, b.pos.y)});
        }
    }
    // A closed square has collected 5 points by now and keeps 4. SignedArea2 and IsSimple join the
    // last point to the first themselves, and a repeated start would give them an edge of no
    // length.
    if (closed && out.size() > 1) out.pop_back();  // the start again
    return out;
}

std::vector<Polygon> FlattenChar(CharHandle ch) {
    std::vector<Polygon> out;
    for (const MemHandle element : CharElements(ch))
        if (GetElementKind(element) == ElementKind::ClosedPath) out.push_back(Flatten(element));
    return out;
}

// The line is taken as open: for a closed contour the caller must append the start, or the closing
// edge is not measured. An empty line gives the largest double.
double DistanceToPolyline(const Polygon& line, DPoint q) {
    double best = std::numeric_limits<double>::max();
    // Written as i + 1 < size so that an empty line does not wrap. The second condition lets a
    // single point through once, as a segment of no length.
    for (size_t i = 0; i + 1 < line.size() || (line.size() == 1 && i == 0); ++i) {
        const DPoint a = line[i], b = line.size() == 1 ? line[0] : line[i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        // Projects q onto the segment and clamps to its ends. From (0,0) to (10,0) with q =
        // (13,4), t is 1.3 and becomes 1, and the distance is 5. The test for zero avoids a
        // division by zero when both ends coincide.
        const double t =
            l2 == 0 ? 0 : std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / l2, 0.0, 1.0);
        best = std::min(best, std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy));
        if (line.size() == 1) break;
    }
    return best;
}

// Twice the area, positive for a contour that runs clockwise with y down: (0,0), (10,0), (10,10),
// (0,10) gives 200.
double SignedArea2(const Polygon& polygon) {
    double sum = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const DPoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

// Tests every pair of edges that are not neighbours, so the time grows with the square of the
// point count. Edges that only touch or lie along each other do not count as crossing.
bool IsSimple(const Polygon& p) {
    const auto orient = [](DPoint a, DPoint b, DPoint c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 2; j < n; ++j) {
            // The first and last edges meet at p[0], so they are neighbours too.
            if (i == 0 && j == n - 1) continue;
            const DPoint a = p[i], b = p[(i + 1) % n], c = p[j], d = p[(j + 1) % n];
            const double d1 = orient(c, d, a), d2 = orient(c, d, b), d3 = orient(a, b, c),
                         d4 = orient(a, b, d);
            // Two edges cross when the ends of each lie strictly on opposite sides of the other.
            if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) &&
                ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
                return false;
        }
    }
    return true;
}

// `left` and `top` are the font coordinates that land on pixel 0, and `scale` is pixels per unit:
// with left = 100 and scale = 0.5, x = 300 falls on pixel 100.
Surface FillPolygons(const std::vector<Polygon>& polygons, int32_t width, int32_t height,
                     bool evenOdd, double scale, double left, double top) {
    constexpr int32_t kSubUnits = 1;  // the rasteriser takes whole device units
    std::vector<Point> points;
    std::vector<int32_t> counts;
    for (const Polygon& polygon : polygons) {
        for (const DPoint& p : polygon)
            points.push_back({static_cast<int32_t>(std::lround((p.x - left) * scale * kSubUnits)),
                              static_cast<int32_t>(std::lround((p.y - top) * scale * kSubUnits))});
        counts.push_back(static_cast<int32_t>(polygon.size()));
    }
    Surface surface(PixelFormat::Mono, width, height);
    ScanPolygons(
        points, counts, evenOdd ? FillRule::EvenOdd : FillRule::Winding, surface.bounds(),
        [&](int32_t y, int32_t l, int32_t r) { surface.mixSpan(y, l, r, Mix::CopyPen, 1); });
    return surface;
}

// The loops follow the size of `a`, so `b` must be at least as large.
std::vector<Point> DifferingPixels(const Surface& a, const Surface& b) {
    std::vector<Point> out;
    for (int32_t y = 0; y < a.height(); ++y)
        for (int32_t x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) out.push_back({x, y});
    return out;
}

std::vector<Point> EdgePixels(const Surface& s) {
    std::vector<Point> out;
    for (int32_t y = 0; y < s.height(); ++y) {
        for (int32_t x = 0; x < s.width(); ++x) {
            if (!s.pixel(x, y)) continue;
            // The border tests come first and so keep the neighbour reads inside the surface. Only
            // the four direct neighbours count, not the diagonal ones.
            const bool edge = x == 0 || y == 0 || x + 1 == s.width() || y + 1 == s.height() ||
                              !s.pixel(x - 1, y) || !s.pixel(x + 1, y) || !s.pixel(x, y - 1) ||
                              !s.pixel(x, y + 1);
            if (edge) out.push_back({x, y});
        }
    }
    return out;
}

MemHandle AddImageOf(CharHandle ch, const Surface& surface, FontRect placement) {
    const MemHandle element = AddNewElement(ch, ElementKind::Image);
    // Rows are padded to whole 16-bit words: a width of 17 takes 4 bytes.
    const auto rowBytes = static_cast<int16_t>(((surface.width() + 15) / 16) * 2);
    std::vector<uint8_t> bits(size_t(rowBytes) * size_t(surface.height()), 0);
    // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in byte 1 of the row.
    for (int32_t y = 0; y < surface.height(); ++y)
        for (int32_t x = 0; x < surface.width(); ++x)
            if (surface.pixel(x, y))
                bits[size_t(y) * size_t(rowBytes) + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    // Allocated before `image` is dereferenced, as an allocation may move other blocks.
    const MemHandle handle = NewHandleFromData(bits);
    const Handle<ImageElement> image(element);
    image->placement = placement;
    image->bitmap = {0,
                     static_cast<int16_t>(surface.width()),
                     static_cast<int16_t>(surface.height()),
                     rowBytes,
                     1,
                     1,
                     {}};
    image->bits = handle;
    AffineMatrix identity;
    SetTranslateMatrix(identity, 0, 0);
    SetElementMatrix(*image, identity);
    return element;
}

void Picture(const Surface& surface, const char* name) {
    const char* folder = std::getenv("VM_DRAW_IMAGES");
    if (folder)
        test::WritePng(surface, std::filesystem::path(folder) / (std::string(name) + ".png"));
}

// Returns how many attempts ran out of memory before `body` got through. `check` runs after each
// failed attempt and not after the successful one, so it should test what a failure must leave
// intact.
int RunWithGrowingMemory(const std::function<void()>& prepare, const std::function<void()>& body,
                         const std::function<void()>& check) {
    constexpr int kMaxRefusals = 4000;
    constexpr uint32_t kFillerSizes[] = {1024, 64, 4};
    SetMoveEveryAllocation(false);
    int refusals = 0;
    for (int budget = 0; budget < kMaxRefusals; ++budget) {
        // Runs before memory is taken away, so that the shortage hits `body` alone.
        prepare();
        // Take every free byte of the zones, then give back `budget` small blocks.
        SetSystemMemoryTestSettings({.refuse = [](uint32_t) { return true; }});
        std::vector<OwnedHandle<>> filler;
        // Large blocks go first and smaller ones then fill the gaps they leave. Each inner loop
        // ends only when an allocation throws.
        for (const uint32_t size : kFillerSizes) {
            try {
                for (;;) filler.emplace_back(NewHandle(size));
            } catch (const FailureError&) {
            }
        }
        // Blocks are released from the back, so the smallest go first: a budget of 3 frees 12 of
        // them.
        for (int k = 0; k < budget * 4 && !filler.empty(); ++k) filler.pop_back();
        bool done = false;
        try {
            body();
            done = true;
        } catch (const FailureError& error) {
            EXPECT_EQ(error.code(), Message::OutOfMemory);
        }
        // The memory is given back and the refusal lifted before `check`, which may need to
        // allocate.
        filler.clear();
        ClearSystemMemoryTestSettings();
        if (done) return refusals;
        ++refusals;
        check();
    }
    ADD_FAILURE() << "never succeeded";
    return refusals;
}

}  // namespace vm::testing
