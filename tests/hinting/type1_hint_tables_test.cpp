#include "hinting/type1_hint_tables.h"

#include <cstring>

#include "hinting/font_metrics.h"
#include "hinting/standard_stems.h"
#include "hinting_fixture.h"

namespace vm::testing {
namespace {

using Type1HintTablesTest = HintingTest;

constexpr BlueValueSet kZones{-15, 0, 480, 500, 690, 720, 730, 760};

FontHandle MakeTablesFont(int16_t em = 1000) {
    const FontHandle font =
        MakeFont(em, static_cast<int16_t>(em * 8 / 10), static_cast<int16_t>(em * 2 / 10));
    BlueValueSet zones = kZones;
    CopyBlueValues(font, zones, true);
    font->flags.set(FontFlag::ZonesSetByHand);
    return font;
}

/// A character with elements (an open stroke, which the finder ignores) and the given hints.
CharHandle CharWithHints(FontHandle font, uint16_t code, std::vector<StemHint> vertical,
                         std::vector<StemHint> horizontal = {}) {
    const CharHandle ch = MakeChar(font, code);
    AddPolygon(ch, {{0, 0}, {10, 10}}, ElementKind::OpenPath);
    SetCharHints(font, ch, HintList::Vertical, vertical);
    SetCharHints(font, ch, HintList::Horizontal, horizontal);
    return ch;
}

std::vector<StemHint> Repeated(int n, int16_t width, int16_t start) {
    std::vector<StemHint> hints;
    for (int i = 0; i < n; ++i) {
        const auto e1 = static_cast<int16_t>(start + 200 * i);
        hints.push_back({StemHintFlag::Automatic, e1, static_cast<int16_t>(e1 + width), 0});
    }
    return hints;
}

struct Type1List {
    std::vector<Type1HintPair> vertical;
    std::vector<Type1HintPair> horizontal;
};

Type1List ListFor(FontHandle font, uint16_t code) {
    const MemHandle list = GetType1HintList(font->t1HintTables, code);
    EXPECT_TRUE(IsHandleValid(list));
    Type1List out;
    if (!list) return out;
    Type1HintCounts counts;
    std::memcpy(&counts, DerefHandle(list), sizeof counts);
    EXPECT_EQ(GetHandleSize(list),
              sizeof counts + (counts.vertical + counts.horizontal) * sizeof(Type1HintPair));
    const auto* pairs = reinterpret_cast<const Type1HintPair*>(DerefHandle(list) + sizeof counts);
    out.vertical.assign(pairs, pairs + counts.vertical);
    out.horizontal.assign(pairs + counts.vertical, pairs + counts.vertical + counts.horizontal);
    return out;
}

TEST_F(Type1HintTablesTest, StandardStemsAreTheMostFrequentWidthsAfterMerging) {
    const FontHandle font = MakeTablesFont();
    CharWithHints(font, 'a', Repeated(30, 80, 0));
    CharWithHints(font, 'b', Repeated(25, 81, 0));  // within 2 of 80: merges into it
    CharWithHints(font, 'c', Repeated(10, 95, 0), Repeated(3, 40, 0));
    ComputeStandardStems(font);
    const Type1HintHeader h = GetType1HintHeader(font->t1HintTables);
    EXPECT_EQ(h.verticalByFrequency, (StemPair{{80, 95}, 0}));
    EXPECT_EQ(h.verticalAscending, (StemPair{{80, 95}, 0}));
    EXPECT_EQ(h.horizontalByFrequency, (StemPair{{40, 0}, 0}));
    EXPECT_EQ(h.horizontalAscending, (StemPair{{40, 0}, 0}));
    EXPECT_EQ(font->StdVW[0], 80);
    EXPECT_EQ(font->StdVW[1], 95);
    EXPECT_EQ(font->StdHW[0], 40);
    EXPECT_EQ(font->StdHW[1], 0);
    // The statistics store each width as the distance of its edges.
    const HeldChar a(font, 'a');
    EXPECT_EQ(Hints(font, a.get(), HintList::Vertical)[0].width, 80);
}

/// A hint table holding one block: `vertical` hints of `width` for `code`, more than a list may
/// hold when it is over kMaxHintsPerList (as a file may give).
MemHandle TableWithLongList(uint16_t code, uint16_t vertical, int16_t width) {
    std::vector<uint8_t> bytes;
    const auto put16 = [&](uint16_t v) {
        bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8)});
    };
    put16(static_cast<uint16_t>(code + 1));
    put16(kHintTableVersion);
    const uint32_t blockAt = 4 + 4 * (uint32_t{code} + 1);
    for (uint16_t c = 0; c <= code; ++c) {
        const uint32_t offset = c == code ? blockAt : 0;
        put16(static_cast<uint16_t>(offset));
        put16(static_cast<uint16_t>(offset >> 16));
    }
    for (const uint16_t word : {uint16_t{0}, vertical, uint16_t{0}, code}) put16(word);
    for (uint16_t i = 0; i < vertical; ++i) {
        const auto edge = static_cast<int16_t>(10 * i);
        const StemHint hint{StemHintFlag::Automatic, edge, static_cast<int16_t>(edge + width),
                            width};
        const auto* raw = reinterpret_cast<const uint8_t*>(&hint);
        bytes.insert(bytes.end(), raw, raw + sizeof hint);
    }
    return NewHandleFromData(bytes);
}

uint16_t StoredVerticalCount(FontHandle font, uint16_t code) {
    const uint32_t at = GetHintBlockOffset(font->hints, code);
    uint16_t count = 0;
    if (at != 0) std::memcpy(&count, DerefHandle(font->hints) + at + 2, sizeof count);
    return count;
}

TEST_F(Type1HintTablesTest, StatisticsRecordUnhintableCharactersAndCutOverlongLists) {
    const FontHandle font = MakeTablesFont();
    ASSERT_FALSE(font->hints);
    font->hints = TableWithLongList('f', kMaxHintsPerList + 6, 30);
    AddPolygon(MakeChar(font, 'f'), {{0, 0}, {10, 10}}, ElementKind::OpenPath);
    // An unfilled character, which the finder turns down without storing anything.
    const CharHandle stroke = MakeChar(font, 's');
    stroke->flags = Flags<CharFlag>::FromBits(static_cast<uint32_t>(CharFillRule::NotFilled));
    AddPolygon(stroke, {{0, 0}, {10, 10}}, ElementKind::OpenPath);
    ASSERT_EQ(GetHintBlockOffset(font->hints, 's'), 0u);
    ComputeStandardStems(font);
    // The widths were already the distances of the edges, yet the long list is stored cut, and
    // the character the finder turned down keeps an empty block, so it is not looked at again.
    EXPECT_EQ(StoredVerticalCount(font, 'f'), kMaxHintsPerList);
    EXPECT_NE(GetHintBlockOffset(font->hints, 's'), 0u);
    EXPECT_TRUE(Hints(font, stroke, HintList::Vertical).empty());
}

TEST_F(Type1HintTablesTest, HandSetStandardStemsStandOnlyWhenBothFirstValuesAreGiven) {
    struct Case {
        int16_t hw[2], vw[2];
        Type1HintHeader header;
    };
    const Case cases[] = {
        {{60, 0}, {90, 70}, {{{60, 0}, 0}, {{70, 90}, 0}, {{60, 0}, 0}, {{90, 0}, 0}}},
        // A first value of 0: the statistics decide (the font's only stems are 50 wide).
        {{0, 70}, {90, 0}, {{{0, 0}, 0}, {{50, 0}, 0}, {{0, 0}, 0}, {{50, 0}, 0}}},
    };
    for (const Case& c : cases) {
        const FontHandle font = MakeTablesFont();
        CharWithHints(font, 'a', Repeated(3, 50, 0));
        for (int i = 0; i < 2; ++i) font->StdHW[i] = c.hw[i], font->StdVW[i] = c.vw[i];
        ComputeStandardStems(font);
        EXPECT_EQ(GetType1HintHeader(font->t1HintTables), c.header) << c.hw[0];
        CloseFont(font);
    }
}

TEST_F(Type1HintTablesTest, ListsHoldInUseHintsAtAThousandUnitsWithTheirDirection) {
    const FontHandle font = MakeTablesFont(2000);
    const CharHandle ch = CharWithHints(font, 'a', {{StemHintFlag::Automatic, 300, 220, 80}},
                                        {{StemHintFlag::Automatic, 100, 160, 60}});
    ch->flags.set(CharFlag::HintsByHand);  // no ghost hints
    BuildType1HintTables(font);
    const Type1List list = ListFor(font, 'a');
    EXPECT_EQ(list.vertical, (std::vector<Type1HintPair>{{150, -40}}));
    EXPECT_EQ(list.horizontal, (std::vector<Type1HintPair>{{50, 30}}));
    // Empty slots and characters without elements have no list.
    MakeChar(font, 'b');
    EXPECT_FALSE(GetType1HintList(font->t1HintTables, 'b'));
    EXPECT_FALSE(GetType1HintList(font->t1HintTables, 'z'));
    FreeType1HintTables(font->t1HintTables);
    EXPECT_FALSE(font->t1HintTables);
}

TEST_F(Type1HintTablesTest, OverlapsAndGhostsReachTheOutput) {
    const FontHandle font = MakeTablesFont();
    font->StdVW[0] = 80;
    font->flags.clear(FontFlag::ZonesSetByHand);  // stems from the statistics, zones kept as set
    const CharHandle ch = MakeChar(font, 'l');
    AddBox(ch, 0, 0, 80, 700);
    SetCharHints(font, ch, HintList::Vertical,
                 std::vector<StemHint>{{StemHintFlag::Automatic, 0, 80, 80},
                                       {StemHintFlag::Automatic, 40, 124, 84}});
    BuildType1HintTables(font);
    const Type1List list = ListFor(font, 'l');
    EXPECT_EQ(list.vertical, (std::vector<Type1HintPair>{{0, 80}}));
    // Ghost hints in the form Type 1 gives them: a top at its edge, a bottom 21 units above it.
    EXPECT_EQ(list.horizontal, (std::vector<Type1HintPair>{{700, -20}, {21, -21}}));
    // The losing hint keeps its entry, out of use.
    const std::vector<StemHint> stored = Hints(font, ch, HintList::Vertical);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_FALSE(stored[1].flags.has(StemHintFlag::InUse));
}

// Every rasteriser reads a width of -20 or -21 as a ghost: a real stem of that width, whatever
// the order of its edges, is written from its lower edge; a ghost keeps its ghost width.
TEST_F(Type1HintTablesTest, RealStemsOfGhostWidthsAreWrittenFromTheirLowerEdge) {
    using F = StemHintFlag;
    struct Case {
        int16_t em;
        HintList list;
        StemHint hint;
        Type1HintPair written;
    };
    const Case cases[] = {
        {1000, HintList::Horizontal, {F::Automatic, 400, 380, 20}, {380, 20}},
        {1000, HintList::Horizontal, {F::Automatic, 400, 379, 21}, {379, 21}},
        {1000, HintList::Horizontal, {{}, 400, 379, -21}, {379, 21}},
        {1000, HintList::Vertical, {F::Automatic, 400, 380, 20}, {380, 20}},
        {2000, HintList::Horizontal, {F::Automatic, 800, 760, 40}, {380, 20}},
        // Other widths keep the edge and direction they were given.
        {1000, HintList::Horizontal, {F::Automatic, 400, 378, 22}, {400, -22}},
        {1000, HintList::Horizontal, {F::Automatic, 380, 400, 20}, {380, 20}},
        // Ghosts as the clean-up makes them at any em, and as a font gives them.
        {1000, HintList::Horizontal, {F::Ghost, 700, 680, -20}, {700, -20}},
        {128, HintList::Horizontal, {F::Ghost, 90, 87, -3}, {703, -20}},
        {128, HintList::Horizontal, {F::Ghost, 0, 3, 3}, {21, -21}},
        {1000, HintList::Horizontal, {F::Ghost, 21, 0, -21}, {21, -21}},
    };
    for (const Case& c : cases) {
        const FontHandle font = MakeTablesFont(c.em);
        const std::vector<StemHint> hints{c.hint};
        const bool vertical = c.list == HintList::Vertical;
        const CharHandle ch = CharWithHints(font, 'a', vertical ? hints : std::vector<StemHint>{},
                                            vertical ? std::vector<StemHint>{} : hints);
        ch->flags.set(CharFlag::HintsByHand);  // no ghost hints of the clean-up's own
        BuildType1HintTables(font);
        const Type1List list = ListFor(font, 'a');
        EXPECT_EQ(vertical ? list.vertical : list.horizontal,
                  (std::vector<Type1HintPair>{c.written}))
            << c.em << " " << c.hint.edge1 << " " << c.hint.edge2 << " " << c.hint.width;
        CloseFont(font);
    }
}

// Both edges of a stem are scaled as positions: stems that touch in font units touch at 1000
// units too (a width scaled apart from its position made these two overlap by a unit).
TEST_F(Type1HintTablesTest, StemsThatTouchStillTouchAtAThousandUnits) {
    const FontHandle font = MakeTablesFont(2048);
    const CharHandle ch = CharWithHints(
        font, 'a',
        {{StemHintFlag::Automatic, 122, 238, 116}, {StemHintFlag::Automatic, 238, 353, 115}});
    ch->flags.set(CharFlag::HintsByHand);
    BuildType1HintTables(font);
    EXPECT_EQ(ListFor(font, 'a').vertical, (std::vector<Type1HintPair>{{60, 56}, {116, 56}}));
}

// Writing a font leaves hand-edited hints alone; Rehint finds every automatic list anew, and
// the hand-edited ones too when the option says so.
TEST_F(Type1HintTablesTest, OnlyRehintReplacesStoredHints) {
    struct Case {
        HintBuild build;
        bool dropHandEdited;
        bool byHand;
        bool replaced;
    };
    const Case cases[] = {
        {HintBuild::Output, true, true, false},  {HintBuild::Output, false, true, false},
        {HintBuild::Output, true, false, false}, {HintBuild::Rehint, false, true, false},
        {HintBuild::Rehint, true, true, true},   {HintBuild::Rehint, false, false, true},
    };
    for (const Case& c : cases) {
        const FontHandle font = MakeTablesFont();
        font->StdVW[0] = 100;
        SetHintOptions(c.dropHandEdited ? Flags<HintOption>(HintOption::RehintDropsHandEdited)
                                        : Flags<HintOption>());
        const CharHandle ch = MakeChar(font, 'a');
        AddBox(ch, 0, 0, 100, 80);  // the finder would make it (0, 100)
        SetCharHints(font, ch, HintList::Vertical,
                     std::vector<StemHint>{{StemHintFlag::Automatic, 10, 90, 80}});
        if (c.byHand) ch->flags.set(CharFlag::HintsByHand | CharFlag::HintsCleaned);
        BuildType1HintTables(font, c.build);
        const std::vector<StemHint> v = Hints(font, ch, HintList::Vertical);
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0].edge1 == 0, c.replaced)
            << int(c.build) << " " << c.dropHandEdited << " " << c.byHand;
        EXPECT_EQ(ch->flags.has(CharFlag::HintsByHand), c.byHand && !c.replaced);
        CloseFont(font);
    }
}

TEST_F(Type1HintTablesTest, CleanUpDuringTheFillKeepsTheTablesBeingFilled) {
    // No character has a stem, so every clean-up finds both standard stems still 0 and works
    // them out again while the lists are being made.
    const FontHandle font = MakeTablesFont();
    font->flags.clear(FontFlag::ZonesSetByHand);
    for (uint16_t code = 'a'; code <= 'e'; ++code)
        AddPolygon(MakeChar(font, code), {{0, 0}, {100, 600}, {200, 0}});
    BuildType1HintTables(font);
    const MemHandle tables = font->t1HintTables;
    ASSERT_TRUE(IsHandleValid(tables));
    for (uint16_t code = 'a'; code <= 'e'; ++code) {
        const Type1List list = ListFor(font, code);
        EXPECT_TRUE(list.vertical.empty());
    }
}

}  // namespace
}  // namespace vm::testing
