// The tables of TrueType output that do not depend on hinting, built from small fonts and read
// back field by field in host order.
#include <gtest/gtest.h>

#include <cstring>

#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/font_names.h"
#include "fontdb/kerning.h"
#include "fontdb/os2_record.h"
#include "foundation/failure.h"
#include "output/truetype/byte_order.h"
#include "output/truetype/glyph_encoding.h"
#include "output/truetype/truetype_build.h"
#include "platform/clock.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

// Each test starts from an untitled font with an em of 1000 and fills a TTBuild by hand: codes are
// mapped to glyphs, a table is added to the build's image, and its fields are read back at their
// byte offsets.
class TrueTypeTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMemoryManager();
        font_ = NewUntitledFont(800, 200, 512);
        font_->em = 1000;
    }
    void TearDown() override { CloseFont(font_); }

    /// A character at `code` with that Unicode value, given glyph `glyph` of the build.
    void Map(TTBuild& b, uint16_t code, uint16_t unicode, uint16_t glyph) {
        // An existing character is reused, so a code the new font already fills only gets a new
        // Unicode value.
        CharHandle ch = GetCharByCode(font_, code);
        if (!ch) ch = NewChar(font_, code);
        ch->unicode = unicode;
        ReleaseChar(font_, ch);
        // Metrics are indexed by glyph, so the list grows until `glyph` is a valid index. Skipped
        // glyph numbers get the same 500-unit placeholder.
        b.map[code] = glyph;
        while (b.metrics.size() <= glyph) b.metrics.push_back({500, 0});
    }
    /// The image's first tables, and the space's fixed glyph.
    static void StartImage(TTBuild& b) {
        // The fixed glyphs get their metrics before the tables are added. Glyphs that a test maps
        // afterwards are not in the hhea table written here, so a test that needs the count must
        // patch it.
        b.map[32] = kSpaceGlyph;
        while (b.metrics.size() < kFirstCharGlyph) b.metrics.push_back({500, 0});
        AddHeadTable(b);
        AddHheaTable(b);
        AddMaxpTable(b);
    }
    static uint16_t U16(std::span<const uint8_t> t, size_t at) {
        return HostU16(t, at, Message::UndefinedError);
    }
    static uint32_t U32(std::span<const uint8_t> t, size_t at) {
        return HostU32(t, at, Message::UndefinedError);
    }

    RecordingHost host_;
    FontHandle font_;
};

// --- Glyph encoding -------------------------------------------------------------------------

/// A temporary character of quadratic contours: each point's incoming-control field holds the
/// off-curve point after it.
struct QuadPoint {
    // Because y grows downward here and upward in TrueType, a point at -700 comes out at 700.
    int16_t x, y;    // y down
    int16_t cx, cy;  // the following off-curve point
    uint8_t flags = 0;
};

// The character belongs to no font, and the caller must free it; Encode does so. A control point
// equal to its own point stands for a straight line to the next one.
CharHandle QuadChar(std::initializer_list<std::vector<QuadPoint>> contours) {
    const CharHandle ch = NewChar(FontHandle{}, 0);
    for (const std::vector<QuadPoint>& contour : contours) {
        const MemHandle path = AddNewElement(ch, ElementKind::ClosedPath);
        for (const QuadPoint& q : contour) {
            PathPoint p{};
            p.type = PointType::QuadraticPiece;
            p.flags = Flags<PointFlag>::FromBits(q.flags);
            p.pos = {q.x, q.y};
            p.in = {q.cx, q.cy};
            p.out = p.pos;
            InsertPoint(path, PathPointCount(path), &p);
        }
    }
    return ch;
}

// Uses up the character: it is freed as soon as the glyph is built. Without a simple record the
// glyph is made of components and its bytes are returned as they are. Otherwise the record is
// copied for the caller before it is packed and disposed of, and the tests read only its counts.
std::vector<uint8_t> Encode(CharHandle ch, TTGlyphRecord* out = nullptr) {
    TTEncodedGlyph glyph = BuildTTGlyphRecord(ch);
    UnlinkAndFreeChar(FontHandle{}, ch);
    if (!glyph.record) return glyph.composite;
    if (out) *out = *Handle<TTGlyphRecord>(glyph.record);
    std::vector<uint8_t> bytes = PackSimpleGlyph(glyph.record);
    DisposeTTGlyphRecord(glyph.record);
    return bytes;
}

TEST_F(TrueTypeTablesTest, ARectangleIsPackedWithShortAndSameCoordinates) {
    TTGlyphRecord record;
    const std::vector<uint8_t> bytes = Encode(
        QuadChar(
            {{{100, 0, 100, 0}, {100, -700, 100, -700}, {600, -700, 600, -700}, {600, 0, 600, 0}}}),
        &record);
    EXPECT_EQ(record.numberOfContours, 1);
    EXPECT_EQ(record.pointCount, 4);
    // In the flags, 0x01 is on-curve, 0x02 a one-byte x, 0x10 a positive byte or an unchanged x,
    // and 0x20 an unchanged y. So 0x33 reads one x byte and no y, 0x11 only a y word, and 0x21
    // only an x word. Words stand low byte first: 0xF4, 0x01 is 500 and 0x44, 0xFD is -700.
    const std::vector<uint8_t> expected = {
        1,    0,    100,  0,    0,
        0,    0x58, 2,    0xBC, 2,  // header (host order): 1 contour, box 100 0 600 700
        3,    0,                    // end point
        0,    0,                    // no instructions
        0x33, 0x11, 0x21, 0x11,     // flags
        100,  0xF4, 0x01,           // x: 100 as a byte, then 500 as a word
        0xBC, 0x02, 0x44, 0xFD,     // y: 700, then -700
        0};                         // padding to an even length
    EXPECT_EQ(bytes, expected);
}

// The contour has three on-curve and two off-curve points, five in all; the last point's control
// equals the point itself and adds none. Only the exact, unflagged midpoint may go, leaving four.
// Dropping one that is off the midpoint would change the curve, and one marked 0x20 must stay
// whatever its position.
TEST_F(TrueTypeTablesTest, ImpliedOnCurvePointsAreLeftOut) {
    struct Case {
        const char* what;
        int16_t x, y;
        uint8_t flags;
        uint16_t points;
    };
    // A curve from (0, 0) through the off-curve (100, -100), an on-curve point, and the
    // off-curve (300, -100): the point at (200, -100) is halfway and implied.
    for (const Case& c : {Case{"at the midpoint", 200, -100, 0, 4},
                          Case{"3 units off in both axes", 203, -103, 0, 5},
                          Case{"on the line, 40 units off in x only", 240, -100, 0, 5},
                          Case{"marked for the instructions", 200, -100, 0x20, 5}}) {
        SCOPED_TRACE(c.what);
        TTGlyphRecord record;
        Encode(QuadChar({{{0, 0, 100, -100}, {c.x, c.y, 300, -100, c.flags}, {400, 0, 400, 0}}}),
               &record);
        EXPECT_EQ(record.pointCount, c.points);
    }
}

TEST_F(TrueTypeTablesTest, StepsOfMoreThan255AreWords) {
    // The second point's flag: a short positive x (0x12) or a 16-bit one, and the same y.
    for (const auto& [step, flag] : {std::pair{255, 0x33}, std::pair{256, 0x21}}) {
        const auto s = static_cast<int16_t>(step);
        const std::vector<uint8_t> glyph =
            Encode(QuadChar({{{0, 0, 0, 0}, {s, 0, s, 0}, {s, -10, s, -10}}}));
        ASSERT_GT(glyph.size(), 15u);
        // The flags start at byte 14, after the 10-byte header, one end point and the instruction
        // length, so the second point's flag is byte 15.
        EXPECT_EQ(glyph[15], flag) << step;
    }
}

TEST_F(TrueTypeTablesTest, PartsBecomeComponentsNamingCodes) {
    struct Case {
        const char* what;
        int16_t dx, dy;
        Fixed scale;
        // Bit 0x0001 of the flags means word arguments, 0x0002 that they are offsets, 0x0004
        // rounding to the grid and 0x0008 a single scale.
        std::vector<uint16_t> words;  // after the header: flags, code, arguments, scale
    };
    const Fixed one = kFixedOne, half = kFixedHalf;
    // 200 is beyond a signed byte, so both offsets become words. -5 and -7 fit and share one word,
    // 0xFB07: 0xFB is -5, and 7 is the y offset with its sign turned. The half scale is 0x2000,
    // since 0x4000 is 1.0 in the 2.14 format.
    for (const Case& c : {Case{"word offsets", 200, -10, one, {0x8007, 65, 200, 10}},
                          Case{"byte offsets", -5, -7, one, {0x8006, 65, 0xFB07}},
                          Case{"half size", 0, 0, half, {0x800E, 65, 0x0000, 0x2000}}}) {
        SCOPED_TRACE(c.what);
        const CharHandle ch = NewChar(FontHandle{}, 0);
        const Handle<PartElement> part(AddNewElement(ch, ElementKind::Part));
        part->code = 65;
        AffineMatrix m;
        SetScaleMatrix(m, c.scale, c.scale);
        // Matrix elements are 16.16 fixed point, so a whole offset is shifted up by 16 bits.
        m.SetFixed(MatrixElement::Tx, Fixed::FromRaw(int32_t{c.dx} << 16));
        m.SetFixed(MatrixElement::Ty, Fixed::FromRaw(int32_t{c.dy} << 16));
        UpdateMatrixFlags(m);
        SetElementMatrix(*part, m);
        const std::vector<uint8_t> bytes = Encode(ch);
        // The glyph is a 10-byte header followed by exactly the expected words, with no padding or
        // instructions.
        ASSERT_EQ(bytes.size(), 10 + 2 * c.words.size());
        // A contour count of -1 marks a glyph made of components.
        EXPECT_EQ(U16(bytes, 0), 0xFFFF);
        for (size_t i = 0; i < c.words.size(); ++i)
            EXPECT_EQ(U16(bytes, 10 + 2 * i), c.words[i]) << i;
    }
}

// --- cmap ------------------------------------------------------------------------------------

struct Format4 {
    // The first four lists run in parallel, one entry per segment. `glyphs` is whatever follows
    // them up to the subtable's length.
    std::vector<uint16_t> ends, starts, deltas, rangeOffsets, glyphs;
    uint16_t searchRange, entrySelector, rangeShift;
};

// Reads strictly in file order, since no list has an offset of its own. The count is stored
// doubled, hence the division by 2.
Format4 ReadFormat4(std::span<const uint8_t> sub) {
    Format4 f;
    ByteReader in(sub, Message::UndefinedError);
    EXPECT_EQ(in.u16(), 4);
    const uint16_t length = in.u16();
    in.skip(2);
    const size_t segments = in.u16() / 2u;
    f.searchRange = in.u16();
    f.entrySelector = in.u16();
    f.rangeShift = in.u16();
    for (auto* list : {&f.ends, &f.starts, &f.deltas, &f.rangeOffsets}) {
        for (size_t i = 0; i < segments; ++i) list->push_back(in.u16());
        // A reserved word stands between the end codes and the start codes. Without this skip
        // every later list would be read one word early.
        if (list == &f.ends) in.skip(2);
    }
    while (in.position() < length) f.glyphs.push_back(in.u16());
    return f;
}

TEST_F(TrueTypeTablesTest, TheUnicodeSubtableRunsConsecutiveValues) {
    TTBuild b(font_, 0);
    StartImage(b);
    Map(b, 'A', 0x41, 4);
    Map(b, 'B', 0x42, 5);
    Map(b, 'C', 0x43, 6);
    BuildCmapTable(b);
    const std::span<const uint8_t> cmap = b.image.FindTable(SfntTag("cmap"));
    // The header and three 8-byte records take 4 + 24 = 28 bytes. The byte subtable there takes 6
    // + 256 = 262, ending at 290, and the next one starts on the 4-byte boundary at 292.
    EXPECT_EQ(U32(cmap, 8), 292u);  // Unicode platform
    EXPECT_EQ(U32(cmap, 16), 28u);  // Macintosh
    EXPECT_EQ(U16(cmap, 22), 1);    // Microsoft, Unicode encoding
    const Format4 f = ReadFormat4(cmap.subspan(292));
    // Space stands alone, A to C form one run, and the format requires a last segment at 0xFFFF.
    EXPECT_EQ(f.starts, (std::vector<uint16_t>{0x20, 0x41, 0xFFFF}));
    EXPECT_EQ(f.ends, (std::vector<uint16_t>{0x20, 0x43, 0xFFFF}));
    // Three segments: the largest power of two is 2, stored doubled as 4 with selector 1, and 6 -
    // 4 leaves 2.
    EXPECT_EQ(f.searchRange, 4);
    EXPECT_EQ(f.entrySelector, 1);
    EXPECT_EQ(f.rangeShift, 2);
    // Each offset counts bytes from its own place in the list. The first passes three words, 6
    // bytes, to reach glyph entry 0. The second passes two words and one glyph entry, again 6
    // bytes, to reach entry 1.
    EXPECT_EQ(f.rangeOffsets, (std::vector<uint16_t>{6, 6, 0}));
    EXPECT_EQ(f.glyphs, (std::vector<uint16_t>{3, 4, 5, 6, 0}));
    // The byte subtable: control codes to .notdef, the tab to the space.
    EXPECT_EQ(cmap[28 + 6 + 9], 3);
    // The glyph bytes begin after the 6-byte subtable header, so each code is its own index from
    // there.
    EXPECT_EQ(cmap[28 + 6 + 65], 4);
    for (int code = 1; code <= 7; ++code) EXPECT_EQ(cmap[28 + 6 + code], 0) << code;
}

TEST_F(TrueTypeTablesTest, ARepeatedUnicodeValueStaysWithTheLowestCode) {
    TTBuild b(font_, 0);
    StartImage(b);
    Map(b, 'A', 0x41, 4);
    // The same value as 'A' under a higher code with another glyph: 0x41 must keep glyph 4, and
    // glyph 5 must not appear at all.
    Map(b, 300, 0x41, 5);
    BuildCmapTable(b);
    const Format4 f = ReadFormat4(b.image.FindTable(SfntTag("cmap")).subspan(292));
    EXPECT_EQ(f.starts, (std::vector<uint16_t>{0x20, 0x41, 0xFFFF}));
    EXPECT_EQ(f.glyphs, (std::vector<uint16_t>{3, 4, 0}));
}

TEST_F(TrueTypeTablesTest, SymbolFontsAndCodeOrderChangeTheSubtables) {
    {
        TTBuild b(font_, static_cast<uint32_t>(TTWriterFlag::SymbolMap));
        StartImage(b);
        Map(b, 183, 0x2219, 4);
        BuildCmapTable(b);
        const std::span<const uint8_t> cmap = b.image.FindTable(SfntTag("cmap"));
        // Encoding 0 of the Microsoft platform marks a symbol font. There the character keeps its
        // one value, 0x2219, with no entry added at 0xB7.
        EXPECT_EQ(U16(cmap, 22), 0);
        EXPECT_EQ(ReadFormat4(cmap.subspan(292)).starts,
                  (std::vector<uint16_t>{0x20, 0x2219, 0xFFFF}));
    }
    {
        TTBuild b(font_, 0);
        StartImage(b);
        Map(b, 183, 0x2219, 4);
        BuildCmapTable(b);
        // The middle dot is reached through both of its values.
        EXPECT_EQ(ReadFormat4(b.image.FindTable(SfntTag("cmap")).subspan(292)).starts,
                  (std::vector<uint16_t>{0x20, 0xB7, 0x2219, 0xFFFF}));
    }
    {
        TTBuild b(font_, static_cast<uint32_t>(TTWriterFlag::CodeOrder));
        StartImage(b);
        Map(b, 300, 0x0100, 4);
        // The format 6 subtable runs from code 0 to lastCode, so 300 gives 301 entries.
        b.lastCode = 300;
        BuildCmapTable(b);
        const std::span<const uint8_t> cmap = b.image.FindTable(SfntTag("cmap"));
        EXPECT_EQ(U16(cmap, 28), 6);
        // 10 header bytes and 301 words make 612 bytes, and 28 + 612 = 640 is where the Unicode
        // subtable begins.
        EXPECT_EQ(U16(cmap, 30), 612);
        EXPECT_EQ(U16(cmap, 36), 301);
        EXPECT_EQ(U32(cmap, 8), 640u);
    }
}

// --- head, hhea, maxp ---------------------------------------------------------------------

TEST_F(TrueTypeTablesTest, HeadAndHheaComeFromTheFont) {
    ManualClock clock;
    clock.setLocalTime({2000, 1, 1, 6, 0, 0, 0});
    // The clock is read while the head table is built in StartImage. The previous one is put back
    // right after that, ahead of any check that could leave the test, because `clock` is a local
    // and must not stay installed.
    Clock* previous = InstallClock(&clock);
    font_->weight = 700;
    font_->style.set(FontStyle::Italic);
    TTBuild b(font_, 0);
    StartImage(b);
    InstallClock(previous);
    const std::span<const uint8_t> head = b.image.FindTable(SfntTag("head"));
    EXPECT_EQ(U16(head, 18), 1000);
    // Dates are 64-bit counts of seconds from the start of 1904, and the high half is still 0.
    // 35,064 days of 86,400 seconds up to 1 January 2000 give 3,029,529,600.
    EXPECT_EQ(U32(head, 20), 0u);
    EXPECT_EQ(U32(head, 24), 3029529600u);
    EXPECT_EQ(U32(head, 32), 3029529600u);
    EXPECT_EQ(U16(head, 44), 3);  // bold and italic
    EXPECT_EQ(U32(head, 4), 0x00010000u);
    const std::span<const uint8_t> hhea = b.image.FindTable(SfntTag("hhea"));
    EXPECT_EQ(static_cast<int16_t>(U16(hhea, 4)), 800);
    // The font keeps its descent as a positive 200; hhea wants it below the baseline, so negative.
    EXPECT_EQ(static_cast<int16_t>(U16(hhea, 6)), -200);
    EXPECT_EQ(U16(hhea, 18), 1);  // caret slope rise
    EXPECT_EQ(U16(hhea, 20), 0);
}

// --- name and post --------------------------------------------------------------------------

TEST_F(TrueTypeTablesTest, NamesComeInThreePlatformForms) {
    // The literal is split after \x93 because the F of "Font" is a hexadecimal digit and would be
    // taken into the escape.
    SetFontString(font_, FontStringKind::FontString, static_cast<int32_t>(FontStringId::FullName),
                  "My \x93"
                  "Font");
    TTBuild b(font_, 0);
    AddNameTable(b);
    const std::span<const uint8_t> name = b.image.FindTable(SfntTag("name"));
    ASSERT_EQ(U16(name, 2), 21);
    // The strings begin behind a 6-byte header and 21 records of 12 bytes: 6 + 252 = 258.
    EXPECT_EQ(U16(name, 4), 258);
    std::vector<std::array<uint16_t, 6>> full;
    for (size_t i = 0; i < 21; ++i) {
        std::array<uint16_t, 6> r;
        // A record's six words are platform, encoding, language, name ID, length and string
        // offset. Name ID 4 is the full name.
        for (size_t f = 0; f < 6; ++f) r[f] = U16(name, 6 + 12 * i + 2 * f);
        if (r[3] == 4) full.push_back(r);
    }
    ASSERT_EQ(full.size(), 3u);
    EXPECT_EQ(full[0][0], 0);
    EXPECT_EQ(full[1][0], 1);
    EXPECT_EQ(full[2][0], 3);
    // Eight characters take 8 bytes for the Macintosh and 16 bytes in UTF-16 for Windows.
    EXPECT_EQ(full[1][4], 8);
    EXPECT_EQ(full[2][4], 16);
    EXPECT_EQ(full[0][5], full[2][5]);  // the Unicode platform shares the Windows string
    // The quote is character 3. The Macintosh string keeps the source byte 0x93, while the Windows
    // string, 6 bytes in, has its Unicode value 0x201C.
    EXPECT_EQ(name[258 + full[1][5] + 3], 0x93);
    EXPECT_EQ(U16(name, 258 + full[2][5] + 6), 0x201C);
}

TEST_F(TrueTypeTablesTest, PostNamesGlyphsAndKeepsTheItalicAngleAsPostScriptHasIt) {
    // The angle is in tenths of a degree. -12.5 in 16.16 is -819,200, or 0xFFF38000.
    font_->italicAngle = -125;  // leaning right
    TTBuild b(font_, 0);
    StartImage(b);
    Map(b, 'A', 0x41, 4);
    Map(b, 400, 0, 5);
    SetGlyphName(font_, 400, "myglyph");
    b.metrics.resize(6);
    AddPostTable(b);
    const std::span<const uint8_t> post = b.image.FindTable(SfntTag("post"));
    EXPECT_EQ(U32(post, 4), 0xFFF38000u);
    EXPECT_EQ(U16(post, 32), 6);
    // 'A' is number 36 in the standard Macintosh glyph order. That order has 258 names, so the
    // first name stored in the table itself gets index 258.
    const std::vector<uint16_t> expected = {0, 1, 2, 3, 36, 258};
    for (size_t g = 0; g < expected.size(); ++g) EXPECT_EQ(U16(post, 34 + 2 * g), expected[g]) << g;
    // Six index words from byte 34 end at 46, where the stored name begins with its length byte.
    EXPECT_EQ(post[46], 7);
    EXPECT_EQ(std::string(post.begin() + 47, post.begin() + 54), "myglyph");
}

// --- OS/2, PCLT, hdmx, kern -------------------------------------------------------------------

TEST_F(TrueTypeTablesTest, DeviceWidthsRoundToPixels) {
    TTBuild b(font_, 0);
    StartImage(b);
    // Patched after the head table exists: the widths must scale by the image's own units per em.
    // With the font's em of 1000 the first width would be 11 instead of 5.
    SetTableU16(b.image, "head", kHeadUnitsPerEm, 2048);
    b.metrics.assign(100, {1229, 0});
    AddHdmxTable(b);
    const std::span<const uint8_t> hdmx = b.image.FindTable(SfntTag("hdmx"));
    // Each of the 16 records holds a size, a maximum and 100 widths, 102 bytes padded to 104.
    EXPECT_EQ(hdmx.size(), 8u + 16 * 104);
    EXPECT_EQ(U32(hdmx, 4), 104u);
    EXPECT_EQ(hdmx[8], 9);
    // 1229 / 2048 is about 0.6, so at 9 pixels per em the width is 5.4, which rounds to 5.
    EXPECT_EQ(hdmx[8 + 2], 5);
    EXPECT_EQ(hdmx[8 + 15 * 104 + 2], 14);
}

TEST_F(TrueTypeTablesTest, KerningGoesByGlyphAndLeavesOutCharactersWithoutOne) {
    for (const auto& [pairs, searchRange, selector, shift] :
         {std::tuple{10, 48, 3, 12}, std::tuple{1, 6, 0, 0}}) {
        // The comma expression disposes of the old table before the new one is made. A fresh table
        // keeps the ten pairs of the first pass out of the second.
        font_->kernTable = (DisposeHandle(font_->kernTable), NewKernTable());
        TTBuild b(font_, 0);
        for (uint16_t i = 0; i < pairs; ++i) {
            Map(b, static_cast<uint16_t>('a' + i), static_cast<uint16_t>('a' + i),
                static_cast<uint16_t>(4 + i));
            SetKernPair(font_->kernTable, static_cast<uint16_t>('a' + i), 'a', -20);
        }
        SetKernPair(font_->kernTable, 'a', 999, -30);  // 999 has no glyph
        AddKernTable(b);
        const std::span<const uint8_t> kern = b.image.FindTable(SfntTag("kern"));
        // 18 bytes of headers and search fields, then 6 bytes per pair; the pair with 999 must not
        // add to the size.
        ASSERT_EQ(kern.size(), 18u + 6 * pairs);
        EXPECT_EQ(U16(kern, 10), pairs);
        // The fields count bytes of 6-byte pairs. For 10 pairs the power is 8: 48, 3 and 60 - 48 =
        // 12.
        EXPECT_EQ(U16(kern, 12), searchRange);
        EXPECT_EQ(U16(kern, 14), selector);
        EXPECT_EQ(U16(kern, 16), shift);
        EXPECT_EQ(U16(kern, 18), 4);  // the first left glyph
    }
    font_->kernTable = (DisposeHandle(font_->kernTable), NewKernTable());
    TTBuild empty(font_, 0);
    // With no pairs at all the table is left out rather than written empty.
    AddKernTable(empty);
    EXPECT_LT(empty.image.FindTableIndex(SfntTag("kern")), 0);
}

TEST_F(TrueTypeTablesTest, PcltIsVersionOneWithItsFixedTexts) {
    SetFontString(font_, FontStringKind::FontString, static_cast<int32_t>(FontStringId::PclName),
                  "Fivec");
    TTBuild b(font_, 0);
    AddPcltTable(b);
    const std::span<const uint8_t> pclt = b.image.FindTable(SfntTag("PCLT"));
    ASSERT_EQ(pclt.size(), 54u);
    EXPECT_EQ(U32(pclt, 0), 0x00010000u);
    EXPECT_EQ(U16(pclt, 16), 0);  // no "H"
    // The name field is always 16 bytes, so five letters are followed by 11 zeros.
    EXPECT_EQ(std::string(pclt.begin() + 20, pclt.begin() + 36),
              std::string("Fivec") + std::string(11, '\0'));
}

TEST_F(TrueTypeTablesTest, TheAverageWidthNeedsEveryLowercaseLetter) {
    TTBuild b(font_, 0);
    StartImage(b);
    // 'q' alone has no glyph. Its number is skipped, but Map still fills the metric, so the glyphs
    // stay without gaps.
    for (char c = 'a'; c <= 'z'; ++c)
        if (c != 'q')
            Map(b, static_cast<uint16_t>(c), static_cast<uint16_t>(c),
                static_cast<uint16_t>(4 + c - 'a'));
    BuildCmapTable(b);
    ByteWriter hmtx;
    for (const TTGlyphMetric& m : b.metrics) {
        hmtx.u16(m.advance);
        hmtx.i16(m.leftSideBearing);
    }
    b.image.AddTableBytes(SfntTag("hmtx"), hmtx.bytes());
    // StartImage wrote hhea before the letters were mapped, so the metric count is brought up to
    // the glyphs that hmtx now holds.
    SetTableU16(b.image, "hhea", kHheaNumberOfHMetrics, b.glyphCount());
    // One missing letter is enough for the result 0; no average over the other 25 is given.
    EXPECT_EQ(ComputeAverageCharWidth(b.image), 0);
}

}  // namespace
}  // namespace vm
