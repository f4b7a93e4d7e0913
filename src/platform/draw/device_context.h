// Drawing on a surface: pens, brushes, raster operations, clipping, lines, shapes, blits, text.
//
// Coordinates given to a device context are logical: the origin is added to give surface
// pixels. Clip rectangles and regions are in surface pixels, as the surface itself is. Every
// shape follows the sampling rule of scan.h, and every primitive changes each pixel at most once,
// so a shape drawn twice with XorPen (or a blit twice with SourceXor) leaves the surface as it was.
//
//   - lines: the current position to a point, the point itself left out, so a path of lines
//     touches each joint once;
//   - rectangles and ellipses: the pixels of the half-open box, the pen's width inside its edge;
//   - polygons: closed, the brush inside by either fill rule and the pen along the edges.
//
// A dotted pen draws the pixels whose coordinate along the line's major axis is even, wherever
// the line starts, so a dotted line drawn in either direction or in pieces covers the same dots.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/draw/colour.h"
#include "platform/draw/geometry.h"
#include "platform/draw/raster_op.h"
#include "platform/draw/region.h"
#include "platform/draw/scan.h"
#include "platform/draw/surface.h"
#include "platform/draw/text_renderer.h"

namespace vm {

enum class PenStyle : uint8_t { Solid, Dotted, Null };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int32_t width = 1;  // pixels; 0 counts as 1. A dotted pen is always one pixel wide.
    Colour colour = kBlack;

    static constexpr Pen solid(Colour colour, int32_t width = 1) {
        return {PenStyle::Solid, width, colour};
    }
    static constexpr Pen dotted(Colour colour) { return {PenStyle::Dotted, 1, colour}; }
    static constexpr Pen none() { return {PenStyle::Null, 1, kBlack}; }
    bool operator==(const Pen&) const = default;
};

struct Brush {
    bool visible = true;  // false: the null brush, which paints nothing
    Colour colour = kWhite;

    static constexpr Brush solid(Colour colour) { return {true, colour}; }
    static constexpr Brush none() { return {false, kBlack}; }
    bool operator==(const Brush&) const = default;
};

/// Whether text first fills its extent with the background colour.
enum class BackgroundMode : uint8_t { Transparent, Opaque };

class DeviceContext {
public:
    /// Draws on `surface`, which must outlive the device context. The defaults: a black
    /// one-pixel pen, a white brush, CopyPen, origin (0, 0), no clip but the surface, the
    /// position at (0, 0), black text on a white background drawn transparent.
    explicit DeviceContext(Surface& surface);

    Surface& surface() { return *surface_; }
    const Surface& surface() const { return *surface_; }

    // The state; each setter returns what it replaces, for the caller to put back.
    Pen setPen(const Pen& pen) { return std::exchange(pen_, pen); }
    const Pen& pen() const { return pen_; }
    Brush setBrush(const Brush& brush) { return std::exchange(brush_, brush); }
    const Brush& brush() const { return brush_; }
    Mix setMix(Mix mix) { return std::exchange(mix_, mix); }
    Mix mix() const { return mix_; }
    Point setOrigin(Point origin) { return std::exchange(origin_, origin); }
    Point origin() const { return origin_; }
    Colour setTextColour(Colour colour) { return std::exchange(textColour_, colour); }
    Colour textColour() const { return textColour_; }
    Colour setBackgroundColour(Colour colour) { return std::exchange(backgroundColour_, colour); }
    Colour backgroundColour() const { return backgroundColour_; }
    BackgroundMode setBackgroundMode(BackgroundMode mode) {
        return std::exchange(backgroundMode_, mode);
    }

    /// Limits drawing to a rectangle or region of surface pixels (and always to the surface).
    void setClip(const Rect& rect);
    void setClip(const Region& region);
    /// Lets drawing reach the whole surface again.
    void clearClip();
    /// The pixels that drawing may change, in surface pixels.
    const Region& clip() const { return clip_; }

    // Lines with the pen and the mix.
    void moveTo(Point p) { position_ = p; }
    void lineTo(Point p);
    Point position() const { return position_; }

    // Shapes: the pen on the border and the brush inside, both through the mix.
    void rectangle(const Rect& box);
    void ellipse(const Rect& box);
    void polygon(std::span<const Point> points, FillRule rule);
    void polygons(std::span<const Point> points, std::span<const int32_t> counts, FillRule rule);

    // Fills that ignore the pen and the mix.
    void fillRect(const Rect& rect, const Brush& brush);
    void invertRect(const Rect& rect);
    /// Region coordinates are logical, like those of shapes.
    void fillRegion(const Region& region, const Brush& brush);
    void invertRegion(const Region& region);
    /// The border of the region, `width` pixels thick at its left and right, `height` at its
    /// top and bottom, inside it.
    void frameRegion(const Region& region, const Brush& brush, int32_t width, int32_t height);

    void setPixel(Point p, Colour colour);
    /// The colour at a point; none outside the surface or the clip.
    std::optional<Colour> pixel(Point p) const;

    // Blits. The pattern is the brush. A 1-bit source on a 32-bit surface shows its clear bits
    // in the text colour and its set bits in the background colour; a 32-bit source on a 1-bit
    // surface gives set bits for light pixels. Pixels whose source lies outside the source
    // surface are left alone.
    void patternBlit(const Rect& rect, BlitOp op);
    void blit(Point to, const Surface& source, const Rect& from, BlitOp op);
    /// Scales `from` onto `to` (both non-empty); each destination pixel takes the source pixel
    /// under its centre.
    void stretchBlit(const Rect& to, const Surface& source, const Rect& from, BlitOp op);

    // Text, drawn by the renderer in the text colour with its top left at `at`.
    TextRenderer* setTextRenderer(TextRenderer* renderer) {
        return std::exchange(textRenderer_, renderer);
    }
    TextRenderer* textRenderer() const { return textRenderer_; }
    TextFont setTextFont(TextFont font) { return std::exchange(textFont_, std::move(font)); }
    const TextFont& textFont() const { return textFont_; }
    TextExtent measureText(std::string_view text) const;
    void drawText(Point at, std::string_view text);

private:
    Point toDevice(Point p) const { return Offset(p, origin_); }
    Rect toDevice(const Rect& r) const { return Offset(r, origin_); }
    /// The pixels the pen covers along a line, inside the clip's bounds.
    void collectLinePixels(Point from, Point to, std::vector<RowRun>& out) const;
    Region linePixels(std::span<const Point> devicePoints, bool closed) const;
    void drawShape(const Region& inside, const Region& border);
    void paint(const Region& region, Mix mix, Colour colour);
    void paintRun(int32_t y, int32_t left, int32_t right, Mix mix, uint32_t raw);

    Surface* surface_;
    Pen pen_;
    Brush brush_ = Brush::solid(kWhite);
    Mix mix_ = Mix::CopyPen;
    Point origin_;
    Point position_;
    Colour textColour_ = kBlack;
    Colour backgroundColour_ = kWhite;
    BackgroundMode backgroundMode_ = BackgroundMode::Transparent;
    Region clip_;
    Rect clipBounds_;
    TextRenderer* textRenderer_ = nullptr;
    TextFont textFont_;
};

}  // namespace vm
