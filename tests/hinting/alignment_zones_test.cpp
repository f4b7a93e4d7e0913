/*
 * Checks how alignment zones are worked out from the tops and bottoms of a font's letters. Each
 * test builds a font from plain boxes, runs the begin, add and end steps over its slots through
 * one helper, and compares the resulting value and extent of each zone. The boxes make the
 * expected numbers easy to work out by hand. One test reads the class table from the resources
 * directly, because that table decides which letters count for which zone.
 */
#include "hinting/alignment_zones.h"

#include "hinting_fixture.h"
#include "resources/resources.h"

namespace vm::testing {
namespace {

using AlignmentZonesTest = HintingTest;

// The three results of a zone that the tests compare at once; the band and the count are checked
// separately where they matter.
struct ZoneValues {
    int16_t value, lowest, highest;
    bool operator==(const ZoneValues&) const = default;
};

ZoneValues Of(const AlignmentZones& zones, ZoneSlot slot) {
    return {zones[slot].value, zones[slot].lowest, zones[slot].highest};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ZoneValues. Without it a failed comparison would print raw bytes.
void PrintTo(const ZoneValues& z, std::ostream* os) {
    *os << z.value << " [" << z.lowest << ", " << z.highest << "]";
}

/// A letter whose box runs from `bottom` to `top` (y up).
CharHandle AddLetter(FontHandle font, uint16_t code, int16_t bottom, int16_t top) {
    const CharHandle ch = MakeChar(font, code);
    AddBox(ch, 50, bottom, 150, top);
    return ch;
}

// Follows the order the zones need: seeds first, then the letters, then the closing step that
// settles the values. Empty slots and characters without elements are passed over, and the loop
// runs to slotCount, so a grown table is covered too.
AlignmentZones ZonesOf(FontHandle font) {
    AlignmentZones zones = BeginAutoZones(font);
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        const HeldChar ch(font, code);
        if (ch && ch->elementCount > 0) AddCharToZones(zones, ch.get());
    }
    EndAutoZones(zones);
    return zones;
}

TEST_F(AlignmentZonesTest, AFontWithoutLettersKeepsTheSeedsOfItsMetrics) {
    // With nothing counted, each zone keeps its seed as value, lowest and highest alike.
    const AlignmentZones zones = ZonesOf(MakeFont(1000, 800, 200));
    EXPECT_EQ(zones.zoneCount, 5);
    EXPECT_EQ(Of(zones, ZoneSlot::Descender), (ZoneValues{-200, -200, -200}));
    EXPECT_EQ(Of(zones, ZoneSlot::Baseline), (ZoneValues{0, 0, 0}));
    EXPECT_EQ(Of(zones, ZoneSlot::XHeight), (ZoneValues{400, 400, 400}));
    EXPECT_EQ(Of(zones, ZoneSlot::CapHeight), (ZoneValues{600, 600, 600}));
    EXPECT_EQ(Of(zones, ZoneSlot::Ascender), (ZoneValues{800, 800, 800}));
}

TEST_F(AlignmentZonesTest, TheHSeedsTheCapHeightAndItsBand) {
    const FontHandle font = MakeFont(1000, 800, 200);
    // The top at 700 puts the cap band at 100 to either side, 600 to 800, and the x-height band
    // stops one unit below it. The bottoms -4 and 0 give the baseline a mean of -2.
    AddLetter(font, 'H', -4, 700);
    AddLetter(font, 'x', 0, 650);  // above the x-height band, which now ends at 599
    const AlignmentZones zones = ZonesOf(font);
    EXPECT_EQ(zones[ZoneSlot::CapHeight].bandLow, 600);
    EXPECT_EQ(zones[ZoneSlot::CapHeight].bandHigh, 800);
    EXPECT_EQ(zones[ZoneSlot::XHeight].bandHigh, 599);
    EXPECT_EQ(zones[ZoneSlot::XHeight].count, 0);
    EXPECT_EQ(Of(zones, ZoneSlot::XHeight), (ZoneValues{400, 400, 400}));
    // The H itself is counted too; the baseline band follows its bottom.
    EXPECT_EQ(Of(zones, ZoneSlot::CapHeight), (ZoneValues{700, 700, 700}));
    EXPECT_EQ(zones[ZoneSlot::Baseline].bandLow, -64);
    EXPECT_EQ(Of(zones, ZoneSlot::Baseline), (ZoneValues{-2, -4, 0}));
}

TEST_F(AlignmentZonesTest, ZonesTakeTheMeanAndExtentOfWhatTheirLettersCount) {
    const FontHandle font = MakeFont(1000, 800, 200);
    AddLetter(font, 'H', 0, 700);
    AddLetter(font, 'a', 0, 480);
    AddLetter(font, 'c', -10, 500);
    AddLetter(font, 'e', 0, 510);
    AddLetter(font, 'j', -190, 300);  // only its bottom names a zone
    AddLetter(font, 'b', 0, 600);     // a top at the cap height counts for the ascender
    AddLetter(font, 'i', 0, 650);     // its top names no zone
    const AlignmentZones zones = ZonesOf(font);
    // The tops 480, 500 and 510 average 496.67, and the fraction is dropped.
    EXPECT_EQ(Of(zones, ZoneSlot::XHeight), (ZoneValues{496, 480, 510}));
    // Six letters stand here, all but the "j", with bottoms that add up to -10. -10 / 6 = -1.67 is
    // cut towards zero, to -1.
    EXPECT_EQ(Of(zones, ZoneSlot::Baseline), (ZoneValues{-1, -10, 0}));
    EXPECT_EQ(Of(zones, ZoneSlot::Descender), (ZoneValues{-190, -190, -190}));
    EXPECT_EQ(Of(zones, ZoneSlot::CapHeight), (ZoneValues{700, 700, 700}));
    EXPECT_EQ(Of(zones, ZoneSlot::Ascender), (ZoneValues{600, 600, 600}));
}

TEST_F(AlignmentZonesTest, ClassesComeFromTheTable) {
    const auto table =
        LoadAppResource(ResourceType::Data, static_cast<int16_t>(DataTableId::HintZoneClasses));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 256u);
    struct Case {
        char code;
        uint8_t zoneClass;
    };
    for (const Case c : {Case{'A', 0x42}, Case{'Z', 0x42}, Case{'J', 0x40}, Case{'Q', 0x40},
                         Case{'x', 0x32}, Case{'g', 0x31}, Case{'y', 0x31}, Case{'b', 0x52},
                         Case{'l', 0x52}, Case{'t', 0x02}, Case{'j', 0x01}, Case{'1', 0x00}})
        EXPECT_EQ((*table)[static_cast<uint8_t>(c.code)], c.zoneClass) << c.code;
    // The total notices a class gained or lost at a code that isn't among the cases above.
    int classified = 0;
    for (const uint8_t zoneClass : *table) classified += zoneClass != 0;
    EXPECT_EQ(classified, 52);
}

TEST_F(AlignmentZonesTest, CodesBeyondTheTableWidenNoZone) {
    const FontHandle font = MakeFont(1000, 800, 200);
    GrowSlotTable(font, 512);
    // The code is 256 + 97 = 353, which exists only since the table grew to 512 slots. An index
    // cut to one byte would land on "a" and count 480 for the x-height.
    AddLetter(font, 256 + 'a', 0, 480);
    const AlignmentZones zones = ZonesOf(font);
    for (const Zone& zone : zones.slots) EXPECT_EQ(zone.count, 0);
}

}  // namespace
}  // namespace vm::testing
