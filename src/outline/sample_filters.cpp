// The sample filters.
//
// Each filter walks the samples in stroke order and edits them in place: it changes a sample's
// type (plain or an anchor kind), moves it, or deletes samples between two others. Deleting
// closes the gap, so walks that delete keep their indices through DeleteBetween, and every walk
// is bounded: it either moves forward, deletes, or stops after a pass over the stroke.
#include "outline/sample_filters.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "foundation/angles.h"
#include "foundation/fixed.h"

namespace vm {
namespace {

/// The distance given when the octagonal estimate leaves 16 bits.
constexpr int16_t kFarDistance = 29000;
/// The first distance a width walk compares with: farther than any stroke.
constexpr int16_t kUnlimitedDistance = 32000;
/// Width-settling rounds before the lift-off start is taken as it stands.
constexpr int kMaxSettleRounds = 32;
/// Samples a staircase walk starts at: shorter strokes are left as they are.
constexpr int32_t kMinStaircaseSamples = 20;
/// The history of staircase steps holds this many invalid codes after a deletion.
constexpr uint32_t kNoSteps = 0xFFF;
// Selects the latest three steps: each step takes four bits, so three steps fill twelve.
constexpr uint32_t kThreeSteps = 0xFFF;
// Selects the latest four steps. This mask also bounds the history itself, so a fifth step pushes
// the oldest one out.
constexpr uint32_t kFourSteps = 0xFFFF;
/// A tangent component counts as zero when the other is more than this many times larger.
constexpr int32_t kAxisDominance = 5;
/// An end turning at most this much may become a tangent anchor of a long run.
constexpr int16_t kTangentEndAngle = 45;
/// A run counts as long when the samples near its ends turn more than this.
constexpr int16_t kRunEndBend = 15;
/// How many samples the tangent-anchor boundary of a long run moves inwards.
constexpr int32_t kRunBoundaryInset = 2;
/// A run is straightened when its first anchor lies this close to one of its ends.
constexpr int32_t kRunAnchorReach = 3;
/// Steps a merge looks ahead for the next anchor.
constexpr int32_t kMergeLookahead = 6;

// Directions of the steps between boundary samples, as the staircase patterns name them.
enum StepCode : uint32_t { kRight = 0, kUp = 2, kLeft = 4, kDown = 6 };

// The oldest step ends up in the highest bits, the same order in which the staircase walk shifts
// steps into its history: right, up, right packs to 0x020.
constexpr uint32_t Codes(std::initializer_list<uint32_t> codes) {
    uint32_t history = 0;
    for (uint32_t code : codes) history = history << 4 | code;
    return history;
}

// The sum is clamped rather than cut to 16 bits, because a wrapped value would flip the sign and
// so the direction of a vector.
int16_t Saturate16(int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

// Also true for two samples at the same place.
bool SharesAxis(const CurveSample& a, const CurveSample& b) { return a.x == b.x || a.y == b.y; }
bool IsCornerAnchor(const CurveSample& s) { return IsAnchorOfKind(s, AnchorKind::Corner); }

// Leaves the kind of an existing anchor alone, so callers may apply it to a sample without looking
// at it first.
void MakeCornerIfPlain(CurveSample& s) {
    if (!IsAnchor(s)) s.type = static_cast<uint8_t>(AnchorKind::Corner);
}
// Used on the two ends of a stretch that has just lost its samples: a straight piece now leaves
// the anchor, so it no longer counts as smooth. Other kinds keep their type.
void SmoothToCorner(CurveSample& s) {
    if (IsAnchorOfKind(s, AnchorKind::Smooth)) s.type = static_cast<uint8_t>(AnchorKind::Corner);
}

// Each value is halved before the addition, so the sum stays within 16 bits. Halves are dropped on
// both sides: 3 and 5 give 1 + 2 = 3.
int16_t Mean(int16_t a, int16_t b) { return static_cast<int16_t>((a >> 1) + (b >> 1)); }

/// Squared distance of q from the segment a-b.
int64_t SquaredDistanceToSegment(const CurveSample& q, const CurveSample& a, const CurveSample& b) {
    // Projects q onto the line a-b. `along` is the projection scaled by the squared length, so
    // comparing it with 0 and `length2` tells whether the nearest point is a, b or a point between
    // them, without a division or a root.
    const int64_t dx = b.x - a.x, dy = b.y - a.y;
    const int64_t qx = q.x - a.x, qy = q.y - a.y;
    const int64_t length2 = dx * dx + dy * dy;
    const int64_t along = qx * dx + qy * dy;
    // A segment of no length is handled here as the distance to a, which also keeps the division
    // below from dividing by zero.
    if (length2 == 0 || along <= 0) return qx * qx + qy * qy;
    if (along >= length2) {
        const int64_t ex = q.x - b.x, ey = q.y - b.y;
        return ex * ex + ey * ey;
    }
    // The cross product is the distance from the line times the length. For a = (0,0), b = (10,0),
    // q = (4,3) it is -30, and (900 + 50) / 100 gives 9, the square of 3. Half the divisor is
    // added to round.
    const int64_t cross = qx * dy - qy * dx;
    return (cross * cross + length2 / 2) / length2;
}

/// True when some sample strictly between a and b lies farther than `limit` from the segment.
bool AnyFartherThan(const SampleStroke& st, int32_t a, int32_t b, int32_t limit) {
    // Compares squares, and a sample exactly at the limit still passes. With a limit of 0, samples
    // whose squared distance rounds to 0 pass as well.
    const int64_t limit2 = int64_t{limit} * limit;
    for (int32_t k = st.Next(a); k != b && k != a; k = st.Next(k)) {
        if (SquaredDistanceToSegment(st[k], st[a], st[b]) > limit2) return true;
        // Next stays on the last sample of an open stroke, so without this stop the walk would not
        // end when b lies before a.
        if (k == st.last() && !st.closed) break;
    }
    return false;
}

// The difference of two 16-bit coordinates can need 17 bits, hence the saturation.
IntVector Difference(const CurveSample& to, const CurveSample& from) {
    return {Saturate16(int32_t{to.x} - from.x), Saturate16(int32_t{to.y} - from.y)};
}

bool IsZero(IntVector v) { return v.dx == 0 && v.dy == 0; }

/// The sum of the vectors between sample i and its neighbours on one side, up to the reach.
IntVector NeighbourSum(const SampleStroke& st, int32_t i, bool backwards) {
    // Vectors are summed from sample i itself, not from step to step, so neighbours farther out
    // weigh more: offsets (1,0) and (2,1) give (3,1). The forward side looks one sample farther
    // than the backward side. Both sums point along the stroke direction.
    const int32_t reach = st.params.tangentReachSamples + (backwards ? 0 : 1);
    int64_t sx = 0, sy = 0;
    int32_t k = i;
    for (int32_t step = 0; step < reach; ++step) {
        const int32_t next = backwards ? st.Prev(k) : st.Next(k);
        if (next == k || next == i) break;  // the end of an open stroke, or once round
        k = next;
        const CurveSample& n = st[k];
        sx += backwards ? st[i].x - n.x : n.x - st[i].x;
        sy += backwards ? st[i].y - n.y : n.y - st[i].y;
        // Tested after the addition, so the corner or the distant sample that stops the walk is
        // still part of the sum. Samples beyond a corner belong to another direction and must not
        // mix in.
        if (IsCornerAnchor(n) || SampleDistance(n, st[i]) >= st.params.tangentReachDistance) break;
    }
    return {Saturate16(sx), Saturate16(sy)};
}

// At a horizontal extreme the stroke runs level and at a vertical one upright, so the other
// component is noise from the sampling. If the sum had only that component, the result is the zero
// vector.
IntVector ForceAxis(const CurveSample& s, IntVector v) {
    if (s.type == kHorizontalExtreme) v.dy = 0;
    if (s.type == kVerticalExtreme) v.dx = 0;
    return v;
}

// A tangent anchor takes its direction from the anchor on the opposite side: its incoming tangent
// points to the next anchor, its outgoing one comes from the previous anchor. Other samples sum
// their neighbours on the requested side.
IntVector Tangent(const SampleStroke& st, int32_t i, bool incoming) {
    const CurveSample& s = st[i];
    if (s.type == static_cast<uint8_t>(AnchorKind::Tangent)) {
        const int32_t neighbour = incoming ? st.Prev(i) : st.Next(i);
        // A neighbouring anchor on the same axis gives the zero vector. PromoteTangentAnchors
        // relies on this to leave such an anchor a tangent anchor.
        if (neighbour != i && IsAnchor(st[neighbour]) && SharesAxis(st[neighbour], s)) return {};
        return incoming ? Difference(st[st.NextAnchor(i)], s) : Difference(s, st[st.PrevAnchor(i)]);
    }
    return ForceAxis(s, NeighbourSum(st, i, incoming));
}

/// The absolute vector, with a component dropped when the other dwarfs it.
IntVector Dominant(IntVector v) {
    // The integer division means a component goes once the other is at least six times as large:
    // (60,10) becomes (60,0), while (59,10) stays. The zero checks only guard the divisions, and a
    // zero vector stays zero.
    const int32_t ax = std::abs(int32_t{v.dx}), ay = std::abs(int32_t{v.dy});
    IntVector out{static_cast<int16_t>(ax), static_cast<int16_t>(ay)};
    if (ay != 0 && ax / ay > kAxisDominance) out.dy = 0;
    if (ax != 0 && ay / ax > kAxisDominance) out.dx = 0;
    return out;
}

// A difference above 180 is folted to the shorter way round: directions 350 and 10 differ by 340,
// which becomes 20. The folded angle fits a byte.
uint8_t TurnAngle(IntVector in, IntVector out) {
    int32_t a = std::abs(Atan2Degrees(in.dx, in.dy) - Atan2Degrees(out.dx, out.dy));
    if (a > 180) a = 360 - a;
    return static_cast<uint8_t>(a);
}

/// Collapses the run a..b: a flat run gets an extreme anchor (code) at its middle; a long or
/// anchored run keeps anchors at its ends and loses the samples between. Returns how many
/// samples were deleted.
int32_t CollapseRun(SampleStroke& st, int32_t a, int32_t b, uint8_t code) {
    // Rejects empty runs and indices outside the stroke, so callers may subtract the result from
    // their walk index without checking.
    if (a < 0 || b > st.last() || a > b) return 0;
    const int32_t d = SampleDistance(st[a], st[b]);
    // The index is clamped because a + 2 or b - 2 can leave the stroke when the run is short and
    // lies at one end of it.
    const auto bend = [&](int32_t k) {
        return st[std::clamp(k, 0, st.last())].angle > kRunEndBend;
    };
    // With a run length of 20, a distance of 60 is long in any case. From 20 to 59 it is long only
    // when straightening (code 0) or when a sample two in from either end turns noticeably.
    // Without promoteTangents no run is long.
    const bool isLong =
        st.params.promoteTangents != 0 &&
        (d >= 3 * st.runLength || (d >= st.runLength && (code == 0 || bend(a + 2) || bend(b - 2))));
    // A short flat run between plain samples is the top of a curve: one anchor, moved to the mean
    // of the two ends, is enough. The samples stay, so 0 is returned even though the stroke
    // changed.
    if (code != 0 && !IsAnchor(st[a]) && !IsAnchor(st[b]) && !isLong) {
        CurveSample& middle = st[st.MiddleSample(a, b)];
        if (!IsAnchor(middle)) {
            middle.type = code;
            middle.x = Mean(st[a].x, st[b].x);
            middle.y = Mean(st[a].y, st[b].y);
        }
        return 0;
    }
    // Anchors at both ends would lie within the distance at which MergeCloseAnchors joins anchors,
    // so the run is left as it is.
    if (d <= st.params.mergeDistance) return 0;
    int32_t low = a, high = b;
    // Places an anchor for one end and says where deletion may begin. On a plain, gently turning
    // end of a long run the boundary moves two samples inwards; the anchor follows only if that
    // sample shares an axis with the end. A run 10..30 then keeps 12 and 28 and loses the 15
    // samples between. An existing anchor keeps its kind and its place.
    const auto settleEnd = [&](int32_t end, int32_t& boundary, int32_t inward) {
        const bool tangent = st[end].angle <= kTangentEndAngle && isLong;
        int32_t anchor = end;
        if (tangent && !IsAnchor(st[end])) {
            boundary = std::clamp(end + inward, a, b);
            if (SharesAxis(st[boundary], st[end])) anchor = boundary;
        }
        if (!IsAnchor(st[anchor]))
            st[anchor].type =
                static_cast<uint8_t>(tangent ? AnchorKind::Tangent : AnchorKind::Corner);
    };
    settleEnd(a, low, kRunBoundaryInset);
    settleEnd(b, high, -kRunBoundaryInset);
    // In a run of a few samples the inset boundaries can cross: 0..3 gives low 2 and high 1.
    // DeleteBetween would read that as a range wrapping round a closed stroke and delete the rest
    // of it, so this test must come first.
    if (high - low < 2) return 0;
    return st.DeleteBetween(low, high);
}

/// One pass of the bump filter along one axis, towards its minimum or maximum.
void FlatPass(SampleStroke& st, bool alongY, bool towardsMinimum, uint8_t code, bool startWithFirst,
              bool handOverOpenRun) {
    // The stroke must retreat by more than this before a run ends, so small jitter does not split
    // an extreme. A tolerance of 3 allows 10 units.
    const int32_t allowance = std::max(4 * st.tolerance - 2, 2);
    const auto coord = [&](int32_t i) { return int32_t{alongY ? st[i].y : st[i].x}; };
    int32_t level = coord(0);
    int32_t first = startWithFirst ? 0 : -1;
    int32_t lastIndex = first;
    for (int32_t i = 1; i < st.size(); ++i) {
        // Negative means the sample goes beyond the best level so far and opens a new run; zero
        // extends the run. A retreat within the allowance changes nothing, so the run may still be
        // extended later.
        const int32_t away = towardsMinimum ? coord(i) - level : level - coord(i);
        if (away < 0) {
            first = lastIndex = i;
            level = coord(i);
        } else if (away == 0) {
            lastIndex = i;
        } else if (away > allowance) {
            level = coord(i);
            // The deleted samples all lie before i, so subtracting their number keeps i on the
            // same sample.
            if (first >= 0) i -= CollapseRun(st, first, lastIndex, code);
            first = lastIndex = -1;
        }
    }
    // The loop closes a run only on a retreat, so a run that reaches the last sample is still open
    // here.
    if (handOverOpenRun && first >= 0) CollapseRun(st, first, lastIndex, code);
}

/// One pass of run straightening: runs of equal y (or x) whose extent across exceeds the run
/// length.
void StraightenPass(SampleStroke& st, bool equalY) {
    // Runs are found by comparing with the first sample of the run, so a slow drift does not count
    // as level.
    const auto level = [&](int32_t i) { return equalY ? st[i].y : st[i].x; };
    const auto across = [&](int32_t i) { return equalY ? st[i].x : st[i].y; };
    int32_t first = 0, lastIndex = 0, firstAnchor = 0;
    // Goes one past the last sample so that a run reaching the end of the stroke is also closed.
    for (int32_t i = 1; i <= st.size(); ++i) {
        if (i < st.size() && level(i) == level(first)) {
            lastIndex = i;
            // firstAnchor equals `first` until an anchor turns up after it. A run without anchors
            // inside therefore has distance 0 below and passes the reach test.
            if (firstAnchor == first && IsAnchor(st[i])) firstAnchor = i;
            continue;
        }
        const int32_t extent = std::abs(across(lastIndex) - across(first));
        // For a run 10..30, i is 31: a first anchor at 12 or 28 lets the run be straightened, one
        // at 20 keeps it, since it probably shapes the middle.
        if (extent > st.runLength && lastIndex > first &&
            (firstAnchor - first <= kRunAnchorReach || i - firstAnchor <= kRunAnchorReach)) {
            // Code 0 asks for anchors at the ends only, never for an extreme in the middle.
            i -= CollapseRun(st, first, lastIndex, 0);
        }
        first = lastIndex = firstAnchor = i;
    }
}

bool OnVerticalLine(const CurveSample& from, const CurveSample& to, int32_t snap, int32_t line) {
    return std::abs(to.x - from.x) <= snap && std::abs(to.y - from.y) >= line;
}
bool OnHorizontalLine(const CurveSample& from, const CurveSample& to, int32_t snap, int32_t line) {
    return std::abs(to.y - from.y) <= snap && std::abs(to.x - from.x) >= line;
}
// False means the two samples are practically the same place. SnapStep then leaves that end alone,
// which also covers the free end of an open stroke, where Prev or Next returns the sample itself.
bool DiffersBeyond(const CurveSample& a, const CurveSample& b, int32_t snap) {
    return std::abs(a.x - b.x) > snap || std::abs(a.y - b.y) > snap;
}

/// Snaps the step p -> q to an axis where it nearly is one. True when a coordinate moved.
bool SnapStep(SampleStroke& st, int32_t p, int32_t q) {
    // A step of at least shortestLine is levelled by moving both ends to their mean: x of 100 and
    // 102 over a height of 50 both become 101. A shorter step moves one end only, and only between
    // two long lines at right angles.
    const int32_t snap = st.params.snapDistance, line = st.params.shortestLine;
    CurveSample& sp = st[p];
    CurveSample& sq = st[q];
    const CurveSample& before = st[st.Prev(p)];
    const CurveSample& after = st[st.Next(q)];
    const int32_t dx = std::abs(sp.x - sq.x), dy = std::abs(sp.y - sq.y);
    // Copies, because sp and sq refer to the samples that are about to move.
    const CurveSample oldP = sp, oldQ = sq;
    if (dx < dy && dx > 0 && dx <= snap) {
        if (dy >= line) {
            const int16_t mean = Mean(sp.x, sq.x);
            if (DiffersBeyond(before, sp, snap)) sp.x = mean;
            if (DiffersBeyond(after, sq, snap)) sq.x = mean;
        } else if (OnVerticalLine(sp, before, snap, line) &&
                   OnHorizontalLine(sq, after, snap, line)) {
            sq.x = sp.x;
        } else if (OnHorizontalLine(sp, before, snap, line) &&
                   OnVerticalLine(sq, after, snap, line)) {
            sp.x = sq.x;
        }
    } else if (dx >= dy && dy > 0 && dy <= snap) {
        if (dx >= line) {
            const int16_t mean = Mean(sp.y, sq.y);
            if (DiffersBeyond(before, sp, snap)) sp.y = mean;
            if (DiffersBeyond(after, sq, snap)) sq.y = mean;
        } else if (OnVerticalLine(sp, before, snap, line) &&
                   OnHorizontalLine(sq, after, snap, line)) {
            sp.y = sq.y;
        } else if (OnHorizontalLine(sp, before, snap, line) &&
                   OnVerticalLine(sq, after, snap, line)) {
            sq.y = sp.y;
        }
    }
    // Compares positions rather than noting assignments, since a mean can equal the old value and
    // must not count as a change.
    return sp.x != oldP.x || sp.y != oldP.y || sq.x != oldQ.x || sq.y != oldQ.y;
}

/// Walk bound for filters that go round a closed stroke until nothing changes: each full round
/// without a change ends the walk, and each change removes an anchor or samples.
int64_t WalkBound(const SampleStroke& st) { return 4 * int64_t{st.size()} + 16; }

}  // namespace

// --- The stroke --------------------------------------------------------------------------------

int16_t SampleDistance(const CurveSample& a, const CurveSample& b) {
    // The larger difference plus half the smaller approximates the length without a root: (6,8)
    // gives 8 + 3 = 11 where the true length is 10. The work is done in 32 bits because the sum
    // can exceed 16.
    const int32_t dx = std::abs(int32_t{a.x} - b.x), dy = std::abs(int32_t{a.y} - b.y);
    const int32_t d = std::max(dx, dy) + std::min(dx, dy) / 2;
    return d > std::numeric_limits<int16_t>::max() ? kFarDistance : static_cast<int16_t>(d);
}

// Returns i itself when a closed stroke has no other anchor, and the last sample of an open stroke
// even if it is plain. Callers compare the result with their start to detect both.
int32_t SampleStroke::NextAnchor(int32_t i) const {
    int32_t k = i;
    for (int32_t step = 0; step < size(); ++step) {
        const int32_t next = Next(k);
        if (next == k) return k;  // the end of an open stroke
        k = next;
        if (k == i || IsAnchor((*this)[k])) return k;
    }
    return k;
}

// Mirrors NextAnchor: on an open stroke it ends at sample 0, anchor or not.
int32_t SampleStroke::PrevAnchor(int32_t i) const {
    int32_t k = i;
    for (int32_t step = 0; step < size(); ++step) {
        const int32_t prev = Prev(k);
        if (prev == k) return k;
        k = prev;
        if (k == i || IsAnchor((*this)[k])) return k;
    }
    return k;
}

// Without any anchor the answer is 0, so the sample returned may be plain.
int32_t SampleStroke::FirstAnchor() const {
    for (int32_t i = 0; i < size(); ++i)
        if (IsAnchor((*this)[i])) return i;
    return 0;
}

int32_t SampleStroke::AnchorCount() const {
    return static_cast<int32_t>(std::ranges::count_if(samples, IsAnchor));
}

// On a closed stroke a smaller j is reached by wrapping: with 10 samples, 8 to 3 is 5 steps. On an
// open stroke it cannot be reached and counts as 0.
int32_t SampleStroke::StepsBetween(int32_t i, int32_t j) const {
    if (j >= i) return j - i;
    return closed ? j - i + size() : 0;
}

// Rounds towards j. With 10 samples, 8 to 3 is 5 steps, (5 + 1) / 2 is 3, and 8 + 3 wraps to
// sample 1.
int32_t SampleStroke::MiddleSample(int32_t i, int32_t j) const {
    const int32_t middle = i + (StepsBetween(i, j) + 1) / 2;
    return middle >= size() ? middle - size() : middle;
}

// Samples i and j themselves stay. Indices passed in `tracked` are corrected to the new numbering;
// other indices held by the caller are stale afterwards. On a closed stroke, i equal to j means
// once round, and only that sample remains.
int32_t SampleStroke::DeleteBetween(int32_t i, int32_t j, std::initializer_list<int32_t*> tracked) {
    const int32_t n = size();
    if (i < 0 || j < 0 || i >= n || j >= n) return 0;
    if (j > i) {
        const int32_t count = j - i - 1;
        if (count <= 0) return 0;
        samples.erase(samples.begin() + i + 1, samples.begin() + j);
        // An index inside the gap moves to where j now stands. Deleting between 2 and 6 removes 3
        // samples: 7 becomes 4, while 4 and 6 both become 3.
        for (int32_t* t : tracked) {
            if (*t >= j)
                *t -= count;
            else if (*t > i)
                *t = i + 1;
        }
        return count;
    }
    if (!closed) return 0;
    // The range wraps: the tail after i and the head before j go.
    const int32_t count = (n - 1 - i) + j;
    if (count <= 0) return 0;
    // The tail goes first, because erasing the head would shift i. With 10 samples, i = 7 and j =
    // 2, samples 8, 9, 0 and 1 go; 2 becomes 0 and 7 becomes 5.
    samples.erase(samples.begin() + i + 1, samples.end());
    samples.erase(samples.begin(), samples.begin() + j);
    for (int32_t* t : tracked) *t = (*t > i || *t < j) ? 0 : *t - j;
    return count;
}

// The first sample of an open stroke has nothing before it and borrows its outgoing tangent. Both
// tangents are then equal, so the turn measured there is 0.
IntVector SampleTangentIn(const SampleStroke& st, int32_t i) {
    if (!st.closed && i == 0) return Tangent(st, i, false);
    return Tangent(st, i, true);
}

IntVector SampleTangentOut(const SampleStroke& st, int32_t i) {
    if (!st.closed && i == st.last()) return Tangent(st, i, true);
    return Tangent(st, i, false);
}

// --- The filters -------------------------------------------------------------------------------

void SettleStrokeEnds(SampleStroke& st) {
    // A stroke of fixed width is only tested for closure. One of variable width is always open,
    // and its tail is cut where the pen lifts off.
    const int32_t last = st.last();
    if (!st.variableWidth) {
        st.closed = SampleDistance(st[0], st[last]) < st.params.closingDistance;
        return;
    }
    st.closed = false;
    if (last < 2) return;
    // Walk back while the width grows towards the end: where it starts is the lift-off.
    int32_t start = -1;
    int32_t reached = st[last].width;
    int32_t reach = kUnlimitedDistance;
    // Going back from the end, the width may only stay or rise, within a reach of two thirds of
    // the width found in the previous round: 30 gives 20. The rounds repeat until the start no
    // longer moves, as each new width changes the reach.
    for (int round = 0; round < kMaxSettleRounds; ++round) {
        int32_t found = 1;
        reached = st[last].width;
        for (int32_t j = last - 1; j >= 1; --j) {
            if (st[j].width >= reached && SampleDistance(st[j], st[last]) <= reach) {
                reached = st[j].width;
            } else {
                found = j + 1;
                break;
            }
        }
        reach = MulDivRound16(static_cast<int16_t>(reached), 2, 3);
        if (found == start) break;
        start = found;
    }
    int32_t w = reached;
    int32_t f = start;
    // Moves the cut towards the end until it lies within half the local width of it, so that a
    // long thin tail is not lost as a whole.
    while (f < last && SampleDistance(st[f], st[last]) > (w >> 1)) {
        ++f;
        w = st[f].width;
    }
    if (f >= last) f = last - 1;
    int32_t j = f + 1;
    // Keeps following samples of the same width as long as they still move away from f.
    while (j <= last && st[j].width == w &&
           SampleDistance(st[j], st[f]) > SampleDistance(st[j - 1], st[f]))
        ++j;
    // Samples from j on are dropped. Past the last sample there is nothing to cut.
    if (j <= last) st.samples.resize(static_cast<size_t>(std::max(j, 2)));
}

void MarkWidthExtremes(SampleStroke& st) {
    int32_t widest = 0;
    for (CurveSample& s : st.samples) {
        // Raises widths below 1, so later comparisons see a positive width on each sample.
        s.width = std::max<int16_t>(s.width, 1);
        widest = std::max<int32_t>(widest, s.width);
    }
    // For a widest sample of 200 an extreme must differ by more than 20 from the last one
    // recorded, or by more than 10 with tightFit.
    int32_t threshold = widest / 10;
    if (st.params.tightFit) threshold /= 2;
    int32_t lastExtreme = st[0].width;
    // An extreme below the threshold is skipped without updating lastExtreme, so small ripples
    // cannot add up unnoticed. A long plateau, or one that already has an anchor at an end, gets
    // anchors at both ends; a short one gets a single anchor near its middle.
    const auto record = [&](int32_t first, int32_t lastIndex) {
        const int32_t width = st[first].width;
        if (std::abs(width - lastExtreme) <= threshold) return;
        lastExtreme = width;
        if (IsAnchor(st[first]) || IsAnchor(st[lastIndex]) ||
            SampleDistance(st[first], st[lastIndex]) > 2 * st.params.mergeDistance) {
            MakeCornerIfPlain(st[first]);
            MakeCornerIfPlain(st[lastIndex]);
        } else {
            MakeCornerIfPlain(st[(first >> 1) + (lastIndex >> 1)]);
        }
    };
    // Each start marks the first sample after a fall or a rise. Equal widths change neither, so a
    // plateau counts as one extreme: widths 9, 7, 7, 8 record samples 1 to 2 as a minimum.
    int32_t minStart = -1, maxStart = -1;
    for (int32_t i = 1; i < st.size(); ++i) {
        const int32_t w = st[i].width, before = st[i - 1].width;
        if (w < before) {
            minStart = i;
        } else if (w > before && minStart >= 0) {
            record(minStart, i - 1);
            minStart = -1;
        }
        if (w > before) {
            maxStart = i;
        } else if (w < before && maxStart >= 0) {
            record(maxStart, i - 1);
            maxStart = -1;
        }
    }
}

// The middle width fits when it is within an eighth of the mean of its neighbours, or when q lies
// within half a width of one of them. Widths 40 and 48 have the mean 44 and accept 39 to 49.
bool WidthsCompatible(const CurveSample& p, const CurveSample& q, const CurveSample& r) {
    if (p.width == 0 && q.width == 0 && r.width == 0) return true;
    const int32_t average = (int32_t{p.width} + r.width) / 2;
    return std::abs(q.width - average) <= average / 8 || SampleDistance(q, p) <= p.width / 2 ||
           SampleDistance(q, r) <= r.width / 2;
}

void RemoveStaircases(SampleStroke& st) {
    if (st.size() < kMinStaircaseSamples) return;
    // A pattern applies when the masked history equals its codes. The newest step runs from the
    // current sample to the next, so -1 removes the sample after the first of three steps and 0
    // the one after the second.
    struct Pattern {
        uint32_t codes;
        uint32_t mask;
        int32_t firstGone;  // relative to the current sample
        bool alsoTwoBefore;
    };
    static constexpr Pattern kPatterns[] = {
        {Codes({kRight, kUp, kRight}), kThreeSteps, -1, false},
        {Codes({kUp, kRight, kUp}), kThreeSteps, -1, false},
        {Codes({kLeft, kUp, kLeft}), kThreeSteps, -1, false},
        {Codes({kDown, kRight, kDown}), kThreeSteps, -1, false},
        {Codes({kRight, kDown, kRight}), kThreeSteps, 0, false},
        {Codes({kUp, kLeft, kUp}), kThreeSteps, 0, false},
        {Codes({kLeft, kDown, kLeft}), kThreeSteps, 0, false},
        {Codes({kDown, kLeft, kDown}), kThreeSteps, 0, false},
        {Codes({kRight, kUp, kDown, kRight}), kFourSteps, 0, true},
        {Codes({kUp, kLeft, kRight, kUp}), kFourSteps, 0, true},
        {Codes({kLeft, kDown, kUp, kLeft}), kFourSteps, 0, true},
        {Codes({kDown, kRight, kLeft, kDown}), kFourSteps, 0, true},
    };
    // Invalid codes fill the history at the start and after a deletion, so a pattern can only
    // match steps taken between samples that are still neighbours.
    uint32_t history = kNoSteps;
    for (int32_t current = 0; current + 1 < st.size(); ++current) {
        const CurveSample& from = st[current];
        const CurveSample& to = st[current + 1];
        // A step that changes x counts as left or right even if y changes too, and a step of no
        // length counts as down. Up is the direction of falling y.
        const uint32_t code =
            to.x != from.x ? (to.x > from.x ? kRight : kLeft) : (to.y >= from.y ? kDown : kUp);
        history = (history << 4 | code) & kFourSteps;
        for (const Pattern& pattern : kPatterns) {
            if ((history & pattern.mask) != pattern.codes) continue;
            const int32_t gone = current + pattern.firstGone;
            // Sample 0 is never deleted, so the start of the stroke stays in place.
            if (gone < 1) break;
            st.samples.erase(st.samples.begin() + gone);
            int32_t resume = gone;  // the sample after the last one deleted
            // The four-step patterns are one-sample bumps such as right, up, down, right: the
            // samples on both sides of the tip go and the tip stays. The later one is erased
            // first, so the earlier index is still valid.
            if (pattern.alsoTwoBefore && gone - 2 >= 1) {
                st.samples.erase(st.samples.begin() + (gone - 2));
                resume = gone - 1;
            }
            history = kNoSteps;
            current = resume - 1;  // the loop steps on to the step from `resume`
            break;
        }
    }
}

void ClassifyCorners(SampleStroke& st) {
    const int32_t cornerAngle = st.params.cornerAngle;
    for (int32_t i = 0; i < st.size(); ++i) {
        CurveSample& s = st[i];
        // The walk uses its own results: a corner marked earlier ends the neighbour sum of later
        // samples, so the order of the samples matters.
        const IntVector in = SampleTangentIn(st, i);
        const IntVector out = SampleTangentOut(st, i);
        s.angle = TurnAngle(in, out);
        if (s.angle > cornerAngle) {
            s.type = static_cast<uint8_t>(AnchorKind::Corner);
            continue;
        }
        const int32_t next = st.Next(i);
        if (next == i) continue;
        // A right-angled turn may be spread over two samples, each turning too little to be a
        // corner. So the direction arriving at i is compared with the one leaving the next sample.
        const IntVector nextIn = SampleTangentIn(st, next);
        const IntVector nextOut = SampleTangentOut(st, next);
        const IntVector a = Dominant(in), b = Dominant(nextOut);
        const bool downThenAcross = a.dx == 0 && b.dy == 0 && out.dy != 0 && nextIn.dx != 0;
        const bool acrossThenDown = a.dy == 0 && b.dx == 0 && out.dx != 0 && nextIn.dy != 0;
        if (!downThenAcross && !acrossThenDown) continue;
        // Sample i moves to where the two lines cross: arriving vertically it keeps its x and
        // takes the height of the next sample.
        if (downThenAcross)
            s.y = st[next].y;
        else
            s.x = st[next].x;
        // This value also marks the corner for MergeCloseAnchors, which does not shift such a
        // corner to a midpoint.
        s.angle = kAxisCornerAngle;
        s.type = static_cast<uint8_t>(AnchorKind::Corner);
        st[next].type = kPlainSample;
    }
    // Corners crowded together keep the later one.
    int32_t accepted = 0;
    // Compares each sample with the one directly before it.
    for (int32_t i = 1; i < st.size(); ++i) {
        CurveSample& earlier = st[accepted];
        if (IsCornerAnchor(earlier) && IsCornerAnchor(st[i]) &&
            SampleDistance(earlier, st[i]) <= 2 * st.tolerance) {
            earlier.type = kPlainSample;
            // The demoted sample must not read as a corner by its angle either: with a corner
            // angle of 40, 100 is halved to 50 and then 25. cornerAngle must be above zero for the
            // halving to end.
            do earlier.angle = static_cast<uint8_t>(earlier.angle >> 1);
            while (earlier.angle >= cornerAngle);
        }
        accepted = i;
    }
    // Comes last, so the end types override what the passes above decided.
    if (!st.closed) MarkStrokeEnds(st);
}

// Passes along y mark horizontal extremes, passes along x vertical ones, and each works on the
// samples the previous one left. Only the first lets sample 0 open a run, and only the third
// collapses a run still open at the end.
void MarkFlatExtremes(SampleStroke& st) {
    FlatPass(st, true, true, kHorizontalExtreme, true, false);
    FlatPass(st, true, false, kHorizontalExtreme, false, false);
    FlatPass(st, false, true, kVerticalExtreme, false, true);
    FlatPass(st, false, false, kVerticalExtreme, false, false);
}

void StraightenRuns(SampleStroke& st) {
    StraightenPass(st, true);
    StraightenPass(st, false);
}

// Takes three successive anchors a, d, e and drops the middle one when the stretch needs no anchor
// there. Returns the number of such changes, so 0 means the stroke was left as it is apart from
// its open ends, which become corners if plain.
int32_t ThinSamples(SampleStroke& st) {
    if (!st.closed) {
        MakeCornerIfPlain(st[0]);
        MakeCornerIfPlain(st[st.last()]);
    }
    int32_t a = st.FirstAnchor();
    if (a == st.last()) return 0;
    const int64_t tolerance2 = int64_t{st.tolerance} * st.tolerance;
    int32_t lastChange = a;
    int32_t changes = 0;
    for (int64_t guard = WalkBound(st); guard > 0; --guard) {
        int32_t d = st.NextAnchor(a);
        int32_t e = st.NextAnchor(d);
        // Three different anchors are needed; on an open stroke this also ends the walk at the
        // last sample.
        if (d == a || e == a || e == d) break;
        // If the stretch is straight within the tolerance and d is its only inner sample, d is
        // deleted. With more samples d only loses its anchor type, and the samples remain for
        // later filters.
        if (!AnyFartherThan(st, a, e, st.tolerance)) {
            if (d == st.Next(a) && e == st.Next(d)) {
                st.DeleteBetween(a, e, {&a, &e, &lastChange});
                d = e;
                SmoothToCorner(st[a]);
                SmoothToCorner(st[e]);
            } else {
                st[d].type = kPlainSample;
            }
            ++changes;
            // On a change the walk goes on from e, otherwise from d. It ends when it comes round
            // to the anchor where the last change was made.
            lastChange = a;
        } else if (SquaredDistanceToSegment(st[d], st[a], st[e]) <= tolerance2) {
            st[d].type = kPlainSample;
            ++changes;
            lastChange = a;
        } else {
            e = d;
        }
        if (d == lastChange || e == lastChange) break;
        a = e;
    }
    return changes;
}

bool SnapAlignedAnchors(SampleStroke& st) {
    if (!st.closed) {
        MakeCornerIfPlain(st[0]);
        MakeCornerIfPlain(st[st.last()]);
    }
    bool changed = false;
    int32_t p = st.FirstAnchor();
    int32_t lastDeletion = p;
    for (int64_t guard = WalkBound(st); guard > 0 && st.size() > 2; --guard) {
        int32_t q = st.NextAnchor(p);
        if (q == p) break;
        // Snapping comes first because it can bring p and q to the same place, which the next test
        // looks for.
        changed |= SnapStep(st, p, q);
        if (st[p].x == st[q].x && st[p].y == st[q].y) {
            // q goes with the samples before it; p takes its place in the walk.
            int32_t after = st.Next(q);
            if (after == q || after == p) {
                st.DeleteBetween(p, q, {&p, &q, &lastDeletion});
                if (q != p && q == st.last() && !st.closed) {
                    st.samples.pop_back();
                    q = p;
                }
            } else {
                st.DeleteBetween(p, after, {&p, &after, &lastDeletion});
                q = p;
            }
            lastDeletion = p;
            changed = true;
        } else if (q != st.Next(p)) {
            // The allowance grows with the length up to a fixed limit: a distance of 200 at 2
            // percent gives 4, or 3 if straightenLimit is 3. Below shortestLine it is 0, so only
            // samples practically on the line are removed.
            const int32_t c = SampleDistance(st[p], st[q]);
            const int32_t allowance =
                c >= st.params.shortestLine
                    ? std::min<int32_t>(
                          st.params.straightenLimit,
                          MulDivRound16(static_cast<int16_t>(c), st.params.straightenPercent, 100))
                    : 0;
            if (!AnyFartherThan(st, p, q, allowance)) {
                st.DeleteBetween(p, q, {&p, &q, &lastDeletion});
                SmoothToCorner(st[p]);
                SmoothToCorner(st[q]);
                lastDeletion = p;
                changed = true;
            }
        }
        if (q == p || (!st.closed && q == st.last())) break;
        if (q == lastDeletion) break;
        p = q;
    }
    return changed;
}

void MergeCloseAnchors(SampleStroke& st) {
    if (st.AnchorCount() < 2) MarkStrokeEnds(st);
    const int32_t merge = st.params.mergeDistance;
    int32_t i = st.FirstAnchor();
    // The look-ahead is shared by repeated merges at the same i, so one anchor cannot swallow an
    // unlimited stretch of the stroke.
    int32_t steps = kMergeLookahead;
    for (int64_t guard = WalkBound(st); guard > 0 && st.size() > 2; --guard) {
        // The first anchor within the look-ahead.
        int32_t d = -1;
        for (int32_t k = i; steps > 0;) {
            const int32_t next = st.Next(k);
            if (next == k || next == i) break;
            k = next;
            --steps;
            if (IsAnchor(st[k])) {
                d = k;
                break;
            }
        }
        bool examineAgain = false;
        if (d >= 0 && SampleDistance(st[i], st[d]) <= merge) {
            const int32_t h = st.Next(d);
            const int32_t before = st.Prev(i);
            if (!st.closed && d == st.last()) {
                // The end of an open stroke must survive, so i is removed instead of d.
                if (!st.params.tightFit) st.DeleteBetween(before, d, {&i});
            } else {
                // An anchor is distinct when it begins an open stroke or when the adjacent sample
                // on its outer side is an anchor beyond the merge distance. It then ends a line of
                // its own and should keep its position.
                const bool iDistinct =
                    (!st.closed && i == 0) || (IsAnchor(st[before]) && before != i &&
                                               SampleDistance(st[before], st[i]) > merge);
                const bool dDistinct =
                    h != d && IsAnchor(st[h]) && SampleDistance(st[h], st[d]) > merge;
                // Copies, because the branches below overwrite st[i] and delete samples while
                // still needing the old values.
                const CurveSample si = st[i], sd = st[d], sh = st[h];
                const bool isL = (si.x == sd.x && sd.y == sh.y) || (si.y == sd.y && sd.x == sh.x);
                const IntVector inI = SampleTangentIn(st, i);
                const IntVector outD = SampleTangentOut(st, d);
                int32_t hIndex = h;
                // i, d and h form a small right angle with d at its corner. d takes the slot of i,
                // and the samples up to h go, including the old d.
                if (!iDistinct && h != i && IsAnchor(sh) && isL &&
                    SampleDistance(sh, sd) <= merge && WidthsCompatible(si, sd, sh)) {
                    st[i] = sd;
                    st.DeleteBetween(i, hIndex, {&i, &hIndex});
                    examineAgain = true;
                } else if (inI.dx == 0 && outD.dy == 0 && !dDistinct) {
                    st[i].y = sd.y;
                    st.DeleteBetween(i, hIndex, {&i, &hIndex});
                    examineAgain = true;
                } else if (inI.dy == 0 && outD.dx == 0 && !dDistinct) {
                    st[i].x = sd.x;
                    st.DeleteBetween(i, hIndex, {&i, &hIndex});
                    examineAgain = true;
                } else if (WidthsCompatible(si, sd, si) && !(iDistinct && dDistinct)) {
                    CurveSample survivor = (dDistinct && !iDistinct)   ? sd
                                           : (iDistinct && !dDistinct) ? si
                                           : (si.angle > sd.angle)     ? sd
                                                                       : si;
                    if (!iDistinct && !dDistinct && st.params.midpointMerge &&
                        survivor.angle != kAxisCornerAngle && SharesAxis(si, sd)) {
                        survivor.x = Mean(si.x, sd.x);
                        survivor.y = Mean(si.y, sd.y);
                    }
                    survivor.width = std::max(si.width, sd.width);
                    st[i] = survivor;
                    st.DeleteBetween(i, hIndex, {&i, &hIndex});
                    examineAgain = true;
                }
            }
        }
        if (examineAgain && steps > 0) continue;
        const int32_t next = st.NextAnchor(i);
        // An index that does not grow means the walk has wrapped round, so the stroke is passed
        // over once.
        if (next <= i || (!st.closed && next == st.last())) break;
        i = next;
        steps = kMergeLookahead;
    }
    if (st.AnchorCount() > 1) return;
    // At least two anchors are wanted. With 20 samples, a lone anchor within 5 to 14 is joined by
    // one at sample 0; otherwise the new one goes to sample 10, so the two lie well apart.
    const int32_t n = st.size();
    const int32_t middle = n / 2;
    bool found = false;
    for (int32_t k = std::max(0, middle - n / 4); k < std::min(n, middle - n / 4 + n / 2); ++k)
        found |= IsAnchor(st[k]);
    st[found ? 0 : middle].type = static_cast<uint8_t>(AnchorKind::Corner);
}

// A zero tangent on either side means a straight line on an axis meets the anchor there, or that
// no direction could be found. Only an anchor with a direction on both sides becomes smooth.
void PromoteTangentAnchors(SampleStroke& st) {
    for (int32_t i = 0; i < st.size(); ++i) {
        if (st[i].type != static_cast<uint8_t>(AnchorKind::Tangent)) continue;
        if (!IsZero(SampleTangentIn(st, i)) && !IsZero(SampleTangentOut(st, i)))
            st[i].type = static_cast<uint8_t>(AnchorKind::Smooth);
    }
}

// Overrides whatever type the end samples had. On a closed stroke only sample 0 is marked, as
// smooth or as a corner by its stored angle, so ClassifyCorners must have set that angle before.
void MarkStrokeEnds(SampleStroke& st) {
    if (st.size() == 0) return;
    if (!st.closed) {
        st[0].type = kEndCorner;
        st[st.last()].type = kEndCorner;
        return;
    }
    st[0].type = st[0].angle < st.params.cornerAngle ? kClosedStartSmooth : kEndCorner;
}

}  // namespace vm
