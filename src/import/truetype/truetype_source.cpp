// Finding the tables of an opened TrueType file, and the glyph map.
#include "import/truetype/truetype_source.h"

#include <algorithm>

#include "foundation/failure.h"

namespace vm {
namespace {

// Sizes and offsets here are in bytes from the start of the table.
constexpr size_t kHeadSize = 54;
constexpr size_t kHeadIndexToLocFormat = 50;
constexpr size_t kHheaSize = 36;
constexpr size_t kHheaNumberOfHMetrics = 34;
constexpr size_t kMaxpNumGlyphs = 4;
/// Version 0.5 of maxp holds only the version and the glyph count.
constexpr size_t kMaxpShortSize = 6;
constexpr size_t kLongMetricSize = 4;
constexpr size_t kBearingSize = 2;

// An empty table fails exactly as an absent one does.
std::span<const uint8_t> Required(const SfntImage& image, std::string_view tag) {
    const std::span<const uint8_t> table = image.FindTable(SfntTag(tag));
    if (table.empty()) Failure(kBadTrueType);
    return table;
}

}  // namespace

TrueTypeTables FindTrueTypeTables(const SfntImage& image) {
    TrueTypeTables t;
    t.head = Required(image, "head");
    t.hhea = Required(image, "hhea");
    t.hmtx = Required(image, "hmtx");
    t.maxp = Required(image, "maxp");
    t.loca = Required(image, "loca");
    // An empty span from here on is no failure in this function; GlyphData fails later if a
    // glyph's range points into an empty glyf.
    t.glyf = image.FindTable(SfntTag("glyf"));
    t.cmap = image.FindTable(SfntTag("cmap"));
    t.post = image.FindTable(SfntTag("post"));
    t.os2 = image.FindTable(SfntTag("OS/2"));
    t.pclt = image.FindTable(SfntTag("PCLT"));
    t.name = image.FindTable(SfntTag("name"));
    t.kern = image.FindTable(SfntTag("kern"));

    if (t.head.size() < kHeadSize || t.hhea.size() < kHheaSize || t.maxp.size() < kMaxpShortSize)
        Failure(kBadTrueType);
    t.numGlyphs = TableReader(t.maxp, kMaxpNumGlyphs).u16();
    t.longLoca = TableReader(t.head, kHeadIndexToLocFormat).u16() != 0;
    t.numberOfHMetrics = TableReader(t.hhea, kHheaNumberOfHMetrics).u16();
    if (t.numGlyphs == 0 || t.numberOfHMetrics == 0) Failure(kBadTrueType);

    // Every glyph's metrics and loca entries must be there; the glyph data is checked per glyph.
    const size_t metrics = std::min(t.numberOfHMetrics, t.numGlyphs);
    // With 10 glyphs and 4 long metrics this asks for 4*4 + 2*6 = 28 bytes. Should the file claim
    // 12 long metrics, the minimum makes it 10, so the subtraction cannot go below zero.
    const size_t hmtxSize = kLongMetricSize * metrics + kBearingSize * (t.numGlyphs - metrics);
    // A glyph ends where the next one starts, so loca holds one entry more than there are glyphs:
    // 10 glyphs take 22 bytes short or 44 long.
    const size_t locaSize = (t.longLoca ? 4u : 2u) * (size_t{t.numGlyphs} + 1);
    if (t.hmtx.size() < hmtxSize || t.loca.size() < locaSize) Failure(kBadTrueType);
    return t;
}

std::span<const uint8_t> GlyphData(const TrueTypeTables& tables, uint16_t glyph) {
    if (glyph >= tables.numGlyphs) Failure(kBadTrueType);
    // Short entries hold half the byte offset, so a stored 100 means byte 200.
    const auto offset = [&](size_t i) -> size_t {
        return tables.longLoca ? TableReader(tables.loca, 4 * i).u32()
                               : 2u * TableReader(tables.loca, 2 * i).u16();
    };
    const size_t start = offset(glyph);
    const size_t end = offset(size_t{glyph} + 1);
    // Equal offsets mark a glyph without outline, and reversed ones are read the same way, which
    // keeps end - start positive below.
    if (end <= start) return {};
    // The start is tested first so that the subtraction from the table size cannot wrap.
    if (start > tables.glyf.size() || tables.glyf.size() - start < end - start)
        Failure(kBadTrueType);
    return tables.glyf.subspan(start, end - start);
}

HorizontalMetric GlyphMetric(const TrueTypeTables& tables, uint16_t glyph) {
    // FindTrueTypeTables refuses zero counts, so this is at least 1 and the last long metric below
    // exists.
    const uint16_t longMetrics = std::min(tables.numberOfHMetrics, tables.numGlyphs);
    HorizontalMetric metric;
    if (glyph < longMetrics) {
        ByteReader in = TableReader(tables.hmtx, kLongMetricSize * glyph);
        metric.advance = in.u16();
        metric.leftSideBearing = in.i16();
        return metric;
    }
    // A monospaced font may give one advance for all glyphs after the last long metric.
    metric.advance = TableReader(tables.hmtx, kLongMetricSize * (longMetrics - 1u)).u16();
    // The bare bearings follow the long metrics: with 4 of those, glyph 6 reads at 4*4 + 2*2 = 20.
    metric.leftSideBearing =
        TableReader(tables.hmtx,
                    kLongMetricSize * longMetrics + kBearingSize * size_t(glyph - longMetrics))
            .i16();
    return metric;
}

// Answers from a reverse table built on the first call and dropped by set(), so alternating set()
// and lookups rebuilds it each time.
int32_t GlyphMap::FindCodeOfGlyph(uint16_t glyph) const {
    if (!IsGlyph(glyph)) return -1;
    if (firstCode_.empty()) {
        const uint16_t highest = *std::ranges::max_element(entries_);
        firstCode_.assign(size_t{highest} + 1, -1);
        // Walking the codes downwards lets the lowest one win: a glyph at codes 65 and 97 answers
        // 65.
        for (size_t code = entries_.size(); code-- > 0;)
            firstCode_[entries_[code]] = static_cast<int32_t>(code);
    }
    // The table ends at the highest glyph in use; a glyph beyond it has no code.
    return glyph < firstCode_.size() ? firstCode_[glyph] : -1;
}

}  // namespace vm
