#include "hinting/stem_finder.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "fontdb/limits.h"
#include "foundation/fixed.h"
#include "hinting/char_box.h"
#include "hinting/shell_sort.h"

namespace vm {
namespace {

// tan 5°, as the two ratios the direction tests were tuned with.
constexpr int32_t kVerticalSlopeNum = 100;
constexpr int32_t kVerticalSlopeDen = 1143;
constexpr int32_t kHorizontalSlopeNum = 700;
constexpr int32_t kHorizontalSlopeDen = 8001;

/// Edges farther apart than this (in the sum of their x and y distances) are never partners.
constexpr int32_t kMaxPairingCost = 1000;
/// An edge this close to an edge already taken is moved onto it.
constexpr int32_t kSnapDistance = 3;
/// The part of each segment, at either end, where a crossing does not count.
constexpr double kCrossingEndMargin = 0.01;

constexpr int32_t kMinStemWidthFloor = 10;
constexpr int32_t kMaxStemWidthDivisor = 3;
constexpr int32_t kMinStemWidthDivisor = 100;

struct Edge {
    UpPoint ref;
    /// The range the edge covers along its own direction.
    int32_t low = 0;
    int32_t high = 0;
    /// Whether the outline runs towards larger coordinates along the edge.
    bool increasing = false;
    /// The coordinate across the edge: the sort key and the stem edge.
    int32_t position = 0;
};

struct Stem {
    int32_t edge1 = 0;
    int32_t edge2 = 0;
    int32_t width = 0;
};

/// What differs between the two passes.
struct PassAxes {
    bool (*nearlyParallel)(UpPoint, UpPoint);
    int32_t (*along)(UpPoint);
    int32_t (*across)(UpPoint);
    /// The edge sense of the first member of a stem: rising (left edge) for vertical stems,
    /// leftward (lower edge) for horizontal ones.
    bool leadingIncreases;
};

int32_t X(UpPoint p) { return p.x; }
int32_t Y(UpPoint p) { return p.y; }

constexpr PassAxes kVerticalAxes{IsNearlyVertical, Y, X, true};
constexpr PassAxes kHorizontalAxes{IsNearlyHorizontal, X, Y, false};

int32_t Abs(int32_t v) { return v < 0 ? -v : v; }

/// The scratch of one pass: fixed arrays, so the limits are those of the stored form.
class StemWork {
public:
    StemWork(std::span<const OutlineSegment> outline, const PassAxes& axes,
             const StemWidthLimits& limits)
        : outline_(outline), axes_(axes), limits_(limits) {}

    void CollectEdges();
    void SortEdges();
    void PairForward();
    void PairBackward();
    bool AddStem(int32_t a, int32_t b);
    void SortStemsByWidth();
    void OrientAwayFromCentre(int32_t low, int32_t high);
    void SplitNestedVertical();
    void SplitNestedHorizontal(int32_t boxBottom, int32_t boxTop);
    void DropRepeatedEdges();
    StemList MakeList() const;

    int stemCount() const { return stemCount_; }

private:
    void AddEdge(UpPoint ref, const OutlineSegment& s, bool increasing, int32_t position);
    bool IsLeading(const Edge& e) const { return e.increasing == axes_.leadingIncreases; }
    bool CanPairEdges(const Edge& e, const Edge& f) const;
    bool CrossesOutline(UpPoint c, UpPoint d) const;
    void InsertStemAt(int index);
    void DeleteStemAt(int index);
    bool IsKnownEdge(int32_t value, int before) const;
    /// Moves `value` onto the first edge taken within the snap distance; false when none is.
    bool Snap(int32_t& value) const;

    std::span<const OutlineSegment> outline_;
    const PassAxes& axes_;
    StemWidthLimits limits_;
    std::array<Edge, kMaxStemEdges> edges_{};
    int edgeCount_ = 0;
    std::array<Stem, kMaxStemsPerList> stems_{};
    int stemCount_ = 0;
};

void StemWork::AddEdge(UpPoint ref, const OutlineSegment& s, bool increasing, int32_t position) {
    const int32_t a = axes_.along(s.a);
    const int32_t b = axes_.along(s.b);
    edges_[static_cast<size_t>(edgeCount_++)] = {ref, std::min(a, b), std::max(a, b), increasing,
                                                 position};
}

void StemWork::CollectEdges() {
    for (const OutlineSegment& s : outline_) {
        if (edgeCount_ >= kStemEdgeCollectionLimit) return;
        if (!s.curve) {
            if (axes_.nearlyParallel(s.a, s.b)) {
                // Midpoints truncate toward zero, as the stored hints were made.
                const UpPoint mid{(s.a.x + s.b.x) / 2, (s.a.y + s.b.y) / 2};
                AddEdge(mid, s, axes_.along(s.a) < axes_.along(s.b), axes_.across(mid));
            }
            continue;
        }
        if (axes_.nearlyParallel(s.a, s.aOut))
            AddEdge(s.a, s, axes_.along(s.a) < axes_.along(s.aOut), axes_.across(s.a));
        if (axes_.nearlyParallel(s.bIn, s.b))
            AddEdge(s.b, s, axes_.along(s.bIn) < axes_.along(s.b), axes_.across(s.b));
    }
}

void StemWork::SortEdges() {
    ShellSort(std::span<Edge>(edges_.data(), static_cast<size_t>(edgeCount_)),
              [](const Edge& e, const Edge& before) { return before.position > e.position; });
}

/// The box of a segment, or of a curve's control polygon, which holds the curve.
struct SegmentBox {
    int32_t left, right, bottom, top;
};

SegmentBox BoxOf(UpPoint p, UpPoint q) {
    return {std::min(p.x, q.x), std::max(p.x, q.x), std::min(p.y, q.y), std::max(p.y, q.y)};
}

SegmentBox BoxOf(const OutlineSegment& s) {
    if (!s.curve) return BoxOf(s.a, s.b);
    const auto [left, right] = std::minmax({s.a.x, s.aOut.x, s.bIn.x, s.b.x});
    const auto [bottom, top] = std::minmax({s.a.y, s.aOut.y, s.bIn.y, s.b.y});
    return {left, right, bottom, top};
}

bool BoxesApart(const SegmentBox& p, const SegmentBox& q) {
    return p.left > q.right || q.left > p.right || p.bottom > q.top || q.bottom > p.top;
}

bool StemWork::CrossesOutline(UpPoint c, UpPoint d) const {
    const SegmentBox line = BoxOf(c, d);
    for (const OutlineSegment& s : outline_) {
        // A segment whose box lies apart from the line's cannot cross it: the answer that
        // SegmentsCross gives for each side of it, found once.
        if (BoxesApart(BoxOf(s), line)) continue;
        if (!s.curve) {
            if (SegmentsCross(s.a, s.b, c, d)) return true;
        } else if (SegmentsCross(s.a, s.aOut, c, d) || SegmentsCross(s.aOut, s.bIn, c, d) ||
                   SegmentsCross(s.bIn, s.b, c, d)) {
            return true;
        }
    }
    return false;
}

bool StemWork::CanPairEdges(const Edge& e, const Edge& f) const {
    const int32_t midE = (e.low + e.high) >> 1;
    const int32_t midF = (f.low + f.high) >> 1;
    const bool overlap = (f.low < midE && midE < f.high) || (e.low < midF && midF < e.high);
    return overlap && !CrossesOutline(e.ref, f.ref);
}

void StemWork::PairForward() {
    for (int i = 0; i < edgeCount_; ++i) {
        const Edge& e = edges_[static_cast<size_t>(i)];
        if (!IsLeading(e)) continue;
        int partner = -1;
        int32_t best = kMaxPairingCost;
        for (int c = i + 1; c < edgeCount_; ++c) {
            const Edge& f = edges_[static_cast<size_t>(c)];
            if (IsLeading(f)) continue;
            const int32_t cost = Abs(e.ref.x - f.ref.x) + Abs(e.ref.y - f.ref.y);
            if (cost < best) best = cost, partner = c;
        }
        if (partner >= 0 && CanPairEdges(e, edges_[static_cast<size_t>(partner)]))
            AddStem(e.position, edges_[static_cast<size_t>(partner)].position);
    }
}

void StemWork::PairBackward() {
    for (int b = edgeCount_ - 1; b >= 1; --b) {
        const Edge& e = edges_[static_cast<size_t>(b)];
        if (IsLeading(e)) continue;
        int partner = -1;
        int32_t best = kMaxPairingCost;
        for (int c = b - 1; c >= 0; --c) {
            const Edge& f = edges_[static_cast<size_t>(c)];
            if (!IsLeading(f)) continue;
            const int32_t cost = Abs(e.ref.x - f.ref.x) + Abs(e.ref.y - f.ref.y);
            if (cost < best) best = cost, partner = c;
        }
        if (partner >= 0 && CanPairEdges(e, edges_[static_cast<size_t>(partner)]))
            AddStem(edges_[static_cast<size_t>(partner)].position, e.position);
    }
}

bool StemWork::Snap(int32_t& value) const {
    for (int i = 0; i < stemCount_; ++i) {
        const Stem& s = stems_[static_cast<size_t>(i)];
        if (Abs(value - s.edge1) < kSnapDistance) return value = s.edge1, true;
        if (Abs(value - s.edge2) < kSnapDistance) return value = s.edge2, true;
    }
    return false;
}

bool StemWork::AddStem(int32_t a, int32_t b) {
    if (stemCount_ == kMaxStemsPerList) return false;
    const int32_t width = Abs(b - a);
    if (width < limits_.minimum || width > limits_.maximum) return false;
    const bool snappedA = Snap(a);
    const bool snappedB = Snap(b);
    // Both edges on edges already taken: the stem would only repeat them.
    if (snappedA && snappedB) return false;
    stems_[static_cast<size_t>(stemCount_++)] = {a, b, Abs(b - a)};
    return true;
}

void StemWork::SortStemsByWidth() {
    ShellSort(std::span<Stem>(stems_.data(), static_cast<size_t>(stemCount_)),
              [](const Stem& s, const Stem& before) { return before.width < s.width; });
}

void StemWork::OrientAwayFromCentre(int32_t low, int32_t high) {
    const int32_t centre = (low + high + 1) >> 1;
    for (int i = 0; i < stemCount_; ++i) {
        Stem& s = stems_[static_cast<size_t>(i)];
        if (centre < ((s.edge1 + s.edge2 + 1) >> 1)) std::swap(s.edge1, s.edge2);
    }
}

void StemWork::InsertStemAt(int index) {
    std::copy_backward(stems_.begin() + index, stems_.begin() + stemCount_,
                       stems_.begin() + stemCount_ + 1);
    ++stemCount_;
}

void StemWork::DeleteStemAt(int index) {
    std::copy(stems_.begin() + index + 1, stems_.begin() + stemCount_, stems_.begin() + index);
    --stemCount_;
}

namespace split {

struct Range {
    int32_t lo;
    int32_t hi;
};

Range Of(const Stem& s) { return {std::min(s.edge1, s.edge2), std::max(s.edge1, s.edge2)}; }

bool Inside(const Range& inner, const Range& outer) {
    return outer.lo < inner.lo && inner.hi < outer.hi;
}

}  // namespace split

/// Splits outer stem j around the stem k lying strictly inside it. Stem j becomes the inner
/// stem, and two stems made of the outer's edges and the inner's follow at k.
void SplitAround(std::array<Stem, kMaxStemsPerList>& stems, int j, int k) {
    const split::Range outer = split::Of(stems[static_cast<size_t>(j)]);
    const split::Range inner = split::Of(stems[static_cast<size_t>(k)]);
    stems[static_cast<size_t>(j)] = {inner.lo, inner.hi, inner.hi - inner.lo};
    stems[static_cast<size_t>(k)] = {inner.lo, outer.hi, outer.hi - inner.lo};
    stems[static_cast<size_t>(k) + 1] = {inner.hi, outer.lo, inner.hi - outer.lo};
}

void StemWork::SplitNestedVertical() {
    if (stemCount_ == kMaxStemsPerList) return;
    for (int j = 0; j < stemCount_; ++j) {
        // After a split stem j is the inner stem; it is examined again against all that follow.
        for (int k = j + 1; k < stemCount_;) {
            if (!split::Inside(split::Of(stems_[static_cast<size_t>(k)]),
                               split::Of(stems_[static_cast<size_t>(j)]))) {
                ++k;
                continue;
            }
            InsertStemAt(k);
            SplitAround(stems_, j, k);
            if (stemCount_ == kMaxStemsPerList) return;
            k = j + 1;
        }
    }
}

void StemWork::SplitNestedHorizontal(int32_t boxBottom, int32_t boxTop) {
    if (stemCount_ == kMaxStemsPerList) return;
    for (int j = 0; j < stemCount_; ++j) {
        const int32_t edge1 = stems_[static_cast<size_t>(j)].edge1;
        // A stem on the top or bottom of the character stays whole.
        if (edge1 == boxTop || edge1 == boxBottom) continue;
        for (int k = j + 1; k < stemCount_; ++k) {
            if (!split::Inside(split::Of(stems_[static_cast<size_t>(k)]),
                               split::Of(stems_[static_cast<size_t>(j)])))
                continue;
            InsertStemAt(k);
            SplitAround(stems_, j, k);
            if (stemCount_ == kMaxStemsPerList) return;
            break;
        }
    }
}

bool StemWork::IsKnownEdge(int32_t value, int before) const {
    for (int i = 0; i < before; ++i)
        if (stems_[static_cast<size_t>(i)].edge1 == value) return true;
    for (int i = 0; i < before; ++i)
        if (stems_[static_cast<size_t>(i)].edge2 == value) return true;
    return false;
}

void StemWork::DropRepeatedEdges() {
    for (int i = 1; i < stemCount_;) {
        Stem& s = stems_[static_cast<size_t>(i)];
        if (IsKnownEdge(s.edge2, i)) {
            if (IsKnownEdge(s.edge1, i)) {
                DeleteStemAt(i);
                continue;
            }
            // The shared edge comes first.
            std::swap(s.edge1, s.edge2);
        }
        ++i;
    }
}

StemList StemWork::MakeList() const {
    StemList list;
    for (int i = 0; i < stemCount_; ++i) {
        const Stem& s = stems_[static_cast<size_t>(i)];
        list.push({StemHintFlag::Automatic, static_cast<int16_t>(s.edge1),
                   static_cast<int16_t>(s.edge2), static_cast<int16_t>(s.width)});
    }
    return list;
}

}  // namespace

StemWidthLimits StemWidthLimitsFor(int16_t em) {
    return {std::max<int32_t>(em / kMinStemWidthDivisor, kMinStemWidthFloor),
            em / kMaxStemWidthDivisor};
}

bool IsNearlyVertical(UpPoint p, UpPoint q) {
    if (p.x == q.x) return true;
    if (p.y == q.y) return false;
    return Abs(q.x - p.x) < LongMulDiv(Abs(q.y - p.y), kVerticalSlopeNum, kVerticalSlopeDen);
}

bool IsNearlyHorizontal(UpPoint p, UpPoint q) {
    if (p.x == q.x) return false;
    if (p.y == q.y) return true;
    return Abs(q.y - p.y) < LongMulDiv(Abs(q.x - p.x), kHorizontalSlopeNum, kHorizontalSlopeDen);
}

bool SegmentsCross(UpPoint a, UpPoint b, UpPoint c, UpPoint d) {
    if (std::min(a.x, b.x) > std::max(c.x, d.x) || std::min(c.x, d.x) > std::max(a.x, b.x))
        return false;
    if (std::min(a.y, b.y) > std::max(c.y, d.y) || std::min(c.y, d.y) > std::max(a.y, b.y))
        return false;
    const double den = double(c.x - d.x) * (b.y - a.y) - double(c.y - d.y) * (b.x - a.x);
    if (den == 0) return false;
    const double t = (double(c.x - a.x) * (b.y - a.y) - double(c.y - a.y) * (b.x - a.x)) / den;
    const double u = (double(c.y - a.y) * (c.x - d.x) - double(c.x - a.x) * (c.y - d.y)) / den;
    const auto inside = [](double v) {
        return kCrossingEndMargin < v && v < 1 - kCrossingEndMargin;
    };
    return inside(u) && inside(t);
}

StemList FindStems(std::span<const OutlineSegment> outline, HintList direction, const UpBox& box,
                   const StemWidthLimits& limits) {
    const bool vertical = direction == HintList::Vertical;
    StemWork work(outline, vertical ? kVerticalAxes : kHorizontalAxes, limits);
    work.CollectEdges();
    work.SortEdges();
    work.PairForward();
    work.PairBackward();
    if (work.stemCount() > 0) {
        work.SortStemsByWidth();
        if (vertical) {
            work.OrientAwayFromCentre(box.left, box.right);
            work.SplitNestedVertical();
        } else {
            work.OrientAwayFromCentre(box.bottom, box.top);
            work.SplitNestedHorizontal(box.bottom, box.top);
        }
        work.DropRepeatedEdges();
    }
    return work.MakeList();
}

namespace {

bool IsFilled(CharHandle ch) {
    const auto rule =
        static_cast<CharFillRule>(ch->flags.bits() & static_cast<uint32_t>(CharFlag::FillRuleMask));
    return rule == CharFillRule::NonZero || rule == CharFillRule::EvenOdd;
}

}  // namespace

bool AutoHintChar(CharHandle ch) {
    const FontHandle font = ch->font;
    if (!font || (ch->code & kBackgroundBit) != 0 || ch->code >= font->slotCount) return false;
    if (!IsFilled(ch)) return false;
    const StemWidthLimits limits = StemWidthLimitsFor(font->em);
    const UpBox box = ToUpBox(CharBounds(ch));
    const std::vector<OutlineSegment> outline = CollectClosedSegments(ch);
    const StemList vertical = FindStems(outline, HintList::Vertical, box, limits);
    const StemList horizontal = FindStems(outline, HintList::Horizontal, box, limits);
    // A full table leaves the character unhinted rather than fail what asked for its hints.
    if (!TrySetCharHintLists(font, ch, vertical.used(), horizontal.used())) return false;
    return vertical.count > 0 || horizontal.count > 0;
}

namespace {

class AutomaticHintFinder final : public HintFinder {
public:
    bool autoHintChar(FontHandle, CharHandle ch) override { return AutoHintChar(ch); }
};

}  // namespace

void InstallAutomaticHintFinder() {
    static AutomaticHintFinder finder;
    InstallHintFinder(&finder);
}

}  // namespace vm
