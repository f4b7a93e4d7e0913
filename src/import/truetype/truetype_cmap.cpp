// Reading the cmap subtables of an opened TrueType font.
#include "import/truetype/truetype_cmap.h"

#include <algorithm>
#include <optional>

#include "fontdb/character.h"
#include "fontdb/encoding.h"
#include "foundation/failure.h"

namespace vm {
namespace {

enum CmapFormat : uint16_t { kByteFormat = 0, kSegmentFormat = 4, kTrimmedFormat = 6 };
constexpr size_t kEncodingRecords = 4;
constexpr size_t kEncodingRecordSize = 8;
constexpr size_t kRecordSubtable = 4;
constexpr size_t kByteGlyphs = 6;
constexpr uint16_t kByteCodes = 256;
constexpr size_t kTrimmedFirstCode = 6;
constexpr size_t kSegmentCountX2 = 6;
constexpr size_t kSegmentEnds = 14;
/// The reserved word between the end codes and the start codes.
constexpr size_t kReservedPad = 2;

/// The extra-code cursor starts behind the code vector, or, in a symbol font, behind the
/// control codes.
constexpr uint16_t kFirstExtraCode = 274;
constexpr uint16_t kFirstExtraSymbolCode = 32;
constexpr uint16_t kFirstByteExtraCode = 256;

constexpr uint16_t kLastSegmentCode = 0xFFFF;
constexpr uint16_t kMiddleDot = 0x00B7;
constexpr uint16_t kMiddleDotCode = 183;
constexpr uint16_t kBulletOperator = 0x2219;
constexpr uint16_t kSymbolAreaFirst = 0xF000;
constexpr uint16_t kSymbolAreaLast = 0xF0FF;
constexpr uint16_t kLowByteMask = 0xFF;
/// The first glyph of a font without usable subtable that takes a code.
constexpr uint16_t kFirstFallbackGlyph = 3;

struct Subtable {
    uint16_t format;
    /// The subtable, cut at its own length and at the end of the cmap.
    std::span<const uint8_t> bytes;
};

struct ChosenSubtables {
    std::optional<Subtable> segments;
    std::optional<Subtable> trimmed;
    std::optional<Subtable> bytes;
    /// A byte subtable seen before the segment one.
    std::optional<Subtable> bytesBeforeSegments;
};

ChosenSubtables ChooseSubtables(std::span<const uint8_t> cmap) {
    ChosenSubtables chosen;
    if (cmap.empty()) return chosen;
    ByteReader in = TableReader(cmap, 2);
    const uint16_t count = in.u16();
    for (size_t i = 0; i < count; ++i) {
        const size_t offset =
            TableReader(cmap, kEncodingRecords + kEncodingRecordSize * i + kRecordSubtable).u32();
        ByteReader sub = TableReader(cmap, offset);
        const uint16_t format = sub.u16();
        const size_t length = std::min<size_t>(sub.u16(), cmap.size() - offset);
        const Subtable table{format, cmap.subspan(offset, length)};
        if (format == kSegmentFormat) {
            chosen.segments = table;
            chosen.bytesBeforeSegments = chosen.bytes;
            break;
        }
        if (format == kTrimmedFormat) chosen.trimmed = table;
        if (format == kByteFormat) chosen.bytes = table;
    }
    return chosen;
}

class CodeAssigner {
public:
    CodeAssigner(FontHandle font, const TrueTypeTables& tables, CodeAssignment& out)
        : font_(font), tables_(tables), out_(out), held_(tables.numGlyphs) {}

    void FromSegments(const Subtable& table, const std::optional<Subtable>& bytesFirst);
    void FromTrimmed(const Subtable& table);
    void FromBytes(const Subtable& table);
    void WithoutSubtable();
    void CountLeftOut();

private:
    bool symbol() const { return font_->charSet == kSymbolCharSet; }
    bool Usable(uint16_t glyph) const {
        return glyph < tables_.numGlyphs && out_.map.IsGlyph(glyph);
    }
    void Place(uint16_t code, uint16_t glyph) {
        if (out_.map.HasGlyph(code) && out_.map.at(code) < held_.size()) --held_[out_.map.at(code)];
        out_.map.set(code, glyph);
        if (glyph < held_.size()) ++held_[glyph];
        GrowSlotTable(font_, static_cast<uint16_t>(code + 1));
    }
    /// The first code from `from` whose map entry counts as no glyph (or, with `exactlyZero`,
    /// is 0); none below the limit of codes gives nothing.
    std::optional<uint16_t> FreeCode(uint16_t from, bool exactlyZero) const {
        for (uint32_t code = from; code < kMaxSlotCount; ++code) {
            const auto c = static_cast<uint16_t>(code);
            if (exactlyZero ? out_.map.at(c) == kMissingGlyph : !out_.map.HasGlyph(c)) return c;
        }
        return std::nullopt;
    }
    std::optional<uint16_t> CodeForUnicode(uint16_t u, uint16_t& unicode);
    void PlaceUnicode(uint16_t u, uint16_t glyph);
    void GiveFreeCodes(uint16_t cursor, const std::optional<Subtable>& bytesFirst,
                       bool exactlyZero);
    /// The glyphs that still want a code: 4 on, and the null glyph when it is drawn.
    std::vector<uint16_t> UnheldGlyphs() const {
        std::vector<uint16_t> glyphs;
        if (Usable(kNullGlyph) && !held_[kNullGlyph]) glyphs.push_back(kNullGlyph);
        for (uint32_t g = kFirstCharacterGlyph; g < tables_.numGlyphs; ++g)
            if (!held_[g]) glyphs.push_back(static_cast<uint16_t>(g));
        return glyphs;
    }

    FontHandle font_;
    const TrueTypeTables& tables_;
    CodeAssignment& out_;
    /// How many codes hold each glyph.
    std::vector<uint16_t> held_;
    uint16_t cursor_ = 0;
    /// Code 183 holds the middle dot, under the bullet operator's value.
    bool middleDotAtBulletCode_ = false;
};

std::optional<uint16_t> CodeAssigner::CodeForUnicode(uint16_t u, uint16_t& unicode) {
    unicode = u;
    const uint16_t code = UnicodeToCode(u);
    if (code != kNoCode) return code;
    // The middle dot shares code 183 with the bullet operator; when the font has both, the one
    // that comes second keeps its own value at a further code.
    if (u == kMiddleDot && !out_.map.HasGlyph(kMiddleDotCode)) {
        unicode = kBulletOperator;
        middleDotAtBulletCode_ = true;
        return kMiddleDotCode;
    }
    if (symbol() && u < font_->slotCount && !out_.map.HasGlyph(u)) return u;
    const auto low = static_cast<uint16_t>(u & kLowByteMask);
    if (symbol() && !out_.map.HasGlyph(low) && u >= kSymbolAreaFirst && u <= kSymbolAreaLast)
        return low;
    const std::optional<uint16_t> free = FreeCode(cursor_, false);
    if (free) cursor_ = static_cast<uint16_t>(*free + 1);
    return free;
}

void CodeAssigner::PlaceUnicode(uint16_t u, uint16_t glyph) {
    uint16_t unicode = u;
    const std::optional<uint16_t> code = CodeForUnicode(u, unicode);
    if (!code) return;  // no code left: the glyph is counted as left out at the end
    if (*code == kMiddleDotCode && u == kBulletOperator && middleDotAtBulletCode_) {
        // The font's own bullet operator takes the code; the middle dot moves on.
        middleDotAtBulletCode_ = false;
        PlaceUnicode(kMiddleDot, out_.map.at(kMiddleDotCode));
    }
    Place(*code, glyph);
    CharHandle ch = GetCharByCode(font_, *code);
    if (!ch) ch = NewChar(font_, *code);  // made held, as a found character is
    ch->unicode = unicode;
    ReleaseChar(font_, ch);
}

void CodeAssigner::FromSegments(const Subtable& table, const std::optional<Subtable>& bytesFirst) {
    cursor_ = symbol() ? kFirstExtraSymbolCode : kFirstExtraCode;
    ByteReader header = TableReader(table.bytes, kSegmentCountX2);
    const size_t segments = header.u16() / 2u;
    const size_t ends = kSegmentEnds;
    const size_t starts = ends + 2 * segments + kReservedPad;
    const size_t deltas = starts + 2 * segments;
    const size_t rangeOffsets = deltas + 2 * segments;
    for (size_t s = 0; s < segments; ++s) {
        const uint16_t end = TableReader(table.bytes, ends + 2 * s).u16();
        const uint16_t start = TableReader(table.bytes, starts + 2 * s).u16();
        const uint16_t delta = TableReader(table.bytes, deltas + 2 * s).u16();
        const size_t rangeAt = rangeOffsets + 2 * s;
        const uint16_t rangeOffset = TableReader(table.bytes, rangeAt).u16();
        for (uint32_t u = start; u <= end && u != kLastSegmentCode; ++u) {
            uint16_t glyph = static_cast<uint16_t>(u + delta);
            if (rangeOffset != 0) {
                glyph =
                    TableReader(table.bytes, rangeAt + rangeOffset + size_t{2} * (u - start)).u16();
                if (glyph != 0) glyph = static_cast<uint16_t>(glyph + delta);
            }
            // A character drawn by the missing glyph is no character of the font.
            if (Usable(glyph)) PlaceUnicode(static_cast<uint16_t>(u), glyph);
        }
    }
    GiveFreeCodes(cursor_, bytesFirst, true);
}

void CodeAssigner::GiveFreeCodes(uint16_t cursor, const std::optional<Subtable>& bytesFirst,
                                 bool exactlyZero) {
    std::span<const uint8_t> byteGlyphs;
    if (bytesFirst) byteGlyphs = TableReader(bytesFirst->bytes, kByteGlyphs).bytes(kByteCodes);
    for (const uint16_t glyph : UnheldGlyphs()) {
        if (!byteGlyphs.empty()) {
            std::optional<uint16_t> code;
            for (uint16_t byte = kByteCodes - 1; byte >= 1; --byte) {
                if (byteGlyphs[byte] != glyph) continue;
                const uint8_t raw[] = {static_cast<uint8_t>(byte)};
                const uint16_t unicode = MacRomanToUnicode(raw).front();
                const uint16_t mapped = UnicodeToCode(unicode);
                if (mapped != kNoCode && !out_.map.HasGlyph(mapped)) code = mapped;
                break;
            }
            if (code) {
                Place(*code, glyph);
                continue;
            }
        }
        const std::optional<uint16_t> code = FreeCode(cursor, exactlyZero);
        if (!code) return;
        Place(*code, glyph);
        out_.unencoded[*code] = true;
        cursor = *code;  // the codes before it are taken
    }
}

void CodeAssigner::FromTrimmed(const Subtable& table) {
    ByteReader in = TableReader(table.bytes, kTrimmedFirstCode);
    const uint16_t first = in.u16();
    const uint16_t count = in.u16();
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t glyph = in.u16();
        const uint32_t code = first + i;
        if (code < kMaxSlotCount && Usable(glyph)) Place(static_cast<uint16_t>(code), glyph);
    }
    GiveFreeCodes(kFirstExtraCode, std::nullopt, true);
}

void CodeAssigner::FromBytes(const Subtable& table) {
    ByteReader in = TableReader(table.bytes, kByteGlyphs);
    for (uint16_t code = 0; code < kByteCodes; ++code) {
        const uint8_t glyph = in.u8();
        if (Usable(glyph)) Place(code, glyph);
    }
    GiveFreeCodes(kFirstByteExtraCode, std::nullopt, false);
}

void CodeAssigner::WithoutSubtable() {
    uint16_t code = 0;
    for (uint32_t g = kFirstFallbackGlyph; g < tables_.numGlyphs && code < kMaxSlotCount; ++g) {
        const std::span<const uint8_t> data = GlyphData(tables_, static_cast<uint16_t>(g));
        if (data.empty() || TableReader(data).i16() <= 0) continue;
        Place(code, static_cast<uint16_t>(g));
        out_.unencoded[code] = true;
        ++code;
    }
}

void CodeAssigner::CountLeftOut() {
    out_.glyphsLeftOut = static_cast<uint32_t>(UnheldGlyphs().size());
}

}  // namespace

CodeAssignment MapCmapToCodes(FontHandle font, const TrueTypeTables& tables) {
    const bool nullGlyphDrawn =
        tables.numGlyphs > kNullGlyph && !GlyphData(tables, kNullGlyph).empty();
    CodeAssignment out(nullGlyphDrawn);
    CodeAssigner assign(font, tables, out);
    const ChosenSubtables chosen = ChooseSubtables(tables.cmap);
    if (chosen.segments) {
        assign.FromSegments(*chosen.segments, chosen.bytesBeforeSegments);
    } else if (chosen.trimmed) {
        assign.FromTrimmed(*chosen.trimmed);
    } else if (chosen.bytes) {
        assign.FromBytes(*chosen.bytes);
    } else {
        assign.WithoutSubtable();
    }
    assign.CountLeftOut();
    return out;
}

}  // namespace vm
