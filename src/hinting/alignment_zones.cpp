/*
 * Gathers where letters put their tops and bottoms, as running statistics in an AlignmentZones
 * that the caller owns. BeginAutoZones must come first, since it seeds the zones, fixes their
 * bands and stores the class table that later lookups use. Characters may then be added in any
 * order, and EndAutoZones follows the last one. The bands stay as first set, even while the zone
 * values move to the means.
 */
#include "hinting/alignment_zones.h"

#include <algorithm>
#include <span>

#include "foundation/failure.h"
#include "hinting/char_box.h"
#include "resources/resources.h"

namespace vm {
namespace {

/// The half-widths of the seeded bands, in percent of the em.
constexpr int32_t kBaselineBandPercent = 6;
constexpr int32_t kCapBandPercent = 10;
constexpr int32_t kPercent = 100;

constexpr uint16_t kCodeH = 'H';
constexpr size_t kClassTableSize = 256;
/// H's class must name a top or bottom zone by one of these bits before its box is used.
constexpr uint8_t kHClassUsableBits = 0x02 | 0x04;

// Starting values for a minimum and a maximum, so the first position counted replaces both. They
// also serve as the open ends of the outer bands.
constexpr int16_t kLowestSentinel = 32767;
constexpr int16_t kHighestSentinel = -32768;

std::span<const uint8_t> ZoneClassTable() {
    const auto table =
        LoadAppResource(ResourceType::Data, static_cast<int16_t>(DataTableId::HintZoneClasses));
    // The size test lets any code below 256 index the table directly.
    if (!table || table->size() < kClassTableSize) Failure(Message::ResourceNotLoaded);
    return *table;
}

uint8_t ClassOf(std::span<const uint8_t> table, uint16_t code) {
    return code < std::min(table.size(), kClassTableSize) ? table[code] : 0;
}

/// A class names no zone by 0; a nibble beyond the zones is taken as none too.
bool IsZoneSlot(uint8_t nibble) { return nibble >= 1 && nibble <= kZoneCount; }
// A class packs two zone slots in one byte: 0x42 names slot 4, the cap height, for the top and
// slot 2, the baseline, for the bottom.
uint8_t TopNibble(uint8_t cls) { return cls >> 4; }
uint8_t BottomNibble(uint8_t cls) { return cls & 0x0F; }

void Count(Zone& zone, int32_t y) {
    // Both ends of the band count. Since the band is 16-bit, a position that passes also fits the
    // casts below.
    if (y < zone.bandLow || y > zone.bandHigh) return;
    zone.sum += y;
    zone.lowest = static_cast<int16_t>(std::min<int32_t>(zone.lowest, y));
    zone.highest = static_cast<int16_t>(std::max<int32_t>(zone.highest, y));
    ++zone.count;
    // The sum starts at 0 without the seed, so the first count replaces the seed outright. Counts
    // of 690 and 701 give 1391 / 2 = 695, the fraction being dropped.
    zone.value = static_cast<int16_t>(zone.sum / zone.count);
}

void SeedFromH(AlignmentZones& zones, FontHandle font, std::span<const uint8_t> table) {
    const uint8_t cls = ClassOf(table, kCodeH);
    // Leaving here, or for want of an H, keeps the seeds taken from the font's metrics.
    if ((cls & kHClassUsableBits) == 0) return;
    const HeldChar h(font, kCodeH);
    if (!h) return;
    const UpBox box = ToUpBox(CharBounds(h.get()));
    if (TopNibble(cls) == static_cast<uint8_t>(ZoneSlot::CapHeight))
        zones[ZoneSlot::CapHeight].value = static_cast<int16_t>(box.top);
    if (BottomNibble(cls) == static_cast<uint8_t>(ZoneSlot::Baseline))
        zones[ZoneSlot::Baseline].value = static_cast<int16_t>(box.bottom);
}

// Needs the final seeds, as the baseline and cap bands are centred on them and the others are
// fitted around those two. With an em of 1000, a baseline at 0 and a cap height of 750, the
// baseline band is -60 to 60, the cap band 650 to 850 and the x-height band 61 to 649; the
// descender band ends at -61.
void SetBands(AlignmentZones& zones, int16_t em) {
    const int32_t baseHalf = int32_t{em} * kBaselineBandPercent / kPercent;
    const int32_t capHalf = int32_t{em} * kCapBandPercent / kPercent;
    Zone& base = zones[ZoneSlot::Baseline];
    Zone& cap = zones[ZoneSlot::CapHeight];
    base.bandHigh = static_cast<int16_t>(base.value + baseHalf);
    base.bandLow = static_cast<int16_t>(base.value - baseHalf);
    cap.bandHigh = static_cast<int16_t>(cap.value + capHalf);
    cap.bandLow = static_cast<int16_t>(cap.value - capHalf);
    zones[ZoneSlot::Descender].bandHigh = static_cast<int16_t>(base.bandLow - 1);
    zones[ZoneSlot::Descender].bandLow = kHighestSentinel;
    zones[ZoneSlot::XHeight].bandHigh = static_cast<int16_t>(cap.bandLow - 1);
    zones[ZoneSlot::XHeight].bandLow = static_cast<int16_t>(base.bandHigh + 1);
    // The ascender band begins at the low end of the cap band, so that it overlaps it whole; a
    // letter counts only in the zones its class names, so nothing is counted twice.
    zones[ZoneSlot::Ascender].bandHigh = kLowestSentinel;
    zones[ZoneSlot::Ascender].bandLow = cap.bandLow;
}

}  // namespace

AlignmentZones BeginAutoZones(FontHandle font) {
    AlignmentZones zones;
    const int16_t ascent = font->ascent;
    zones[ZoneSlot::Descender].value = static_cast<int16_t>(-font->descent);
    zones[ZoneSlot::Baseline].value = 0;
    zones[ZoneSlot::XHeight].value = static_cast<int16_t>(ascent / 2);
    zones[ZoneSlot::CapHeight].value = static_cast<int16_t>(int32_t{ascent} * 3 / 4);
    zones[ZoneSlot::Ascender].value = ascent;
    zones.classes = ZoneClassTable();
    // The order matters: H is looked up in the table just stored, and the bands must wait for the
    // seeds it may change.
    SeedFromH(zones, font, zones.classes);
    SetBands(zones, font->em);
    for (Zone& zone : zones.slots) {
        zone.lowest = kLowestSentinel;
        zone.highest = kHighestSentinel;
    }
    return zones;
}

void AddCharToZones(AlignmentZones& zones, CharHandle ch) {
    if (ch) AddCharBoundsToZones(zones, ch->code, CharBounds(ch));
}

void AddCharBoundsToZones(AlignmentZones& zones, uint16_t code, const FontRect& bounds) {
    const UpBox box = ToUpBox(bounds);
    const uint8_t cls = ClassOf(zones.classes, code);
    // The slot check keeps the index within the array and drops 0, so a letter may count with its
    // top alone, its bottom alone, both or neither.
    if (IsZoneSlot(TopNibble(cls))) Count(zones.slots[TopNibble(cls)], box.top);
    if (IsZoneSlot(BottomNibble(cls))) Count(zones.slots[BottomNibble(cls)], box.bottom);
}

// A zone without counts still holds the starting extremes, 32767 and -32768, which would read as
// an extent turned upside down. Its seed takes their place, giving a zone of no height.
void EndAutoZones(AlignmentZones& zones) {
    for (Zone& zone : zones.slots)
        if (zone.count == 0) zone.lowest = zone.highest = zone.value;
}

}  // namespace vm
