// Point matching.
//
// Two outlines of the same letter rarely have the same points: one master may need an extra
// point on a bowl, the other a point at a join. Blending needs a one-to-one pairing, so each
// path is described point by point and the descriptions are aligned:
//
//   - every point gets a feature word (where the path turns in x or y, whether it lies on the
//     box, whether it is smooth horizontal or vertical, a cusp, a tangent, which way its arms
//     run) and a position, its arc length along the path as a 16-bit fraction;
//   - the path with the most points is the reference; a table holds one row per reference point
//     and, in each other path's column, the point chosen to go with it;
//   - passes walk the rows in order and, for each, score a few candidates that follow the last
//     chosen point, by shared features and by how close their position lies to the expected
//     one. Only scores above a threshold are accepted; the threshold halves from pass to pass,
//     so the surest pairs are fixed first and constrain the doubtful ones;
//   - runs of points left unpaired get new reference rows, and every row still lacking a point
//     in some path gets one inserted there, on the curve, at the position interpolated between
//     its paired neighbours.
//
//        reference  o---o-----o--o------o        rows 0..5
//        other      o-------o--------o           inserted: x
//        after      o---x---o--x-----o
//
// Since new points always lie on the existing curves, the shapes do not change.
#include "outline/point_matching.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

#include "fontdb/geometry/circle_geometry.h"
#include "fontdb/geometry/element_iterator.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/geometry/path_direction.h"
#include "fontdb/geometry/path_edit.h"
#include "foundation/failure.h"
#include "foundation/progress.h"
#include "render/render_state.h"

namespace vm {
namespace {

// --- Feature words ------------------------------------------------------------------------
// Low half: turns, box edges, tangents, smoothness, reversal and the y arms; high half: the
// rest of the arms and the matching state. y grows downwards, as in the font.
enum : uint32_t {
    kTurnYDown = 0x0001,   // the sign of the y step changes, next step dy >= 0
    kTurnYUp = 0x0002,     // ... next step dy < 0
    kTurnXLeft = 0x0004,   // the sign of the x step changes, next step dx < 0
    kTurnXRight = 0x0008,  // ... next step dx >= 0
    kOnBoxTop = 0x0010,
    kOnBoxBottom = 0x0020,
    kOnBoxLeft = 0x0040,
    kOnBoxRight = 0x0080,
    kTangentOutRetracted = 0x0100,
    kTangentInRetracted = 0x0200,
    kSmoothHorizontal = 0x0400,
    kSmoothVertical = 0x0800,
    kReversal = 0x1000,
    kInDown = 0x2000,
    kOutUp = 0x4000,
    kInUp = 0x8000,
    kOutDown = 0x0001u << 16,
    kInLeft = 0x0002u << 16,
    kOutRight = 0x0004u << 16,
    kInRight = 0x0008u << 16,
    kOutLeft = 0x0010u << 16,
    kInsertedRow = 0x4000u << 16,
    kMatched = 0x8000u << 16,
};

/// A smooth point's arms are at least this many times wider than high (or higher than wide).
constexpr int32_t kSmoothRatio = 4;

struct FeatureWeight {
    int32_t initial;
    uint32_t feature;
    uint32_t opposite;  // 0: no penalty
    int32_t penaltyFactor;
};

constexpr std::array<FeatureWeight, 21> kFeatureWeights{{
    {10, kTurnYDown, kTurnYUp, 4},
    {10, kTurnYUp, kTurnYDown, 4},
    {10, kTurnXLeft, kTurnXRight, 4},
    {10, kTurnXRight, kTurnXLeft, 4},
    {8, kOnBoxTop, kOnBoxBottom, 4},
    {8, kOnBoxBottom, kOnBoxTop, 4},
    {8, kOnBoxLeft, kOnBoxRight, 4},
    {8, kOnBoxRight, kOnBoxLeft, 4},
    {8, kTangentOutRetracted, kTangentInRetracted, 4},
    {8, kTangentInRetracted, kTangentOutRetracted, 4},
    {8, kSmoothHorizontal, kSmoothVertical, 10},
    {8, kSmoothVertical, kSmoothHorizontal, 10},
    {10, kReversal, 0, 0},
    {10, kInDown, kInUp, 2},
    {10, kOutUp, kOutDown, 2},
    {10, kInUp, kInDown, 2},
    {10, kOutDown, kOutUp, 2},
    {10, kInLeft, kInRight, 2},
    {10, kOutRight, kOutLeft, 2},
    {10, kInRight, kInLeft, 2},
    {10, kOutLeft, kOutRight, 2},
}};

/// The features whose weight is squared when they occur at corresponding places in every path:
/// the low bits up to the reversal.
constexpr int kSquarableFeatures = 13;

// --- Passes -------------------------------------------------------------------------------
constexpr int32_t kFirstWindow = 9;
constexpr int32_t kLaterWindow = 4;
constexpr int32_t kFirstThresholdDivisor = 4;
constexpr int32_t kLastAdaptiveThreshold = 20;
/// The score of a pair that is certain: start points, closing points, the reference itself.
constexpr int32_t kCertainScore = 32767;
constexpr int32_t kInsertedScore = 1;
constexpr int32_t kNoScore = std::numeric_limits<int32_t>::min();

constexpr int32_t kNearBonus = 4, kFarPenalty = 4, kVeryNearBonus = 8, kAheadPenalty = 16;

/// Positions are 16-bit arc-length fractions; the end of a closed path is the last one.
constexpr int32_t kEndPosition = 65535;
constexpr int32_t kFractionOne = 65536;

/// A polyline vertex stops the nearest-point search once it moves away from a vertex closer
/// than this share of the total length.
constexpr int32_t kNearVertexShare = 100;

struct Cell {
    uint32_t feature = 0;
    int32_t position = 0;
    int32_t score = 0;
    int32_t match = 0;  // the point of this path paired with the reference row; 0: none
};
using Row = std::array<Cell, kMaxMatchedPaths>;

struct MatchedPath {
    OwnedHandle<MeasuredPolyline> polyline;
    MemHandle element;
    bool modified = false;
    FontRect box{};
    int32_t count = 0;
};

IntPoint PointPos(MemHandle path, int32_t i) {
    return ToIntPoint(PathPoints(path)[static_cast<size_t>(i)].pos);
}

FixedPoint ToFixed(IntPoint p) { return {Fixed::FromInt(p.x), Fixed::FromInt(p.y)}; }

int32_t ToPosition(Fixed fraction) { return std::clamp(fraction.raw(), 0, kEndPosition); }

class MatchTable {
public:
    explicit MatchTable(std::span<MemHandle> elements) {
        paths_.resize(elements.size());
        for (size_t i = 0; i < elements.size(); ++i) paths_[i].element = elements[i];
    }
    MatchTable(const MatchTable&) = delete;
    MatchTable& operator=(const MatchTable&) = delete;
    ~MatchTable() {
        for (MatchedPath& path : paths_)
            if (path.modified) DisposeElement(path.element);
    }

    bool Prepare(std::vector<bool>& rotated);
    /// Measures the paths and brings their start points into one quadrant, as matching does
    /// first; false when no rule makes them agree.
    bool AlignStarts(std::vector<bool>& rotated) {
        Measure();
        return AlignStartPoints(rotated);
    }
    void Match();
    /// Hands the copies over: each entry becomes the copy or null.
    void Release(std::span<MemHandle> out) {
        for (size_t i = 0; i < paths_.size(); ++i) {
            out[i] = paths_[i].modified ? paths_[i].element : MemHandle();
            paths_[i].modified = false;
        }
    }
    bool CountsAgree() const {
        for (const MatchedPath& path : paths_)
            if (PathPointCount(path.element) != PathPointCount(paths_[0].element)) return false;
        return true;
    }

private:
    size_t PathCount() const { return paths_.size(); }
    int32_t LastRow() const { return static_cast<int32_t>(rows_.size()) - 1; }
    Cell& At(int32_t row, size_t path) { return rows_[static_cast<size_t>(row)][path]; }
    int32_t& Position(int32_t point, size_t path) { return At(point, path).position; }
    bool IsMatched(int32_t point, size_t path) { return (At(point, path).feature & kMatched) != 0; }
    void SetMatched(int32_t point, size_t path) { At(point, path).feature |= kMatched; }

    /// The box and point count of every path; the reference is the first with the most points.
    int32_t Measure();
    bool AlignStartPoints(std::vector<bool>& rotated);
    bool QuadrantsAgree();
    void ComputeFeatures(size_t i);
    void ComputeFeatureWeights();
    void AddClosingRow();
    void MatchPass(int32_t threshold, int32_t window);
    int32_t ScoreCandidate(uint32_t reference, uint32_t candidate, int32_t a, int32_t b) const;
    void InsertMissingRows();
    void InsertMatchRow(int32_t row, int32_t position);
    void InsertUnmatchedPoints();
    int32_t NextMatchedRow(int32_t row, size_t path);
    int32_t PrevMatchedRow(int32_t row, size_t path);
    void EnsureRows(int32_t count) {
        if (static_cast<int32_t>(rows_.size()) < count) rows_.resize(static_cast<size_t>(count));
    }

    std::vector<MatchedPath> paths_;
    std::vector<Row> rows_;
    size_t reference_ = 0;
    std::array<int32_t, kFeatureWeights.size()> weights_{};
    int32_t bestRejected_ = 0;
    int32_t s1_ = 0;  // the spacing of evenly spread reference points
    int32_t s2_ = 0;  // the tolerance around an expected position
};

// --- Preparing ----------------------------------------------------------------------------

int32_t MatchTable::Measure() {
    int32_t most = 0;
    for (size_t i = 0; i < PathCount(); ++i) {
        MatchedPath& path = paths_[i];
        RectSetEmpty(path.box);
        GetElementBounds(path.element, path.box, BoundsFlag::EmptyFirst);
        path.count = PathPointCount(path.element);
        if (path.count > most) {
            most = path.count;
            reference_ = i;
        }
    }
    return most;
}

bool MatchTable::Prepare(std::vector<bool>& rotated) {
    const int32_t most = Measure();
    if (most < 2) return false;
    s1_ = kFractionOne / (most - 1);
    s2_ = 2 * s1_;
    if (!AlignStartPoints(rotated)) return false;

    rows_.assign(static_cast<size_t>(most) + 2, Row{});
    for (size_t i = 0; i < PathCount(); ++i) {
        MatchedPath& path = paths_[i];
        path.polyline = FlattenPathElement(path.element);
        for (int32_t r = 0; r < path.count; ++r) {
            Position(r, i) = ToPosition(
                PositionOfPathPoint(path.polyline.get(), ToFixed(PointPos(path.element, r))));
        }
        ComputeFeatures(i);
    }
    ComputeFeatureWeights();
    AddClosingRow();
    return true;
}

bool MatchTable::QuadrantsAgree() {
    int16_t first = 0;
    for (size_t i = 0; i < PathCount(); ++i) {
        const FontRect& box = paths_[i].box;
        const auto cx = static_cast<int16_t>((box.left >> 1) + (box.right >> 1));
        const auto cy = static_cast<int16_t>((box.top >> 1) + (box.bottom >> 1));
        const int16_t quadrant =
            paths_[i].count > 0 ? QuadrantOf(cx, cy, PointPos(paths_[i].element, 0)) : 0;
        if (i == 0) first = quadrant;
        if (quadrant != first) return false;
    }
    return true;
}

bool MatchTable::AlignStartPoints(std::vector<bool>& rotated) {
    if (QuadrantsAgree()) return true;
    for (const ExtremeRule rule : {ExtremeRule::Topmost, ExtremeRule::Leftmost, ExtremeRule::Lowest,
                                   ExtremeRule::Rightmost}) {
        for (size_t i = 0; i < PathCount(); ++i) {
            const int16_t start = FindExtremePointIndex(paths_[i].element, rule);
            if (start == 0) continue;
            // An open path is only turned round when the extreme is its end.
            const IntPoint before = PointPos(paths_[i].element, 0);
            RotatePathStart(paths_[i].element, start);
            if (!(PointPos(paths_[i].element, 0) == before)) rotated[i] = true;
        }
        if (QuadrantsAgree()) return true;
    }
    return false;
}

int32_t Sign(int32_t v) { return v >= 0 ? 1 : -1; }

/// The features of point r that need no other path: the edges of the path's box it lies on,
/// the ways its arms run (a retracted arm runs to the neighbouring point), whether it is smooth
/// or a tangent with one arm retracted, and whether the path turns back at it.
uint32_t PointFeatures(std::span<const PathPoint> pts, int32_t count, int32_t r, bool closed,
                       const FontRect& box) {
    const auto pos = [&](int32_t k) { return pts[static_cast<size_t>(k)].pos; };
    const PathPoint& p = pts[static_cast<size_t>(r)];
    uint32_t bits = 0;
    if (p.pos.y == box.top) bits |= kOnBoxTop;
    if (p.pos.y == box.bottom) bits |= kOnBoxBottom;
    if (p.pos.x == box.left) bits |= kOnBoxLeft;
    if (p.pos.x == box.right) bits |= kOnBoxRight;

    int32_t ox = 0, oy = 0, ix = 0, iy = 0;
    if (!(p.out == p.pos)) {
        ox = p.out.x - p.pos.x;
        oy = p.out.y - p.pos.y;
    } else if (r + 1 < count || closed) {
        const FontPoint n = pos(r + 1 < count ? r + 1 : 0);
        ox = n.x - p.pos.x;
        oy = n.y - p.pos.y;
    }
    if (!(p.in == p.pos)) {
        ix = p.pos.x - p.in.x;
        iy = p.pos.y - p.in.y;
    } else if (r > 0 || closed) {
        const FontPoint b = pos(r > 0 ? r - 1 : count - 1);
        ix = p.pos.x - b.x;
        iy = p.pos.y - b.y;
    }
    if (std::abs(ix) < iy) bits |= kInDown;
    if (std::abs(ox) < -oy) bits |= kOutUp;
    if (std::abs(ix) < -iy) bits |= kInUp;
    if (std::abs(ox) < oy) bits |= kOutDown;
    if (std::abs(iy) < -ix) bits |= kInLeft;
    if (std::abs(oy) < ox) bits |= kOutRight;
    if (std::abs(iy) < ix) bits |= kInRight;
    if (std::abs(oy) < -ox) bits |= kOutLeft;

    const bool bothArms = (ix != 0 || iy != 0) && (ox != 0 || oy != 0);
    if (bothArms && std::abs(ix) >= kSmoothRatio * std::abs(iy) &&
        std::abs(ox) >= kSmoothRatio * std::abs(oy))
        bits |= kSmoothHorizontal;
    if (bothArms && std::abs(iy) >= kSmoothRatio * std::abs(ix) &&
        std::abs(oy) >= kSmoothRatio * std::abs(ox))
        bits |= kSmoothVertical;
    if (p.type == PointType::Tangent) {
        const bool outOn = p.out == p.pos, inOn = p.in == p.pos;
        if (outOn && !inOn) bits |= kTangentOutRetracted;
        if (inOn && !outOn) bits |= kTangentInRetracted;
    }
    const auto has = [&](uint32_t b) { return (bits & b) != 0; };
    if ((has(kInDown) && has(kOutUp)) || (has(kInUp) && has(kOutDown)) ||
        (has(kInLeft) && has(kOutRight)) || (has(kInRight) && has(kOutLeft)))
        bits |= kReversal;
    return bits;
}

void MatchTable::ComputeFeatures(size_t i) {
    const MemHandle path = paths_[i].element;
    const int32_t count = paths_[i].count;
    const bool closed = GetElementKind(path) == ElementKind::ClosedPath;
    const std::span<const PathPoint> pts = PathPoints(path);
    const auto pos = [&](int32_t k) { return pts[static_cast<size_t>(k)].pos; };
    auto feature = [&](int32_t k) -> uint32_t& { return At(k, i).feature; };

    if (count < 2) return;
    // Turns: where the sign of the step changes, with flat runs before it sharing the mark.
    int32_t prevDx = pos(1).x - pos(0).x, prevDy = pos(1).y - pos(0).y;
    const int32_t lastTurn = closed ? count - 1 : count - 2;
    for (int32_t r = 0; r <= lastTurn; ++r) {
        const int32_t next = r + 1 < count ? r + 1 : 0;
        const int32_t dx = pos(next).x - pos(r).x, dy = pos(next).y - pos(r).y;
        if (Sign(prevDy) != Sign(dy)) {
            const uint32_t bit = dy >= 0 ? kTurnYDown : kTurnYUp;
            feature(r) |= bit;
            for (int32_t k = r - 1; k >= 0 && pos(k).y == pos(r).y; --k) feature(k) |= bit;
        }
        if (Sign(prevDx) != Sign(dx)) {
            const uint32_t bit = dx >= 0 ? kTurnXRight : kTurnXLeft;
            feature(r) |= bit;
            for (int32_t k = r - 1; k >= 0 && pos(k).x == pos(r).x; --k) feature(k) |= bit;
        }
        prevDx = dx;
        prevDy = dy;
    }

    const FontRect& box = paths_[i].box;
    for (int32_t r = 0; r < count; ++r) feature(r) |= PointFeatures(pts, count, r, closed, box);
}

void MatchTable::ComputeFeatureWeights() {
    for (size_t w = 0; w < kFeatureWeights.size(); ++w) weights_[w] = kFeatureWeights[w].initial;
    for (int q = 0; q < kSquarableFeatures; ++q) {
        const uint32_t bit = kFeatureWeights[static_cast<size_t>(q)].feature;
        std::vector<int32_t> cursor(PathCount(), 1);
        int32_t same = 0;
        bool found = true, diverged = false;
        while (found && !diverged) {
            found = false;
            int32_t firstPosition = 0;
            for (size_t i = 0; i < PathCount() && !diverged; ++i) {
                int32_t& k = cursor[i];
                while (k < paths_[i].count && (At(k, i).feature & bit) == 0) ++k;
                int32_t position = -1;
                if (k < paths_[i].count) {
                    found = true;
                    position = Position(k, i);
                }
                if (i == 0) {
                    firstPosition = position;
                } else if (std::abs(static_cast<int16_t>(position - firstPosition)) >= s2_) {
                    same = 0;
                    diverged = true;
                } else {
                    ++same;
                }
                ++k;
            }
        }
        if (same > 1) weights_[static_cast<size_t>(q)] *= weights_[static_cast<size_t>(q)];
    }
}

void MatchTable::AddClosingRow() {
    const int32_t last = paths_[reference_].count;
    for (size_t i = 0; i < PathCount(); ++i) {
        const int32_t closing = paths_[i].count;
        SetMatched(0, i);
        At(0, i).match = 0;
        At(0, i).score = kCertainScore;
        At(closing, i).feature = At(0, i).feature;
        At(closing, i).position = kEndPosition;
        SetMatched(closing, i);
        ++paths_[i].count;
    }
    for (size_t i = 0; i < PathCount(); ++i) {
        At(last, i).match = paths_[i].count - 1;
        At(last, i).score = kCertainScore;
    }
    rows_.resize(static_cast<size_t>(last) + 1);
}

// --- Matching -----------------------------------------------------------------------------

int32_t MatchTable::NextMatchedRow(int32_t row, size_t path) {
    for (int32_t r = row + 1; r < LastRow(); ++r)
        if (At(r, path).match != 0) return r;
    return LastRow();
}

int32_t MatchTable::PrevMatchedRow(int32_t row, size_t path) {
    for (int32_t r = row - 1; r > 0; --r)
        if (At(r, path).match != 0) return r;
    return 0;
}

int32_t MatchTable::ScoreCandidate(uint32_t reference, uint32_t candidate, int32_t a,
                                   int32_t b) const {
    int32_t score = 0;
    for (size_t w = 0; w < kFeatureWeights.size(); ++w) {
        const FeatureWeight& f = kFeatureWeights[w];
        if ((candidate & f.feature) == 0) continue;
        if ((reference & f.feature) != 0)
            score += weights_[w];
        else if (f.opposite != 0 && (reference & f.opposite) != 0)
            score -= weights_[w] * f.penaltyFactor;
    }
    // Only a candidate ahead of its expected place is penalised by distance.
    for (const int32_t value : {a, b}) {
        if (std::abs(value) < s1_)
            score += kNearBonus;
        else if (value > s1_)
            score -= kFarPenalty;
        if (std::abs(value) < s1_ / 2)
            score += kVeryNearBonus;
        else if (value > s2_)
            score -= kAheadPenalty;
    }
    return score;
}

void MatchTable::MatchPass(int32_t threshold, int32_t window) {
    bestRejected_ = 0;
    std::vector<int32_t> lastRow(PathCount(), 0), lastPoint(PathCount(), 0);
    for (int32_t j = 1; j <= LastRow(); ++j) {
        for (size_t i = 0; i < PathCount(); ++i) {
            Cell& cell = At(j, i);
            if (i == reference_) {
                SetMatched(j, i);
                cell.score = kCertainScore;
                cell.match = j;
                continue;
            }
            if (cell.match != 0) {
                lastRow[i] = j;
                lastPoint[i] = cell.match;
                continue;
            }
            const int32_t h = PrevMatchedRow(lastRow[i], i);
            const int32_t e = Position(j, reference_);
            const int32_t dref = e - Position(h, reference_);
            const int32_t pa = Position(At(h, i).match, i);
            int32_t k = lastPoint[i] + 1;
            while (k < paths_[i].count && e - Position(k, i) >= s2_) ++k;
            const int32_t end = std::min(k + window, paths_[i].count);
            int32_t best = kNoScore, bestK = 0;
            for (; k < end; ++k) {
                if (IsMatched(k, i) || Position(k, i) - e > s2_) break;
                const int32_t pk = Position(k, i);
                const int32_t score = ScoreCandidate(At(j, reference_).feature, At(k, i).feature,
                                                     (pk - pa) - dref, pk - e);
                if (score > best) {
                    best = score;
                    bestK = k;
                }
            }
            if (best == kNoScore) continue;
            cell.score = std::max(cell.score, best);
            if (best > threshold && best > 0) {
                SetMatched(bestK, i);
                cell.match = bestK;
                lastPoint[i] = bestK;
                lastRow[i] = j;
            } else {
                bestRejected_ = std::max(bestRejected_, best);
            }
        }
    }
}

void MatchTable::InsertMatchRow(int32_t row, int32_t position) {
    rows_.emplace_back();
    for (int32_t r = LastRow(); r > row; --r) {
        for (size_t i = 0; i < PathCount(); ++i) {
            At(r, i).match = At(r - 1, i).match;
            At(r, i).score = At(r - 1, i).score;
        }
        At(r, reference_).feature = At(r - 1, reference_).feature;
        At(r, reference_).position = At(r - 1, reference_).position;
    }
    for (size_t i = 0; i < PathCount(); ++i) {
        At(row, i).match = 0;
        At(row, i).score = 0;
    }
    At(row, reference_).feature = kInsertedRow;
    At(row, reference_).position = position;
    ++paths_[reference_].count;
}

void MatchTable::InsertMissingRows() {
    // Every insertion pairs one more point of some path, so the rows are bounded by the points.
    int32_t budget = 0;
    for (const MatchedPath& path : paths_) budget += path.count;
    for (int32_t i = 0; i < LastRow(); ++i) {
        for (size_t j = 0; j < PathCount(); ++j) {
            if (j == reference_) continue;
            const int32_t b = NextMatchedRow(i, j), c = PrevMatchedRow(i, j);
            const int32_t f = At(b, j).match, g = At(c, j).match;
            int32_t l = At(i, j).match;
            if (f - g == 1 || f - l == 1) continue;
            const int32_t d = f - l;
            if (l == 0) l = g;
            if (b - i >= d || l + 1 >= f) continue;
            if ((At(i + 1, reference_).feature & kInsertedRow) == 0) {
                FailUnless(--budget >= 0, Message::CannotCompleteOperation);
                const int32_t u = Position(i, reference_), v = Position(b, reference_);
                int32_t position = u + LongMulDiv(v - u, Position(l + 1, j) - Position(l, j),
                                                  Position(f, j) - Position(l, j));
                if (position <= u || position >= v) position = (u + v) >> 1;
                InsertMatchRow(i + 1, position);
            }
            SetMatched(l + 1, j);
            At(i + 1, j).match = l + 1;
            At(i + 1, j).score = kInsertedScore;
        }
    }
}

void MatchTable::InsertUnmatchedPoints() {
    // Where each row's missing point goes, from the positions of the paired points around it.
    std::vector<std::vector<int32_t>> target(PathCount(), std::vector<int32_t>(rows_.size(), 0));
    for (size_t i = 0; i < PathCount(); ++i) {
        for (int32_t r = 1; r <= LastRow(); ++r) {
            if (i == reference_) {
                target[i][static_cast<size_t>(r)] = Position(r, i);
                continue;
            }
            if (At(r, i).match != 0) continue;
            const int32_t c = PrevMatchedRow(r, i), d = NextMatchedRow(r, i);
            const Fixed f =
                FixedDivide(Fixed::FromRaw(Position(r, reference_) - Position(c, reference_)),
                            Fixed::FromRaw(Position(d, reference_) - Position(c, reference_)));
            const int32_t m = Position(At(c, i).match, i), t = Position(At(d, i).match, i);
            target[i][static_cast<size_t>(r)] = m + FixedMul(f, Fixed::FromRaw(t - m)).raw();
        }
    }
    for (int32_t r = 1; r <= LastRow(); ++r) {
        for (size_t i = 0; i < PathCount(); ++i) {
            if (At(r, i).match != 0) continue;
            MatchedPath& path = paths_[i];
            const FixedPoint at = PointAtPosition(
                path.polyline.get(),
                Fixed::FromRaw(std::clamp(target[i][static_cast<size_t>(r)], 0, kEndPosition)));
            if (!path.modified) {
                path.element = DuplicateHandle(path.element);
                path.modified = true;
            }
            InsertPointOnSegment(path.element, static_cast<int16_t>(r - 1), PointType::Corner,
                                 FixedRound(at.x), FixedRound(at.y));
        }
    }
}

void MatchTable::Match() {
    int32_t threshold = 0;
    for (const int32_t w : weights_) threshold += w;
    threshold /= kFirstThresholdDivisor;
    int32_t window = kFirstWindow;
    // Each pass at least halves the threshold, so the adaptive passes end.
    while (threshold > kLastAdaptiveThreshold) {
        CheckCancel();
        MatchPass(threshold, window);
        window = kLaterWindow;
        threshold = std::min(bestRejected_ / 2, threshold / 2);
    }
    MatchPass(0, window);
    InsertMissingRows();
    InsertUnmatchedPoints();
}

bool IsPassedOn(const FailureError& failure) {
    return failure.code() == Message::Silent || failure.code() == Message::OutOfMemory;
}

// --- Equalizing ---------------------------------------------------------------------------

/// Gives `to` a corner point for each inner point of `from` (of its first `fromCount`), at the
/// same relative arc length.
void CarryPoints(MemHandle from, Handle<MeasuredPolyline> fromLine, int32_t fromCount, MemHandle to,
                 Handle<MeasuredPolyline> toLine, int32_t toCount) {
    const int32_t first = toCount == 1 ? 0 : 1;
    for (int32_t i = first; i <= fromCount - 2; ++i) {
        CheckCancel();
        int16_t segment = 0;
        IntPoint at = PointPos(to, 0);
        if (toCount > 1) {
            const Fixed position = PositionOfPathPoint(fromLine, ToFixed(PointPos(from, i)));
            const FixedPoint p = PointAtPosition(toLine, position);
            at = {FixedRound(p.x), FixedRound(p.y)};
            segment = HitTestPathSegment(to, at.x, at.y);
            // A point that no segment passes near cannot be placed on the curve.
            if (segment < 0) Failure(Message::CannotCompleteOperation);
        }
        InsertPointOnSegment(to, segment, PointType::Corner, at.x, at.y);
    }
}

void ResetCursor(Handle<MeasuredPolyline> line) {
    line->cursorIndex = 0;
    line->lengthToCursor = Fixed();
    line->cursorPoint = line->firstPoint;
}

}  // namespace

OwnedHandle<MeasuredPolyline> FlattenPathElement(MemHandle path) {
    const IntPoint origin = DeviceOrigin();
    SetDeviceOrigin({0, 0});
    try {
        InitRenderState(1, 1);
        EmitPathElement(path);
        OwnedHandle<MeasuredPolyline> polyline = FlattenRenderPath();
        RenderNewPath();
        SetDeviceOrigin(origin);
        return polyline;
    } catch (...) {
        RenderNewPath();
        SetDeviceOrigin(origin);
        throw;
    }
}

Fixed PositionOfPathPoint(Handle<MeasuredPolyline> polyline, FixedPoint target) {
    MeasuredPolyline& head = *polyline;
    if (head.pointCount == 0 || head.totalLength <= Fixed()) return Fixed();
    const Fixed nearEnough = Fixed::FromRaw(head.totalLength.raw() / kNearVertexShare);
    int idx = std::clamp<int>(head.cursorIndex, 0, head.pointCount - 1);
    Fixed length = head.lengthToCursor;
    const auto distance = [&](int k) {
        const FixedPoint p = PolylinePoint(polyline, k);
        return FixedHypot(p.x - target.x, p.y - target.y);
    };
    Fixed previous = distance(idx);
    for (int k = idx + 1; k < head.pointCount; ++k) {
        const Fixed d = distance(k);
        if (d > previous && previous < nearEnough) break;
        const FixedPoint a = PolylinePoint(polyline, k - 1), b = PolylinePoint(polyline, k);
        length += FixedHypot(b.x - a.x, b.y - a.y);
        idx = k;
        previous = d;
    }
    head.cursorIndex = static_cast<int16_t>(idx);
    head.lengthToCursor = length;
    head.cursorPoint = PolylinePoint(polyline, idx);
    const Fixed fraction = FixedDivide(length, head.totalLength);
    return std::clamp(fraction, Fixed(), kFixedOne);
}

FixedPoint PointAtPosition(Handle<MeasuredPolyline> polyline, Fixed fraction) {
    MeasuredPolyline& head = *polyline;
    if (head.pointCount == 0) return {};
    const Fixed target = FixedMul(head.totalLength, fraction);
    if (target < head.lengthToCursor || head.cursorIndex >= head.pointCount) {
        head.cursorIndex = 0;
        head.lengthToCursor = Fixed();
    }
    Fixed remaining = target - head.lengthToCursor;
    int idx = head.cursorIndex;
    while (idx + 1 < head.pointCount) {
        const FixedPoint a = PolylinePoint(polyline, idx), b = PolylinePoint(polyline, idx + 1);
        const Fixed segment = FixedHypot(b.x - a.x, b.y - a.y);
        if (segment > remaining) break;
        remaining -= segment;
        head.lengthToCursor += segment;
        ++idx;
    }
    head.cursorIndex = static_cast<int16_t>(idx);
    const FixedPoint a = PolylinePoint(polyline, idx);
    head.cursorPoint = a;
    if (idx + 1 >= head.pointCount || remaining <= Fixed()) return a;
    const FixedPoint b = PolylinePoint(polyline, idx + 1);
    return FixedOffsetAlongDirection({b.x - a.x, b.y - a.y}, remaining, a);
}

MatchResult MatchPathPoints(std::span<MemHandle> paths, std::vector<bool>* rotated) {
    std::vector<bool> turned(paths.size(), false);
    const auto finish = [&](MatchResult result) {
        if (rotated) *rotated = turned;
        if (result != MatchResult::Matched) std::ranges::fill(paths, MemHandle());
        return result;
    };
    if (paths.size() > kMaxMatchedPaths) return finish(MatchResult::TooManyPaths);
    try {
        MatchTable table(paths);
        CheckCancel();
        if (!table.Prepare(turned)) return finish(MatchResult::CannotPrepare);
        table.Match();
        // Pairing that leaves the counts apart would blend the wrong points: let the caller
        // fall back to spreading the points evenly.
        if (!table.CountsAgree()) return finish(MatchResult::FailedInside);
        table.Release(paths);
        return finish(MatchResult::Matched);
    } catch (...) {
        const FailureError failure = CurrentFailure();
        finish(MatchResult::FailedInside);
        if (IsPassedOn(failure)) Failure(failure);
        return MatchResult::FailedInside;
    }
}

bool AlignPathStarts(std::span<MemHandle> paths, std::vector<bool>& rotated) {
    rotated.assign(paths.size(), false);
    if (paths.size() > kMaxMatchedPaths) return false;
    MatchTable table(paths);
    return table.AlignStarts(rotated);
}

void EqualizePathPoints(MemHandle p, MemHandle q) {
    if (!IsPathElement(p) || !IsPathElement(q)) return;
    const int32_t a = PathPointCount(p), b = PathPointCount(q);
    if (a == b) return;
    // The copies keep the original points, whose positions are carried to the other path.
    const OwnedHandle<uint8_t> pCopy(DuplicateHandle(p));
    const OwnedHandle<uint8_t> qCopy(DuplicateHandle(q));
    const OwnedHandle<MeasuredPolyline> pLine = FlattenPathElement(pCopy.raw());
    const OwnedHandle<MeasuredPolyline> qLine = FlattenPathElement(qCopy.raw());
    if (pLine->totalLength == kPolylineLengthLimit || qLine->totalLength == kPolylineLengthLimit)
        Failure(Message::CannotCompleteOperation);
    CarryPoints(qCopy.raw(), qLine.get(), b, p, pLine.get(), a);
    ResetCursor(pLine.get());
    ResetCursor(qLine.get());
    CarryPoints(pCopy.raw(), pLine.get(), a, q, qLine.get(), b);
}

}  // namespace vm
