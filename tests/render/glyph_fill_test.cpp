// Filling recorded outlines through the polygon set, judged against the exact outline sampled at
// pixel centres.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/draw/device_context.h"
#include "render/polygon_set.h"
#include "render/render_state.h"
#include "render_test_support.h"

namespace vm {
namespace {

/// The control-point distance that makes four cubics a close circle.
constexpr double kCircleKappa = 0.5523;

/// An ellipse as four cubics from its top, clockwise on the screen (y grows downwards) or not.
UserContour Ellipse(int cx, int cy, int rx, int ry, bool clockwise) {
    const auto p = [](double x, double y) {
        return IntPoint{static_cast<int16_t>(std::lround(x)), static_cast<int16_t>(std::lround(y))};
    };
    const double kx = rx * kCircleKappa, ky = ry * kCircleKappa;
    const int s = clockwise ? 1 : -1;
    UserContour c{p(cx, cy - ry), {}};
    c.segments.push_back(
        UserSegment{p(cx + s * kx, cy - ry), p(cx + s * rx, cy - ky), p(cx + s * rx, cy), true});
    c.segments.push_back(
        UserSegment{p(cx + s * rx, cy + ky), p(cx + s * kx, cy + ry), p(cx, cy + ry), true});
    c.segments.push_back(
        UserSegment{p(cx - s * kx, cy + ry), p(cx - s * rx, cy + ky), p(cx - s * rx, cy), true});
    c.segments.push_back(
        UserSegment{p(cx - s * rx, cy - ky), p(cx - s * kx, cy - ry), p(cx, cy - ry), true});
    return c;
}

UserContour Box(int left, int top, int right, int bottom) {
    const auto p = [](int x, int y) {
        return IntPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    };
    return {p(left, top),
            {{{}, {}, p(right, top)},
             {{}, {}, p(right, bottom)},
             {{}, {}, p(left, bottom)},
             {{}, {}, p(left, top)}}};
}

/// An O: the counter runs the other way, so both rules leave it open.
UserOutline LetterO() {
    return {Ellipse(350, -350, 300, 360, true), Ellipse(350, -350, 170, 240, false)};
}

/// An S-like sweep across a bar that runs its way, so that winding fills the crossing and even-odd
/// leaves it open, and over a dot that runs the other way, which both rules leave open.
UserOutline OverlappingStrokes() {
    UserContour sweep{{100, -650}, {}};
    sweep.segments.push_back(UserSegment{{500, -750}, {650, -500}, {450, -380}, true});
    sweep.segments.push_back(UserSegment{{250, -260}, {50, -150}, {250, 0}, true});
    sweep.segments.push_back(UserSegment{{}, {}, {360, -40}});
    sweep.segments.push_back(UserSegment{{180, -160}, {380, -300}, {560, -420}, true});
    sweep.segments.push_back(UserSegment{{760, -560}, {500, -820}, {160, -720}, true});
    sweep.segments.push_back(UserSegment{{}, {}, {100, -650}});
    return {sweep, Box(640, -470, 60, -330), Ellipse(450, -170, 150, 150, true)};
}

/// The ink of the surface as a region, a run per row span.
Region InkRegion(const Surface& surface) {
    std::vector<RowRun> runs;
    for (int32_t y = 0; y < surface.height(); ++y) {
        for (int32_t x = 0; x < surface.width();) {
            if (surface.colourOf(surface.pixel(x, y)) == kWhite) {
                ++x;
                continue;
            }
            const int32_t left = x;
            while (x < surface.width() && surface.colourOf(surface.pixel(x, y)) != kWhite) ++x;
            runs.push_back({y, left, x});
        }
    }
    return Region::fromRuns(std::move(runs));
}

struct GlyphCase {
    const char* name;
    UserOutline (*outline)();
    int16_t denominator;
    bool evenOdd;
};

void PrintTo(const GlyphCase& c, std::ostream* out) { *out << c.name; }

class GlyphFillTest : public RenderTest, public ::testing::WithParamInterface<GlyphCase> {};

// Device units are font units / denominator, moved so that the em square lies on the surface.
TEST_P(GlyphFillTest, MatchesTheExactOutlineAwayFromItsEdge) {
    const GlyphCase& c = GetParam();
    constexpr int16_t kLeft = 40, kBaseline = 800;
    const int size = 900 / c.denominator;
    Surface surface(PixelFormat::Argb32, size, size, RowAlignment::Word32, 0xFFFFFFFF);
    DeviceContext dc(surface);
    SetCurrentDrawDC(&dc);
    InitRenderState(1, c.denominator);
    TranslateRenderTransform(kLeft, kBaseline);
    const UserOutline outline = c.outline();
    RecordOutline(outline);
    const std::optional<Region> region = CreatePathRegion(c.evenOdd);
    if (c.evenOdd) {
        EoFillRenderPath();
    } else {
        FillRenderPath();
    }
    SetCurrentDrawDC(nullptr);
    MaybeWriteRenderPng(surface, (std::string("render_") + c.name).c_str());

    const double scale = 1.0 / c.denominator;
    const ExactOutline exact(outline, scale, kLeft * scale, kBaseline * scale);
    const FillRule rule = c.evenOdd ? FillRule::EvenOdd : FillRule::Winding;
    const FillComparison comparison = CompareFill(surface, exact, rule, 1.5);
    RecordProperty("pixels_wrong", comparison.wrong);
    RecordProperty("worst_wrong_pixel_from_outline", std::to_string(comparison.worstDistance));
    EXPECT_TRUE(comparison.far.empty())
        << comparison.far.size() << " pixels wrong, first at " << comparison.far.front().x << ", "
        << comparison.far.front().y;

    // The region holds exactly the pixels that were filled.
    ASSERT_TRUE(region.has_value());
    EXPECT_EQ(*region, InkRegion(surface));
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs, GlyphFillTest,
    ::testing::Values(GlyphCase{"o_small_winding", LetterO, 4, false},
                      GlyphCase{"o_large_evenodd", LetterO, 1, true},
                      GlyphCase{"overlap_winding", OverlappingStrokes, 2, false},
                      GlyphCase{"overlap_evenodd", OverlappingStrokes, 2, true},
                      GlyphCase{"overlap_small_evenodd", OverlappingStrokes, 8, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vm
