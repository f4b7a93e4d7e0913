// The sfnt image: its directory and search fields, table placement and the cmap and hmtx lookups.
#include "output/truetype/sfnt_image.h"

#include "sfnt_test_support.h"

namespace vm::testing {
namespace {

using SfntImageTest = SfntTest;

// The search range is 16 times the largest power of two not above the table count, the selector is
// that power's exponent, and the shift is what remains of 16 times the count. For 9 tables the
// power is 8, so 128, 3 and 144 - 128 = 16.
TEST(SfntSearchFields, FollowTheLargestPowerOfTwo) {
    struct Case {
        uint16_t tables, searchRange, entrySelector, rangeShift;
    };
    constexpr Case kCases[] = {{1, 16, 0, 0},   {2, 32, 1, 0},   {3, 32, 1, 16},
                               {9, 128, 3, 16}, {16, 256, 4, 0}, {17, 256, 4, 16}};
    for (const Case& c : kCases) {
        const SfntSearchFields f = ComputeSfntSearchFields(c.tables);
        EXPECT_EQ(f.searchRange, c.searchRange) << c.tables;
        EXPECT_EQ(f.entrySelector, c.entrySelector) << c.tables;
        EXPECT_EQ(f.rangeShift, c.rangeShift) << c.tables;
    }
}

TEST_F(SfntImageTest, TablesArePaddedAndPlacedBehindTheDirectory) {
    SfntImage image;
    ByteWriter first;
    // 54 is deliberately not a multiple of 4, so the padding shows as 56 while the record keeps
    // the true length.
    first.zeros(54);
    Add(image, "head", first);
    EXPECT_EQ(image.numTables(), 1);
    // The table follows a 12-byte header and one 16-byte record, hence 28. With a second record
    // every table moves on by 16, to 44.
    EXPECT_EQ(image.RecordField(0, kRecordOffset), 28u);
    EXPECT_EQ(image.RecordField(0, kRecordLength), 54u);
    EXPECT_EQ(GetHandleSize(handles_[0]), 56u) << "the caller's handle is padded in place";

    ByteWriter second;
    second.u16(0xBEEF);
    Add(image, "maxp", second);
    // The first table moved by one record; the second starts on a 4-byte boundary.
    EXPECT_EQ(image.RecordField(0, kRecordOffset), 44u);
    EXPECT_EQ(image.RecordField(1, kRecordOffset), 44u + 56u);
    EXPECT_EQ(image.size(), 44u + 56u + 4u);
    EXPECT_EQ(HostU16(image.FindTable(SfntTag("maxp")), 0, Message::UndefinedError), 0xBEEF);
    EXPECT_EQ(image.TableLength(SfntTag("maxp")), 2u);

    // A null handle still gets a directory record, with length 0 and an offset at the end of the
    // image.
    image.AddTable(MemHandle{}, SfntTag("glyf"));
    EXPECT_EQ(image.RecordField(2, kRecordLength), 0u);
    EXPECT_EQ(image.RecordField(2, kRecordOffset), image.size());
    // Three tables: 16 * 2 = 32 for the search range, and 48 - 32 = 16 left over.
    EXPECT_EQ(HostU16(image.bytes(), kSearchRangeOffset, Message::UndefinedError), 32);
    EXPECT_EQ(HostU16(image.bytes(), kRangeShiftOffset, Message::UndefinedError), 16);

    EXPECT_EQ(image.FindTableIndex(SfntTag("kern")), -1);
    EXPECT_EQ(image.TableLength(SfntTag("kern")), 0u);
    EXPECT_TRUE(image.FindTable(SfntTag("kern")).empty());
    EXPECT_EQ(image.FindTableIndex(SfntTag("glyf")), 2);
}

TEST_F(SfntImageTest, CodesFindTheirGlyphsAndAdvances) {
    SfntImage image;
    ByteWriter cmap;
    cmap.u16(0);
    cmap.u16(1);
    cmap.u16(1);  // Macintosh
    cmap.u16(0);
    cmap.u32(12);
    constexpr uint16_t kEntries = 34;
    cmap.u16(6);
    // A format 6 subtable has five header words and one word per entry, here 10 + 68 = 78 bytes.
    cmap.u16(10 + 2 * kEntries);
    cmap.u16(0);
    cmap.u16(0);  // firstCode
    cmap.u16(kEntries);
    // The glyphs cycle 0, 1, 2, so codes 30, 31, 32 and 33 give glyphs 0, 1, 2 and 0.
    for (uint16_t code = 0; code < kEntries; ++code) cmap.u16(code % 3);
    Add(image, "cmap", cmap);

    ByteWriter hhea;
    hhea.zeros(34);
    hhea.u16(2);  // numberOfHMetrics
    Add(image, "hhea", hhea);
    ByteWriter hmtx;
    for (uint16_t width : {500, 600}) {
        hmtx.u16(width);
        hmtx.i16(0);
    }
    hmtx.i16(7);  // glyph 2 shares the last advance
    Add(image, "hmtx", hmtx);

    EXPECT_EQ(image.LookupMacCmapGlyph(0), 0);
    EXPECT_EQ(image.LookupMacCmapGlyph(33), 0);
    EXPECT_EQ(image.LookupMacCmapGlyph(31), 1);
    // Code 34 is the first past the range. It gives -1, unlike code 33, which is mapped to glyph
    // 0; the advance width is 0 for both kinds.
    EXPECT_EQ(image.LookupMacCmapGlyph(34), -1);
    EXPECT_EQ(image.CodeAdvanceWidth(31), 600);
    EXPECT_EQ(image.CodeAdvanceWidth(32), 600) << "glyph 2 takes the last long metric";
    EXPECT_EQ(image.CodeAdvanceWidth(30), 0) << "glyph 0";
    EXPECT_EQ(image.CodeAdvanceWidth(34), 0);
}

}  // namespace
}  // namespace vm::testing
