// Building the grid-fitting table and mapping through it; see grid_fit.h.
#include "raster/grid_fit.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <tuple>
#include <utility>

namespace vm {
namespace {

/// Half a pixel, in sixteenths: added before a shift by 4 rounds to the nearest pixel.
constexpr int32_t kHalfPixel = kSubpixels / 2;
constexpr int kSubpixelShift = 4;
/// A stem's hinted width counts only while it is within this many sixteenths of the distance of
/// its edges; beyond, the edges decide.
constexpr int32_t kHintWidthTolerance = kSubpixels - 1;
/// y edges kept free for the bottom, the top and the ascender line of the character.
constexpr int kLoneYEdges = 3;
/// Scale words and slopes: pixels per unit × this.
constexpr int64_t kScaleOne = 32768;
constexpr int64_t kScaleDivisor = 2048;

int32_t SaturateToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int16_t SaturateToInt16(int64_t value) {
    return static_cast<int16_t>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

/// num / den rounded halves away from zero: half of |den| goes on with the sign of num before a
/// truncating division, as the 16-bit scaled quotients do. den is never 0 here.
int64_t RoundedQuotient(int64_t num, int64_t den) {
    const int64_t half = std::abs(den) / 2;
    return (num + (num < 0 ? -half : half)) / den;
}

int32_t WholePixel(int32_t sixteenths) { return (sixteenths + kHalfPixel) >> kSubpixelShift; }

}  // namespace

int32_t ScaleWord(Fixed scale) {
    const int32_t word = static_cast<uint16_t>(scale.raw() >> 1);
    return std::min(word, kMaxScaleWord);
}

int32_t ScaleBy2048Wide(int64_t a, int64_t scale) {
    return SaturateToInt32(RoundedQuotient(a * scale, kScaleDivisor));
}

int GridFitAxis::Find(int32_t edge) const {
    for (int i = 0; i < count; ++i) {
        if (edges[i] == edge) return i;
    }
    return -1;
}

int32_t GridFitAxis::Interpolate(int32_t position) const {
    if (count < 2) return ScaleBy2048Wide(position, scale);
    // The first interval whose upper edge reaches the position; points beyond the last edge
    // extrapolate the last interval, points below the first the first.
    const auto* upper = std::lower_bound(edges.begin() + 1, edges.begin() + count, position);
    const auto k = std::min<ptrdiff_t>(upper - edges.begin(), count - 1);
    return SaturateToInt32(int64_t{ScaleBy2048Wide(position, slope[k])} + intercept[k]);
}

void GridFitTable::Clear() {
    x_ = {};
    y_ = {};
    zones_ = {};
}

void GridFitTable::Build(const GridFitSource& source, Fixed sx, Fixed sy, int16_t gy) {
    Clear();
    x_.scale = ScaleWord(sx);
    y_.scale = ScaleWord(sy);

    const FontRect& box = source.bounds;
    AddEdgePair(x_, false, int32_t{box.left} - kFrameMargin, int32_t{box.right} + kFrameMargin, 0,
                kMaxGridEdges);
    for (const StemEdges& stem : source.verticalStems) {
        AddEdgePair(x_, false, stem.edge1, stem.edge2, stem.width, kMaxGridEdges);
    }
    BuildInterpolation(x_);

    const int32_t rasterTop = (int32_t{gy} + 1) * kSubpixels;
    zones_ = {rasterTop, rasterTop, ScaleBy2048Wide(-int32_t{source.xHeight}, y_.scale), 0,
              -ScaleBy2048Wide(source.descent, y_.scale)};

    int32_t top = -int32_t{box.top};
    int32_t bottom = -int32_t{box.bottom};
    for (const StemEdges& stem : source.horizontalStems) {
        AddEdgePair(y_, true, stem.edge1, stem.edge2, stem.width, kMaxGridEdges - kLoneYEdges);
        top = std::max({top, int32_t{stem.edge1}, int32_t{stem.edge2}});
        bottom = std::min({bottom, int32_t{stem.edge1}, int32_t{stem.edge2}});
    }
    for (const int32_t edge : {bottom, top, 2 * int32_t{source.ascent}}) AddLoneYEdge(edge);
    BuildInterpolation(y_);
}

bool GridFitTable::AddEdgePair(GridFitAxis& axis, bool vertical, int32_t e1, int32_t e2,
                               int32_t width, int limit) {
    const int first = axis.Find(e1);
    const bool secondKnown = e2 == e1 || axis.Find(e2) >= 0;
    const int needed = (first < 0 ? 1 : 0) + (secondKnown ? 0 : 1);
    if (axis.count + needed > limit) return false;

    int32_t f1 = 0;
    if (first >= 0) {
        f1 = axis.fitted[first];
    } else {
        const int32_t at = ScaleBy2048Wide(e1, axis.scale);
        f1 = vertical ? SnapToZone(at) : WholePixel(at);
        axis.edges[axis.count] = e1;
        axis.fitted[axis.count] = f1;
        ++axis.count;
    }
    if (secondKnown) return true;

    // The stem keeps a whole number of pixels: its hinted width, unless that is more than a
    // pixel off the distance of its edges.
    const int32_t distance = ScaleBy2048Wide(std::abs(int64_t{e1} - e2), axis.scale);
    const int32_t hinted = ScaleBy2048Wide(width, axis.scale);
    const int32_t chosen =
        std::abs(int64_t{distance} - hinted) > kHintWidthTolerance ? distance : hinted;
    const int32_t pixels = std::max(WholePixel(chosen), 1);
    axis.edges[axis.count] = e2;
    axis.fitted[axis.count] = e1 < e2 ? f1 + pixels : f1 - pixels;
    ++axis.count;
    return true;
}

void GridFitTable::AddLoneYEdge(int32_t edge) {
    if (y_.Find(edge) >= 0 || y_.count >= kMaxGridEdges) return;
    y_.edges[y_.count] = edge;
    y_.fitted[y_.count] = SnapToZone(ScaleBy2048Wide(edge, y_.scale));
    ++y_.count;
}

int32_t GridFitTable::SnapToZone(int32_t sixteenths) const {
    for (const int32_t zone : zones_) {
        if (std::abs(int64_t{sixteenths} - zone) < kSubpixels) {
            sixteenths = zone;
            break;
        }
    }
    return WholePixel(sixteenths);
}

void GridFitTable::BuildInterpolation(GridFitAxis& axis) {
    // The edges are distinct, so any sort gives the same order.
    std::array<std::pair<int32_t, int32_t>, kMaxGridEdges> entries{};
    for (int i = 0; i < axis.count; ++i) entries[i] = {axis.edges[i], axis.fitted[i]};
    std::sort(entries.begin(), entries.begin() + axis.count);
    for (int i = 0; i < axis.count; ++i) std::tie(axis.edges[i], axis.fitted[i]) = entries[i];

    axis.slope[0] = axis.intercept[0] = 0;
    for (int i = 1; i < axis.count; ++i) {
        const int64_t run = int64_t{axis.edges[i]} - axis.edges[i - 1];  // > 0: edges distinct
        const int64_t rise = int64_t{axis.fitted[i]} - axis.fitted[i - 1];
        axis.slope[i] = SaturateToInt32(rise * kScaleOne / run);
        axis.intercept[i] = SaturateToInt32(int64_t{axis.fitted[i - 1]} * kSubpixels -
                                            ScaleBy2048Wide(axis.edges[i - 1], axis.slope[i]));
    }
}

int32_t GridFitTable::Map(const GridFitAxis& axis, int32_t position) {
    if (axis.count <= 2) return ScaleBy2048Wide(position, axis.scale);
    return axis.Interpolate(position);
}

int16_t GridFitTable::FitToPixel(const GridFitAxis& axis, int32_t position) {
    const int32_t sixteenths = axis.Interpolate(position);
    const int64_t pixelEdge = (int64_t{sixteenths} + kHalfPixel) & ~int64_t{kSubpixels - 1};
    return SaturateToInt16(RoundedQuotient(pixelEdge * kScaleDivisor, axis.scale));
}

int16_t GridFitTable::GridFitX(int16_t x) const {
    if (!IsSetUp() || x_.scale <= 0) return x;
    return FitToPixel(x_, x);
}

int16_t GridFitTable::GridFitY(int16_t y) const {
    if (!IsSetUp() || y_.scale <= 0) return y;
    return SaturateToInt16(-int32_t{FitToPixel(y_, -int32_t{y})});
}

}  // namespace vm
