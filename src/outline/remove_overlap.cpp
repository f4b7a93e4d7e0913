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

/// Records how every pair nests; false when no pair overlaps partially.
bool FindNesting(OverlapGroups& groups, int16_t divisor, std::vector<int>& containsCount) {
    const size_t n = groups.contours.size();
    groups.containedBy.assign(n, {});
    containsCount.assign(n, 0);
    std::vector<Region> regions;
    for (const HeldPath& contour : groups.contours) {
        StartRegions(divisor);
        regions.push_back(ContourRegion(contour.get()));
    }
    bool partial = false;
    for (size_t j = 0; j < n; ++j) {
        for (size_t k = j + 1; k < n; ++k) {
            switch (CompareRegions(regions[j], regions[k])) {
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
                    partial = true;
                    break;
            }
        }
    }
    return partial;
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
/// character as it was, when no two of them overlap partially.
void BuildOverlapGroups(CharHandle ch, OverlapGroups& groups, int16_t divisor, bool all) {
    const std::vector<uint16_t> originals = CollectClosedPaths(ch, all, groups);
    std::vector<int> containsCount;
    if (!FindNesting(groups, divisor, containsCount)) Failure(Message::Silent);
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

/// The innermost other contour that holds contour s; none when nothing does.
std::optional<uint16_t> InnermostContainer(CharHandle scratch, ContourRegionCache& regions,
                                           uint16_t s) {
    std::optional<uint16_t> container;
    for (uint16_t d = 0; d < scratch->elementCount; ++d) {
        if (d == s || CompareRegions(regions.Get(s), regions.Get(d)) != Nesting::FirstInSecond)
            continue;
        if (!container ||
            CompareRegions(regions.Get(d), regions.Get(*container)) == Nesting::FirstInSecond) {
            container = d;
        }
    }
    return container;
}

void DropRedundantContours(CharHandle scratch, ContourRegionCache& regions) {
    for (uint16_t s = 0; s < scratch->elementCount;) {
        const std::optional<uint16_t> container = InnermostContainer(scratch, regions, s);
        if (container && IsPathClockwise(CharElement(scratch, *container)) ==
                             IsPathClockwise(CharElement(scratch, s))) {
            regions.Delete(s);
        } else {
            ++s;
        }
    }
}

void MergeOverlapsInChar(CharHandle scratch, ContourRegionCache& regions, int16_t divisor) {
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
    const auto rule = FillRuleOf(scratch);
    if (rule == CharFillRule::NonZero) DropRedundantContours(scratch, regions);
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

/// Refuses a result whose area differs from the original beyond slivers along the edges.
void CheckSameArea(const Region& before, CharHandle ch) {
    const Region changed = before ^ ClosedPathsArea(ch);
    if (!changed.shrunk(kSliverUnits, kSliverUnits).isEmpty()) {
        Failure(Message::CannotRemoveOverlap);
    }
}

void MergeGroups(CharHandle ch, OverlapGroups& groups, int16_t divisor) {
    ScratchChar scratch;
    ContourRegionCache regions(scratch.get());
    // Merging starts once a second group has joined, since dropping a contour nested in one of
    // its own direction is sound only while the holes that may lie between them are present.
    // Contours that form a single group are merged all the same.
    const size_t count = groups.groups.size();
    for (size_t i = 0; i < count; ++i) {
        MoveGroupToChar(groups.groups[i], scratch.get());
        if (i == 0 && count > 1) continue;
        if (FillRuleOf(ch) == CharFillRule::EvenOdd) MakeClosedPathsClockwise(scratch.get());
        scratch.get()->flags = ch->flags;
        MergeOverlapsInChar(scratch.get(), regions, divisor);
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
        BuildOverlapGroups(ch, groups, divisor, all);
        MergeGroups(ch, groups, divisor);
        CheckSameArea(before, ch);
        DropCharUndo(ch, false);
        --snapshots;
    } catch (...) {
        const FailureError failure = CurrentFailure();
        if (keepUntangled && failure.code() == Message::Silent) {
            DropCharUndo(ch, true);
            return;
        }
        for (; snapshots > 0; --snapshots) DropCharUndo(ch, true);
        Failure(failure);
    }
}

}  // namespace vm
