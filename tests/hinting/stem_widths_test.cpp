#include "hinting/stem_widths.h"

#include <cstring>

#include "hinting/font_metrics.h"
#include "hinting/type1_hint_tables.h"
#include "hinting_fixture.h"

namespace vm::testing {
namespace {

using StemWidthsTest = HintingTest;

TEST(ClusterStemWidths, CommonWidthsGatherTheirNeighbours) {
    WidthHistogram histogram{};
    histogram[80] = 10;
    histogram[83] = 5;
    histogram[90] = 2;
    const std::vector<WidthCluster> clusters = ClusterStemWidths(histogram);
    ASSERT_EQ(clusters.size(), 2u);
    // 83 joins 80 with weights 100 and 25: (8000 + 2075 + 62) / 125 = 81. 90 is 9 from 81.
    EXPECT_EQ(clusters[0].value, 81);
    EXPECT_EQ(clusters[0].lowest, 80);
    EXPECT_EQ(clusters[0].highest, 83);
    EXPECT_EQ(clusters[0].weight, 125);
    EXPECT_EQ(clusters[1].value, 90);
    struct Case {
        int32_t width, mapped;
    };
    for (const Case c :
         {Case{80, 81}, Case{82, 81}, Case{83, 81}, Case{86, 86}, Case{90, 90}, Case{1200, 1200}})
        EXPECT_EQ(MapStemWidth(clusters, c.width), c.mapped) << c.width;
}

TEST(ClusterStemWidths, OnlyTheNarrowestUsedWidthsAreClustered) {
    WidthHistogram histogram{};
    for (size_t w = 1; w <= 300; ++w) histogram[w] = 1;
    const std::vector<WidthCluster> clusters = ClusterStemWidths(histogram);
    ASSERT_FALSE(clusters.empty());
    for (const WidthCluster& c : clusters) EXPECT_LE(c.highest, 250);
    EXPECT_EQ(MapStemWidth(clusters, 300), 300);
}

TEST_F(StemWidthsTest, StemsOfNearlyEqualWidthComeOutEqual) {
    const FontHandle font = MakeFont(1000, 800, 200);
    const int16_t widths[] = {80, 82, 83, 80, 81, 120};
    uint16_t code = 'a';
    for (const int16_t w : widths) AddBox(MakeChar(font, code++), 100, 0, int16_t(100 + w), 500);
    NormalizeStemWidths(font);
    std::vector<int16_t> after;
    for (uint16_t c = 'a'; c < code; ++c) {
        const HeldChar ch(font, c);
        const std::vector<StemHint> v = Hints(font, ch.get(), HintList::Vertical);
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(EdgeDistance(v[0]), widths[c - 'a']);  // the edges stay where they were
        after.push_back(v[0].width);
    }
    EXPECT_EQ(after, (std::vector<int16_t>{81, 81, 81, 81, 81, 120}));
    NormalizeStemWidths(font);  // a second run changes nothing
    for (uint16_t c = 'a'; c < code; ++c) {
        const HeldChar ch(font, c);
        EXPECT_EQ(Hints(font, ch.get(), HintList::Vertical)[0].width, after[c - 'a']);
    }
}

// Ghost hints mark single edges: normalisation neither counts them nor changes them, so they
// reach Type 1 output as ghosts even where real stems of nearly their width pull a cluster.
TEST_F(StemWidthsTest, NormalisationLeavesGhostHintsAlone) {
    const FontHandle font = MakeFont(1000, 800, 200);
    BlueValueSet zones{-15, 0, 480, 500, 690, 720, 730, 760};
    CopyBlueValues(font, zones, true);
    const CharHandle ch = MakeChar(font, 'l');
    AddBox(ch, 0, 0, 80, 700);
    // Bars 18 units high: counted with the ghosts, 20 would join their cluster and move it to 19.
    for (const uint16_t code : {'a', 'b', 'c'}) AddBox(MakeChar(font, code), 0, 300, 400, 318);
    BuildType1HintTables(font);  // the clean-up adds ghost hints at the top and the bottom
    const std::vector<StemHint> ghosts = Hints(font, ch, HintList::Horizontal);
    SetHintOptions(HintOption::NormalizeWidths);
    BuildType1HintTables(font);
    EXPECT_EQ(Hints(font, ch, HintList::Horizontal), ghosts);
    const HeldChar bar(font, 'a');
    EXPECT_EQ(Hints(font, bar.get(), HintList::Horizontal)[0].width, 18);
    const MemHandle list = GetType1HintList(font->t1HintTables, 'l');
    ASSERT_TRUE(list);
    Type1HintCounts counts;
    std::memcpy(&counts, DerefHandle(list), sizeof counts);
    ASSERT_EQ(counts.horizontal, 2);
    Type1HintPair pairs[3];
    std::memcpy(pairs, DerefHandle(list) + sizeof counts, sizeof pairs);
    EXPECT_EQ(pairs[1], (Type1HintPair{700, kTopGhostWidth}));
    EXPECT_EQ(pairs[2], (Type1HintPair{21, kBottomGhostWidth}));
}

}  // namespace
}  // namespace vm::testing
