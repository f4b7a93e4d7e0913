// The OS/2, PCLT, hdmx and kern tables, made last from the font and the finished head, cmap
// and hmtx tables.
#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "fontdb/character.h"
#include "fontdb/font_names.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/kerning.h"
#include "fontdb/os2_record.h"
#include "foundation/bytes.h"
#include "output/truetype/truetype_build.h"

namespace vm {
namespace {

// Builds four late tables of the font and appends each to b.image through AddTableBytes. The OS/2
// code reads values back out of the image, so head, cmap, hhea and hmtx must be in it before
// AddOS2Table runs, and AddHdmxTable needs head for the em size. PCLT and kern draw on the font
// itself, kern also on the builder's code-to-glyph map. Fields are written in host order, like the
// rest of the image. AddOS2Table also stores its computed values back in the font, and
// AddKernTable adds no table when no pair is left.
constexpr uint16_t kSpaceCode = 32;
constexpr uint16_t kCapitalHCode = 'H';

/// The weights of the lowercase letters in the OS/2 version 0 average width, and the space's,
/// in thousandths, as the published format gives them.
constexpr int32_t kLetterWeights[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6, 35, 20,
                                        56, 56, 17, 4,  49,  56, 71, 31, 10, 18, 3, 18, 2};
// Together with the 26 letter weights, which add up to 834, this makes 1000, so dividing by
// kWeightTotal gives a true weighted mean.
constexpr int32_t kSpaceWeight = 166;
constexpr int32_t kWeightTotal = 1000;

// cmap, as the writer lays it out.
constexpr size_t kCmapRecords = 4;
constexpr size_t kCmapRecordSize = 8;
constexpr uint16_t kWindowsPlatform = 3;
constexpr size_t kSegCountX2 = 6;
constexpr size_t kSegmentEnds = 14;
// A 16-bit pad lies between the end codes and the start codes, so the start codes begin at 14 + 2
// * segments + 2. With 3 segments the end codes are at 14, 16 and 18, the pad at 20 and the first
// start code at 22.
constexpr size_t kReservedPad = 2;

struct CharIndexRange {
    uint16_t first = 0;
    uint16_t last = 0;
};

/// The first and last character of the Microsoft subtable, the closing segment aside.
CharIndexRange UnicodeRange(const SfntImage& image) {
    const std::span<const uint8_t> cmap = image.FindTable(SfntTag("cmap"));
    ByteReader in(cmap, Message::UndefinedError);
    in.seek(2);
    const uint16_t count = in.u16();
    for (size_t i = 0; i < count; ++i) {
        in.seek(kCmapRecords + kCmapRecordSize * i);
        if (in.u16() != kWindowsPlatform) continue;
        // Skips the encoding ID, so that the next read is the subtable's offset, counted from the
        // start of the cmap table.
        in.skip(2);
        ByteReader sub(cmap.subspan(in.u32()), Message::UndefinedError);
        sub.seek(kSegCountX2);
        // The field holds twice the number of segments.
        const size_t segments = sub.u16() / 2u;
        const size_t starts = kSegmentEnds + 2 * segments + kReservedPad;
        sub.seek(starts);
        CharIndexRange range;
        range.first = sub.u16();
        // With nothing but the closing segment, the range is that segment.
        sub.seek(kSegmentEnds + 2 * (segments >= 2 ? segments - 2 : 0));
        range.last = sub.u16();
        return range;
    }
    constexpr uint16_t kLastByteCode = 255;
    return {0, kLastByteCode};
}

// Longer text is cut and shorter text is filled with zero bytes, so the fields behind it in the
// table keep their places. Text that fills the field has no closing zero.
std::string FixedBytes(FontHandle font, FontStringId id, size_t length) {
    std::string text = GetFontString(font, id).text;
    text.resize(length, '\0');
    return text;
}

}  // namespace

// Weighs each letter's advance by its frequency. If all letters and the space are 500 units wide,
// the sum is 500000 and the result 500. One missing lowercase letter makes the whole average 0,
// since the remaining weights would no longer add up to 1000.
int16_t ComputeAverageCharWidth(const SfntImage& image) {
    int32_t sum = 0;
    for (uint16_t letter = 0; letter < 26; ++letter) {
        const auto code = static_cast<uint16_t>('a' + letter);
        // Catches both -1, for a code that no subtable covers, and 0, the glyph for missing
        // characters.
        if (image.LookupMacCmapGlyph(code) < 1) return 0;
        sum += image.CodeAdvanceWidth(code) * kLetterWeights[letter];
    }
    // The space is not tested as the letters are: without a glyph its width is 0 and it merely
    // adds nothing.
    sum += image.CodeAdvanceWidth(kSpaceCode) * kSpaceWeight;
    return static_cast<int16_t>(sum / kWeightTotal);
}

void AddOS2Table(TTBuild& b) {
    FontOS2 os2 = GetFontOS2(b.font);
    // The table has the layout of version 0, whatever version the font's values came from.
    os2.version = 0;
    os2.xAvgCharWidth = ComputeAverageCharWidth(b.image);
    const CharIndexRange range = UnicodeRange(b.image);
    os2.usFirstCharIndex = range.first;
    os2.usLastCharIndex = range.last;
    // Both Windows extents are unsigned distances from the baseline, so a value on the wrong side
    // of it becomes 0. A yMin of -200 gives a descent of 200, a yMin of 50 gives 0.
    os2.usWinAscent =
        static_cast<uint16_t>(std::max<int16_t>(TableI16(b.image, "head", kHeadYMax), 0));
    os2.usWinDescent =
        static_cast<uint16_t>(std::max<int32_t>(-int32_t{TableI16(b.image, "head", kHeadYMin)}, 0));
    b.image.AddTableBytes(SfntTag("OS/2"), PackOS2(os2));
    // Keeps the font's own record in step with the table just written, including the version that
    // was set to 0.
    SetFontOS2(b.font, os2);
}

void AddPcltTable(TTBuild& b) {
    const FontHandle font = b.font;
    const FontExtra& e = font->extra;
    constexpr uint32_t kPcltVersion = 0x00010000;
    ByteWriter out;
    out.u32(kPcltVersion);
    out.u32(e.vendorPartNumber);
    int16_t pitch = 0;
    // The character is held only for this statement. A font without a space gets a pitch of 0.
    if (const HeldChar space(font, kSpaceCode); space) pitch = space->width;
    out.i16(pitch);
    out.i16(static_cast<int16_t>(-GetXHeight(font)));
    out.i16(e.pclStyle);
    out.i16(e.pclId);
    int16_t capHeight = 0;
    if (const HeldChar h(font, kCapitalHCode); h) {
        FontRect bounds;
        // The absolute difference below gives the height whichever way the vertical axis runs.
        // Without an H the field stays 0.
        GetCharBounds(h.get(), bounds, BoundsFlag::EmptyFirst);
        capHeight = static_cast<int16_t>(std::abs(bounds.bottom - bounds.top));
    }
    out.i16(capHeight);
    out.i16(e.pclSymbolSet);
    constexpr size_t kTypefaceLength = 16, kFileNameLength = 6;
    out.append(FixedBytes(font, FontStringId::PclName, kTypefaceLength));
    out.append(std::span<const uint8_t>(e.pclCharComplement));
    out.append(FixedBytes(font, FontStringId::PclFileName, kFileNameLength));
    out.u8(static_cast<uint8_t>(e.pclWeight));
    out.u8(e.pclWidthType);
    out.u8(static_cast<uint8_t>(e.serif));
    out.u8(0);
    b.image.AddTableBytes(SfntTag("PCLT"), out.bytes());
}

void AddHdmxTable(TTBuild& b) {
    constexpr uint8_t kFirstSize = 9, kLastSize = 24;
    const uint16_t glyphs = b.glyphCount();
    // A record is one byte for the size, one for the greatest width and one per glyph, rounded up
    // to a multiple of 4. With 5 glyphs, (5 + 2 + 3) & ~3 is 8, which leaves 1 byte of padding.
    const auto recordSize = static_cast<uint32_t>((glyphs + 2 + 3) & ~3u);
    const int32_t em = TableU16(b.image, "head", kHeadUnitsPerEm);
    ByteWriter out;
    out.u16(0);
    out.u16(kLastSize - kFirstSize + 1);
    out.u32(recordSize);
    for (int32_t size = kFirstSize; size <= kLastSize; ++size) {
        std::vector<uint8_t> widths(glyphs);
        // Adding half an em before the division rounds to the nearest pixel. An advance of 1139 at
        // size 12 with an em of 2048 is 6.67 pixels: (13668 + 1024) / 2048 gives 7, where plain
        // division would give 6.
        for (size_t g = 0; g < glyphs; ++g)
            widths[g] = static_cast<uint8_t>((b.metrics[g].advance * size + em / 2) / em);
        out.u8(static_cast<uint8_t>(size));
        // max_element has nothing to point at in an empty vector, hence the test.
        out.u8(widths.empty() ? 0 : *std::ranges::max_element(widths));
        out.append(widths);
        out.zeros(recordSize - 2 - glyphs);
    }
    b.image.AddTableBytes(SfntTag("hdmx"), out.bytes());
}

// Turns the font's pairs of character codes into pairs of glyphs, sorts them, drops repeats and
// writes them as a single horizontal subtable.
void AddKernTable(TTBuild& b) {
    struct Pair {
        uint16_t left, right;
        int16_t value;
    };
    std::vector<Pair> pairs;
    const MemHandle table = b.font->kernTable;
    const uint16_t count = table ? KernPairCount(table) : 0;
    for (uint16_t i = 0; i < count; ++i) {
        KernPair pair;
        // The handle is dereferenced anew for each pair, so no pointer into its block is kept
        // across the calls below. Copying the bytes avoids relying on the alignment of the entry.
        std::memcpy(&pair, DerefHandle(table) + kKernCountSize + size_t{kKernPairSize} * i,
                    sizeof pair);
        const uint16_t left = b.GlyphOfCode(pair.left);
        const uint16_t right = b.GlyphOfCode(pair.right);
        // A pair of a character that has no glyph kerns nothing.
        if (left != 0 && right != 0) pairs.push_back({left, right, pair.value});
    }
    // Readers search the pairs by left and then right glyph, so they must be in that order. The
    // sort has to be stable: it keeps equal pairs in the font's order, which decides whose value
    // survives the removal of repeats.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
        return std::tie(x.left, x.right) < std::tie(y.left, y.right);
    });
    // Two codes of one glyph would give a pair twice; the first stays.
    const auto repeats = std::ranges::unique(
        pairs, [](const Pair& x, const Pair& y) { return x.left == y.left && x.right == y.right; });
    pairs.erase(repeats.begin(), repeats.end());
    if (pairs.empty()) return;

    constexpr uint16_t kHorizontalFormat0 = 1;
    constexpr uint16_t kPairSize = 6;
    constexpr uint16_t kSubtableHeader = 14;
    const auto n = static_cast<uint16_t>(pairs.size());
    // The largest power of two not above n, from which the binary search fields follow. For 10
    // pairs it is 8, giving a search range of 48, a selector of 3 and a range shift of 60 - 48 =
    // 12. The early return above keeps n from being 0, for which countr_zero would give 16.
    const auto power = static_cast<uint16_t>(std::bit_floor(n));
    ByteWriter out;
    out.u16(0);
    out.u16(1);
    out.u16(0);
    // The length covers the subtable's own 14-byte header and the pairs, not the 4 bytes of the
    // table header before it: 74 for 10 pairs.
    out.u16(static_cast<uint16_t>(kSubtableHeader + kPairSize * n));
    out.u16(kHorizontalFormat0);
    out.u16(n);
    out.u16(static_cast<uint16_t>(kPairSize * power));
    out.u16(static_cast<uint16_t>(std::countr_zero(power)));
    out.u16(static_cast<uint16_t>(kPairSize * n - kPairSize * power));
    for (const Pair& p : pairs) {
        out.u16(p.left);
        out.u16(p.right);
        out.i16(p.value);
    }
    b.image.AddTableBytes(SfntTag("kern"), out.bytes());
}

}  // namespace vm
