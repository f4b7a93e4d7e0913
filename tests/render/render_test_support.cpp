/*
 * Brings the render state to a known base around each test and turns its results into values a
 * test can compare: the recorded path as text, a surface as a list of inked pixels. For fills it
 * also builds a reference outline in double precision. CompareFill takes the crossings of that
 * outline with each pixel row, decides from them which centres should be inked, and measures how
 * far the pixels that disagree lie from the outline.
 */
#include "render_test_support.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "../platform/draw/draw_test_support.h"
#include "foundation/handle.h"
#include "render/render_state.h"

namespace vm {
namespace {

class OpRecorder final : public RenderPathSink {
public:
    std::vector<std::string> ops;

    void MoveTo(IntPoint p) override { ops.push_back("M " + Text(p)); }
    void LineTo(IntPoint p) override { ops.push_back("L " + Text(p)); }
    void CurveTo(IntPoint c1, IntPoint c2, IntPoint end) override {
        ops.push_back("C " + Text(c1) + " " + Text(c2) + " " + Text(end));
    }
    void ClosePath() override { ops.push_back("Z"); }

private:
    static std::string Text(IntPoint p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
};

constexpr int kExactStepsPerCurve = 256;

}  // namespace

RenderTest::RenderTest() {
    InitMemoryManager();
    InitRenderStatePool();
    SetCurrentDrawDC(nullptr);
    SetDeviceOrigin({0, 0});
    SetGridFitEnabled(false);
    InitRenderState(1, 1);
}

RenderTest::~RenderTest() {
    // Repeats the resets because a test that stops early, at a failed ASSERT or an exception,
    // leaves its switches as they were. The grid fitter must go as well, since a test may pass the
    // address of a local object.
    SetMoveEveryAllocation(false);
    SetCurrentDrawDC(nullptr);
    SetDeviceOrigin({0, 0});
    SetGridFitEnabled(false);
    SetGridFitter(nullptr);
    InitRenderState(1, 1);
}

std::vector<std::string> Ops() {
    OpRecorder recorder;
    WalkRenderPath(recorder);
    return recorder.ops;
}

std::vector<Point> InkPixels(const Surface& surface) {
    std::vector<Point> ink;
    for (int32_t y = 0; y < surface.height(); ++y) {
        for (int32_t x = 0; x < surface.width(); ++x) {
            // The colour is compared, not the raw pixel value, so monochrome and 32-bit surfaces
            // are read alike. The fixed row order lets tests compare the result with a literal
            // list.
            if (surface.colourOf(surface.pixel(x, y)) != kWhite) ink.push_back({x, y});
        }
    }
    return ink;
}

void RecordOutline(const UserOutline& outline) {
    for (const UserContour& contour : outline) {
        RenderMoveTo(contour.start.x, contour.start.y);
        for (const UserSegment& s : contour.segments) {
            if (s.curve) {
                RenderCurveTo(s.control1, s.control2, s.end);
            } else {
                RenderLineTo(s.end.x, s.end.y);
            }
        }
        RenderClosePath();
    }
}

ExactOutline::ExactOutline(const UserOutline& outline, double scale, double offsetX,
                           double offsetY) {
    auto map = [&](double x, double y) {
        return std::pair{x * scale + offsetX, y * scale + offsetY};
    };
    for (const UserContour& contour : outline) {
        std::vector<std::pair<double, double>> points{map(contour.start.x, contour.start.y)};
        // Stays in user units, because the curve weights below apply to unmapped points and the
        // sum is mapped once.
        IntPoint from = contour.start;
        for (const UserSegment& s : contour.segments) {
            if (!s.curve) {
                points.push_back(map(s.end.x, s.end.y));
            } else {
                // Starts at 1 since the start point is already stored; the last step has t = 1 and
                // lands on s.end. At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8.
                for (int k = 1; k <= kExactStepsPerCurve; ++k) {
                    const double t = double(k) / kExactStepsPerCurve, u = 1 - t;
                    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t,
                                 w3 = t * t * t;
                    points.push_back(
                        map(w0 * from.x + w1 * s.control1.x + w2 * s.control2.x + w3 * s.end.x,
                            w0 * from.y + w1 * s.control1.y + w2 * s.control2.y + w3 * s.end.y));
                }
            }
            from = s.end;
        }
        contours.push_back(std::move(points));
    }
}

std::vector<std::pair<double, int>> ExactOutline::RowCrossings(double y) const {
    std::vector<std::pair<double, int>> crossings;
    for (const auto& contour : contours) {
        for (size_t i = 0; i < contour.size(); ++i) {
            const auto [x0, y0] = contour[i];
            const auto [x1, y1] = contour[(i + 1) % contour.size()];
            // Skips edges with both ends on the same side, counting an end on the row as above it.
            // A vertex at y = 10 between edges 0 to 10 and 10 to 20 is thus counted once, and
            // horizontal edges, which would divide by zero below, drop out.
            if ((y0 <= y) == (y1 <= y)) continue;
            crossings.push_back({x0 + (y - y0) * (x1 - x0) / (y1 - y0), y1 > y0 ? 1 : -1});
        }
    }
    std::ranges::sort(crossings);
    return crossings;
}

bool ExactOutline::Inside(double x, double y, FillRule rule) const {
    return InsideAfter(RowCrossings(y), x, rule);
}

// Needs the crossings sorted by x, as the loop stops at the first one not left of the point. Past
// two crossings that both go down, count and winding are 2: outside by the even-odd rule, inside
// by the other.
bool ExactOutline::InsideAfter(const std::vector<std::pair<double, int>>& crossings, double x,
                               FillRule rule) {
    int winding = 0, count = 0;
    for (const auto& [crossX, direction] : crossings) {
        if (crossX >= x) break;  // count the crossings left of the point
        ++count;
        winding += direction;
    }
    return rule == FillRule::EvenOdd ? (count & 1) != 0 : winding != 0;
}

double ExactOutline::DistanceToEdge(double x, double y) const {
    double nearest = std::numeric_limits<double>::max();
    for (const auto& contour : contours) {
        for (size_t i = 0; i < contour.size(); ++i) {
            const auto [x0, y0] = contour[i];
            const auto [x1, y1] = contour[(i + 1) % contour.size()];
            const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
            // Projects the point onto the edge and clamps to its ends; an edge of zero length
            // counts as a point. Without contours the result stays at the largest double.
            const double t =
                length2 == 0 ? 0 : std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0, 1.0);
            nearest = std::min(nearest, std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)));
        }
    }
    return nearest;
}

FillComparison CompareFill(const Surface& surface, const ExactOutline& exact, FillRule rule,
                           double tolerance) {
    FillComparison result;
    for (int32_t y = 0; y < surface.height(); ++y) {
        const auto crossings = exact.RowCrossings(y + 0.5);
        for (int32_t x = 0; x < surface.width(); ++x) {
            const bool ink = surface.colourOf(surface.pixel(x, y)) != kWhite;
            if (ink == ExactOutline::InsideAfter(crossings, x + 0.5, rule)) continue;
            ++result.wrong;
            // Walks all the edges of the outline, so it is left to the pixels that disagree.
            const double distance = exact.DistanceToEdge(x + 0.5, y + 0.5);
            result.worstDistance = std::max(result.worstDistance, distance);
            if (distance > tolerance) result.far.push_back({x, y});
        }
    }
    return result;
}

void MaybeWriteRenderPng(const Surface& surface, const char* name) {
    test::MaybeWritePng(surface, name);
}

}  // namespace vm
