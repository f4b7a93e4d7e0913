// The outline window's view: how font units of the shown character map onto pixels of the
// drawing pane.
//
// pixels = font units × numerator / denominator, rounded half away from zero; after every change
// of scale the ratio is k/1 or 1/k, between 1/32 and 4/1. Font units grow downwards, as pixels
// do. The visible rectangle's left and top always lie on multiples of 8 pixels, which is what
// one step of a scroll bar moves.
#pragma once

#include <cstdint>

#include "fontdb/character.h"
#include "fontdb/font.h"
#include "fontdb/font_units.h"
#include "platform/draw/geometry.h"
#include "render/render_state.h"

namespace vm {

class OutlineWindow;

struct OutlineView {
    ScaleFraction scale{1, 1};
    /// Pane pixel of font-unit (0, 0).
    Point origin;
    /// The part of the character shown, in font units.
    FontRect visible;
    int32_t paneWidth = 0;
    int32_t paneHeight = 0;
    /// The area that may be drawn on and scrolled to, in font units.
    FontRect canvas;
};

/// Pixels per scroll step.
inline constexpr int32_t kScrollStepPixels = 8;
/// The smallest scale, 1/32, as a 16.16 value; the largest one that Enlarge and zoom accept is
/// 2.0, and a larger one asked for becomes 4/1.
inline constexpr int32_t kMinScaleFixed = 0x800;
inline constexpr int32_t kMaxScaleTestFixed = 0x20000;
inline constexpr ScaleFraction kMinScale{1, 32};
inline constexpr ScaleFraction kMaxScale{4, 1};

/// The scale as a 16.16 value.
int32_t ScaleFixed(ScaleFraction scale);

// Conversions at the view's scale (pixels relative to the pixel origin).
int32_t UnitsToPixels(const OutlineView& view, int32_t units);
int32_t PixelsToUnits(const OutlineView& view, int32_t pixels);
/// A font-unit point as a pane pixel.
Point UnitsToPane(const OutlineView& view, FontPoint p);
/// A font-unit rectangle as pane pixels (ordered).
Rect UnitsRectToPane(const OutlineView& view, const FontRect& r);

/// The canvas of a font with that ascent and descent.
FontRect ComputeCanvasRect(int16_t ascent, int16_t descent);

/// Snaps n/d to an integer or reciprocal, reduces it and keeps it within the limits.
ScaleFraction LimitViewScale(int32_t numerator, int32_t denominator);

/// Places the visible rectangle round the centre at the view's scale.
void CentreViewOn(OutlineView& view, FontPoint centre);

/// The ratio and centre that Fit chooses; raises the font's view extent when the character is
/// taller.
struct FitChoice {
    ScaleFraction scale;
    FontPoint centre;
};
FitChoice ChooseFit(FontHandle font, CharHandle foreground, int32_t paneWidth, int32_t paneHeight);

/// Scroll-bar ranges and positions for a view.
struct ScrollSetting {
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t position = 0;
};
ScrollSetting HorizontalScrollSetting(const OutlineView& view);
ScrollSetting VerticalScrollSetting(const OutlineView& view);

// --- On a window ---
/// Hands the window's scale, font metrics and marker size to the drawing code.
void ApplyWindowScale(OutlineWindow& window);
/// Changes the ratio; the whole pane is drawn afresh when it changed.
void SetViewScale(OutlineWindow& window, int32_t numerator, int32_t denominator);
void SetView(OutlineWindow& window, int32_t numerator, int32_t denominator, FontPoint centre);
void FitView(OutlineWindow& window);
void RecentreView(OutlineWindow& window);
void Enlarge(OutlineWindow& window);
void Reduce(OutlineWindow& window);
void UpdateEditScrollBars(OutlineWindow& window);
/// Follows the scroll bars after they moved, moving the pane's pixels.
void ScrollToBars(OutlineWindow& window);
void UpdateCanvas(OutlineWindow& window);

}  // namespace vm
