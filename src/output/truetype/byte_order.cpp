// The field lists of the sfnt tables, and the walk that swaps them.
#include "output/truetype/byte_order.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/failure.h"

namespace vm {
namespace {

// Reverses the byte order of the 16-bit and 32-bit fields of an sfnt image, in place.
// SwapTrueTypeTables hands the image to a TableSwapper, whose Run visits the tables in one of two
// fixed orders; each step finds its table and passes it to helpers for single fields, fixed runs
// or counted arrays. Several tables are sized by others: hmtx needs hhea and maxp, loca needs maxp
// and head, and glyf needs maxp, head and loca. Those suppliers are therefore converted before
// their users on the way in and after them on the way out. Swapping a field twice restores it, so
// a step must touch each field once.
constexpr Message kBadFont = Message::CannotOpenTrueTypeFont;

/// A run of 16-bit or 32-bit fields, given as [from, to) byte offsets within its table.
struct FieldRun {
    size_t from;
    size_t to;
};

// Fixed layouts (the version 1.0 tables; OS/2 is the 78-byte version 0 table).
constexpr size_t kMaxpSize = 32;
constexpr FieldRun kMaxpLongs{0, 4}, kMaxpWords{4, 32};
constexpr size_t kMaxpNumGlyphs = 4;
constexpr size_t kHeadSize = 54;
// Bytes 20 to 36 hold two 64-bit dates, converted as four separate longs: the high half of each
// date stays in front of its low half.
constexpr FieldRun kHeadLongs1{0, 16}, kHeadWords1{16, 20}, kHeadLongs2{20, 36},
    kHeadWords2{36, 54};
constexpr size_t kHeadIndexToLocFormat = 50;
constexpr size_t kHheaSize = 36;
constexpr FieldRun kHheaLongs{0, 4}, kHheaWords{4, 36};
constexpr size_t kHheaNumberOfHMetrics = 34;
// The first long is the version, which SwapPostTable swaps on its own because it needs the value.
constexpr FieldRun kPostLongs1{0, 8}, kPostWords{8, 12}, kPostLongs2{12, 32};
constexpr uint32_t kPostVersion2 = 0x00020000;
constexpr size_t kPostNumberOfGlyphs = 32;
constexpr FieldRun kPcltLongs{0, 8}, kPcltWords{8, 20};
// The gaps at 32 to 42 and 58 to 62 are byte data (the PANOSE digits and the vendor tag) and must
// keep their order.
constexpr FieldRun kOs2Words1{0, 32}, kOs2Longs{42, 58}, kOs2Words2{62, 78};
// Only the 8-byte header is listed; the device records behind it are bytes.
constexpr FieldRun kHdmxWords{0, 4}, kHdmxLongs{4, 8};
constexpr FieldRun kLtshWords{0, 4};

// cmap: version and numTables, then 8-byte encoding records (platform, encoding, offset).
constexpr size_t kCmapNumTables = 2;
constexpr size_t kCmapRecords = 4;
constexpr size_t kCmapRecordSize = 8;
constexpr size_t kCmapRecordSubtable = 4;
constexpr size_t kSubtableLength = 2;
constexpr uint16_t kByteEncodingFormat = 0;
/// format, length and language; the 256-byte glyph array behind them stays.
constexpr size_t kByteEncodingHeaderWords = 3;

// name: format, count, stringOffset, then 12-byte records of six words.
constexpr size_t kNameCount = 2;
constexpr size_t kNameStringOffset = 4;
constexpr size_t kNameRecords = 6;
constexpr size_t kNameRecordSize = 12;
enum NameRecordField : size_t {
    kNamePlatform = 0,
    kNameEncoding = 2,
    kNameLanguage = 4,
    kNameId = 6,
    kNameLength = 8,
    kNameOffset = 10
};
/// Strings of this platform are UTF-16; all others are bytes.
constexpr uint16_t kUnicodePlatformWindows = 3;

// glyf: five header words, then end points and the instruction length.
constexpr size_t kGlyphHeaderSize = 10;
// Only the bits that decide how many bytes a point takes are listed. The "same" bits have two
// meanings: beside a short bit they give the sign of a one-byte delta, without it they say the
// coordinate is omitted.
enum GlyphFlag : uint8_t {
    kXShort = 1 << 1,
    kYShort = 1 << 2,
    kRepeat = 1 << 3,
    kXSame = 1 << 4,
    kYSame = 1 << 5,
};

constexpr uint32_t kTagMaxp = SfntTag("maxp"), kTagHead = SfntTag("head"),
                   kTagHhea = SfntTag("hhea"), kTagHmtx = SfntTag("hmtx"),
                   kTagLoca = SfntTag("loca"), kTagCmap = SfntTag("cmap"),
                   kTagName = SfntTag("name"), kTagPost = SfntTag("post"),
                   kTagPclt = SfntTag("PCLT"), kTagOs2 = SfntTag("OS/2"), kTagCvt = SfntTag("cvt "),
                   kTagHdmx = SfntTag("hdmx"), kTagKern = SfntTag("kern"),
                   kTagLtsh = SfntTag("LTSH"), kTagGlyf = SfntTag("glyf");

// Subtracting only after the offset has been checked keeps the sum of offset and width from
// wrapping. With 10 bytes, offset 8 and width 4, 2 bytes remain and the check fails.
void Require(std::span<const uint8_t> bytes, size_t offset, size_t width) {
    if (offset > bytes.size() || bytes.size() - offset < width) Failure(kBadFont);
}

void Swap16(std::span<uint8_t> bytes, size_t offset) {
    Require(bytes, offset, 2);
    std::swap(bytes[offset], bytes[offset + 1]);
}

void Swap32(std::span<uint8_t> bytes, size_t offset) {
    Require(bytes, offset, 4);
    std::swap(bytes[offset], bytes[offset + 3]);
    std::swap(bytes[offset + 1], bytes[offset + 2]);
}

// The whole range is checked before the first swap, so a run that is too long fails without being
// half converted.
void SwapWords(std::span<uint8_t> bytes, size_t offset, size_t count) {
    Require(bytes, offset, 2 * count);
    for (size_t i = 0; i < count; ++i) Swap16(bytes, offset + 2 * i);
}

/// The fields of a fixed run that lie wholly inside the table: a short optional table keeps what
/// it has and the reader judges its length.
void SwapWordRun(std::span<uint8_t> table, FieldRun run) {
    // A 70-byte table with the run 62 to 78 gets the four words at 62, 64, 66 and 68. An empty
    // table gets none, so callers need no test for a missing one.
    for (size_t at = run.from; at + 2 <= run.to && at + 2 <= table.size(); at += 2) {
        Swap16(table, at);
    }
}

void SwapLongRun(std::span<uint8_t> table, FieldRun run) {
    for (size_t at = run.from; at + 4 <= run.to && at + 4 <= table.size(); at += 4) {
        Swap32(table, at);
    }
}

// Carries out one conversion of one image. The direction decides both the table order and whether
// a count is read before or after its bytes are exchanged.
class TableSwapper {
public:
    TableSwapper(SfntImage& image, SwapDirection direction)
        : image_(image), direction_(direction) {}

    void Run() {
        if (direction_ == SwapDirection::FileToHost) {
            // The directory comes first so that it is in host order for the steps after it. maxp,
            // head and hhea precede hmtx, loca and glyf, which read their counts, and loca
            // precedes glyf, which reads its offsets.
            SwapTableDirectory();
            SwapMaxpTable();
            SwapHeadTable();
            SwapHheaTable();
            SwapCmapTable();
            SwapHmtxTable();
            SwapLocaTable();
            SwapNameTable();
            SwapPostTable();
            SwapPcltTable();
            SwapOS2Table();
            SwapCvtTable();
            SwapHdmxTable();
            SwapKernTable();
            SwapLtshTable();
            SwapGlyfTable();
        } else {
            // Here users come before suppliers: hmtx before hhea, glyf before loca, and both glyf
            // and loca before maxp and head. Moving a supplier up would make its users read
            // byte-reversed counts.
            SwapCmapTable();
            SwapHmtxTable();
            SwapNameTable();
            SwapPostTable();
            SwapOS2Table();
            SwapPcltTable();
            SwapCvtTable();
            SwapHdmxTable();
            SwapKernTable();
            SwapLtshTable();
            SwapGlyfTable();
            SwapLocaTable();
            SwapMaxpTable();
            SwapHeadTable();
            SwapHheaTable();
            SwapTableDirectory();
        }
    }

private:
    bool toFile() const { return direction_ == SwapDirection::HostToFile; }

    /// Swaps a field that is a count or offset and returns it in host order, whichever way the
    /// conversion goes.
    uint16_t SwapCount16(std::span<uint8_t> bytes, size_t offset) const {
        // On a little-endian host the file bytes 00 05 first read as 0x0500 and after the swap as
        // 5, so the second reading counts. Towards the file the field already reads as 5, and the
        // value must be taken before the swap.
        const uint16_t before = HostU16(bytes, offset, kBadFont);
        Swap16(bytes, offset);
        return toFile() ? before : HostU16(bytes, offset, kBadFont);
    }
    uint32_t SwapCount32(std::span<uint8_t> bytes, size_t offset) const {
        const uint32_t before = HostU32(bytes, offset, kBadFont);
        Swap32(bytes, offset);
        return toFile() ? before : HostU32(bytes, offset, kBadFont);
    }

    std::span<uint8_t> Table(uint32_t tag) const { return image_.FindTable(tag); }
    std::span<uint8_t> RequiredTable(uint32_t tag) const {
        // Tests for the directory entry, not for the length: a table that is listed but too short
        // passes here and is caught by the bounds checks of its user.
        if (image_.FindTableIndex(tag) < 0) Failure(Message::UndefinedError);
        return Table(tag);
    }

    /// Counts held by tables that the order has already put in host order.
    uint16_t NumGlyphs() const {
        return HostU16(RequiredTable(kTagMaxp), kMaxpNumGlyphs, kBadFont);
    }
    bool LongLoca() const {
        return HostU16(RequiredTable(kTagHead), kHeadIndexToLocFormat, kBadFont) != 0;
    }

    void SwapTableDirectory() {
        const std::span<uint8_t> image = image_.bytes();
        Swap32(image, kSfntVersionOffset);
        const uint16_t count = SwapCount16(image, kNumTablesOffset);
        Swap16(image, kSearchRangeOffset);
        Swap16(image, kEntrySelectorOffset);
        Swap16(image, kRangeShiftOffset);
        // Covers all the records at once, so a count too large for the image fails before a record
        // is changed.
        Require(image, kSfntHeaderSize, size_t{kSfntTableRecordSize} * count);
        for (size_t i = 0; i < count; ++i) {
            const size_t record = kSfntHeaderSize + kSfntTableRecordSize * i;
            for (size_t field = 0; field < kSfntTableRecordSize; field += 4) {
                // The tag is swapped as a number along with the record's other fields.
                Swap32(image, record + field);
            }
        }
    }

    void SwapMaxpTable() {
        const std::span<uint8_t> t = RequiredTable(kTagMaxp);
        // The run helpers quietly stop at the end of a short table, so the full size is demanded
        // here; later steps rely on the glyph count.
        Require(t, 0, kMaxpSize);
        SwapLongRun(t, kMaxpLongs);
        SwapWordRun(t, kMaxpWords);
    }

    void SwapHeadTable() {
        const std::span<uint8_t> t = RequiredTable(kTagHead);
        Require(t, 0, kHeadSize);
        SwapLongRun(t, kHeadLongs1);
        SwapWordRun(t, kHeadWords1);
        SwapLongRun(t, kHeadLongs2);
        SwapWordRun(t, kHeadWords2);
    }

    void SwapHheaTable() {
        const std::span<uint8_t> t = Table(kTagHhea);
        if (t.empty()) return;
        Require(t, 0, kHheaSize);
        SwapLongRun(t, kHheaLongs);
        SwapWordRun(t, kHheaWords);
    }

    void SwapHmtxTable() {
        const std::span<uint8_t> t = Table(kTagHmtx);
        const std::span<uint8_t> hhea = Table(kTagHhea);
        // Without hhea the number of long metrics is unknown, so hmtx is left as it is.
        if (t.empty() || hhea.empty()) return;
        const int64_t longMetrics = HostU16(hhea, kHheaNumberOfHMetrics, kBadFont);
        // A long metric is two words, advance and side bearing; the remaining glyphs have a
        // bearing only. With 100 glyphs and 90 long metrics that is 180 + 10 = 190 words.
        const int64_t words = 2 * longMetrics + (int64_t{NumGlyphs()} - longMetrics);
        if (words > 0) SwapWords(t, 0, static_cast<size_t>(words));
    }

    void SwapLocaTable() {
        const std::span<uint8_t> t = RequiredTable(kTagLoca);
        // One entry more than there are glyphs, since the last one marks the end of the last
        // glyph. Three glyphs take 16 bytes in the long form and 8 in the short.
        const size_t entries = size_t{NumGlyphs()} + 1;
        if (LongLoca()) {
            Require(t, 0, 4 * entries);
            for (size_t i = 0; i < entries; ++i) Swap32(t, 4 * i);
        } else {
            SwapWords(t, 0, entries);
        }
    }

    void SwapCmapTable() {
        const std::span<uint8_t> t = RequiredTable(kTagCmap);
        Swap16(t, 0);
        const uint16_t count = SwapCount16(t, kCmapNumTables);
        std::vector<uint32_t> done;
        for (size_t i = 0; i < count; ++i) {
            const size_t record = kCmapRecords + kCmapRecordSize * i;
            Swap16(t, record);
            Swap16(t, record + 2);
            const uint32_t offset = SwapCount32(t, record + kCmapRecordSubtable);
            // Records may share a subtable; converting it twice would undo it.
            if (std::ranges::find(done, offset) != done.end()) continue;
            done.push_back(offset);
            SwapCmapSubtable(t, offset);
        }
    }

    void SwapCmapSubtable(std::span<uint8_t> cmap, uint32_t offset) {
        Require(cmap, offset, 2 * kByteEncodingHeaderWords);
        const std::span<uint8_t> sub = cmap.subspan(offset);
        // The format is read without converting it, because it decides how much of the subtable is
        // swapped, and the swap itself includes this field.
        const uint16_t format = HostOrderOf16(sub, 0);
        if (format == kByteEncodingFormat) {
            SwapWords(sub, 0, kByteEncodingHeaderWords);
            return;
        }
        // Other formats are treated as words throughout, as formats 4 and 6 are. A stated length
        // of 300 with 280 bytes left is cut to 280, giving 140 words.
        const size_t length = std::min<size_t>(HostOrderOf16(sub, kSubtableLength), sub.size());
        SwapWords(sub, 0, length / 2);
    }

    /// A 16-bit field not yet converted, read in host order.
    uint16_t HostOrderOf16(std::span<const uint8_t> bytes, size_t offset) const {
        const uint16_t raw = HostU16(bytes, offset, kBadFont);
        return toFile() ? raw : static_cast<uint16_t>(raw >> 8 | raw << 8);
    }

    void SwapNameTable() {
        const std::span<uint8_t> t = Table(kTagName);
        if (t.empty()) return;
        Swap16(t, 0);
        const uint16_t count = SwapCount16(t, kNameCount);
        const uint16_t strings = SwapCount16(t, kNameStringOffset);
        std::vector<uint32_t> done;
        for (size_t i = 0; i < count; ++i) {
            const size_t record = kNameRecords + kNameRecordSize * i;
            const uint16_t platform = SwapCount16(t, record + kNamePlatform);
            Swap16(t, record + kNameEncoding);
            Swap16(t, record + kNameLanguage);
            Swap16(t, record + kNameId);
            const uint16_t length = SwapCount16(t, record + kNameLength);
            // Added in 32 bits, since two 16-bit values can pass 65535: 65000 + 1000 must give
            // 66000. The sum counts from the start of the table.
            const uint32_t offset = uint32_t{strings} + SwapCount16(t, record + kNameOffset);
            // This test has to follow the six swaps above: the record's fields are converted for
            // all platforms, the string for this one only.
            if (platform != kUnicodePlatformWindows) continue;
            // Records may share a string; it is converted once.
            if (std::ranges::find(done, offset) != done.end()) continue;
            done.push_back(offset);
            SwapWords(t, offset, length / 2);
        }
    }

    void SwapPostTable() {
        const std::span<uint8_t> t = Table(kTagPost);
        if (t.empty()) return;
        const uint32_t version = SwapCount32(t, 0);
        // Starts at 4 because the version has just been swapped; including it would turn it back.
        SwapLongRun(t, {4, kPostLongs1.to});
        SwapWordRun(t, kPostWords);
        SwapLongRun(t, kPostLongs2);
        if (version != kPostVersion2) return;
        const uint16_t glyphs = SwapCount16(t, kPostNumberOfGlyphs);
        // Only the glyph name indices are words; the names behind them are length-prefixed byte
        // strings and stay.
        SwapWords(t, kPostNumberOfGlyphs + 2, glyphs);
    }

    void SwapPcltTable() {
        const std::span<uint8_t> t = Table(kTagPclt);
        SwapLongRun(t, kPcltLongs);
        SwapWordRun(t, kPcltWords);
    }

    void SwapOS2Table() {
        const std::span<uint8_t> t = Table(kTagOs2);
        SwapWordRun(t, kOs2Words1);
        SwapLongRun(t, kOs2Longs);
        SwapWordRun(t, kOs2Words2);
    }

    void SwapCvtTable() { SwapWholeTable(Table(kTagCvt)); }
    void SwapKernTable() { SwapWholeTable(Table(kTagKern)); }
    // An odd last byte is left alone, and an empty table gives a count of zero, which passes the
    // check and does nothing.
    void SwapWholeTable(std::span<uint8_t> t) { SwapWords(t, 0, t.size() / 2); }

    void SwapHdmxTable() {
        const std::span<uint8_t> t = Table(kTagHdmx);
        SwapWordRun(t, kHdmxWords);
        SwapLongRun(t, kHdmxLongs);
    }

    void SwapLtshTable() { SwapWordRun(Table(kTagLtsh), kLtshWords); }

    void SwapGlyfTable() {
        const std::span<uint8_t> glyf = Table(kTagGlyf);
        const std::span<uint8_t> loca = RequiredTable(kTagLoca);
        const uint16_t glyphs = NumGlyphs();
        const bool longLoca = LongLoca();
        const auto at = [&](size_t i) -> size_t {
            // The short form stores half the offset, so an entry of 150 means byte 300.
            return longLoca ? HostU32(loca, 4 * i, kBadFont) : 2u * HostU16(loca, 2 * i, kBadFont);
        };
        for (size_t i = 0; i < glyphs; ++i) {
            const size_t start = at(i), end = at(i + 1);
            // Equal offsets mark a glyph without an outline, which has no header to convert.
            if (end <= start) continue;
            Require(glyf, start, end - start);
            SwapGlyph(glyf.subspan(start, end - start));
        }
    }

    void SwapGlyph(std::span<uint8_t> g) {
        const auto contours = static_cast<int16_t>(SwapCount16(g, 0));
        // Also guarantees the ten header bytes, so the subtraction of the header size below cannot
        // wrap.
        SwapWords(g, 2, 4);
        if (contours < 0) {
            SwapWords(g, kGlyphHeaderSize, (g.size() - kGlyphHeaderSize) / 2);
            return;
        }
        size_t points = 0;
        for (int16_t c = 0; c < contours; ++c) {
            // Each end point is the index of its contour's last point, so the final one plus one
            // is the point count: end points 3 and 7 give 8 points.
            points = size_t{SwapCount16(g, kGlyphHeaderSize + 2 * size_t(c))} + 1;
        }
        const size_t instructionsAt = kGlyphHeaderSize + 2 * size_t(contours);
        const uint16_t instructionLength = SwapCount16(g, instructionsAt);
        if (contours == 0) return;

        // The instructions are bytes and are skipped. Two contours and 20 instruction bytes put
        // the cursor at 14 + 2 + 20 = 36. A cursor beyond the glyph is caught by the first flag
        // read.
        size_t cursor = instructionsAt + 2 + instructionLength;
        const std::vector<uint8_t> flags = ExpandFlags(g, cursor, points);
        // The cursor is passed by reference through flags, x and y, in the order they are stored;
        // each call must leave it exactly at the start of the next array.
        SwapCoordinates(g, cursor, flags, kXShort, kXSame);
        SwapCoordinates(g, cursor, flags, kYShort, kYSame);
    }

    static std::vector<uint8_t> ExpandFlags(std::span<const uint8_t> g, size_t& cursor,
                                            size_t points) {
        std::vector<uint8_t> flags;
        flags.reserve(points);
        while (flags.size() < points) {
            Require(g, cursor, 1);
            const uint8_t flag = g[cursor++];
            size_t repeats = 1;
            if (flag & kRepeat) {
                Require(g, cursor, 1);
                // The byte after a repeating flag counts extra copies, so a 3 there means four
                // points in all.
                repeats += g[cursor++];
            }
            // Limits a repeat to the points still missing: with 6 of 8 flags known, a run of 4
            // adds 2. Each pass adds at least one flag, so the loop ends.
            flags.insert(flags.end(), std::min(repeats, points - flags.size()), flag);
        }
        return flags;
    }

    static void SwapCoordinates(std::span<uint8_t> g, size_t& cursor,
                                const std::vector<uint8_t>& flags, uint8_t shortBit,
                                uint8_t sameBit) {
        // The flags are the only clue to each coordinate's width: a short one is a single byte to
        // step over, one with only the "same" bit takes no space, and one with neither is a word
        // to swap. Three points of these kinds, in that order, move the cursor by 1, 0 and 2
        // bytes.
        for (uint8_t flag : flags) {
            if (flag & shortBit) {
                Require(g, cursor, 1);
                cursor += 1;
            } else if (!(flag & sameBit)) {
                Swap16(g, cursor);
                cursor += 2;
            }
        }
    }

    // Held by reference: the caller's image is changed directly and must outlive the swapper.
    SfntImage& image_;
    SwapDirection direction_;
};

}  // namespace

// Call it once per direction change. The work is done in place, so a failure partway leaves the
// image partly converted.
void SwapTrueTypeTables(SfntImage& image, SwapDirection direction) {
    TableSwapper(image, direction).Run();
}

}  // namespace vm
