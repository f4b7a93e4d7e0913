// A set of pixels with an exact, canonical form, for clipping, hit testing and nesting tests.
//
// A region is a list of bands, top to bottom; a band is a run of rows that hold the same runs of
// pixels, left to right. Bands do not touch with equal runs, runs in a band neither overlap nor
// touch, and nothing is empty: so two regions hold the same pixels exactly when their lists are
// equal, and equality is a comparison of arrays.
//
//     band 0  rows 2..4   [1, 5) [8, 9)
//     band 1  rows 4..5   [1, 9)
//
// Regions hold pixels whose coordinates lie within ±kRegionLimit, far beyond any 16-bit device
// coordinate and any origin added to one; anything outside is cut off when a region is made.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/draw/geometry.h"
#include "platform/draw/scan.h"

namespace vm {

inline constexpr int32_t kRegionLimit = int32_t{1} << 18;
inline constexpr Rect kRegionUniverse{-kRegionLimit, -kRegionLimit, kRegionLimit, kRegionLimit};

enum class RegionOp : uint8_t { And, Or, Xor, Diff };

/// Pixels left <= x < right of row y.
struct RowRun {
    int32_t y, left, right;
};

class Region {
public:
    /// Pixels left <= x < right of the rows of a band.
    struct Run {
        int32_t left, right;
        bool operator==(const Run&) const = default;
    };
    struct Band {
        int32_t top, bottom;    // rows top <= y < bottom
        uint32_t first, count;  // its runs in runs()
        bool operator==(const Band&) const = default;
    };

    /// The empty region.
    Region() = default;
    static Region fromRect(const Rect& rect);
    /// The pixels a polygon fill covers, by the rule of scan.h: a fill of the polygon and its
    /// region agree pixel for pixel.
    static Region fromPolygon(std::span<const Point> points, FillRule rule);
    static Region fromPolygons(std::span<const Point> points, std::span<const int32_t> counts,
                               FillRule rule);
    /// The union of runs given in any order, overlapping or not.
    static Region fromRuns(std::vector<RowRun> runs);

    bool isEmpty() const { return bands_.empty(); }
    /// True for one rectangle (and for the empty region).
    bool isRect() const { return bands_.size() <= 1 && runs_.size() <= 1; }
    /// The smallest rectangle that holds every pixel; all zero when empty.
    Rect bounds() const;
    bool contains(Point p) const;
    /// The runs of row y, left to right (none when no band holds the row).
    std::span<const Run> rowRuns(int32_t y) const;

    std::span<const Band> bands() const { return bands_; }
    std::span<const Run> runsOf(const Band& band) const {
        return std::span(runs_).subspan(band.first, band.count);
    }

    /// Moves every pixel by (dx, dy); pixels moved beyond the limit are cut off.
    void offset(int32_t dx, int32_t dy);
    /// This region with each run narrowed by `width` at both ends and each column cut by
    /// `height` at both ends: the pixels whose horizontal and vertical neighbours within those
    /// distances all lie inside. Subtracted from the region it leaves its border.
    Region shrunk(int32_t width, int32_t height) const;

    static Region combine(const Region& a, const Region& b, RegionOp op);
    friend Region operator&(const Region& a, const Region& b) {
        return combine(a, b, RegionOp::And);
    }
    friend Region operator|(const Region& a, const Region& b) {
        return combine(a, b, RegionOp::Or);
    }
    friend Region operator^(const Region& a, const Region& b) {
        return combine(a, b, RegionOp::Xor);
    }
    friend Region operator-(const Region& a, const Region& b) {
        return combine(a, b, RegionOp::Diff);
    }

    /// Equal as sets of pixels.
    bool operator==(const Region& other) const = default;

private:
    friend class RegionBuilder;
    std::vector<Band> bands_;
    std::vector<Run> runs_;
};

/// Builds a canonical region from bands given top to bottom, each with canonical runs.
class RegionBuilder {
public:
    /// Rows top <= y < bottom hold `runs`; top must not lie above the bottom of the last band.
    void addBand(int32_t top, int32_t bottom, std::span<const Region::Run> runs);
    void addRow(int32_t y, std::span<const Region::Run> runs) { addBand(y, y + 1, runs); }
    Region finish() { return std::move(region_); }

private:
    Region region_;
};

}  // namespace vm
