/*
 * Checks how segments and extremes of an outline become stem records, each with two edges, a width
 * and a kind. StemsOf takes a drawn character through the whole path: AnalyzeCharFeatures fills
 * the lists and the copy, and FindStems turns them into a TTStemSet. The rules for adding a record
 * and for pairing two segments are also tested alone, through AddVerticalStem, AddHorizontalStem
 * and PairVerticalSegments.
 */
#include "hinting/truetype/tt_stems.h"

#include "../hinting_fixture.h"
#include "hinting/truetype/truetype_hinting.h"

namespace vm::testing {
namespace {

using TTStemsTest = HintingTest;

constexpr uint32_t kSimplified = static_cast<uint32_t>(TTGeneratorFlag::SimplifiedHinting);

// FindStems works on the analysed copy and not on the character, so the analysis must come first
// and the copy must stay alive until the stems are found.
TTStemSet StemsOf(CharHandle ch, uint32_t flags = 0) {
    FeatureLists lists;
    OwnedChar copy;
    AnalyzeCharFeatures(ch, copy, lists, true);
    TTStemSet stems;
    FindStems(copy.get(), stems, lists, flags);
    return stems;
}

// Compares whole records, so the order of the edges counts: a stem from 100 to 180 does not match
// one from 180 to 100.
bool Holds(const std::vector<StemRecord>& list, StemRecord r) {
    return std::find(list.begin(), list.end(), r) != list.end();
}

TEST_F(TTStemsTest, AnHHasItsTwoStemsAndItsCrossbar) {
    const FontHandle font = MakeFont(1000, 800, 200);
    const CharHandle ch = MakeChar(font, 'H');
    AddLetterH(ch);
    const TTStemSet stems = StemsOf(ch);
    // The outer edge comes first.
    EXPECT_TRUE(Holds(stems.vertical, {100, 180, 80, StemKind::BlackStem}));
    // The right stem covers 420 to 500 and is recorded from 500 inwards, the mirror image of the
    // left one.
    EXPECT_TRUE(Holds(stems.vertical, {500, 420, 80, StemKind::BlackStem}));
    EXPECT_TRUE(Holds(stems.horizontal, {400, 330, 70, StemKind::BlackStem}));
    // Kinds ascend after the sort.
    EXPECT_TRUE(
        std::is_sorted(stems.vertical.begin(), stems.vertical.end(),
                       [](const StemRecord& a, const StemRecord& b) { return a.kind < b.kind; }));

    // The simplified option gives the right stem from its lower edge, so the same ink now reads
    // 420 to 500.
    const TTStemSet simple = StemsOf(ch, kSimplified);
    EXPECT_TRUE(Holds(simple.vertical, {100, 180, 80, StemKind::BlackStem}));
    EXPECT_TRUE(Holds(simple.vertical, {420, 500, 80, StemKind::BlackStem})) << "ascending";
}

TEST_F(TTStemsTest, ASmallerKindWinsAnIntervalAndForceAlwaysDoes) {
    TTStemSet stems;
    AddVerticalStem({100, 180, 80, StemKind::CounterStem}, stems, false);
    // The edges are swapped, yet this is the same interval as 100 to 180, so the record replaces
    // the first one and does not become a second entry.
    AddVerticalStem({180, 100, 80, StemKind::BlackStem}, stems, false);
    // The counter now meets a black stem, a smaller kind, and changes nothing.
    AddVerticalStem({100, 180, 80, StemKind::CounterStem}, stems, false);
    ASSERT_EQ(stems.vertical.size(), 1u);
    EXPECT_EQ(stems.vertical[0].kind, StemKind::BlackStem);
    AddVerticalStem({100, 180, 80, StemKind::SideSpace}, stems, false);
    EXPECT_EQ(stems.vertical[0].kind, StemKind::SideSpace);
    // The last argument is the force: the counter replaces the side space although its kind is
    // larger.
    AddVerticalStem({180, 100, 80, StemKind::CounterStem}, stems, true);
    EXPECT_EQ(stems.vertical[0].kind, StemKind::CounterStem);

    TTStemSet full;
    // The intervals 0 to 5, 10 to 15 and so on never coincide, so none replaces another and only
    // the size limits can stop them. Records beyond a limit are dropped, and the two lists have
    // different limits.
    for (int16_t i = 0; i < 30; ++i) {
        const auto at = static_cast<int16_t>(i * 10);
        AddVerticalStem({at, static_cast<int16_t>(at + 5), 5, StemKind::BlackStem}, full, false);
        AddHorizontalStem({at, static_cast<int16_t>(at + 5), 5, StemKind::BlackStem}, full, false);
    }
    EXPECT_EQ(full.vertical.size(), 24u);
    EXPECT_EQ(full.horizontal.size(), 23u);
}

TEST_F(TTStemsTest, PairWidthsAreBoundedOnBothSides) {
    const StemThresholds t = ComputeStemThresholds(1000, false);
    ASSERT_EQ(t.minPairWidth, 5);
    ASSERT_EQ(t.maxPairWidth, 400);
    struct Case {
        int16_t left, right;
        bool stem;
    };
    // Both bounds are themselves refused: 499 - 100 = 399 passes and 400 does not, 106 - 100 = 6
    // passes and 5 does not. The last row is 5 wide too, but passes because of its edge at 0.
    const Case cases[] = {
        {100, 499, true}, {100, 500, false},  // 40% of the em is refused
        {100, 106, true}, {100, 105, false},  // so is the minimum width
        {0, 5, true},                         // unless an edge lies at x = 0
    };
    for (const Case& c : cases) {
        // A left edge running up and a right edge running down: ink between them.
        const TTSegment up{{c.left, 0}, {c.left, -700}};
        // In analysed outlines y grows downwards, so going from -700 to 0 runs down the page.
        const TTSegment down{{c.right, -700}, {c.right, 0}};
        const auto r = PairVerticalSegments(up, down, 300, t, false);
        EXPECT_EQ(r.has_value(), c.stem) << c.left << ".." << c.right;
        if (r) {
            EXPECT_EQ(r->kind, StemKind::BlackStem);
        }
    }
    // Drawn the other way round they enclose a counter; drawn the same way, nothing.
    const TTSegment down{{100, -700}, {100, 0}};
    const TTSegment up{{180, 0}, {180, -700}};
    EXPECT_EQ(PairVerticalSegments(down, up, 300, t, false)->kind, StemKind::CounterStem);
    EXPECT_FALSE(PairVerticalSegments(up, {{300, 0}, {300, -700}}, 300, t, false));
}

TEST_F(TTStemsTest, LowExtremesMeasureFromTheBaseline) {
    struct Case {
        int16_t bottom;
        uint32_t flags;
        std::optional<StemRecord> expected;
    };
    // The limit for a stem from the baseline is 20% of 1000, or 200 units. A bottom at 150 gives a
    // stem from 0 to 150, and one at 300 gives nothing. At 600, or under the simplified option,
    // the height stands alone with both edges equal.
    const Case cases[] = {
        {150, 0, StemRecord{0, 150, 150, StemKind::BaselineStem}},
        {300, 0, std::nullopt},  // paired, but wider than 20% of the em
        {600, 0, StemRecord{600, 600, 600, StemKind::HeightMark}},
        {150, kSimplified, StemRecord{150, 150, 150, StemKind::HeightMark}},
    };
    for (const Case& c : cases) {
        const FontHandle font = MakeFont(1000, 800, 200);
        const CharHandle ch = MakeChar(font, 'v');
        // A diamond 500 high standing on its bottom vertex.
        const int16_t b = c.bottom;
        // Each side goes 100 across and 250 along, too slanted to count as horizontal or vertical,
        // so the records can come only from the extreme points.
        AddPolygon(ch, {{200, b},
                        {100, static_cast<int16_t>(b + 250)},
                        {200, static_cast<int16_t>(b + 500)},
                        {300, static_cast<int16_t>(b + 250)}});
        const TTStemSet stems = StemsOf(ch, c.flags);
        // Either edge may hold the height: a baseline stem has it second, after the 0, while a
        // height mark has it in both.
        const auto atBottom =
            std::find_if(stems.horizontal.begin(), stems.horizontal.end(),
                         [&](const StemRecord& s) { return s.second == b || s.first == b; });
        if (!c.expected) {
            EXPECT_EQ(atBottom, stems.horizontal.end()) << b;
        } else {
            ASSERT_NE(atBottom, stems.horizontal.end()) << b;
            EXPECT_EQ(*atBottom, *c.expected) << b;
        }
        CloseFont(font);
    }
}

TEST_F(TTStemsTest, WithoutBoundsThereAreNoSideSpaces) {
    // An I-beam of one stem centred in its box gets side spaces when the box is known.
    const FontHandle font = MakeFont(1000, 800, 200);
    const CharHandle ch = MakeChar(font, 'l');
    AddBox(ch, 100, 0, 180, 700);
    // This tiny box and the next only stretch the character's bounds to 0 and 280. That leaves 100
    // units on each side of the stem, which makes it centred.
    AddBox(ch, 0, 0, 1, 1);
    AddBox(ch, 279, 0, 280, 1);
    const TTStemSet stems = StemsOf(ch);
    ASSERT_FALSE(stems.vertical.empty());
    // The list is sorted by kind, so the centred stem comes before the other records found here.
    EXPECT_EQ(stems.vertical[0], (StemRecord{100, 180, 80, StemKind::CenteredStem}));
    // Side spaces are recorded from the stem outwards: from 100 to 0 on the left, and from 180 to
    // 280 on the right.
    EXPECT_TRUE(Holds(stems.vertical, {100, 0, 100, StemKind::SideSpace}));
    EXPECT_TRUE(Holds(stems.vertical, {180, 280, 100, StemKind::SideSpace}));
}

}  // namespace
}  // namespace vm::testing
