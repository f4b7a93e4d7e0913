// The tables of a TrueType file being opened, found once and checked at the door, and the map
// from the editor's character codes to the file's glyphs.
//
// The image is in host order (the byte-order step has run) and does not change while a font is
// built from it, so the spans stay valid for the whole import. Every table the reader needs is
// checked for its fixed size here; what lies inside a table is read through a ByteReader, so a
// damaged file raises Message::CannotOpenTrueTypeFont rather than reading outside the image.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "fontdb/limits.h"
#include "foundation/bytes.h"
#include "output/truetype/sfnt_image.h"

namespace vm {

inline constexpr Message kBadTrueType = Message::CannotOpenTrueTypeFont;

/// Glyph 0 is the missing glyph; glyph 1 is normally the empty null glyph.
inline constexpr uint16_t kMissingGlyph = 0;
inline constexpr uint16_t kNullGlyph = 1;
/// Glyphs from here on are the font's own characters; 2 and 3 are normally the carriage return
/// and the space.
inline constexpr uint16_t kFirstCharacterGlyph = 4;

struct TrueTypeTables {
    std::span<const uint8_t> head, hhea, hmtx, maxp, loca, glyf, cmap, post, os2, pclt, name, kern;
    uint16_t numGlyphs = 0;
    uint16_t numberOfHMetrics = 0;
    bool longLoca = false;
};

/// Finds the tables and checks the counts they hold about each other: a missing head, hhea,
/// hmtx, maxp, loca or glyf table, or one too short for its glyphs, fails.
TrueTypeTables FindTrueTypeTables(const SfntImage& image);

/// A reader over a table, failing with the reader's message.
inline ByteReader TableReader(std::span<const uint8_t> table, size_t offset = 0) {
    ByteReader in(table, kBadTrueType);
    in.seek(offset);
    return in;
}

/// The bytes of one glyph (empty for a glyph without outline).
std::span<const uint8_t> GlyphData(const TrueTypeTables& tables, uint16_t glyph);

struct HorizontalMetric {
    uint16_t advance = 0;
    int16_t leftSideBearing = 0;
};
HorizontalMetric GlyphMetric(const TrueTypeTables& tables, uint16_t glyph);

/// The glyph placed at each code, kMissingGlyph for none. Glyph 1 counts as a glyph only when it
/// has an outline: most fonts keep it empty as the null glyph, a few draw a character there.
class GlyphMap {
public:
    explicit GlyphMap(bool nullGlyphDrawn) : nullGlyphDrawn_(nullGlyphDrawn) {}

    bool IsGlyph(uint16_t glyph) const {
        return glyph != kMissingGlyph && (glyph != kNullGlyph || nullGlyphDrawn_);
    }
    bool HasGlyph(uint16_t code) const { return IsGlyph(entries_[code]); }
    uint16_t at(uint16_t code) const { return entries_[code]; }
    void set(uint16_t code, uint16_t glyph) {
        entries_[code] = glyph;
        firstCode_.clear();
    }

    /// The first code that holds the glyph, -1 when none.
    int32_t FindCodeOfGlyph(uint16_t glyph) const;

private:
    std::array<uint16_t, kMaxSlotCount> entries_{};
    bool nullGlyphDrawn_;
    /// The answers of FindCodeOfGlyph, made on first use after a change.
    mutable std::vector<int32_t> firstCode_;
};

}  // namespace vm
