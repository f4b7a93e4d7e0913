// Correcting path directions and building character regions.
#include "fontdb/geometry/correct_direction.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "fontdb/geometry/element_iterator.h"
#include "fontdb/geometry/path_direction.h"
#include "fontdb/geometry/path_edit.h"
#include "foundation/failure.h"
#include "foundation/progress.h"
#include "render/polygon_set.h"
#include "render/render_state.h"

namespace vm {
namespace {

// The fill rule takes up a group of bits among the flags, so it is masked out and compared as a
// whole.
bool IsEvenOdd(CharHandle ch) {
    return (ch->flags.bits() & static_cast<uint32_t>(CharFlag::FillRuleMask)) ==
           static_cast<uint32_t>(CharFillRule::EvenOdd);
}

void SetNonZeroFill(CharHandle ch) {
    ch->flags = Flags<CharFlag>::FromBits(
        (ch->flags.bits() & ~static_cast<uint32_t>(CharFlag::FillRuleMask)) |
        static_cast<uint32_t>(CharFillRule::NonZero));
}

AffineMatrix Identity() {
    AffineMatrix m;
    SetTranslateMatrix(m, 0, 0);
    return m;
}

/// A stored point placed by `m`, with y negated: regions are built y-up.
IntPoint RegionPoint(const AffineMatrix& m, FontPoint p) {
    const IntPoint placed = TransformPointRounded(m, ToIntPoint(p));
    return {placed.x, static_cast<int16_t>(-placed.y)};
}

// The path needs at least one point. The segment from the last point leads back to point 0, and a
// segment is a straight line only if both arms facing it lie on their points.
void RecordClosedPath(MemHandle path, const AffineMatrix& m) {
    const IntPoint first = RegionPoint(m, PathPoints(path)[0].pos);
    RenderMoveTo(first.x, first.y);
    const uint16_t count = PathPointCount(path);
    for (int16_t i = 0; i < static_cast<int16_t>(count); ++i) {
        const int16_t j = NextPointIndex(path, i);
        if (j < 0) break;
        const PathPoint a = PathPoints(path)[i];
        const PathPoint b = PathPoints(path)[j];
        const IntPoint end = RegionPoint(m, b.pos);
        if (a.out == a.pos && b.in == b.pos) {
            RenderLineTo(end.x, end.y);
        } else {
            RenderCurveTo(RegionPoint(m, a.out), RegionPoint(m, b.in), end);
        }
    }
    RenderClosePath();
}

// Calls AddElementToRegion, which comes back here for parts. The character is filled by its own
// rule, not by that of the character that refers to it.
Region CharRegionAt(FontHandle font, CharHandle ch, const AffineMatrix& m, int depth) {
    Region region;
    const bool evenOdd = IsEvenOdd(ch);
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        AddElementToRegion(font, CharElement(ch, i), region, evenOdd, m, depth);
    }
    return region;
}

// `count` is the number of other elements this one lies inside: 0 for the outline of an "o", 1 for
// its counter.
struct NestingEntry {
    MemHandle element;
    uint16_t count = 0;
    Region region;
};

/// The centre of a region's box in the stored frame (y down).
struct Centre {
    int32_t x, y;
};
Centre CentreOf(const Region& region) {
    const Rect box = region.bounds();
    return {(box.left + box.right) / 2, -((box.top + box.bottom) / 2)};
}

/// Of two paths equally deep, the upper one comes first when they lie above each other, the
/// right one when they lie side by side.
bool ComesFirst(const NestingEntry& a, const NestingEntry& b) {
    if (a.count != b.count) return a.count < b.count;
    // Both cases together order the centres by y - x, then by y, so the order holds among more
    // than two paths. Centres (0, -300) and (400, -100) lie side by side, 400 apart against 200,
    // and the right one goes first.
    const Centre ca = CentreOf(a.region), cb = CentreOf(b.region);
    const bool stacked = std::abs(ca.y - cb.y) >= std::abs(ca.x - cb.x);
    if (stacked) return ca.y < cb.y || (ca.y == cb.y && ca.x > cb.x);
    return ca.x > cb.x || (ca.x == cb.x && ca.y < cb.y);
}

std::vector<NestingEntry> BuildRegions(FontHandle font, CharHandle ch, int16_t tolerance) {
    std::vector<NestingEntry> entries;
    const bool evenOdd = IsEvenOdd(ch);
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        CheckCancel();
        InitRenderState(1, tolerance);
        ResetRenderState();
        // Images and open paths get an entry too, with an empty region, so that entry i stands for
        // element i of the character.
        NestingEntry entry{.element = CharElement(ch, i)};
        AddElementToRegion(font, entry.element, entry.region, evenOdd, Identity());
        entries.push_back(std::move(entry));
    }
    return entries;
}

void CountNesting(CharHandle ch, std::vector<NestingEntry>& entries) {
    for (size_t i = 0; i < entries.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            CheckCancel();
            const Region common = entries[i].region & entries[j].region;
            // Each pair is met once. If the common area equals one of the two regions, that
            // element lies inside the other; of two equal regions only the later one is counted.
            // An empty region counts as inside each element it is compared with, so elements
            // without area are sorted behind the filled ones.
            if (common == entries[i].region) {
                ++entries[i].count;
            } else if (common == entries[j].region) {
                ++entries[j].count;
            } else if (!common.isEmpty() && IsEvenOdd(ch)) {
                // Paths that overlap in part fill wrongly by the even-odd rule once their
                // directions agree.
                SetNonZeroFill(ch);
            }
        }
    }
}

/// Selection sort, so that ties keep the order the comparison gives; the element list follows.
void SortOuterFirst(CharHandle ch, std::vector<NestingEntry>& entries) {
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        size_t best = i;
        for (size_t j = i + 1; j < entries.size(); ++j) {
            CheckCancel();
            if (ComesFirst(entries[j], entries[best])) best = j;
        }
        if (best == i) continue;
        std::swap(entries[i], entries[best]);
        const std::span<MemHandle> elements = CharElements(ch);
        // Entry and element change places together; otherwise entry i would no longer describe
        // element i.
        std::swap(elements[i], elements[best]);
    }
}

void RestartAtRightmost(MemHandle path) {
    RotatePathStart(path, FindExtremePointIndex(path, ExtremeRule::Rightmost));
}

void OrientPaths(const std::vector<NestingEntry>& entries) {
    for (const NestingEntry& entry : entries) {
        CheckCancel();
        // A direction cached earlier must not decide the reversal below.
        InvalidatePathDirection(entry.element);
        if (!IsPathElement(entry.element)) continue;
        RestartAtRightmost(entry.element);
        if (GetElementKind(entry.element) != ElementKind::ClosedPath) continue;
        // An odd count is a hole and runs counterclockwise, an even one clockwise. A ring with a
        // dot in its middle has counts 0, 1 and 2: clockwise, counterclockwise, clockwise.
        const bool hole = entry.count % 2 == 1;
        // The second pass judges the path again after a possible reversal. A hole is reversed on
        // any answer but CounterClockwise, an outer path on that answer only.
        for (int pass = 0; pass < 2; ++pass) {
            const PathDirection direction = IsPathClockwise(entry.element);
            const bool reverse = hole ? direction != PathDirection::CounterClockwise
                                      : direction == PathDirection::CounterClockwise;
            if (reverse) ReversePath(entry.element);
        }
    }
}

// A path on its own has nothing around it, so it is treated as an outer path and needs no regions.
void CorrectSinglePath(MemHandle path) {
    RestartAtRightmost(path);
    if (IsPathClockwise(path) == PathDirection::CounterClockwise) ReversePath(path);
}

bool IsPart(MemHandle element) { return GetElementKind(element) == ElementKind::Part; }

}  // namespace

// Areas are united path by path, so the counter of an "o" is not cut out: a part contributes its
// filled silhouette, and a path lying in its counter still counts as inside it.
void AddElementToRegion(FontHandle font, MemHandle element, Region& region, bool evenOdd,
                        const AffineMatrix& m, int depth) {
    switch (GetElementKind(element)) {
        case ElementKind::Part: {
            const Handle<PartElement> part(element);
            // The depth limit ends the recursion when characters refer to each other in a circle;
            // beyond it a part adds no area.
            if (part->notReference != 0 || !font || depth >= kMaxPartWalkDepth) return;
            const HeldChar referenced(font, part->code);
            if (!referenced) return;
            // The part's area lies where the part draws its character.
            AffineMatrix placed = m;
            // The part's matrix goes in front of `m`, so in nested parts the innermost placement
            // is applied first.
            ConcatMatrix(LoadElementMatrix<PartElement>(element), placed);
            region = region | CharRegionAt(font, referenced.get(), placed, depth + 1);
            return;
        }
        case ElementKind::ClosedPath: {
            if (PathPointCount(element) == 0) return;
            InitCurrentRenderState();
            RecordClosedPath(element, m);
            EndRenderState();
            if (std::optional<Region> area = CreatePathRegion(evenOdd)) {
                region = region | *area;
            }
            return;
        }
        case ElementKind::OpenPath:
        case ElementKind::Image:
            return;
    }
}

// Unlike AddElementToRegion, this keeps y as stored and fills by the even-odd rule. The current
// path is cleared before and after, so no earlier segments get in and none are left behind.
std::optional<Region> PathToRegion(MemHandle path) {
    RenderNewPath();
    if (PathPointCount(path) == 0) return std::nullopt;
    const FontPoint first = PathPoints(path)[0].pos;
    RenderMoveTo(first.x, first.y);
    const uint16_t count = PathPointCount(path);
    for (int16_t i = 0; i < static_cast<int16_t>(count); ++i) {
        EmitPathSegment(path, i, NextPointIndex(path, i));
    }
    std::optional<Region> region = CreatePathRegion(true);
    RenderNewPath();
    return region;
}

void CorrectPathDirections(FontHandle font, CharHandle ch) {
    const uint16_t count = ch->elementCount;
    // A small em would divide to 0, so the tolerance is at least 1.
    const auto tolerance = static_cast<int16_t>(
        std::max<uint16_t>(1, static_cast<uint16_t>(font->em) / kRegionUnitsPerEm));
    if (count == 1) {
        const MemHandle element = CharElement(ch, 0);
        if (IsPathElement(element)) CorrectSinglePath(element);
        return;
    }
    // A character made of just two parts has no paths of its own to turn, and its element order is
    // kept.
    if (count == 2 && IsPart(CharElement(ch, 0)) && IsPart(CharElement(ch, 1))) return;
    try {
        std::vector<NestingEntry> entries = BuildRegions(font, ch, tolerance);
        // The order of the steps matters: sorting compares the counts, and OrientPaths relies on
        // them having moved along with their elements.
        CountNesting(ch, entries);
        SortOuterFirst(ch, entries);
        OrientPaths(entries);
    } catch (...) {
        const FailureError failure = CurrentFailure();
        // A silent failure is passed on unchanged; other failures are replaced by one message
        // about the direction.
        if (failure.code() == Message::Silent) throw;
        Failure(Message::CannotCorrectDirection);
    }
}

}  // namespace vm
