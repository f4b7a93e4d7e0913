/*
 * Checks how overlapping stem hints are thinned out and how cleaning a character adds ghost hints
 * at alignment zones. The first tests build StemList values by hand and run the resolver and its
 * lookup on them directly; the later ones draw boxes in a font with known zones, call
 * CleanCharHints and read the stored hints back. Resolving marks winners with the InUse flag and
 * leaves losers in the list, so the helpers look at flags rather than at list size.
 */
#include "hinting/hint_cleanup.h"

#include <random>

#include "hinting/font_metrics.h"
#include "hinting_fixture.h"

namespace vm::testing {
namespace {

using HintCleanupTest = HintingTest;

// A width of 0 means the distance between the edges, so either order yields a positive width:
// Hint(180, 100) is 80 wide.
StemHint Hint(int16_t e1, int16_t e2, int16_t width = 0) {
    return {StemHintFlag::Automatic, e1, e2,
            width ? width : static_cast<int16_t>(std::abs(e1 - e2))};
}

StemList ListOf(std::initializer_list<StemHint> hints) {
    StemList list;
    for (const StemHint& h : hints) list.push(h);
    return list;
}

std::vector<bool> InUse(const StemList& list) {
    std::vector<bool> flags;
    for (const StemHint& h : list.used()) flags.push_back(h.flags.has(StemHintFlag::InUse));
    return flags;
}

// Tests each pair once with strict bounds on sorted edges, so hints that only share an edge pass:
// 100..180 and 180..260 fail 180 < 180. Losers may overlap freely and are skipped.
bool InUseHintsOverlap(std::span<const StemHint> hints) {
    for (size_t i = 0; i < hints.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            if (!hints[i].flags.has(StemHintFlag::InUse) ||
                !hints[j].flags.has(StemHintFlag::InUse))
                continue;
            const int lo1 = std::min(hints[i].edge1, hints[i].edge2);
            const int hi1 = std::max(hints[i].edge1, hints[i].edge2);
            const int lo2 = std::min(hints[j].edge1, hints[j].edge2);
            const int hi2 = std::max(hints[j].edge1, hints[j].edge2);
            if (lo1 < hi2 && lo2 < hi1) return true;
        }
    return false;
}

TEST(ResolveOverlappingHints, KeepsTheStandardOrNearestWidthAndOnATieTheEarlierHint) {
    struct Case {
        const char* what;
        StemList list;
        int16_t standard[2];
        std::vector<bool> inUse;
    };
    // Widths decide each contest. With standards 80 and 60, 90 against 75 is 10 against 5 units
    // off, so the later hint wins; 90 against 70 is 10 each, so the earlier stays. In the chain
    // the middle hint, 90 wide, loses, and the outer two do not meet, so both remain.
    const Case cases[] = {
        {"a standard stem wins", ListOf({Hint(100, 180), Hint(150, 234)}), {80, 0}, {true, false}},
        {"the second standard beats none",
         ListOf({Hint(100, 190), Hint(150, 210)}),
         {80, 60},
         {false, true}},
        {"nearer the first standard",
         ListOf({Hint(100, 190), Hint(150, 225)}),
         {80, 60},
         {false, true}},
        {"equally near: the earlier",
         ListOf({Hint(100, 190), Hint(150, 220)}),
         {80, 60},
         {true, false}},
        {"touching edges do not overlap",
         ListOf({Hint(100, 180), Hint(180, 260)}),
         {80, 0},
         {true, true}},
        // The winner of the first contest is tested again against the hint before it.
        {"a chain",
         ListOf({Hint(0, 80), Hint(70, 160), Hint(150, 230)}),
         {80, 0},
         {true, false, true}},
    };
    for (const Case& c : cases) {
        StemList list = c.list;
        ResolveOverlappingHints(list, c.standard);
        EXPECT_EQ(InUse(list), c.inUse) << c.what;
        EXPECT_EQ(list.count, c.list.count) << c.what;  // losers keep their entries
    }
}

TEST(ResolveOverlappingHints, LeavesNoHintsInUseOverlapping) {
    // The fixed seed repeats the same lists in each run of a build, so a reported trial number can
    // be reproduced.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> edge(0, 400);
    std::uniform_int_distribution<int> size(1, 30);
    for (int trial = 0; trial < 500; ++trial) {
        StemList list;
        for (int n = size(random); n > 0; --n)
            list.push(Hint(static_cast<int16_t>(edge(random)), static_cast<int16_t>(edge(random))));
        const int16_t standard[2] = {static_cast<int16_t>(edge(random) / 4), 0};
        ResolveOverlappingHints(list, standard);
        ASSERT_FALSE(InUseHintsOverlap(list.used())) << "trial " << trial;
    }
}

TEST(FindOverlappingHint, FindsTheNearestEarlierHintInUse) {
    StemList list = ListOf({Hint(0, 100), Hint(50, 150), Hint(200, 300), Hint(90, 120)});
    for (StemHint& h : list.used()) h.flags.set(StemHintFlag::InUse);
    // Hint 3 spans 90..120 and overlaps both 0..100 and 50..150; the search prefers the closer
    // index, 1, and falls back to 0 once hint 1 is out of use.
    EXPECT_EQ(FindOverlappingHint(list.used(), 3), 1);
    list.hints[1].flags.clear(StemHintFlag::InUse);
    EXPECT_EQ(FindOverlappingHint(list.used(), 3), 0);
    EXPECT_EQ(FindOverlappingHint(list.used(), 2), -1);
    EXPECT_EQ(FindOverlappingHint(list.used(), 1), -1);  // not in use itself
}

// Zones at 1000 units: baseline -15..0, x-height 480..500, cap height 690..720, ascender 730..760.
const BlueValueSet kZones{-15, 0, 480, 500, 690, 720, 730, 760};

// The zones follow the em: at 2000 the cap height zone 690..720 covers 1380..1440. The standard
// stem of 100 later decides between overlapping vertical hints.
FontHandle MakeZonedFont(int16_t em = 1000) {
    const FontHandle font =
        MakeFont(em, static_cast<int16_t>(em * 8 / 10), static_cast<int16_t>(em * 2 / 10));
    BlueValueSet zones = kZones;
    CopyBlueValues(font, zones, true);
    font->flags.set(FontFlag::ZonesSetByHand);
    font->StdVW[0] = 100;
    return font;
}

std::vector<StemHint> Ghosts(FontHandle font, CharHandle ch) {
    std::vector<StemHint> ghosts;
    for (const StemHint& h : Hints(font, ch, HintList::Horizontal))
        if (h.flags.has(StemHintFlag::Ghost)) ghosts.push_back(h);
    return ghosts;
}

TEST_F(HintCleanupTest, GhostHintsMarkZoneEdgesThatHaveNoStem) {
    const Flags<StemHintFlag> ghost = StemHintFlag::InUse | StemHintFlag::Ghost;
    struct Case {
        const char* what;
        int16_t em;
        int16_t bottom, top;
        std::vector<StemHint> ghosts;
    };
    // A top ghost runs 20 units down from the glyph's top with width -20, a bottom one 20 up with
    // width 20; both double at an em of 2000. The lists are compared in order, top before bottom.
    const Case cases[] = {
        {"cap height and baseline", 1000, 0, 700, {{ghost, 700, 680, -20}, {ghost, 0, 20, 20}}},
        {"x-height, bottom outside", 1000, 100, 490, {{ghost, 490, 470, -20}}},
        {"ascender", 1000, 100, 750, {{ghost, 750, 730, -20}}},
        {"top between zones", 1000, 100, 600, {}},
        {"a larger em", 2000, 0, 1400, {{ghost, 1400, 1360, -40}, {ghost, 0, 40, 40}}},
    };
    uint16_t code = 'a';
    for (const Case& c : cases) {
        const FontHandle font = MakeZonedFont(c.em);
        const CharHandle ch = MakeChar(font, code++);
        AddBox(ch, 0, c.bottom, 100, c.top);  // too tall for a horizontal stem of its own
        CleanCharHints(ch);
        EXPECT_EQ(Ghosts(font, ch), c.ghosts) << c.what;
        EXPECT_TRUE(ch->flags.has(CharFlag::HintsCleaned)) << c.what;
        CloseFont(font);
    }
}

TEST_F(HintCleanupTest, NoGhostWhereAStemEdgeLiesInTheZone) {
    const FontHandle font = MakeZonedFont();
    const CharHandle ch = MakeChar(font, 'a');
    AddBox(ch, 0, 0, 100, 80);     // a stem on the baseline
    AddBox(ch, 0, 620, 100, 700);  // and one at the cap height
    // Edges 0 and 700 lie in zones but already belong to the stems 0..80 and 620..700, so the list
    // must hold just those two.
    CleanCharHints(ch);
    EXPECT_TRUE(Ghosts(font, ch).empty());
    EXPECT_EQ(Hints(font, ch, HintList::Horizontal).size(), 2u);
}

TEST_F(HintCleanupTest, NoGhostsForHandEditedHintsOrFullLists) {
    const FontHandle font = MakeZonedFont();
    const CharHandle byHand = MakeChar(font, 'a');
    AddBox(byHand, 0, 0, 100, 700);
    // The box alone would earn ghosts at 0 and 700; the stored empty list, marked as made by hand,
    // must stay empty.
    SetCharHints(font, byHand, HintList::Horizontal, {});
    byHand->flags.set(CharFlag::HintsByHand);
    CleanCharHints(byHand);
    EXPECT_TRUE(Hints(font, byHand, HintList::Horizontal).empty());

    const CharHandle crowded = MakeChar(font, 'b');
    AddBox(crowded, 0, 0, 100, 700);
    std::vector<StemHint> many;
    // These hints are 20 wide with gaps of 20, from 1000 up to 3460, clear of each other and of
    // the zones the box reaches. Neither an overlap nor an occupied zone can then explain missing
    // ghosts, only the list's length.
    for (int16_t i = 0; i < 62; ++i)
        many.push_back(Hint(int16_t(1000 + 40 * i), int16_t(1020 + 40 * i)));
    SetCharHints(font, crowded, HintList::Horizontal, many);
    CleanCharHints(crowded);
    EXPECT_EQ(Hints(font, crowded, HintList::Horizontal).size(), 62u);
    EXPECT_TRUE(Ghosts(font, crowded).empty());
}

TEST_F(HintCleanupTest, UnsetZonesAreComputedFirstUnderTheWaitCursor) {
    const FontHandle font = MakeFont(1000, 800, 200);
    font->StdVW[0] = 100;
    AddBox(MakeChar(font, 'H'), 0, 0, 100, 700);
    const CharHandle ch = MakeChar(font, 'a');
    AddBox(ch, 0, 0, 100, 500);
    // Drops cursors recorded during setup, so the comparison below sees only those set by
    // CleanCharHints.
    host.cursors.clear();
    CleanCharHints(ch);
    EXPECT_NE(font->BlueValues[0], kBlueValuesNotSet);
    EXPECT_EQ(host.cursors, (std::vector<CursorShape>{CursorShape::Wait, CursorShape::Arrow}));
    EXPECT_FALSE(Ghosts(font, ch).empty());
}

TEST_F(HintCleanupTest, CleanedLettersHaveNoOverlappingHintsInUse) {
    const FontHandle font = MakeZonedFont();
    // A wide bar with a block above it: the block's stem lies inside the bar's, and the finder
    // splits the pair into stems that overlap.
    const CharHandle ch = MakeChar(font, 'T');
    AddBox(ch, 0, 0, 300, 100);
    AddBox(ch, 100, 200, 200, 300);
    std::vector<StemHint> found = Hints(font, ch, HintList::Vertical);
    // The overlap check ignores hints not in use, so the flag is set on this copy. The assertion
    // proves that the finder's raw output does overlap; without it the check after cleaning could
    // pass for nothing.
    for (StemHint& h : found) h.flags.set(StemHintFlag::InUse);
    ASSERT_TRUE(InUseHintsOverlap(found));

    CleanCharHints(ch);
    for (const HintList list : {HintList::Vertical, HintList::Horizontal})
        EXPECT_FALSE(InUseHintsOverlap(Hints(font, ch, list)));
    // The standard stem (100) is the one kept.
    std::vector<StemSpan> kept;
    for (const StemHint& h : Hints(font, ch, HintList::Vertical))
        if (h.flags.has(StemHintFlag::InUse)) kept.push_back(Spans({h})[0]);
    EXPECT_EQ(kept, (std::vector<StemSpan>{{100, 200, 100}}));
}

}  // namespace
}  // namespace vm::testing
