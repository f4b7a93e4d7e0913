/*
 * Turns rectangles, polygons and loose runs into banded pixel sets, then combines, queries, moves
 * and shrinks them. New band lists are fed from top to bottom into a RegionBuilder, whose addBand
 * clips rows to the universe and joins equal neighbours. It does not clip columns, so its callers
 * must pass runs already cut to that range. Set operations are two nested sweeps: combine walks
 * the band edges, and CombineRuns walks the run edges within one stretch of rows. Shrinking, and
 * moves that cross the limit, are built from those same operations.
 */
#include "platform/draw/region.h"

#include <algorithm>
#include <limits>

namespace vm {
namespace {

using Run = Region::Run;

/// Combines two canonical run lists by a set operation, sweeping their ends left to right.
void CombineRuns(std::span<const Run> a, std::span<const Run> b, RegionOp op,
                 std::vector<Run>& out) {
    out.clear();
    // Edge 2i is the left end of run i and edge 2i + 1 its right end. Past the last edge the value
    // is one no 32-bit edge can equal, so a finished list never wins the minimum and never
    // advances.
    const auto edgeOf = [](std::span<const Run> runs, size_t index) -> int64_t {
        if (index >= runs.size() * 2) return std::numeric_limits<int64_t>::max();
        const Run& run = runs[index / 2];
        return index % 2 == 0 ? run.left : run.right;
    };
    const auto in = [op](bool inA, bool inB) {
        switch (op) {
            case RegionOp::And:
                return inA && inB;
            case RegionOp::Or:
                return inA || inB;
            case RegionOp::Xor:
                return inA != inB;
            case RegionOp::Diff:
                return inA && !inB;
        }
        return false;
    };
    size_t ia = 0, ib = 0;  // edges passed; odd means inside
    bool inside = false;
    int64_t start = 0;
    // Xor of [1, 5) and [3, 8): 1 opens, 3 closes and emits [1, 3), 5 opens, 8 closes and emits
    // [5, 8).
    while (ia < a.size() * 2 || ib < b.size() * 2) {
        const int64_t x = std::min(edgeOf(a, ia), edgeOf(b, ib));
        while (edgeOf(a, ia) == x) ++ia;
        while (edgeOf(b, ib) == x) ++ib;
        const bool now = in(ia % 2 == 1, ib % 2 == 1);
        // Skipping edges that change nothing keeps the output canonical: Or of [1, 3) and [3, 6)
        // stays inside at 3 and gives one run, [1, 6).
        if (now == inside) continue;
        inside = now;
        if (inside)
            start = x;
        else
            out.push_back({static_cast<int32_t>(start), static_cast<int32_t>(x)});
    }
}

/// Sorted runs of one row merged where they overlap or touch.
void MergeRow(std::span<const RowRun> row, std::vector<Run>& out) {
    out.clear();
    // Comparing with the last output run is enough because the row is sorted by left end. The
    // larger right end is kept for nested runs: [1, 9) then [2, 4) stays [1, 9).
    for (const RowRun& run : row) {
        if (run.left >= run.right) continue;
        if (!out.empty() && run.left <= out.back().right)
            out.back().right = std::max(out.back().right, run.right);
        else
            out.push_back({run.left, run.right});
    }
}

}  // namespace

// Equal runs extend the last band instead of adding one, which is what lets callers pass rows one
// by one or in split stretches. The runs are copied, and must not view this builder's own array,
// which may be reallocated by the insertion.
void RegionBuilder::addBand(int32_t top, int32_t bottom, std::span<const Region::Run> runs) {
    top = std::max(top, kRegionUniverse.top);
    bottom = std::min(bottom, kRegionUniverse.bottom);
    // Rows without pixels add no band; they show up as a gap between the bottom of one band and
    // the top of the next.
    if (top >= bottom || runs.empty()) return;
    auto& bands = region_.bands_;
    auto& all = region_.runs_;
    if (!bands.empty()) {
        Region::Band& last = bands.back();
        // Equal runs alone do not suffice: rows 2..4 and 5..6 must stay two bands, or row 4 would
        // be filled.
        const bool touches = last.bottom == top;
        if (touches && std::ranges::equal(region_.runsOf(last), runs)) {
            last.bottom = bottom;
            return;
        }
    }
    // The band records the array's size as its first index, so it has to be added before the runs
    // are appended.
    bands.push_back(
        {top, bottom, static_cast<uint32_t>(all.size()), static_cast<uint32_t>(runs.size())});
    all.insert(all.end(), runs.begin(), runs.end());
}

Region Region::fromRect(const Rect& rect) {
    // The columns have to be cut here, since addBand limits rows alone.
    const Rect cut = Intersection(rect, kRegionUniverse);
    RegionBuilder builder;
    if (!cut.isEmpty()) {
        const Run run{cut.left, cut.right};
        builder.addBand(cut.top, cut.bottom, std::span(&run, 1));
    }
    return builder.finish();
}

Region Region::fromPolygon(std::span<const Point> points, FillRule rule) {
    const auto count =
        static_cast<int32_t>(std::min<size_t>(points.size(), std::numeric_limits<int32_t>::max()));
    return fromPolygons(points, std::span(&count, 1), rule);
}

Region Region::fromPolygons(std::span<const Point> points, std::span<const int32_t> counts,
                            FillRule rule) {
    RegionBuilder builder;
    std::vector<Run> row;
    int32_t rowY = 0;
    // Collects the spans of one row until the scan moves to another. They arrive sorted, apart and
    // within the window, so they need no merging. The starting rowY is harmless because an empty
    // row is not added.
    const auto flush = [&] {
        if (!row.empty()) builder.addRow(rowY, row);
        row.clear();
    };
    ScanPolygons(points, counts, rule, kRegionUniverse,
                 [&](int32_t y, int32_t left, int32_t right) {
                     if (y != rowY) flush();
                     rowY = y;
                     row.push_back({left, right});
                 });
    // No later row follows to push out the last one.
    flush();
    return builder.finish();
}

Region Region::fromRuns(std::vector<RowRun> runs) {
    // Sorting by row gives the builder its top-to-bottom order; sorting by left end within a row
    // is what MergeRow depends on.
    std::ranges::sort(runs, [](const RowRun& a, const RowRun& b) {
        return a.y != b.y ? a.y < b.y : a.left < b.left;
    });
    RegionBuilder builder;
    std::vector<Run> merged;
    for (size_t begin = 0; begin < runs.size();) {
        size_t end = begin;
        while (end < runs.size() && runs[end].y == runs[begin].y) ++end;
        MergeRow(std::span(runs).subspan(begin, end - begin), merged);
        std::vector<Run> cut;
        // Intersecting with a single universe-wide run trims the columns. A row left with nothing
        // gives an empty list, which addBand ignores.
        CombineRuns(merged, std::array{Run{kRegionUniverse.left, kRegionUniverse.right}},
                    RegionOp::And, cut);
        builder.addRow(runs[begin].y, cut);
        begin = end;
    }
    return builder.finish();
}

Rect Region::bounds() const {
    if (bands_.empty()) return {};
    Rect box{std::numeric_limits<int32_t>::max(), bands_.front().top,
             std::numeric_limits<int32_t>::min(), bands_.back().bottom};
    for (const Band& band : bands_) {
        // Runs are sorted, so the first and last of a band hold its extremes. Indexing them relies
        // on no band being empty.
        box.left = std::min(box.left, runs_[band.first].left);
        box.right = std::max(box.right, runs_[band.first + band.count - 1].right);
    }
    return box;
}

std::span<const Region::Run> Region::rowRuns(int32_t y) const {
    // Finds the first band that starts below y; the one before it is the sole candidate. The row
    // may still fall in the gap after that band, hence the check of its bottom.
    const auto band = std::ranges::upper_bound(bands_, y, {}, &Band::top);
    if (band == bands_.begin()) return {};
    const Band& found = *std::prev(band);
    if (y >= found.bottom) return {};
    return runsOf(found);
}

bool Region::contains(Point p) const {
    const auto runs = rowRuns(p.y);
    // The same search along x: the candidate is the last run starting at or before p.x. An empty
    // row yields begin, and so false.
    const auto run = std::ranges::upper_bound(runs, p.x, {}, &Run::left);
    return run != runs.begin() && p.x < std::prev(run)->right;
}

void Region::offset(int32_t dx, int32_t dy) {
    const Rect box = bounds();
    // Sums are taken in 64 bits because dx and dy may be any 32-bit value.
    const auto moved = [](int32_t v, int32_t by) { return int64_t{v} + by; };
    const bool staysInside = !isEmpty() && moved(box.left, dx) >= kRegionUniverse.left &&
                             moved(box.right, dx) <= kRegionUniverse.right &&
                             moved(box.top, dy) >= kRegionUniverse.top &&
                             moved(box.bottom, dy) <= kRegionUniverse.bottom;
    if (!staysInside) {
        // Cut what would leave the universe, then move what is left.
        const Rect keep{SaturateToInt32(int64_t{kRegionUniverse.left} - dx),
                        SaturateToInt32(int64_t{kRegionUniverse.top} - dy),
                        SaturateToInt32(int64_t{kRegionUniverse.right} - dx),
                        SaturateToInt32(int64_t{kRegionUniverse.bottom} - dy)};
        *this = *this & fromRect(keep);
        if (isEmpty()) return;
    }
    // The sums now fit, and one shift for all keeps order, gaps and differences between bands, so
    // the lists stay canonical without a rebuild.
    for (Band& band : bands_) {
        band.top += dy;
        band.bottom += dy;
    }
    for (Run& run : runs_) {
        run.left += dx;
        run.right += dx;
    }
}

Region Region::shrunk(int32_t width, int32_t height) const {
    // Negative distances count as zero, so the region never grows.
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Across: each run loses `width` pixels at either end.
    RegionBuilder builder;
    std::vector<Run> narrowed;
    for (const Band& band : bands_) {
        narrowed.clear();
        for (const Run& run : runsOf(band)) {
            // With width 1, [1, 9) becomes [2, 8), while [8, 9) would become [9, 8) and is
            // dropped.
            const int64_t left = int64_t{run.left} + width, right = int64_t{run.right} - width;
            if (left < right)
                narrowed.push_back({static_cast<int32_t>(left), static_cast<int32_t>(right)});
        }
        // Narrowing can make neighbours equal: with width 1, [1, 5) and [1, 5) [8, 9) both give
        // [2, 4), and addBand joins them if they touch.
        builder.addBand(band.top, band.bottom, narrowed);
    }
    Region across = builder.finish();
    // Down: a pixel stays when the pixels `height` above and below it are inside too.
    Region down = *this;
    // Each distance is tested in turn, since testing `height` alone would miss a thinner gap
    // closer to the pixel.
    for (int32_t step = 1; step <= height && !down.isEmpty(); ++step) {
        Region above = *this, below = *this;
        above.offset(0, step);
        below.offset(0, -step);
        down = down & above & below;
    }
    return across & down;
}

Region Region::combine(const Region& a, const Region& b, RegionOp op) {
    // Every band edge of either region starts a stretch of rows where both are constant.
    std::vector<int32_t> edges;
    edges.reserve((a.bands_.size() + b.bands_.size()) * 2);
    for (const Region* region : {&a, &b})
        for (const Band& band : region->bands_) {
            edges.push_back(band.top);
            edges.push_back(band.bottom);
        }
    std::ranges::sort(edges);
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    RegionBuilder builder;
    std::vector<Run> runs;
    size_t ia = 0, ib = 0;
    // Stretches are visited downwards, so each index just moves forward past bands that have
    // ended. A region with no band at y gives an empty list.
    const auto runsAt = [](const Region& region, size_t& index, int32_t y) -> std::span<const Run> {
        while (index < region.bands_.size() && region.bands_[index].bottom <= y) ++index;
        if (index == region.bands_.size() || region.bands_[index].top > y) return {};
        return region.runsOf(region.bands_[index]);
    };
    // Bands 2..4 and 3..6 give edges 2, 3, 4, 6 and so the stretches 2..3, 3..4 and 4..6. addBand
    // rejoins those whose results are equal.
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const int32_t top = edges[i];
        CombineRuns(runsAt(a, ia, top), runsAt(b, ib, top), op, runs);
        builder.addBand(top, edges[i + 1], runs);
    }
    return builder.finish();
}

}  // namespace vm
