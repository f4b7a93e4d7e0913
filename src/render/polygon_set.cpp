// Building, filling and converting the polygon set; see polygon_set.h.
#include "render/polygon_set.h"

#include <algorithm>
#include <cstdlib>

#include "platform/draw/device_context.h"
#include "render/flatten.h"
#include "render/render_state.h"

namespace vm {

/// Walks a recorded path into the set. Subpath start, current point and the pending close only
/// matter while one path is walked, so they live here rather than in the set.
class PolygonSet::Builder final : public RenderPathSink {
public:
    explicit Builder(PolygonSet& set) : set_(set) {}

    void MoveTo(IntPoint p) override {
        if (closePending_) ClosePath();
        if (set_.total_ > 0) set_.StartSubPolygon();
        start_ = current_ = p;
        set_.AddPoint(p);
    }
    void LineTo(IntPoint p) override {
        set_.AddPoint(p);
        current_ = p;
        closePending_ = true;
    }
    void CurveTo(IntPoint control1, IntPoint control2, IntPoint end) override {
        FlattenedPoints samples;
        const int count = FlattenCubic({current_, control1, control2, end}, samples);
        for (int i = 0; i < count; ++i) {
            set_.AddPoint(samples[i]);
            current_ = samples[i];
        }
        closePending_ = true;
    }
    /// Also called once after the walk, for the last subpath.
    void ClosePath() override {
        if (closePending_) {
            set_.AddPoint(start_);
            closePending_ = false;
        }
        current_ = start_;
        set_.DropSmallSubPolygon();
    }

private:
    PolygonSet& set_;
    bool closePending_ = false;
    IntPoint start_;
    IntPoint current_;
};

void PolygonSet::Build() {
    Reset();
    Builder builder(*this);
    WalkRenderPath(builder);
    builder.ClosePath();
}

void PolygonSet::Reset() {
    if (!points_) {
        // Both arrays exist together or not at all.
        OwnedHandle<IntPoint> points(NewHandle(kPolygonPointsStep * sizeof(IntPoint)));
        OwnedHandle<int16_t> counts(NewHandleClear(kMaxSubPolygons * sizeof(int16_t)));
        points_ = std::move(points);
        counts_ = std::move(counts);
        capacity_ = kPolygonPointsStep;
    }
    if (capacity_ > kPolygonPointsStep) {
        points_.get().resize(kPolygonPointsStep);
        capacity_ = kPolygonPointsStep;
    }
    total_ = 0;
    current_ = 0;
    counts_.get()[0] = 0;
}

int PolygonSet::subPolygonCount() const { return total_ == 0 ? 0 : current_ + 1; }

std::vector<IntPoint> PolygonSet::points() const {
    if (total_ == 0) return {};
    const IntPoint* first = points_.get().get();
    return {first, first + total_};
}

std::vector<int16_t> PolygonSet::counts() const {
    const int n = subPolygonCount();
    if (n == 0) return {};
    const int16_t* first = counts_.get().get();
    return {first, first + n};
}

void PolygonSet::StartSubPolygon() {
    if (current_ == kMaxSubPolygons - 1) return;  // later subpaths continue the last one
    DropSmallSubPolygon();
    // The new sub-polygon takes the slot after the last one kept: the freed slot when one was
    // just dropped, slot 0 itself when that was the one dropped.
    Handle<int16_t> counts = counts_.get();
    if (counts[current_] != 0) ++current_;
    counts[current_] = 0;
}

bool PolygonSet::DropSmallSubPolygon() {
    Handle<int16_t> counts = counts_.get();
    const int16_t count = counts[current_];
    if (count > kMaxDroppedSubPolygonPoints) return false;
    // The current sub-polygon is always the last one, so its points are the last points.
    total_ = static_cast<uint16_t>(total_ - count);
    counts[current_] = 0;
    if (current_ > 0) --current_;
    return true;
}

bool PolygonSet::JoinEarlierSubPolygon(IntPoint p) {
    Handle<int16_t> counts = counts_.get();
    Handle<IntPoint> points = points_.get();
    int match = -1;
    int matchOffset = 0;
    for (int i = 0, offset = 0; i < current_; offset += counts[i], ++i) {
        if (counts[i] > 0 && points[offset + counts[i] - 1] == p) {
            match = i;
            matchOffset = offset;
        }
    }
    if (match < 0) return false;

    --current_;  // the empty slot is given up
    if (match != current_) {
        // The match moves behind all others, so that the points that follow continue it.
        IntPoint* first = points.get();
        std::rotate(first + matchOffset, first + matchOffset + counts[match], first + total_);
        int16_t* slots = counts.get();
        std::rotate(slots + match, slots + match + 1, slots + current_ + 1);
    }
    return true;
}

void PolygonSet::GrowPoints() {
    const auto grown = static_cast<uint16_t>(capacity_ + kPolygonPointsStep);
    points_.get().resize(grown);
    capacity_ = grown;
}

void PolygonSet::AddPoint(IntPoint p) {
    if (total_ >= kMaxPolygonPoints) return;
    Handle<int16_t> counts = counts_.get();
    const bool empty = counts[current_] == 0;
    if (!empty && points_.get()[total_ - 1] == p) return;
    if (total_ == capacity_) GrowPoints();
    if (empty && current_ > 0 && JoinEarlierSubPolygon(p)) return;

    if (!empty) {
        const IntPoint last = points_.get()[total_ - 1];
        const int32_t dx = int32_t{p.x} - last.x;
        const int32_t dy = int32_t{p.y} - last.y;
        if (std::abs(dx) > kMaxPolygonEdge || std::abs(dy) > kMaxPolygonEdge) {
            // Sums of two 16-bit values, halved toward zero, always fit 16 bits again.
            AddPoint({static_cast<int16_t>((int32_t{last.x} + p.x) / 2),
                      static_cast<int16_t>((int32_t{last.y} + p.y) / 2)});
            AddPoint(p);
            return;
        }
    }
    points_.get()[total_] = p;
    ++total_;
    ++counts[current_];
}

void PolygonSet::Gather() const {
    // The device context takes 32-bit points; the scratch keeps its capacity between fills.
    scratchPoints_.clear();
    scratchCounts_.clear();
    const Handle<IntPoint> points = points_.get();
    for (uint16_t i = 0; i < total_; ++i) scratchPoints_.push_back({points[i].x, points[i].y});
    const Handle<int16_t> counts = counts_.get();
    for (int i = 0; i < subPolygonCount(); ++i) scratchCounts_.push_back(counts[i]);
}

void PolygonSet::Fill(bool evenOdd, DeviceContext& dc) const {
    if (total_ <= kMaxDroppedSubPolygonPoints) return;
    Gather();
    const FillRule rule = evenOdd ? FillRule::EvenOdd : FillRule::Winding;
    if (scratchCounts_.size() == 1) {
        dc.polygon(scratchPoints_, rule);
    } else {
        dc.polygons(scratchPoints_, scratchCounts_, rule);
    }
}

std::optional<Region> PolygonSet::MakeRegion(bool evenOdd) const {
    if (total_ <= kMaxDroppedSubPolygonPoints) return std::nullopt;
    Gather();
    return Region::fromPolygons(scratchPoints_, scratchCounts_,
                                evenOdd ? FillRule::EvenOdd : FillRule::Winding);
}

PolygonSet& PathPolygons() {
    // Made once and never destroyed: its handles live as long as the program.
    static PolygonSet* const set = new PolygonSet;
    return *set;
}

void BuildPathPolygons() { PathPolygons().Build(); }

void FillPolygons(bool evenOdd, DeviceContext& dc) { PathPolygons().Fill(evenOdd, dc); }

std::optional<Region> CreatePathRegion(bool evenOdd) {
    PolygonSet& set = PathPolygons();
    set.Build();
    return set.MakeRegion(evenOdd);
}

}  // namespace vm
