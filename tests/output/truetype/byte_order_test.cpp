// Converting the sfnt image between host and file order: a small font built here goes to file
// order, is checked field by field as big-endian, and comes back to the same bytes.
#include "output/truetype/byte_order.h"

#include <map>

#include "foundation/failure.h"
#include "sfnt_test_support.h"

namespace vm::testing {
namespace {

constexpr uint16_t kGlyphs = 300;
// One glyph has an advance and a side bearing, and the other 299 have a side bearing alone, so
// hmtx holds 2 + 299 = 301 words, which is kGlyphs + kLongMetrics.
constexpr uint16_t kLongMetrics = 1;

// Builds the font the tests convert. The order in which BuildFont adds the tables matters: the
// tests expect maxp in the first directory record and glyf in the eighth.
class ByteOrderTest : public SfntTest {
protected:
    /// A font of 300 glyphs in host order; glyph 1 is the only outline.
    void BuildFont(SfntImage& image, bool withMaxp = true) {
        ByteWriter maxp;
        maxp.u32(0x00010000);
        maxp.u16(kGlyphs);
        maxp.zeros(26);
        if (withMaxp) Add(image, "maxp", maxp);

        ByteWriter head;
        head.u32(0x00010000);
        head.zeros(12);
        head.u16(0x000B);  // flags
        head.u16(1000);    // unitsPerEm
        head.zeros(30);
        head.u16(0);  // indexToLocFormat: half offsets
        head.u16(0);
        Add(image, "head", head);

        ByteWriter hhea;
        hhea.u32(0x00010000);
        hhea.zeros(30);
        hhea.u16(kLongMetrics);
        Add(image, "hhea", hhea);

        // Every word has a different value, so one read from the wrong place shows up.
        ByteWriter hmtx;
        for (int i = 0; i < kGlyphs + kLongMetrics; ++i)
            hmtx.u16(static_cast<uint16_t>(0x0100 + i));
        Add(image, "hmtx", hmtx);

        // Two records share one format 4 subtable.
        ByteWriter cmap;
        // The header takes 4 bytes and the two records 8 each, so the subtable both records point
        // to starts at byte 20.
        cmap.u16(0);
        cmap.u16(2);
        for (uint16_t platform : {0, 3}) {
            cmap.u16(platform);
            cmap.u16(1);
            cmap.u32(20);
        }
        // Eight words, matching the length of 16 bytes in the second one. The last, 0xFFFF, is the
        // end code of the only segment.
        const uint16_t format4[] = {4, 16, 0, 2, 2, 0, 0, 0xFFFF};
        for (uint16_t w : format4) cmap.u16(w);
        Add(image, "cmap", cmap);

        // The strings start at 6 + 2 * 12 = 30. Platform 1 has two single-byte characters at
        // offset 0, and platform 3 has two 16-bit characters, 4 bytes, at offset 2. Only the
        // latter have a byte order to convert.
        ByteWriter name;
        name.u16(0);
        name.u16(2);
        name.u16(6 + 2 * 12);
        for (uint16_t platform : {1, 3}) {
            for (uint16_t field : {platform, uint16_t{0}, uint16_t{0}, uint16_t{4},
                                   static_cast<uint16_t>(platform == 1 ? 2 : 4),
                                   static_cast<uint16_t>(platform == 1 ? 0 : 2)}) {
                name.u16(field);
            }
        }
        name.append(std::string_view("AB"));
        name.u16(0x0041);
        name.u16(0x0042);
        Add(image, "name", name);

        // This table counts two glyphs of its own, not the 300 of maxp. Index 0 is a standard
        // name, and 258 is the first index past the standard ones, so it refers to the
        // length-prefixed string foo.
        ByteWriter post;
        post.u32(0x00020000);
        post.zeros(28);
        post.u16(2);
        post.u16(0);
        post.u16(258);
        post.u8(3);
        post.append(std::string_view("foo"));
        Add(image, "post", post);

        // One contour of five points: a repeat byte of 3 for the first four, then a point that
        // repeats both coordinates.
        ByteWriter glyph;
        glyph.i16(1);
        for (int16_t v : {0, 0, 400, 700}) glyph.i16(v);
        glyph.u16(4);  // last end point
        glyph.u16(1);  // instruction length
        glyph.u8(0xB0);
        glyph.u8(0x09);
        glyph.u8(3);
        glyph.u8(0x31);
        // The four repeated points have 16-bit steps in both directions, hence four words for x
        // and four for y. The fifth point repeats both coordinates and stores nothing.
        for (uint16_t x : {0x0102, 0x0304, 0x0506, 0x0708}) glyph.u16(x);
        for (uint16_t y : {0x1112, 0x1314, 0x1516, 0x1718}) glyph.u16(y);
        glyph.align(2);
        glyphBytes_ = glyph.size();
        Add(image, "glyf", glyph);

        // Holds one entry more than there are glyphs: 2 + 299 = 301. Glyph 0 runs from 0 to 0 and
        // is empty, glyph 1 runs from 0 to its size in half units (34 / 2 = 17), and all later
        // glyphs start and end there.
        ByteWriter loca;
        loca.u16(0);
        loca.u16(0);
        for (int i = 1; i < kGlyphs; ++i) loca.u16(static_cast<uint16_t>(glyphBytes_ / 2));
        Add(image, "loca", loca);
    }

    std::span<const uint8_t> Table(const SfntImage& image, const char* tag) {
        return image.FindTable(SfntTag(tag));
    }

    // Set by BuildFont, so it is valid only after that call.
    size_t glyphBytes_ = 0;
};

// Reads big-endian whatever the host's own order, so the checks do not depend on the conversion
// under test.
uint16_t Be16(std::span<const uint8_t> s, size_t at) {
    ByteReader in(s, Message::UndefinedError);
    in.seek(at);
    return in.u16be();
}

uint32_t Be32(std::span<const uint8_t> s, size_t at) {
    ByteReader in(s, Message::UndefinedError);
    in.seek(at);
    return in.u32be();
}

TEST_F(ByteOrderTest, FileOrderIsBigEndianAndTheWayBackRestoresEveryByte) {
    SfntImage image;
    BuildFont(image);
    // A copy, because the conversion rewrites the image in place.
    const std::vector<uint8_t> host = Bytes(image.bytes());

    SwapTrueTypeTables(image, SwapDirection::HostToFile);
    const std::span<const uint8_t> file = image.bytes();
    EXPECT_EQ(Be32(file, 0), kSfntVersion);
    EXPECT_EQ(Be16(file, kNumTablesOffset), 9);
    // For 9 tables the largest power of two is 8: the search range is 8 * 16 = 128, the selector
    // is 3 because 2 to the power 3 is 8, and the shift is 9 * 16 - 128 = 16.
    EXPECT_EQ(Be16(file, kSearchRangeOffset), 128);
    EXPECT_EQ(Be16(file, kEntrySelectorOffset), 3);
    EXPECT_EQ(Be16(file, kRangeShiftOffset), 16);
    EXPECT_EQ(Be32(file, kSfntHeaderSize), SfntTag("maxp"));
    EXPECT_EQ(file[kSfntHeaderSize], 'm');

    // Reading the directory as a file: each table where its record says.
    std::map<uint32_t, std::span<const uint8_t>> tables;
    for (size_t i = 0; i < 9; ++i) {
        const size_t record = kSfntHeaderSize + kSfntTableRecordSize * i;
        tables[Be32(file, record)] =
            file.subspan(Be32(file, record + kRecordOffset), Be32(file, record + kRecordLength));
    }
    const auto table = [&](const char* tag) { return tables.at(SfntTag(tag)); };
    EXPECT_EQ(Be16(table("maxp"), 4), kGlyphs);
    EXPECT_EQ(Be16(table("head"), 18), 1000);

    // All 301 words of hmtx: the long metric and every trailing side bearing.
    const std::span<const uint8_t> hmtx = table("hmtx");
    // Stops at the first wrong word, so one mistake does not bring 301 messages.
    for (size_t i = 0; i < kGlyphs + kLongMetrics; ++i) ASSERT_EQ(Be16(hmtx, 2 * i), 0x0100 + i);

    // The shared subtable is converted once.
    const std::span<const uint8_t> cmap = table("cmap");
    // Converting the subtable once for each record would swap it twice and leave it in host order,
    // which the words below would show.
    EXPECT_EQ(Be32(cmap, 8), 20u);
    EXPECT_EQ(Be16(cmap, 20), 4);
    EXPECT_EQ(Be16(cmap, 20 + 14), 0xFFFF);
    EXPECT_EQ(Be16(cmap, 20 + 6), 2);

    // Platform 1 keeps its bytes; platform 3's "AB" is 00 41 00 42.
    const std::span<const uint8_t> name = table("name");
    EXPECT_EQ(Bytes(name.subspan(30)), (std::vector<uint8_t>{'A', 'B', 0, 0x41, 0, 0x42}));

    const std::span<const uint8_t> post = table("post");
    EXPECT_EQ(Be16(post, 32), 2);
    EXPECT_EQ(Be16(post, 36), 258);
    // The length and letters of a name are single bytes and must stay where they are, although
    // words stand right before them.
    EXPECT_EQ(post[38], 3);
    EXPECT_EQ(post[39], 'f');

    const std::span<const uint8_t> glyph = table("glyf");
    EXPECT_EQ(Be16(glyph, 0), 1);
    EXPECT_EQ(Be16(glyph, 6), 400);
    EXPECT_EQ(Be16(glyph, 10), 4);
    EXPECT_EQ(Be16(glyph, 12), 1);
    EXPECT_EQ(glyph[14], 0xB0) << "instructions are bytes";
    EXPECT_EQ(glyph[15], 0x09);
    for (size_t i = 0; i < 4; ++i) {
        // Each coordinate word is 0x0202 above the one before it: the fourth x is 0x0102 + 3 *
        // 0x0202 = 0x0708.
        EXPECT_EQ(Be16(glyph, 18 + 2 * i), 0x0102 + 0x0202 * i);
        EXPECT_EQ(Be16(glyph, 26 + 2 * i), 0x1112 + 0x0202 * i);
    }
    EXPECT_EQ(Be16(table("loca"), 4), glyphBytes_ / 2);

    SwapTrueTypeTables(image, SwapDirection::FileToHost);
    // Compares the whole image, so the header and directory must come back as well as the tables.
    EXPECT_EQ(Bytes(image.bytes()), host);
}

TEST_F(ByteOrderTest, MissingTablesStopOnlyWhenTheyHoldCounts) {
    SfntImage complete;
    BuildFont(complete);
    // Passes by not throwing: the tables named here are optional to the conversion.
    SwapTrueTypeTables(complete, SwapDirection::HostToFile);  // no LTSH, PCLT, kern, OS/2

    SfntImage noMaxp;
    // Without maxp there is no glyph count, which the conversion cannot do without, so it must
    // throw.
    BuildFont(noMaxp, false);
    try {
        SwapTrueTypeTables(noMaxp, SwapDirection::HostToFile);
        FAIL() << "no maxp";
    } catch (const FailureError& e) {
        EXPECT_EQ(e.code(), Message::UndefinedError);
    }
}

TEST_F(ByteOrderTest, DamagedFilesAreRefusedNotOverrun) {
    SfntImage image;
    BuildFont(image);
    SwapTrueTypeTables(image, SwapDirection::HostToFile);
    const std::vector<uint8_t> good = Bytes(image.bytes());

    struct Damage {
        const char* what;
        size_t at;
        uint16_t value;
    };
    // Record 7, counted from 0, is glyf, because BuildFont adds it eighth.
    const size_t glyfRecord = kSfntHeaderSize + kSfntTableRecordSize * 7;
    const size_t glyf = Be32(good, glyfRecord + kRecordOffset);
    // Each value claims far more than the file holds: 32767 directory records, a glyf table of
    // 65520 bytes instead of 34, 32768 points, or 16384 instruction bytes. The length is a 32-bit
    // field, so adding 2 reaches its low half.
    const Damage cases[] = {
        {"numTables beyond the file", kNumTablesOffset, 0x7FFF},
        {"glyf length", glyfRecord + kRecordLength + 2, 0xFFF0},
        {"last end point", glyf + 10, 0x7FFF},
        {"instruction length", glyf + 12, 0x4000},
    };
    for (const Damage& d : cases) {
        // Starts again from the good bytes, so each case has exactly one damaged field. The high
        // byte is written first because the file is big-endian.
        std::vector<uint8_t> bad = good;
        bad[d.at] = static_cast<uint8_t>(d.value >> 8);
        bad[d.at + 1] = static_cast<uint8_t>(d.value);
        SfntImage damaged(bad);
        try {
            SwapTrueTypeTables(damaged, SwapDirection::FileToHost);
            // Records the failure and goes on, so the remaining cases are still tried.
            ADD_FAILURE() << d.what << " was accepted";
        } catch (const FailureError& e) {
            // Damage in a file has its own code, unlike the UndefinedError given for a host image
            // without maxp.
            EXPECT_EQ(e.code(), Message::CannotOpenTrueTypeFont) << d.what;
        }
    }
}

}  // namespace
}  // namespace vm::testing
