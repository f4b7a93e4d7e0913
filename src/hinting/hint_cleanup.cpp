/*
 * Settles overlapping stem hints and adds ghost hints, one character at a time. CleanCharHints
 * makes sure the font has standard stems, loads both stem lists, resolves each list against the
 * stems of its direction, lets ghosts join the horizontal one and stores the pair. Overlaps have
 * to be settled before ghosts are tried, because both the zone test and the overlap test look only
 * at hints still in use.
 */
#include "hinting/hint_cleanup.h"

#include <algorithm>
#include <array>

#include "fontdb/geometry/db_records.h"
#include "foundation/fixed.h"
#include "hinting/char_box.h"
#include "hinting/font_metrics.h"
#include "hinting/standard_stems.h"

namespace vm {
namespace {

constexpr int16_t kZoneEm = 1000;
constexpr int kNotStandard = 2;

struct EdgeRange {
    int32_t lo;
    int32_t hi;
};
EdgeRange RangeOf(const StemHint& h) {
    return {std::min(h.edge1, h.edge2), std::max(h.edge1, h.edge2)};
}

int32_t Distance(int32_t a, int32_t b) { return a > b ? a - b : b - a; }

/// Whether hint j should stay in use rather than the overlapping hint c.
bool IsBetter(const StemHint& j, const StemHint& c, const int16_t standard[2]) {
    // Rank outweighs distance: with standard stems 80 and 100, a width of 100 (rank 1) beats 82
    // (rank 2), although 82 is nearer to 80.
    const int rankJ = FindStdStemIndex(j.width, standard);
    const int rankC = FindStdStemIndex(c.width, standard);
    if (rankJ != rankC) return rankJ < rankC;
    // Strictly less, so on equal distance the answer is false and the earlier hint c stays.
    return Distance(j.width, standard[0]) < Distance(c.width, standard[0]);
}

/// Refreshes the standard stems without replacing Type 1 hint tables that may be being filled.
void EnsureStandardStems(FontHandle font) {
    // One nonzero first stem is enough to leave both directions as they are.
    if (font->StdHW[0] != 0 || font->StdVW[0] != 0) return;
    if (font->t1HintTables)
        SetType1HintHeader(font->t1HintTables, UpdateStandardStems(font));
    else
        ComputeStandardStems(font);
}

struct Zone1000 {
    int16_t low;
    int16_t high;
    bool Holds(int32_t v) const { return low <= v && v <= high; }
};

// Edges are scaled to a 1000-unit em before the test: in an em of 2048, edge 1434 becomes 700.
bool HintEdgeInZone(const StemList& list, const Zone1000& zone, int16_t em) {
    return std::ranges::any_of(list.used(), [&](const StemHint& h) {
        return h.flags.has(StemHintFlag::InUse) &&
               (zone.Holds(MulDivRound16(h.edge1, kZoneEm, em)) ||
                zone.Holds(MulDivRound16(h.edge2, kZoneEm, em)));
    });
}

/// Places `ghost` after the list's hints and keeps it when it overlaps none of those in use.
void TryGhost(StemList& list, const StemHint& ghost) {
    // The slot lies just past the used hints, so the search needs the whole array rather than
    // used(). A rejected ghost stays there unseen, since count does not move.
    list.hints[static_cast<size_t>(list.count)] = ghost;
    if (FindOverlappingHint(std::span<const StemHint>(list.hints), list.count) == -1) ++list.count;
}

}  // namespace

int FindStdStemIndex(int16_t width, const int16_t standard[2]) {
    if (width == standard[0]) return 0;
    if (width == standard[1]) return 1;
    return kNotStandard;
}

// Requires `n` to index the span; it may be the slot just past a list's count. Edges may come in
// either order, as RangeOf sorts them.
int FindOverlappingHint(std::span<const StemHint> hints, int n) {
    const StemHint& hint = hints[static_cast<size_t>(n)];
    if (!hint.flags.has(StemHintFlag::InUse)) return -1;
    const EdgeRange r = RangeOf(hint);
    for (int m = n - 1; m >= 0; --m) {
        const StemHint& other = hints[static_cast<size_t>(m)];
        if (!other.flags.has(StemHintFlag::InUse)) continue;
        const EdgeRange o = RangeOf(other);
        // Both comparisons are strict: 100 to 180 and 180 to 260 only touch, as 180 > 180 fails.
        if (o.lo < r.hi && o.hi > r.lo) return m;
    }
    return -1;
}

// Hints before j that are in use never overlap each other. Each round either advances j or takes
// one earlier hint out of use, so the loop ends.
void ResolveOverlappingHints(StemList& list, const int16_t standard[2]) {
    for (StemHint& hint : list.used()) hint.flags.set(StemHintFlag::InUse);
    for (int j = 0; j < list.count;) {
        const int c = FindOverlappingHint(list.used(), j);
        if (c == -1) {
            ++j;
            continue;
        }
        StemHint& hintJ = list.hints[static_cast<size_t>(j)];
        StemHint& hintC = list.hints[static_cast<size_t>(c)];
        if (IsBetter(hintJ, hintC, standard)) {
            // Another earlier hint may overlap j as well: look again.
            hintC.flags.clear(StemHintFlag::InUse);
        } else {
            hintJ.flags.clear(StemHintFlag::InUse);
            ++j;
        }
    }
}

void AddGhostHints(CharHandle ch, StemList& list) {
    // TryGhost checks no bounds, so this return keeps room for both ghosts.
    if (list.count >= kMaxStemsPerList - kGhostHintRoom) return;
    const FontRect bounds = CharBounds(ch);
    // A box of one point, or none at all, has no top or bottom to mark.
    if (bounds.top == bounds.bottom && bounds.left == bounds.right) return;
    if (bounds.left > bounds.right) return;
    const FontHandle font = ch->font;
    const int16_t em = font->em;
    const UpBox box = ToUpBox(bounds);
    const auto top = static_cast<int16_t>(box.top);
    const auto bottom = static_cast<int16_t>(box.bottom);
    const int16_t top1000 = MulDivRound16(top, kZoneEm, em);
    const int16_t bottom1000 = MulDivRound16(bottom, kZoneEm, em);
    // Scaled to the font's own em: 20 in an em of 2048 gives 40.96, rounded to 41.
    const int16_t ghost = MulDivRound16(kGhostHintWidth, em, kZoneEm);

    const BlueValueSet z = CurrentBlueValues(font);
    const Zone1000 baseline{z[0], z[1]};
    // Picks the highest zone whose lower edge the top reaches. A top below all of them falls to
    // the z[2] zone, but topInZone then bars the ghost.
    const Zone1000 topZone = top1000 >= z[6]   ? Zone1000{z[6], z[7]}
                             : top1000 >= z[4] ? Zone1000{z[4], z[5]}
                                               : Zone1000{z[2], z[3]};
    const bool topOccupied = HintEdgeInZone(list, topZone, em);
    const bool baselineOccupied = HintEdgeInZone(list, baseline, em);

    const bool topInZone = Zone1000{z[2], z[3]}.Holds(top1000) ||
                           Zone1000{z[4], z[5]}.Holds(top1000) ||
                           Zone1000{z[6], z[7]}.Holds(top1000);
    const Flags<StemHintFlag> ghostFlags = StemHintFlag::InUse | StemHintFlag::Ghost;
    // The top ghost runs downward from the top edge, hence its negative width; the baseline ghost
    // runs upward from the bottom.
    if (!topOccupied && topInZone)
        TryGhost(list, {ghostFlags, top, static_cast<int16_t>(top - ghost),
                        static_cast<int16_t>(-ghost)});
    if (!baselineOccupied && baseline.Holds(bottom1000))
        TryGhost(list, {ghostFlags, bottom, static_cast<int16_t>(bottom + ghost), ghost});
}

void CleanCharHints(CharHandle ch) {
    CharStemLists lists;
    CleanCharHints(ch, lists);
}

bool CleanCharHints(CharHandle ch, CharStemLists& lists) {
    const FontHandle font = ch->font;
    // Must precede loading: computing the stems can store changed hint lists for the font's
    // characters, this one included.
    EnsureStandardStems(font);
    LoadStemLists(font, ch, lists[0], lists[1]);
    for (const HintList direction : {HintList::Vertical, HintList::Horizontal}) {
        const bool vertical = direction == HintList::Vertical;
        const int16_t standard[2] = {vertical ? font->StdVW[0] : font->StdHW[0],
                                     vertical ? font->StdVW[1] : font->StdHW[1]};
        StemList& list = lists[vertical ? 0 : 1];
        if (list.count > 0) ResolveOverlappingHints(list, standard);
        // Characters already cleaned or edited by hand get no new ghosts, though their overlaps
        // are resolved again.
        if (!vertical && !ch->flags.hasAny(CharFlag::HintsCleaned | CharFlag::HintsByHand))
            AddGhostHints(ch, list);
    }
    // Both lists in one edit: the table moves once for the character, not once for each. When
    // the table is full (ghost hints may need room) the character keeps its hints uncleaned.
    if (!TrySetCharHintLists(font, ch, lists[0].used(), lists[1].used())) return false;
    // Set only after the store succeeds, so a later attempt still adds ghosts.
    ch->flags.set(CharFlag::HintsCleaned);
    return true;
}

}  // namespace vm
