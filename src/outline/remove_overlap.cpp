// Remove overlap: the closed paths of a character replaced by contours that do not overlap.
#include "outline/remove_overlap.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "fontdb/geometry/correct_direction.h"
#include "fontdb/geometry/element_iterator.h"
#include "fontdb/geometry/path_direction.h"
#include "fontdb/geometry/path_edit.h"
#include "fontdb/undo.h"
#include "foundation/failure.h"
#include "outline/contour_merge.h"
#include "outline/outline_limits.h"
#include "outline/path_scratch.h"
#include "outline/untangle.h"
#include "render/polygon_set.h"
#include "render/render_state.h"

namespace vm {
namespace {

/// Pixels per em of the nesting regions, roughly.
constexpr int16_t kRegionPixelsPerEm = 400;
/// The em of a character that belongs to no font.
constexpr int16_t kDefaultEm = 1000;
/// Merges of one character before it counts as too complex: each merge replaces two contours,
/// and the scratch character holds fewer than kMaxOverlapContours.
constexpr int kMaxMergesPerChar = 4 * kMaxOverlapContours;
/// The result may differ from the original area only in slivers this many units wide along the
/// edges, where crossing points were rounded to whole units.
constexpr int32_t kSliverUnits = 1;
/// A contour may stick out of the one that holds it by this many region pixels.
constexpr int32_t kRegionSliverPixels = 1;

/// A path element that belongs to no character yet.
class HeldPath {
public:
    explicit HeldPath(MemHandle element) : element_(element) {}
    HeldPath(HeldPath&& other) noexcept : element_(std::exchange(other.element_, {})) {}
    HeldPath& operator=(HeldPath&& other) noexcept {
        std::swap(element_, other.element_);
        return *this;
    }
    ~HeldPath() {
        if (element_) DisposeElement(element_);
    }
    MemHandle get() const { return element_; }
    MemHandle release() { return std::exchange(element_, {}); }

private:
    MemHandle element_;
};

/// A character of no font, freed at the end of the scope.
class ScratchChar {
public:
    ScratchChar() : ch_(NewChar(FontHandle(), 0)) {}
    ScratchChar(const ScratchChar&) = delete;
    ScratchChar& operator=(const ScratchChar&) = delete;
    ~ScratchChar() { UnlinkAndFreeChar(FontHandle(), ch_); }
    CharHandle get() const { return ch_; }

private:
    CharHandle ch_;
};

CharFillRule FillRuleOf(CharHandle ch) {
    return static_cast<CharFillRule>(ch->flags.bits() &
                                     static_cast<uint32_t>(CharFlag::FillRuleMask));
}

void StartRegions(int16_t divisor) {
    InitRenderState(1, divisor);
    ResetRenderState();
}

/// The even-odd area of one path; empty for a contour too small to cover a pixel.
Region ContourRegion(MemHandle path) {
    std::optional<Region> region = PathToRegion(path);
    return region ? std::move(*region) : Region();
}

enum class Nesting { Apart, FirstInSecond, SecondInFirst, Partial };

Nesting CompareRegions(const Region& a, const Region& b) {
    if (a.isEmpty() || b.isEmpty()) return Nesting::Apart;
    const Region both = a & b;
    if (both.isEmpty()) return Nesting::Apart;
    if (both == a) return Nesting::FirstInSecond;
    if (both == b) return Nesting::SecondInFirst;
    return Nesting::Partial;
}

/// The regions of the scratch character's contours, by element index, made on demand.
class ContourRegionCache {
public:
    explicit ContourRegionCache(CharHandle ch) : ch_(ch) {}
    const Region& Get(uint16_t index) {
        if (slots_.size() <= index) slots_.resize(index + 1u);
        if (!slots_[index]) slots_[index] = ContourRegion(CharElement(ch_, index));
        return *slots_[index];
    }
    /// Deletes the element and its region; the later regions move down one slot.
    void Delete(uint16_t index) {
        DeleteElement(ch_, index);
        if (index < slots_.size()) slots_.erase(slots_.begin() + index);
    }

private:
    CharHandle ch_;
    std::vector<std::optional<Region>> slots_;
};

/// The closed paths taken out of the character and how they nest.
struct OverlapGroups {
    std::vector<HeldPath> contours;
    std::vector<std::vector<uint16_t>> containedBy;
    std::vector<std::vector<HeldPath>> groups;
};

/// Copies the closed paths to work on; the indices of their originals, last first.
std::vector<uint16_t> CollectClosedPaths(CharHandle ch, bool all, OverlapGroups& groups) {
    std::vector<uint16_t> originals;
    for (int i = ch->elementCount - 1; i >= 0; --i) {
        const auto index = static_cast<uint16_t>(i);
        const MemHandle element = CharElement(ch, index);
        if (GetElementKind(element) != ElementKind::ClosedPath) continue;
        if (!all && !GetElementFlags(element).has(ElementFlag::Selected)) continue;
        HeldPath copy(CopyElementClearSelection(element));
        if (!RemoveDuplicatePoints(copy.get())) continue;
        groups.contours.push_back(std::move(copy));
        originals.push_back(index);
    }
    return originals;
}

/// What the nesting found beyond plain containment.
struct NestingFound {
    bool partial = false;
    /// Two contours cover the same pixels: one is drawn over the other.
    bool coincident = false;
};

/// Records how every pair nests.
NestingFound FindNesting(OverlapGroups& groups, int16_t divisor, std::vector<int>& containsCount) {
    const size_t n = groups.contours.size();
    groups.containedBy.assign(n, {});
    containsCount.assign(n, 0);
    std::vector<Region> regions;
    for (const HeldPath& contour : groups.contours) {
        StartRegions(divisor);
        regions.push_back(ContourRegion(contour.get()));
    }
    NestingFound found;
    for (size_t j = 0; j < n; ++j) {
        for (size_t k = j + 1; k < n; ++k) {
            const Nesting nesting = CompareRegions(regions[j], regions[k]);
            if (nesting == Nesting::FirstInSecond && regions[j] == regions[k]) {
                found.coincident = true;
            }
            switch (nesting) {
                case Nesting::Apart:
                    break;
                case Nesting::FirstInSecond:
                    groups.containedBy[j].push_back(static_cast<uint16_t>(k));
                    ++containsCount[k];
                    break;
                case Nesting::SecondInFirst:
                    groups.containedBy[k].push_back(static_cast<uint16_t>(j));
                    ++containsCount[j];
                    break;
                case Nesting::Partial:
                    found.partial = true;
                    break;
            }
        }
    }
    return found;
}

/// Groups each contour that still has containers with those not grouped yet, last found first;
/// every other contour forms a group of its own.
void FormGroups(OverlapGroups& groups, const std::vector<int>& containsCount) {
    const size_t n = groups.contours.size();
    for (size_t i = 0; i < n; ++i) {
        if (groups.containedBy[i].size() % 2 == 0 && containsCount[i] > 0) {
            groups.containedBy[i].clear();
        }
    }
    std::vector<char> placed(n, 0);
    const auto place = [&](std::vector<HeldPath>& group, size_t i) {
        placed[i] = 1;
        group.push_back(std::move(groups.contours[i]));
    };
    for (size_t i = 0; i < n; ++i) {
        if (placed[i] || groups.containedBy[i].empty()) continue;
        std::vector<HeldPath>& group = groups.groups.emplace_back();
        place(group, i);
        const std::vector<uint16_t>& containers = groups.containedBy[i];
        for (auto c = containers.rbegin(); c != containers.rend(); ++c) {
            if (!placed[*c]) place(group, *c);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        if (!placed[i]) place(groups.groups.emplace_back(), i);
    }
}

/// Takes the closed paths out of the character and groups them; the silent failure, with the
/// character as it was, when there is nothing to merge: no two of them overlap partially and,
/// under the nonzero rule, no contour is drawn over another nor was cut out by untangling (whose
/// loops may lie inside one another with nothing between).
void BuildOverlapGroups(CharHandle ch, OverlapGroups& groups, int16_t divisor, bool all,
                        bool untangled) {
    const std::vector<uint16_t> originals = CollectClosedPaths(ch, all, groups);
    std::vector<int> containsCount;
    const NestingFound found = FindNesting(groups, divisor, containsCount);
    const bool nested = FillRuleOf(ch) == CharFillRule::NonZero && (found.coincident || untangled);
    if (!found.partial && !nested) Failure(Message::Silent);
    FormGroups(groups, containsCount);
    // The originals leave the character only now: a character in which nothing overlaps keeps
    // them, rather than depend on the undo snapshot (which needs memory) to get them back.
    for (const uint16_t index : originals) DeleteElement(ch, index);
}

void MoveGroupToChar(std::vector<HeldPath>& group, CharHandle ch) {
    for (HeldPath& path : group) {
        AppendElement(ch, path.get());
        path.release();
    }
}

/// Merges the first pair of contours from `b` on that overlaps partially; false when b has no
/// partner or the partner's segments gave no crossing.
bool MergeWithFirstPartner(CharHandle scratch, ContourRegionCache& regions, uint16_t b) {
    for (uint16_t i = b + 1; i < scratch->elementCount; ++i) {
        if (CompareRegions(regions.Get(b), regions.Get(i)) != Nesting::Partial) continue;
        if (!MergeContourPair(b, i, scratch)) return false;
        if (scratch->elementCount >= kMaxOverlapContours) Failure(Message::CannotRemoveOverlap);
        regions.Delete(i);
        regions.Delete(b);
        return true;
    }
    return false;
}

/// Whether all of `inner` but slivers along the edges lies in `outer`.
bool LiesWithin(const Region& inner, const Region& outer) {
    return (inner - outer).shrunk(kRegionSliverPixels, kRegionSliverPixels).isEmpty();
}

/// Whether contour `outer` holds contour `inner`. The regions of merged contours are flattened
/// each on its own, so where they run close to each other one may stick out of the other by a
/// pixel. Of two contours that cover the same pixels (a duplicate drawn over its original) the
/// later one counts as inside the earlier one, so that nesting never runs in a circle.
bool Holds(ContourRegionCache& regions, uint16_t outer, uint16_t inner) {
    if (outer == inner) return false;
    const Region &in = regions.Get(inner), &out = regions.Get(outer);
    if ((in & out).isEmpty() || !LiesWithin(in, out)) return false;
    return outer < inner || !LiesWithin(out, in);
}

/// The innermost other contour that holds contour s; none when nothing does.
std::optional<uint16_t> InnermostContainer(CharHandle scratch, ContourRegionCache& regions,
                                           uint16_t s) {
    std::optional<uint16_t> container;
    for (uint16_t d = 0; d < scratch->elementCount; ++d) {
        if (!Holds(regions, d, s)) continue;
        if (!container || Holds(regions, *container, d)) container = d;
    }
    return container;
}

int WindingOf(PathDirection direction) {
    switch (direction) {
        case PathDirection::Clockwise:
            return 1;
        case PathDirection::CounterClockwise:
            return -1;
        case PathDirection::Undecided:
            break;
    }
    return 0;
}

/// Under the nonzero rule, once no two contours overlap partially, keeps only the contours that
/// divide filled from empty: the winding number just inside each contour is that inside its
/// innermost container plus its own direction, and a contour with ink (or none) on both sides
/// adds nothing. The contours that stay run clockwise around ink and counter-clockwise around
/// holes, so that they fill as before without the ones dropped.
void DropRedundantContours(CharHandle scratch, ContourRegionCache& regions) {
    const uint16_t count = scratch->elementCount;
    std::vector<std::optional<uint16_t>> containers(count);
    for (uint16_t s = 0; s < count; ++s) containers[s] = InnermostContainer(scratch, regions, s);
    std::vector<std::optional<int>> windings(count);
    const auto windingInside = [&](uint16_t s) {
        // Containers are visited outermost first; the chain is at most `count` long.
        std::vector<uint16_t> chain;
        for (std::optional<uint16_t> c = s; c && !windings[*c]; c = containers[*c])
            chain.push_back(*c);
        for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
            const int outside = containers[*c] ? *windings[*containers[*c]] : 0;
            windings[*c] = outside + WindingOf(IsPathClockwise(CharElement(scratch, *c)));
        }
        return *windings[s];
    };
    std::vector<char> keep(count, 0), inked(count, 0);
    for (uint16_t s = 0; s < count; ++s) {
        const bool outside = containers[s] && windingInside(*containers[s]) != 0;
        inked[s] = windingInside(s) != 0;
        keep[s] = inked[s] != outside;
    }
    for (uint16_t s = count; s-- > 0;) {
        if (!keep[s]) {
            regions.Delete(s);
            continue;
        }
        const MemHandle contour = CharElement(scratch, s);
        const PathDirection wanted =
            inked[s] ? PathDirection::Clockwise : PathDirection::CounterClockwise;
        if (IsPathClockwise(contour) != wanted) ReversePath(contour);
    }
}

/// Merges the partially overlapping pairs; with `last` (every group present) also drops what the
/// nonzero rule makes redundant.
void MergeOverlapsInChar(CharHandle scratch, ContourRegionCache& regions, int16_t divisor,
                         bool last) {
    if (scratch->elementCount >= kMaxOverlapContours) Failure(Message::CannotRemoveOverlap);
    StartRegions(divisor);
    int merges = 0;
    for (uint16_t b = 0; b + 1 < scratch->elementCount;) {
        if (!MergeWithFirstPartner(scratch, regions, b)) {
            ++b;
            continue;
        }
        if (++merges > kMaxMergesPerChar) Failure(Message::CannotRemoveOverlap);
        if (scratch->elementCount - b < 3) break;
    }
    // Which contours divide ink from empty space is known only once every contour is present.
    if (last && FillRuleOf(scratch) == CharFillRule::NonZero)
        DropRedundantContours(scratch, regions);
}

void CopyBackContours(CharHandle scratch, CharHandle ch) {
    for (uint16_t i = 0; i < scratch->elementCount; ++i) {
        ScratchPath contour = ReadScratchPath(CharElement(scratch, i));
        if (!RemoveDuplicatePoints(contour)) continue;
        contour.closed = true;
        for (PathPoint& p : contour.points) p.flags.clear(PointFlag::Selected);
        AppendScratchPath(ch, contour);
    }
}

/// The filled area of the character's closed paths at one pixel per font unit.
Region ClosedPathsArea(CharHandle ch) {
    InitRenderState(1, 1);
    ResetRenderState();
    RenderNewPath();
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        if (GetElementKind(element) == ElementKind::ClosedPath) EmitPathElement(element);
    }
    std::optional<Region> area = CreatePathRegion(FillRuleOf(ch) == CharFillRule::EvenOdd);
    RenderNewPath();
    return area ? std::move(*area) : Region();
}

/// True when the character's area differs from `before` only in slivers along the edges.
bool KeepsArea(const Region& before, CharHandle ch) {
    const Region changed = before ^ ClosedPathsArea(ch);
    return changed.shrunk(kSliverUnits, kSliverUnits).isEmpty();
}

/// Refuses a result whose area differs from the original beyond slivers along the edges.
void CheckSameArea(const Region& before, CharHandle ch) {
    if (!KeepsArea(before, ch)) Failure(Message::CannotRemoveOverlap);
}

void MergeGroups(CharHandle ch, OverlapGroups& groups, int16_t divisor) {
    ScratchChar scratch;
    ContourRegionCache regions(scratch.get());
    // Merging starts once a second group has joined; contours that form a single group are
    // merged all the same.
    const size_t count = groups.groups.size();
    for (size_t i = 0; i < count; ++i) {
        MoveGroupToChar(groups.groups[i], scratch.get());
        if (i == 0 && count > 1) continue;
        if (FillRuleOf(ch) == CharFillRule::EvenOdd) MakeClosedPathsClockwise(scratch.get());
        scratch.get()->flags = ch->flags;
        MergeOverlapsInChar(scratch.get(), regions, divisor, i + 1 == count);
    }
    CopyBackContours(scratch.get(), ch);
}

}  // namespace

int16_t OverlapRegionDivisor(int16_t em) {
    return static_cast<int16_t>(std::max(1, em / kRegionPixelsPerEm));
}

void MakeClosedPathsClockwise(CharHandle ch) {
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        if (IsPathClockwise(element) == PathDirection::CounterClockwise) ReversePath(element);
    }
}

void RemoveOverlap(CharHandle ch, bool all) {
    const FontHandle font = ch->font;
    const int16_t divisor = OverlapRegionDivisor(font ? font->em : kDefaultEm);
    const Region before = ClosedPathsArea(ch);

    SaveCharUndo(ch, UndoKind::RemoveOverlap);
    int snapshots = 1;
    bool keepUntangled = false;
    try {
        const bool untangled = UntangleSelectedContours(ch, all);
        SaveCharUndo(ch, UndoKind::RemoveOverlap);
        ++snapshots;
        keepUntangled = untangled;
        OverlapGroups groups;
        BuildOverlapGroups(ch, groups, divisor, all, untangled);
        MergeGroups(ch, groups, divisor);
        CheckSameArea(before, ch);
        DropCharUndo(ch, false);
        --snapshots;
    } catch (...) {
        FailureError failure = CurrentFailure();
        if (keepUntangled && failure.code() == Message::Silent) {
            // Nothing to merge after untangling: the untangled paths stay, provided that they
            // still fill what the character filled.
            DropCharUndo(ch, true);
            --snapshots;
            if (KeepsArea(before, ch)) return;
            failure = FailureError(Message::CannotRemoveOverlap);
        }
        for (; snapshots > 0; --snapshots) DropCharUndo(ch, true);
        Failure(failure);
    }
}

}  // namespace vm
