// Automatic alignment zones: where the letters of a font put their tops and bottoms.
//
// Each letter of the Latin alphabet is known to touch certain zones with its top and its bottom
// (a "b" the ascender and the baseline, a "g" the x-height and the descender), as a table of
// classes by code says. The zones start from seeds taken from the font's metrics and its "H",
// each with a band around it, and every letter's box then counts its top and bottom in the zones
// its class names, when they fall in the band. A zone's value becomes the mean of what it
// counted, and its lowest and highest counts give the zone's extent.
//
//      ascender   from the cap band's low end up        (overlaps the whole cap band)
//      cap height seed ± 10% em
//      x-height   between the baseline band and the cap band
//      baseline   seed ± 6% em
//      descender  everything below the baseline band
//
// All positions are font units with y growing upwards.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "fontdb/geometry/db_records.h"

namespace vm {

enum class ZoneSlot : uint8_t {
    Descender = 1,
    Baseline = 2,
    XHeight = 3,
    CapHeight = 4,
    Ascender = 5,
};

inline constexpr int16_t kZoneCount = 5;

struct Zone {
    /// The seed, then the mean of the positions counted.
    int16_t value = 0;
    int16_t lowest = 32767;
    int16_t highest = -32768;
    /// Only positions within [bandLow, bandHigh] are counted.
    int16_t bandHigh = 0;
    int16_t bandLow = 0;
    int16_t count = 0;
    int32_t sum = 0;
};

struct AlignmentZones {
    int16_t zoneCount = kZoneCount;
    /// Slot 0 is never used, so that slots go by ZoneSlot.
    std::array<Zone, kZoneCount + 1> slots{};
    /// The zone classes by code (compiled in), found once when the zones begin.
    std::span<const uint8_t> classes;

    Zone& operator[](ZoneSlot slot) { return slots[static_cast<size_t>(slot)]; }
    const Zone& operator[](ZoneSlot slot) const { return slots[static_cast<size_t>(slot)]; }
};

/// The zones seeded from the font's em, ascent and descent, and from its "H" when it has one.
/// Fails with Message::ResourceNotLoaded when the class table is missing.
AlignmentZones BeginAutoZones(FontHandle font);
/// Counts the character's top and bottom in the zones its class names; nothing for a null
/// character or a code of 256 or above.
void AddCharToZones(AlignmentZones& zones, CharHandle ch);
/// The same for the character of `code` whose bounds (CharBounds) are at hand.
void AddCharBoundsToZones(AlignmentZones& zones, uint16_t code, const FontRect& bounds);
/// Gives every zone that counted nothing its value as its lowest and highest.
void EndAutoZones(AlignmentZones& zones);

}  // namespace vm
