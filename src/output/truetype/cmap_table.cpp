// The cmap table: a Unicode subtable (format 4) that the Unicode and Microsoft platforms share,
// and a Macintosh subtable indexed by the font's own codes (format 0, or format 6 when the
// glyphs follow the codes).
#include <algorithm>
#include <bit>
#include <vector>

#include "fontdb/character.h"
#include "foundation/bytes.h"
#include "output/truetype/truetype_build.h"

namespace vm {
namespace {

enum Platform : uint16_t { kUnicodePlatform = 0, kMacintoshPlatform = 1, kWindowsPlatform = 3 };
constexpr uint16_t kWindowsUnicodeEncoding = 1;
constexpr uint16_t kWindowsSymbolEncoding = 0;
constexpr uint16_t kSubtableCount = 3;
/// The Macintosh subtable follows the header and the three encoding records.
constexpr uint32_t kMacSubtableOffset = 28;
constexpr uint16_t kByteFormat = 0;
constexpr uint16_t kSegmentFormat = 4;
constexpr uint16_t kTrimmedFormat = 6;
constexpr uint16_t kByteSubtableLength = 262;
constexpr size_t kByteCodes = 256;
constexpr uint16_t kLastKey = 0xFFFF;

constexpr uint16_t kMiddleDotCode = 183;
constexpr uint16_t kMiddleDot = 0x00B7;

struct Key {
    uint16_t unicode;
    uint16_t glyph;
};

std::vector<uint8_t> BuildUnicodeSubtable(const TTBuild& b) {
    std::vector<Key> keys;
    for (uint16_t code = 0; code < b.font->slotCount; ++code) {
        const uint16_t glyph = b.GlyphOfCode(code);
        if (glyph == 0) continue;
        const int32_t unicode = std::max<int32_t>(GetCharUnicode(b.font, code), 0);
        if (unicode != 0) keys.push_back({static_cast<uint16_t>(unicode), glyph});
    }
    if (!b.has(TTWriterFlag::SymbolMap) && b.GlyphOfCode(kMiddleDotCode) != 0)
        keys.push_back({kMiddleDot, b.GlyphOfCode(kMiddleDotCode)});
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& x, const Key& y) { return x.unicode < y.unicode; });
    // A value twice would make the subtable ambiguous: the lowest code keeps it.
    const auto repeats = std::ranges::unique(keys, {}, &Key::unicode);
    keys.erase(repeats.begin(), repeats.end());
    if (!keys.empty() && keys.back().unicode == kLastKey) keys.pop_back();
    keys.push_back({kLastKey, 0});

    // Runs of consecutive values, the closing key alone in the last.
    std::vector<size_t> starts;
    for (size_t k = 0; k < keys.size(); ++k)
        if (k == 0 || keys[k].unicode != keys[k - 1].unicode + 1 || keys[k].unicode == kLastKey)
            starts.push_back(k);
    const auto segments = static_cast<uint16_t>(starts.size());
    const auto power = static_cast<uint16_t>(std::bit_floor(segments));
    const auto searchRange = static_cast<uint16_t>(2 * power);
    const auto segCountX2 = static_cast<uint16_t>(2 * segments);

    ByteWriter out;
    out.u16(kSegmentFormat);
    out.u16(static_cast<uint16_t>(16 + 8 * segments + 2 * keys.size()));
    out.u16(0);
    out.u16(segCountX2);
    out.u16(searchRange);
    out.u16(static_cast<uint16_t>(std::countr_zero(power)));
    out.u16(static_cast<uint16_t>(segCountX2 - searchRange));
    const auto endOf = [&](size_t s) {
        return s + 1 < starts.size() ? keys[starts[s + 1] - 1].unicode : kLastKey;
    };
    for (size_t s = 0; s < segments; ++s) out.u16(endOf(s));
    out.u16(0);
    for (size_t s = 0; s < segments; ++s) out.u16(keys[starts[s]].unicode);
    for (size_t s = 0; s < segments; ++s) out.u16(s + 1 == segments ? 1 : 0);
    // Every segment but the closing one takes its glyphs from the array.
    for (size_t s = 0; s < segments; ++s)
        out.u16(s + 1 == segments ? 0 : static_cast<uint16_t>(2 * (segments - s + starts[s])));
    for (const Key& key : keys) out.u16(key.glyph);
    return out.take();
}

/// The byte subtable's view of the map: the control codes go to the missing glyph, and the
/// codes that stand for spaces and line ends to the fixed glyphs.
std::vector<uint16_t> AdjustMacGlyphMap(const TTBuild& b) {
    std::vector<uint16_t> map(b.map.begin(), b.map.begin() + kByteCodes);
    constexpr uint16_t kTab = 9, kBackspace = 8, kReturn = 13, kGroupSeparator = 29, kSpace = 32,
                       kNoBreakSpace = 202, kFirstControl = 1, kLastControl = 31;
    for (uint16_t code = kFirstControl; code <= kLastControl; ++code) map[code] = kNotdefGlyph;
    map[0] = kNullGlyph;
    map[kReturn] = kReturnGlyph;
    map[kBackspace] = kNullGlyph;
    map[kGroupSeparator] = kNullGlyph;
    if (map[kSpace] == 0) map[kSpace] = kSpaceGlyph;
    map[kTab] = map[kSpace];
    if (map[kNoBreakSpace] == 0) map[kNoBreakSpace] = map[kSpace];
    return map;
}

std::vector<uint8_t> BuildMacSubtable(const TTBuild& b) {
    ByteWriter out;
    if (b.has(TTWriterFlag::CodeOrder)) {
        const uint16_t last = b.lastCode;
        out.u16(kTrimmedFormat);
        out.u16(static_cast<uint16_t>(2 * last + 12));
        out.u16(0);
        out.u16(0);
        out.u16(static_cast<uint16_t>(last + 1));
        for (uint32_t code = 0; code <= last; ++code) out.u16(b.GlyphOfCode(code));
    } else {
        out.u16(kByteFormat);
        out.u16(kByteSubtableLength);
        out.u16(0);
        // A glyph beyond a byte's reach cannot be named here; it is left to the Unicode subtable.
        for (const uint16_t glyph : AdjustMacGlyphMap(b))
            out.u8(glyph < kByteCodes ? static_cast<uint8_t>(glyph) : 0);
    }
    out.align(4);
    return out.take();
}

}  // namespace

void BuildCmapTable(TTBuild& b) {
    const std::vector<uint8_t> unicode = BuildUnicodeSubtable(b);
    const std::vector<uint8_t> mac = BuildMacSubtable(b);
    const auto unicodeOffset = static_cast<uint32_t>(kMacSubtableOffset + mac.size());
    const uint16_t windowsEncoding =
        b.has(TTWriterFlag::SymbolMap) ? kWindowsSymbolEncoding : kWindowsUnicodeEncoding;
    ByteWriter out;
    out.u16(0);
    out.u16(kSubtableCount);
    for (const auto& [platform, encoding, offset] :
         {std::tuple{kUnicodePlatform, uint16_t{0}, unicodeOffset},
          std::tuple{kMacintoshPlatform, uint16_t{0}, kMacSubtableOffset},
          std::tuple{kWindowsPlatform, windowsEncoding, unicodeOffset}}) {
        out.u16(platform);
        out.u16(encoding);
        out.u32(offset);
    }
    out.append(mac);
    out.append(unicode);
    b.image.AddTableBytes(SfntTag("cmap"), out.bytes());
}

}  // namespace vm
