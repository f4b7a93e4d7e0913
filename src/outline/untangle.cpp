// Cutting a path that crosses or touches itself into simple closed loops.
#include "outline/untangle.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

#include "fontdb/geometry/path_direction.h"
#include "foundation/failure.h"
#include "outline/outline_limits.h"
#include "outline/path_scratch.h"
#include "outline/segment_crossing.h"

namespace vm {
namespace {

/// Type-byte mark of a point inserted at a crossing.
constexpr uint8_t kInsertedMark = 0x40;

bool IsInserted(const PathPoint& p) { return (TypeBits(p.type) & kInsertedMark) != 0; }

struct Vec {
    int64_t x = 0, y = 0;
    Vec operator-() const { return {-x, -y}; }
};
Vec Between(FontPoint from, FontPoint to) {
    return {int64_t{to.x} - from.x, int64_t{to.y} - from.y};
}
int Cross(Vec u, Vec v) { return CrossSign32(u.x, u.y, v.x, v.y); }

/// The path during loop extraction: its points with the crossings inserted, their rings and the
/// marks of the walk.
class LoopCutter {
public:
    explicit LoopCutter(ScratchPath path) : path_(std::move(path)) {}

    ScratchPath& path() { return path_; }
    /// Inserts the crossings of the path's segments into both segments.
    void InsertCrossings();
    /// Links the points of each position into a ring.
    void LinkCoincidentPoints();
    /// Walks loops out until no start is left. `chose` tells whether any start was chosen.
    std::vector<ScratchPath> ExtractLoops(bool& chose);

private:
    struct Walk {
        bool closed = false;
        int junctions = 0;
        ScratchPath loop;
    };

    int Count() const { return path_.size(); }
    const PathPoint& At(int i) const { return path_.points[static_cast<size_t>(i)]; }
    int Link(int i) const;
    bool IsJunction(int i) const { return Link(i) != i; }
    bool IsInRing(int a, int b) const;
    bool IsRingPair(int a, int b) const { return Link(a) == b && Link(b) == a; }
    Vec OutDirection(int i) const;
    Vec InDirection(int i) const;
    int SideAgainst(int b, Vec first, Vec second) const;
    bool ReachesOverOrdinaryPoints(int from, int to) const;
    void MarkLoopStart(int a, int b);
    std::vector<int> RingOf(int g) const;
    void PairRingBranches(const std::vector<int>& ring);
    void PairJunctionBranches();
    Walk WalkLoop(int start, std::vector<char>& used, bool simulate) const;
    std::optional<int> ChooseStart();

    ScratchPath path_;
    std::vector<char> used_;
    std::vector<char> mayStart_;
    /// For each point, the point whose outgoing segment a walk takes on arriving there: itself
    /// for an ordinary point, a member of its ring for a junction.
    std::vector<int> departure_;
};

void LoopCutter::InsertCrossings() {
    std::vector<PathPoint>& pts = path_.points;
    int counted = 1;
    for (int pass = 0; pass < kMaxUntanglePasses; ++pass) {
        bool found = false;
        for (int r = 0; r < Count(); ++r) {
            const int nr = path_.Next(r);
            if (nr < 0) break;
            for (int l = r + 1; l < Count(); ++l) {
                int nl = path_.Next(l);
                if (nl < 0) break;
                PathPoint p1 = At(l), p2 = At(nl), p3 = At(r), p4 = At(path_.Next(r));
                if (!FindSegmentCrossing(p1, p2, p3, p4)) continue;
                if (counted > kMaxUntangleCrossings) Failure(Message::CannotRemoveOverlap);
                found = true;
                const int rEnd = path_.Next(r);
                if (p3.pos != At(r).pos && p3.pos != At(rEnd).pos) {
                    p3.type = static_cast<PointType>(TypeBits(p3.type) | kInsertedMark);
                    pts.insert(pts.begin() + r + 1, p3);
                    pts[static_cast<size_t>(r)].out = p4.out;
                    pts[static_cast<size_t>(path_.Next(r + 1))].in = p4.in;
                    ++l;
                }
                nl = path_.Next(l);
                if (p2.pos != At(l).pos && p2.pos != At(nl).pos) {
                    p2.type = static_cast<PointType>(TypeBits(p2.type) | kInsertedMark);
                    pts.insert(pts.begin() + l + 1, p2);
                    pts[static_cast<size_t>(l)].out = p1.out;
                    ++l;
                    pts[static_cast<size_t>(path_.Next(l))].in = p1.in;
                }
                ++counted;
            }
        }
        if (!found) break;
    }
}

int LoopCutter::Link(int i) const {
    const int link = At(i).work;
    return link >= 0 && link < Count() ? link : i;
}

bool LoopCutter::IsInRing(int a, int b) const {
    int p = Link(a);
    for (int step = 0; step < kMaxRingSteps; ++step) {
        if (p == b) return true;
        if (p == a) return false;
        p = Link(p);
    }
    return false;
}

void LoopCutter::LinkCoincidentPoints() {
    std::vector<PathPoint>& pts = path_.points;
    for (int i = 0; i < Count(); ++i) pts[static_cast<size_t>(i)].work = static_cast<int16_t>(i);
    // Only points at one position can join a ring; visiting them by position keeps the pairwise
    // order of the joins, and so the order of each ring, while skipping all other pairs.
    std::vector<int> order(static_cast<size_t>(Count()));
    std::iota(order.begin(), order.end(), 0);
    const auto byPosition = [&](int a, int b) {
        const FontPoint pa = At(a).pos, pb = At(b).pos;
        return pa.x != pb.x ? pa.x < pb.x : pa.y < pb.y;
    };
    std::stable_sort(order.begin(), order.end(), byPosition);
    for (size_t first = 0; first < order.size();) {
        size_t last = first + 1;
        while (last < order.size() && At(order[last]).pos == At(order[first]).pos) ++last;
        for (size_t r = first; r < last; ++r) {
            for (size_t l = r + 1; l < last; ++l) {
                const int a = order[r], b = order[l];
                if (IsInRing(a, b)) continue;
                std::swap(pts[static_cast<size_t>(a)].work, pts[static_cast<size_t>(b)].work);
            }
        }
        first = last;
    }
}

Vec LoopCutter::OutDirection(int i) const {
    const PathPoint& p = At(i);
    if (!OutRetracted(p)) return Between(p.pos, p.out);
    const int next = path_.Next(i);
    return next < 0 ? Vec{} : Between(p.pos, At(next).pos);
}

Vec LoopCutter::InDirection(int i) const {
    const PathPoint& p = At(i);
    if (!InRetracted(p)) return Between(p.pos, p.in);
    const int prev = path_.Prev(i);
    return prev < 0 ? Vec{} : Between(p.pos, At(prev).pos);
}

/// Which side of b's path, through its junction, a direction leaves on: -1, +1, or 0 when the
/// tests cannot tell. `first` is the direction for the wedge test, `second` for the half-plane
/// test.
int LoopCutter::SideAgainst(int b, Vec first, Vec second) const {
    const Vec bOut = OutDirection(b), bIn = InDirection(b);
    const int sigma = Cross(bOut, bIn) == -1 ? 1 : -1;
    const int s1 = Cross(first, bOut);
    if (s1 == Cross(first, bIn) && s1 != 0) return s1 * sigma;
    const int s2 = Cross(bOut, second);
    if (s2 == Cross(-bIn, second) && s2 != 0) return s2;
    return 0;
}

bool LoopCutter::ReachesOverOrdinaryPoints(int from, int to) const {
    int p = path_.Next(from);
    for (int step = 0; step < Count() && p >= 0 && p != from; ++step) {
        if (p == to) return true;
        if (IsJunction(p)) return false;
        p = path_.Next(p);
    }
    return false;
}

void LoopCutter::MarkLoopStart(int a, int b) {
    if (a == b || used_[static_cast<size_t>(a)] || At(a).pos != At(b).pos) return;
    const Vec aOut = OutDirection(a), aIn = InDirection(a);
    const int s1 = SideAgainst(b, aOut, aOut);
    const int s2 = SideAgainst(b, -aIn, aIn);
    const bool mark = s1 == -1 || (s1 == 0 && s2 == 1 && IsInserted(At(a))) ||
                      (s1 >= 0 && IsRingPair(a, b) && ReachesOverOrdinaryPoints(a, b));
    if (mark) mayStart_[static_cast<size_t>(a)] = 1;
}

std::vector<int> LoopCutter::RingOf(int g) const {
    std::vector<int> ring = {g};
    for (int m = Link(g), step = 0; m != g && step < kMaxRingSteps; m = Link(m), ++step)
        ring.push_back(m);
    return ring;
}

/// Pairs the ways into a junction with the ways out of it so that no two of the pairs cross:
/// around the junction the directions are read in turn, a way in opens a pair and a way out
/// closes the latest open one, as brackets do. Of the two turning senses the one that leaves
/// fewer paths running straight through is taken, so that the loops come apart at crossings
/// and at points where the path touches itself. Every way in and every way out is used exactly
/// once, so each segment of the path ends up in exactly one loop and every area keeps its
/// winding number.
void LoopCutter::PairRingBranches(const std::vector<int>& ring) {
    struct Way {
        double angle;
        /// Ways along one line (a stretch the path runs twice) are ordered by where each goes
        /// once the stretch ends, the same at both ends of the stretch: a way out by its turn
        /// towards the point after the next, a way in by the turn it takes here.
        double beyond;
        bool in;
        int member;
    };
    const auto angleOf = [](Vec v) { return std::atan2(double(v.y), double(v.x)); };
    const auto turn = [&](Vec along, Vec to) {
        return std::atan2(double(Cross(along, to)), double(along.x * to.x + along.y * to.y));
    };
    const FontPoint here = At(ring.front()).pos;
    std::vector<Way> ways;
    for (const int m : ring) {
        const Vec in = InDirection(m), out = OutDirection(m);
        const int after = path_.Next(m) < 0 ? m : path_.Next(m);
        const int farAfter = path_.Next(after) < 0 ? after : path_.Next(after);
        ways.push_back({angleOf(in), -turn(-in, out), true, m});
        ways.push_back({angleOf(out), turn(out, Between(here, At(farAfter).pos)), false, m});
    }
    std::stable_sort(ways.begin(), ways.end(), [](const Way& a, const Way& b) {
        return a.angle != b.angle ? a.angle < b.angle : a.beyond < b.beyond;
    });
    std::vector<int> best;
    int bestStraight = 0;
    for (const bool forward : {true, false}) {
        if (!forward) std::reverse(ways.begin(), ways.end());
        // Start after the lowest running balance, so that no way out comes before its way in.
        int balance = 0, lowest = 0;
        size_t first = 0;
        for (size_t i = 0; i < ways.size(); ++i) {
            balance += ways[i].in ? 1 : -1;
            if (balance < lowest) {
                lowest = balance;
                first = i + 1;
            }
        }
        std::vector<int> pairing(ring.size());
        std::vector<int> open;
        int straight = 0;
        for (size_t k = 0; k < ways.size(); ++k) {
            const Way& way = ways[(first + k) % ways.size()];
            if (way.in) {
                open.push_back(way.member);
                continue;
            }
            const int from = open.back();
            open.pop_back();
            const auto at = std::find(ring.begin(), ring.end(), from) - ring.begin();
            pairing[static_cast<size_t>(at)] = way.member;
            straight += from == way.member;
        }
        if (best.empty() || straight < bestStraight) {
            best = pairing;
            bestStraight = straight;
        }
    }
    for (size_t i = 0; i < ring.size(); ++i) departure_[static_cast<size_t>(ring[i])] = best[i];
}

void LoopCutter::PairJunctionBranches() {
    departure_.resize(static_cast<size_t>(Count()));
    std::iota(departure_.begin(), departure_.end(), 0);
    std::vector<char> paired(static_cast<size_t>(Count()), 0);
    for (int g = 0; g < Count(); ++g) {
        if (paired[static_cast<size_t>(g)] || !IsJunction(g)) continue;
        const std::vector<int> ring = RingOf(g);
        for (const int m : ring) paired[static_cast<size_t>(m)] = 1;
        PairRingBranches(ring);
    }
}

LoopCutter::Walk LoopCutter::WalkLoop(int start, std::vector<char>& used, bool simulate) const {
    Walk walk;
    walk.loop.closed = true;
    const int moveLimit = Count() + 1;
    const auto copyLimit = static_cast<size_t>(Count()) + 2;
    int current = start, arrivedAt = -1;
    for (int moves = 0;; ++moves) {
        used[static_cast<size_t>(current)] = 1;
        if (!simulate) {
            PathPoint copy = At(current);
            copy.type = PlainPointType(copy.type);
            copy.flags.clear(PointFlag::AutomaticControls);
            if (arrivedAt >= 0) {
                copy.in = At(arrivedAt).in;
                copy.type = PointType::Corner;
            }
            walk.loop.points.push_back(copy);
            // A walk that runs this long is cut off and kept as it is.
            if (walk.loop.points.size() >= copyLimit) return walk;
        } else if (moves > moveLimit) {
            return walk;
        }
        const int next = path_.Next(current);
        if (next < 0) return walk;
        const int leave = departure_[static_cast<size_t>(next)];
        if (IsJunction(next)) ++walk.junctions;
        if (leave == start) {
            if (!simulate && next != start) {
                PathPoint& first = walk.loop.points.front();
                first.in = At(next).in;
                first.type = PointType::Corner;
            }
            walk.closed = true;
            return walk;
        }
        if (used[static_cast<size_t>(leave)]) return walk;
        current = leave;
        arrivedAt = leave == next ? -1 : next;
    }
}

std::optional<int> LoopCutter::ChooseStart() {
    std::optional<int> best;
    int bestJunctions = 0;
    for (int r = 0; r < Count(); ++r) {
        if (!IsJunction(r) || used_[static_cast<size_t>(r)] || !mayStart_[static_cast<size_t>(r)])
            continue;
        std::vector<char> trial = used_;
        const Walk walk = WalkLoop(r, trial, true);
        if (!walk.closed) {
            mayStart_[static_cast<size_t>(r)] = 0;
            continue;
        }
        if (!best || walk.junctions < bestJunctions) {
            best = r;
            bestJunctions = walk.junctions;
        }
    }
    return best;
}

std::vector<ScratchPath> LoopCutter::ExtractLoops(bool& chose) {
    used_.assign(static_cast<size_t>(Count()), 0);
    mayStart_.assign(static_cast<size_t>(Count()), 0);
    PairJunctionBranches();
    std::vector<ScratchPath> loops;
    chose = false;
    for (;;) {
        for (int r = 0; r < Count(); ++r) {
            if (!IsJunction(r)) continue;
            for (int d = Link(r), step = 0; d != r && step < kMaxRingSteps; d = Link(d), ++step) {
                MarkLoopStart(r, d);
            }
        }
        const std::optional<int> start = ChooseStart();
        if (!start) break;
        chose = true;
        Walk walk = WalkLoop(*start, used_, false);
        // A chosen start is used by its walk, so each round removes one start for good.
        if (!walk.closed && walk.loop.points.size() < static_cast<size_t>(Count()) + 2) continue;
        if (walk.loop.points.size() < 2) continue;
        loops.push_back(std::move(walk.loop));
    }
    // The loops that no start led to: every point of a closed path lies on one, and leaving
    // them out would drop part of the outline.
    for (int r = 0; r < Count(); ++r) {
        if (used_[static_cast<size_t>(r)]) continue;
        Walk walk = WalkLoop(r, used_, false);
        if (walk.closed && walk.loop.points.size() >= 2) loops.push_back(std::move(walk.loop));
    }
    return loops;
}

}  // namespace

bool IsContourTangled(MemHandle path) {
    const ScratchPath s = ReadScratchPath(path);
    if (s.size() < 2) return false;
    for (int i = 0; i < s.size(); ++i) {
        const int j = s.Next(i);
        if (j < 0) break;
        for (int k = i + 1; k < s.size(); ++k) {
            const int m = s.Next(k);
            if (m < 0) break;
            PathPoint p1 = s.points[static_cast<size_t>(k)], p2 = s.points[static_cast<size_t>(m)];
            PathPoint p3 = s.points[static_cast<size_t>(i)], p4 = s.points[static_cast<size_t>(j)];
            if (FindSegmentCrossing(p1, p2, p3, p4)) return true;
        }
    }
    std::vector<FontPoint> positions;
    positions.reserve(s.points.size());
    for (const PathPoint& p : s.points) positions.push_back(p.pos);
    std::sort(positions.begin(), positions.end(),
              [](FontPoint a, FontPoint b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return std::adjacent_find(positions.begin(), positions.end()) != positions.end();
}

bool UntangleContour(MemHandle path, CharHandle ch) {
    ScratchPath original = ReadScratchPath(path);
    if (original.size() < 2) return false;
    const bool reversed = IsPathClockwise(path) == PathDirection::CounterClockwise;
    ScratchPath working = original;
    if (reversed) ReverseScratchPath(working);

    LoopCutter cutter(std::move(working));
    cutter.InsertCrossings();
    cutter.LinkCoincidentPoints();
    bool chose = false;
    std::vector<ScratchPath> loops = cutter.ExtractLoops(chose);
    if (chose && loops.empty()) return false;  // every walk failed: the path stays as it is
    chose = chose || !loops.empty();

    for (ScratchPath& loop : loops) {
        if (reversed) ReverseScratchPath(loop);
    }
    ScratchPath& untangled = cutter.path();
    if (reversed) ReverseScratchPath(untangled);
    for (PathPoint& p : untangled.points) p.type = PlainPointType(p.type);
    WriteScratchPath(path, untangled);
    if (!chose) {
        ScratchPath copy = original;
        copy.closed = true;
        AppendScratchPath(ch, copy);
        return true;
    }
    for (const ScratchPath& loop : loops) AppendScratchPath(ch, loop);
    return true;
}

bool UntangleSelectedContours(CharHandle ch, bool all) {
    bool untangled = false;
    uint16_t remaining = ch->elementCount;
    for (uint16_t i = 0; remaining > 0; --remaining) {
        const MemHandle element = CharElement(ch, i);
        const bool chosen =
            IsPathElement(element) && (all || GetElementFlags(element).has(ElementFlag::Selected));
        if (chosen && IsContourTangled(element) && UntangleContour(element, ch)) {
            DeleteElement(ch, i);
            untangled = true;
        } else {
            ++i;
        }
    }
    return untangled;
}

}  // namespace vm
