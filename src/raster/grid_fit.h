// Grid fitting: where the edges of a small character land on the pixel grid.
//
// A character is fitted one axis at a time. Its stem hints name edges (x positions for the
// vertical stems, upward y positions for the horizontal ones); each edge gets a whole-pixel
// position, and everything between two edges is interpolated linearly, so that a point keeps its
// place relative to the edges around it:
//
//     font units:   e0 ........ e1 ==stem== e2 ............ e3
//                    |           |          |                |
//     pixels:       f0 ........ f1 ======== f2 ............ f3     (f2 - f1 a whole number)
//
// The second edge of a stem follows the first at a whole number of pixels, which is what keeps
// stems of equal width equally wide on screen. Vertical edges may also snap to a few zones (the
// top of the character's raster, the x-height, the baseline, the descent) when they come within a
// pixel of one.
//
// The table works in sixteenths of a pixel with y upwards. A scale word is pixels per font unit
// times 32768, so that `ScaleBy2048`(a, scale) gives sixteenths. Positions, slopes and intercepts
// are carried in 32 bits (products in 64), so that a slope of more than one pixel per unit, or a
// character far from its origin, cannot wrap.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "fontdb/font_units.h"
#include "foundation/fixed.h"
#include "render/render_state.h"

namespace vm {

/// The edges one axis holds at most. Stems beyond it are left out.
inline constexpr int kMaxGridEdges = 64;
/// Sixteenths per pixel.
inline constexpr int32_t kSubpixels = 16;
/// A scale word of 1.0 pixel per unit does not fit 16 bits; this is what stands for it.
inline constexpr int32_t kMaxScaleWord = 32767;
/// The x edges that frame a character lie this far outside its bounds, in font units.
inline constexpr int16_t kFrameMargin = 100;

/// The two edges of a stem and its hinted width, in font units: x positions for a vertical
/// stem, upward y positions for a horizontal one.
struct StemEdges {
    int16_t edge1 = 0;
    int16_t edge2 = 0;
    int16_t width = 0;
};

/// What the set-up reads of a font and a character.
struct GridFitSource {
    /// The character's tight bounds, y down.
    FontRect bounds;
    std::span<const StemEdges> verticalStems;    // x edges
    std::span<const StemEdges> horizontalStems;  // upward y edges
    /// The top of the font's 'x', y down (so negative above the baseline); 0 for none.
    int16_t xHeight = 0;
    int16_t ascent = 0;
    int16_t descent = 0;
};

/// One axis: its edges sorted ascending after the set-up, with their fitted pixels and the line
/// of each interval (entry i describes the interval from edge i - 1 to edge i).
struct GridFitAxis {
    int32_t scale = 0;  // pixels per unit × 32768
    int count = 0;
    std::array<int32_t, kMaxGridEdges> edges{};      // font units
    std::array<int32_t, kMaxGridEdges> fitted{};     // whole pixels
    std::array<int32_t, kMaxGridEdges> slope{};      // pixels per unit × 32768
    std::array<int32_t, kMaxGridEdges> intercept{};  // sixteenths at font position 0

    /// Index of `edge`, or -1.
    int Find(int32_t edge) const;
    /// Font units to sixteenths through the interpolation (k as the mapping chooses it).
    int32_t Interpolate(int32_t position) const;
};

/// The zones the vertical edges snap to, in the order they are tried, in sixteenths.
enum class GridZone : uint8_t { RasterTop, RasterTopAgain, XHeight, Baseline, Descent };
inline constexpr int kGridZoneCount = 5;

/// The scale word of a `Fixed` pixels-per-unit scale of at most 1.0.
int32_t ScaleWord(Fixed scale);
/// a × scale / 2048, rounded halves away from zero, without overflow.
int32_t ScaleBy2048Wide(int64_t a, int64_t scale);

/// The fitted table of one character, and the render state's view of it.
class GridFitTable final : public GridFitter {
public:
    /// Fits the character at sx, sy (`Fixed` pixels per unit, each above 0 and at most 1.0)
    /// with the top of its raster at pixel row gy + 1 (upwards).
    void Build(const GridFitSource& source, Fixed sx, Fixed sy, int16_t gy);
    /// Forgets the table: grid fitting is then not set up.
    void Clear();
    bool IsSetUp() const { return x_.count > 0; }

    /// Font units (y down for MapY) to sixteenths (y up), as the scan converter maps points.
    int32_t MapX(int32_t x) const { return Map(x_, x); }
    int32_t MapY(int32_t yDown) const { return Map(y_, -yDown); }

    /// The fitted position of a coordinate, rounded to its pixel, back in font units.
    int16_t GridFitX(int16_t x) const override;
    int16_t GridFitY(int16_t y) const override;

    const GridFitAxis& xAxis() const { return x_; }
    const GridFitAxis& yAxis() const { return y_; }
    int32_t zone(GridZone z) const { return zones_[static_cast<size_t>(z)]; }

private:
    static int32_t Map(const GridFitAxis& axis, int32_t position);
    static int16_t FitToPixel(const GridFitAxis& axis, int32_t position);
    /// Adds a stem's edges (or a lone edge when e1 == e2); false when the axis is full.
    bool AddEdgePair(GridFitAxis& axis, bool vertical, int32_t e1, int32_t e2, int32_t width,
                     int limit);
    void AddLoneYEdge(int32_t edge);
    int32_t SnapToZone(int32_t sixteenths) const;
    static void BuildInterpolation(GridFitAxis& axis);

    GridFitAxis x_;
    GridFitAxis y_;
    std::array<int32_t, kGridZoneCount> zones_{};
};

}  // namespace vm
