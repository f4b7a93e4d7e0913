// The view of the outline window: scale, centring, fitting and the scroll bars.
#include "outlinewin/outline_view.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "fontdb/geometry/char_transform.h"
#include "fontdb/geometry/path_bounds.h"
#include "outlinewin/outline_drawing.h"
#include "outlinewin/outline_window.h"

namespace vm {
namespace {

/// num / den rounded half away from zero; den > 0.
int64_t RoundDiv(int64_t num, int64_t den) {
    // Plain division would cut toward zero and make the two sides of the origin differ. Here 5 / 2
    // gives 3 and -5 / 2 gives -3.
    const int64_t half = den / 2;
    return num >= 0 ? (num + half) / den : -((-num + half) / den);
}

/// The canvas never reaches beyond this, in font units.
constexpr int16_t kCanvasLimit = 8000;
/// Fit leaves a tenth of the pane round the character: the target is 100/110 of its height.
constexpr int32_t kFitTargetPercent = 100;
// A pane 550 pixels high gives a target of 500.
constexpr int32_t kFitPanePercent = 110;
/// Fit works in 64ths, and enlarges at most twice.
constexpr int32_t kFitUnit = 64;
constexpr int32_t kFitMaxEnlarge = 128;
/// The smallest target height: the em at the smallest scale, plus one pixel.
constexpr int32_t kFitMinTargetDivisor = 32768;
/// An empty character sits this fraction of the extent left of the pane's middle.
constexpr int32_t kFitEmptyOffsetDivisor = 50;
constexpr int32_t kScaleLimitFactor = 4;
// Holds the Fit denominator to 32 times the numerator, so Fit shrinks no further than 1/32.
constexpr int32_t kScaleFloorFactor = 32;
/// Scroll ranges leave one step of slack at each end.
constexpr int32_t kScrollSlack = 1;

void ReduceInPlace(int32_t& n, int32_t& d) {
    const int32_t g = std::gcd(n, d);
    if (g > 1) {
        n /= g;
        d /= g;
    }
}

// Works in scroll steps of eight pixels, rounding the low end down and the high end up so that the
// whole canvas can be reached. From -1000 to 1000 pixels in a 500-pixel pane, the range is -126 to
// 64.
ScrollSetting ScrollFor(int32_t lowPixels, int32_t highPixels, int32_t paneSize,
                        int32_t visiblePixels) {
    ScrollSetting s;
    s.minimum = (lowPixels >> 3) - kScrollSlack;
    s.maximum = ((highPixels - paneSize + kScrollStepPixels - 1) >> 3) + kScrollSlack;
    s.position = visiblePixels >> 3;
    // A canvas smaller than the pane would turn the range round, so it keeps at least one step.
    if (s.maximum <= s.minimum) s.maximum = s.minimum + 1;
    // The view may lie outside the canvas, as after centring. The range is widened to hold the
    // position, so setting the bars does not move the view.
    s.minimum = std::min(s.minimum, s.position);
    s.maximum = std::max(s.maximum, s.position);
    return s;
}

}  // namespace

// The scale as 16.16 fixed point, cut off below: 1/2 gives 32768. A zero denominator gives 0.
int32_t ScaleFixed(ScaleFraction scale) {
    if (scale.denominator == 0) return 0;
    return static_cast<int32_t>((int64_t{scale.numerator} << 16) / scale.denominator);
}

// The result does not include the pane origin; UnitsToPane adds that. The product is taken in 64
// bits, and the denominator must be positive.
int32_t UnitsToPixels(const OutlineView& view, int32_t units) {
    return static_cast<int32_t>(
        RoundDiv(int64_t{units} * view.scale.numerator, view.scale.denominator));
}

// Needs a positive numerator. It does not exactly undo UnitsToPixels: at scale 1/4, 10 units
// become 3 pixels, and those become 12 units.
int32_t PixelsToUnits(const OutlineView& view, int32_t pixels) {
    return static_cast<int32_t>(
        RoundDiv(int64_t{pixels} * view.scale.denominator, view.scale.numerator));
}

Point UnitsToPane(const OutlineView& view, FontPoint p) {
    return {UnitsToPixels(view, p.x) + view.origin.x, UnitsToPixels(view, p.y) + view.origin.y};
}

Rect UnitsRectToPane(const OutlineView& view, const FontRect& r) {
    const Point a = UnitsToPane(view, FontPoint{r.left, r.top});
    const Point b = UnitsToPane(view, FontPoint{r.right, r.bottom});
    return Rect{a.x, a.y, b.x, b.y}.normalized();
}

// Y grows downward, so the ascent lies on the negative side. Ascent 800 and descent 200 give left
// -2000, top -3200, right 8000 and bottom 800.
FontRect ComputeCanvasRect(int16_t ascent, int16_t descent) {
    const int32_t a = ascent;
    const int32_t d = descent;
    // The quarter of the em keeps some room on a side whose metric is small: with ascent 800 and
    // descent 0 the bottom is 200, not 0.
    const int32_t left = -2 * (a + d);
    const int32_t top = std::min(-4 * a, -(a + d) / 4);
    const int32_t bottom = std::max(4 * d, (a + d) / 4);
    auto limit = [](int32_t v) {
        return static_cast<int16_t>(std::clamp<int32_t>(v, -kCanvasLimit, kCanvasLimit));
    };
    return {limit(left), limit(top), kCanvasLimit, limit(bottom)};
}

// Turns any ratio into a whole step, k/1 or 1/k, and then holds it within the scale limits. The
// view's scale is set through here, which keeps both parts positive for the conversions.
ScaleFraction LimitViewScale(int32_t n, int32_t d) {
    // A ratio of nothing cannot be snapped; the view keeps a whole-unit scale instead.
    if (n <= 0 || d <= 0) return {1, 1};
    // The larger part is rounded to a multiple of the smaller. For 3/8, 8 / 3 rounds to 3, the
    // denominator becomes 9, and the ratio reduces to 1/3.
    if (n < d) {
        d = static_cast<int32_t>(RoundDiv(d, n)) * n;
    } else {
        n = static_cast<int32_t>(RoundDiv(n, d)) * d;
    }
    ReduceInPlace(n, d);
    const int64_t s = (int64_t{n} << 16) / d;
    if (s < kMinScaleFixed) return kMinScale;
    if (s > kMaxScaleTestFixed) return kMaxScale;
    return {static_cast<int16_t>(n), static_cast<int16_t>(d)};
}

// Sets visible and origin together from the pane size and the scale, so the scale must be in place
// first.
void CentreViewOn(OutlineView& view, FontPoint centre) {
    const int32_t n = view.scale.numerator;
    const int32_t d = view.scale.denominator;
    auto axis = [&](int32_t paneSize, int32_t c, int16_t& low, int16_t& high, int32_t& origin) {
        const int32_t extent = paneSize * d / n;
        // The left edge goes down to a whole scroll step, also for negative values, which needs a
        // step that is a power of two. At scale 1/2, a 500-pixel pane centred on 300 starts at
        // pixel -100, moved to -104. The view then shows -208 to 792 with origin 104, so the
        // centre may sit a few pixels off the middle.
        const int32_t leftPixels = UnitsToPixels(view, c - extent / 2) & ~(kScrollStepPixels - 1);
        const int32_t left = PixelsToUnits(view, leftPixels);
        low = static_cast<int16_t>(std::clamp<int32_t>(left, INT16_MIN, INT16_MAX));
        high = static_cast<int16_t>(std::clamp<int32_t>(left + extent, INT16_MIN, INT16_MAX));
        origin = -leftPixels;
    };
    axis(view.paneWidth, centre.x, view.visible.left, view.visible.right, view.origin.x);
    axis(view.paneHeight, centre.y, view.visible.top, view.visible.bottom, view.origin.y);
}

// Picks a scale at which the font's tallest extent so far fits the pane height; the width plays no
// part in the scale. It also writes to the font, through viewExtent.
FitChoice ChooseFit(FontHandle font, CharHandle foreground, int32_t paneWidth, int32_t paneHeight) {
    const int32_t a = font->ascent;
    const int32_t d = font->descent;
    int32_t extent = a + d;
    // Vertically the view centres on the em band, not on the character, so the baseline keeps its
    // height from one character to the next. Ascent 800 and descent 200 give -300.
    const auto bandCentre = static_cast<int16_t>((d - a) / 2);
    FontRect bounds{0, 0, 0, 0};
    if (foreground) {
        GetCharBounds(foreground, bounds, BoundsFlag::EmptyFirst);
        // Parts that stand out above or below the em band add to the extent.
        if (bounds.bottom > d) extent += bounds.bottom - d;
        if (bounds.top < -a) extent += -a - bounds.top;
    }
    // The extent kept in the font grows but does not shrink here, so a small character fitted
    // after a tall one is still measured by the tall one.
    if (extent > font->viewExtent) font->viewExtent = static_cast<int16_t>(extent);
    // At least 1, because the enlarging branch divides by it.
    extent = std::max<int32_t>(font->viewExtent, 1);

    int32_t target =
        static_cast<int32_t>(RoundDiv(int64_t{paneHeight} * kFitTargetPercent, kFitPanePercent));
    // Keeps the target above zero even for a pane without height, since the shrinking branch
    // divides by it.
    target = std::max(target, kFitUnit * (a + d) / kFitMinTargetDivisor + 1);

    int32_t n = kFitUnit;
    int32_t den = kFitUnit;
    if (target < extent) {
        // Rounded up to a whole step, so that the extent still fits. An extent of 1200 with target
        // 500 gives 154, which becomes 192, a scale of 64/192 or 1/3.
        const auto shrink = static_cast<int32_t>(RoundDiv(int64_t{kFitUnit} * extent, target));
        den = kFitUnit * ((shrink + kFitUnit - 1) / kFitUnit);
    } else {
        // Rounded down for the same reason: extent 300 with target 500 gives 107, which falls to
        // 64, a scale of 1/1.
        const int32_t grow = std::min<int32_t>(
            static_cast<int32_t>(RoundDiv(int64_t{kFitUnit} * target, extent)), kFitMaxEnlarge);
        n = kFitUnit * (grow / kFitUnit);
    }
    if (n / kScaleLimitFactor > den) n = kScaleLimitFactor * den;
    // An extent that needs 1/33 has den 2112, and 2112 / 32 = 66 exceeds 64; den becomes 2048 and
    // the scale 1/32.
    if (n < den / kScaleFloorFactor) den = kScaleFloorFactor * n;

    FitChoice choice;
    choice.scale = LimitViewScale(n, den);
    // The conversion reads nothing but the scale, so a bare view serves to try the chosen one
    // without touching a window.
    OutlineView probe;
    probe.scale = choice.scale;
    int32_t cx = 0;
    // Also taken by a character whose bounds have no width. In a narrow pane the first term wins
    // and puts x = 0 a fiftieth of the extent in from the left edge; in a wide pane the centre
    // stops at half the extent.
    if (!foreground || bounds.right == bounds.left) {
        cx = std::min(PixelsToUnits(probe, paneWidth / 2) - extent / kFitEmptyOffsetDivisor,
                      extent / 2);
    } else {
        cx = (bounds.left + bounds.right) / 2;
    }
    choice.centre = {static_cast<int16_t>(cx), bandCentre};
    return choice;
}

ScrollSetting HorizontalScrollSetting(const OutlineView& view) {
    return ScrollFor(UnitsToPixels(view, view.canvas.left), UnitsToPixels(view, view.canvas.right),
                     view.paneWidth, UnitsToPixels(view, view.visible.left));
}

ScrollSetting VerticalScrollSetting(const OutlineView& view) {
    return ScrollFor(UnitsToPixels(view, view.canvas.top), UnitsToPixels(view, view.canvas.bottom),
                     view.paneHeight, UnitsToPixels(view, view.visible.top));
}

// --- On a window ------------------------------------------------------------------------------

void ApplyWindowScale(OutlineWindow& window) {
    const FontHandle font = window.fontHandle();
    // Drawing keeps its own scale and origin, so this has to run again after either changes in the
    // view.
    SetDrawScale(window.view.scale, font->ascent, font->descent, window.pointMarkerSize);
    SetDeviceOrigin(
        {static_cast<int16_t>(window.view.origin.x), static_cast<int16_t>(window.view.origin.y)});
}

// Changes the scale alone; visible, origin and the bars still match the old one until SetView has
// gone on to set them.
void SetViewScale(OutlineWindow& window, int32_t numerator, int32_t denominator) {
    const ScaleFraction old = window.view.scale;
    window.view.scale = LimitViewScale(numerator, denominator);
    // Compares the limited scales, so a request that ends at the scale already in use causes no
    // repaint.
    if (old.numerator != window.view.scale.numerator ||
        old.denominator != window.view.scale.denominator)
        window.invalidatePane();
}

// The order matters: centring converts with the new scale, and the bars are worked out from the
// visible range that centring sets.
void SetView(OutlineWindow& window, int32_t numerator, int32_t denominator, FontPoint centre) {
    SetViewScale(window, numerator, denominator);
    CentreViewOn(window.view, centre);
    UpdateEditScrollBars(window);
    window.invalidatePane();
}

void FitView(OutlineWindow& window) {
    const FitChoice fit = ChooseFit(window.fontHandle(), window.foreground, window.view.paneWidth,
                                    window.view.paneHeight);
    SetView(window, fit.scale.numerator, fit.scale.denominator, fit.centre);
}

// The pane size is read afresh while visible still holds the old range, so after a change of size
// the same spot stays in the middle.
void RecentreView(OutlineWindow& window) {
    const FontRect& v = window.view.visible;
    SetView(window, window.view.scale.numerator, window.view.scale.denominator,
            {static_cast<int16_t>((v.left + v.right) / 2),
             static_cast<int16_t>((v.top + v.bottom) / 2)});
}

namespace {

// Falls back to the middle of the view when there is no active plane or CharCentroid returns zero
// or less.
FontPoint ZoomCentre(OutlineWindow& window) {
    FontPoint centre;
    if (window.activePlane && CharCentroid(window.activePlane, centre) > 0) return centre;
    const FontRect& v = window.view.visible;
    return {static_cast<int16_t>((v.left + v.right) / 2),
            static_cast<int16_t>((v.top + v.bottom) / 2)};
}

/// Enlarge and Reduce multiply the ratio by 3/2 and 2/3.
constexpr int32_t kZoomUp = 3;
constexpr int32_t kZoomDown = 2;

}  // namespace

// The product is snapped to a whole step by LimitViewScale: from 1/2 the ratio 3/4 becomes 1/1,
// and from 1/1 the ratio 3/2 becomes 2/1.
void Enlarge(OutlineWindow& window) {
    SetView(window, window.view.scale.numerator * kZoomUp,
            window.view.scale.denominator * kZoomDown, ZoomCentre(window));
}

// Because of the snapping this need not undo Enlarge: 1/4 enlarges to 1/3, but 1/3 reduces to 2/9
// and so to 1/5.
void Reduce(OutlineWindow& window) {
    SetView(window, window.view.scale.numerator * kZoomDown,
            window.view.scale.denominator * kZoomUp, ZoomCentre(window));
}

// Carries the view to the bars; ScrollToBars goes the other way. Either bar may be absent. The
// range is set before the position, which ScrollFor has made sure lies within it.
void UpdateEditScrollBars(OutlineWindow& window) {
    if (ScrollBarControl* bar = window.hScroll()) {
        const ScrollSetting s = HorizontalScrollSetting(window.view);
        bar->setRange(s.minimum, s.maximum);
        bar->setPosition(s.position);
    }
    if (ScrollBarControl* bar = window.vScroll()) {
        const ScrollSetting s = VerticalScrollSetting(window.view);
        bar->setRange(s.minimum, s.maximum);
        bar->setPosition(s.position);
    }
}

// Takes the bar positions as given and moves visible, origin and the pane's pixels after them. An
// axis without a bar stays where it is.
void ScrollToBars(OutlineWindow& window) {
    OutlineView& view = window.view;
    const Point oldOrigin = view.origin;
    auto axis = [&](ScrollBarControl* bar, int16_t& low, int16_t& high, int32_t& origin) {
        if (!bar) return;
        const int32_t pixels = bar->position() * kScrollStepPixels;
        const int32_t left = PixelsToUnits(view, pixels);
        // Taken before low is overwritten; the high edge moves by the same amount, so the visible
        // extent keeps its size.
        const int32_t shift = left - low;
        low = static_cast<int16_t>(std::clamp<int32_t>(left, INT16_MIN, INT16_MAX));
        high = static_cast<int16_t>(std::clamp<int32_t>(high + shift, INT16_MIN, INT16_MAX));
        origin = -pixels;
    };
    axis(window.hScroll(), view.visible.left, view.visible.right, view.origin.x);
    axis(window.vScroll(), view.visible.top, view.visible.bottom, view.origin.y);
    // Moving the bar from 5 to 7 takes the origin from -40 to -56, so dx is -16: the picture moves
    // left and 16 pixels at the right need drawing.
    const int32_t dx = view.origin.x - oldOrigin.x;
    const int32_t dy = view.origin.y - oldOrigin.y;
    if (dx == 0 && dy == 0) return;
    Pane* pane = window.pane();
    if (!pane) return;
    const Rect all{0, 0, view.paneWidth, view.paneHeight};
    // After a move of a whole pane or more, none of the old picture can be reused.
    if (std::abs(dx) >= view.paneWidth || std::abs(dy) >= view.paneHeight) {
        window.invalidatePane();
        return;
    }
    // Must come before the scroll: areas still waiting to be painted are noted at their old place,
    // and their stale pixels would be carried along.
    window.paintPending();
    pane->scroll(dx, dy, all);
    // Only the strips that the move uncovered are drawn afresh.
    if (dx > 0) window.invalidatePane({0, 0, dx, view.paneHeight});
    if (dx < 0) window.invalidatePane({view.paneWidth + dx, 0, view.paneWidth, view.paneHeight});
    if (dy > 0) window.invalidatePane({0, 0, view.paneWidth, dy});
    if (dy < 0) window.invalidatePane({0, view.paneHeight + dy, view.paneWidth, view.paneHeight});
}

// The canvas follows from the font's ascent and descent, so it has to be renewed when they change,
// and before UpdateEditScrollBars, which takes its ranges from it.
void UpdateCanvas(OutlineWindow& window) {
    const FontHandle font = window.fontHandle();
    window.view.canvas = ComputeCanvasRect(font->ascent, font->descent);
}

}  // namespace vm
