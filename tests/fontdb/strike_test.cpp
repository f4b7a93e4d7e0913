// Strikes: making them, and editing the images of characters without disturbing the others.
#include "fontdb/strike.h"

#include <algorithm>
#include <map>
#include <random>
#include <string>

#include "fontdb/bit_rows.h"
#include "fontdb/native_file/stored_tables.h"
#include "fontdb_fixture.h"
#include "foundation/text_utils.h"

namespace vm::testing {
namespace {

using StrikeTest = FontDbTest;
using Picture = std::vector<std::string>;  // rows of '#' and '.'

int16_t Header(MemHandle strike, StrikeWord word) { return StrikeHeaderWord(strike, word); }

/// The columns of a code's image, row by row.
Picture ImageOf(MemHandle strike, int32_t code) {
    // The images of a strike lie side by side in one bitmap, and the rect gives the columns that
    // belong to the code. An image without columns yields one empty string for each row, not an
    // empty picture; the random test compares against exactly that.
    const StrikeRect rect = StrikeCharRect(strike, code);
    const StrikeBitmap bitmap = StrikeBitmapHeader(strike);
    const std::span<const uint8_t> bits = StrikeImageBits(strike);
    Picture picture;
    for (int32_t row = 0; row < bitmap.height; ++row) {
        std::string line;
        for (int32_t column = rect.left; column < rect.right; ++column)
            line +=
                TestBit(bits.subspan(size_t(row * bitmap.rowBytes)), uint32_t(column)) ? '#' : '.';
        picture.push_back(line);
    }
    return picture;
}

/// Gives a code an image of the picture's width and draws it.
void Draw(MemHandle strike, int32_t code, const Picture& picture) {
    StrikeEnsureChar(strike, code);
    const int32_t width = static_cast<int32_t>(picture[0].size());
    // Widening can lengthen the rows and move the images, so the rect, the bitmap header and the
    // bits are fetched only after it. The picture needs as many rows as the strike has.
    StrikeResizeCharImage(strike, code, StrikeCharImageWidth(strike, code), width);
    const StrikeRect rect = StrikeCharRect(strike, code);
    const StrikeBitmap bitmap = StrikeBitmapHeader(strike);
    const std::span<uint8_t> bits = StrikeImageBits(strike);
    for (int32_t row = 0; row < bitmap.height; ++row)
        for (int32_t x = 0; x < width; ++x) {
            const std::span<uint8_t> line = bits.subspan(size_t(row * bitmap.rowBytes));
            // Blank pixels are written as well as set ones, because a code that was drawn before
            // may still hold its old columns.
            if (picture[size_t(row)][size_t(x)] == '#')
                SetBit(line, uint32_t(rect.left + x));
            else
                ClearBit(line, uint32_t(rect.left + x));
        }
}

void ExpectSound(MemHandle strike) {
    EXPECT_EQ(FailureOf([&] { CheckStrike(ByteReader(HandleData(strike), Message::Silent)); }),
              std::nullopt);
}

TEST_F(StrikeTest, ANewStrikeHoldsOnlyTabReturnAndTheMissingGlyph) {
    const OwnedHandle<> strike(NewStrike(0x9ABC, 12, 4, 2));
    // In bytes, 13 header words make 26 and 16 rows of one word make 32. The location table and
    // the offset/width table take 516 each: 256 codes, the missing glyph and a closing entry, two
    // bytes apiece.
    EXPECT_EQ(GetHandleSize(strike.raw()), 1090u);
    ExpectSound(strike.raw());
    EXPECT_EQ(uint16_t(Header(strike.raw(), StrikeWord::FontType)), kStrikeFontType);
    EXPECT_EQ(Header(strike.raw(), StrikeWord::NDescent), -4);
    // This word counts from its own place, index 8, to the offset/width table: 13 header words, 16
    // image words and 258 locations, less 8, give 279.
    EXPECT_EQ(Header(strike.raw(), StrikeWord::OwTLoc), 16 + 263);
    for (int32_t code = 0; code < 256; ++code) {
        // An entry packs the offset into the high byte and the width into the low one, so 0x104 is
        // offset 1 and width 4. Return has 0 for both, which is still a present character and not
        // a missing one.
        const int16_t expected = code == 9 ? 0x104 : code == 13 ? 0 : kMissingCharEntry;
        EXPECT_EQ(StrikeOwEntry(strike.raw(), code), expected) << code;
        EXPECT_EQ(StrikeCharImageWidth(strike.raw(), code), 0);
    }
    EXPECT_EQ(StrikeOwEntry(strike.raw(), kMissingGlyphCode), 0x104);
    EXPECT_EQ(StrikeCharImageWidth(strike.raw(), kMissingGlyphCode), 3);
    EXPECT_EQ(ImageOf(strike.raw(), 300), Picture(16, "###"));  // out of range: the missing glyph
}

TEST_F(StrikeTest, WideningAnImageGrowsTheRowsAndMovesTheImagesAfterIt) {
    const OwnedHandle<> strike(NewStrike(kStrikeFontType, 12, 4, 2));
    StrikeEnsureChar(strike.raw(), 'A');
    EXPECT_EQ(StrikeOwEntry(strike.raw(), 'A'), 1);
    // The last two arguments are the old and the new width. 17 columns and the missing glyph's 3
    // make 20, which takes a second 16-bit word in each row. The missing glyph's image comes after
    // those of the codes, so its location becomes 17.
    StrikeResizeCharImage(strike.raw(), 'A', 0, 17);
    ExpectSound(strike.raw());
    EXPECT_EQ(Header(strike.raw(), StrikeWord::RowWords), 2);
    EXPECT_EQ(StrikeLocEntry(strike.raw(), kMissingGlyphCode), 17);
    EXPECT_EQ(ImageOf(strike.raw(), 'A'), Picture(16, std::string(17, '.')));
    EXPECT_EQ(ImageOf(strike.raw(), kMissingGlyphCode), Picture(16, "###"));
    StrikeDeleteChar(strike.raw(), 'A');
    EXPECT_EQ(StrikeOwEntry(strike.raw(), 'A'), kMissingCharEntry);
    EXPECT_EQ(StrikeLocEntry(strike.raw(), kMissingGlyphCode), 0);
    // The rows are packed again by the next edit that widens an image.
    StrikeEnsureChar(strike.raw(), 'B');
    StrikeResizeCharImage(strike.raw(), 'B', 0, 2);
    EXPECT_EQ(Header(strike.raw(), StrikeWord::RowWords), 1);
    EXPECT_EQ(GetHandleSize(strike.raw()), 1090u);
    EXPECT_EQ(ImageOf(strike.raw(), kMissingGlyphCode), Picture(16, "###"));
}

TEST_F(StrikeTest, OffsetsWidthsAndKernMax) {
    const OwnedHandle<> strike(NewStrike(kStrikeFontType, 3, 1, 0));
    StrikeEnsureChar(strike.raw(), 'B');
    StrikeSetCharOffsetWidth(strike.raw(), 'B', 2, 7);
    // Entries store the offset relative to kernMax. An offset of -5 lowers kernMax from 0 to -5,
    // and the entries already there are restated to match: 'B' goes from 2 to 7 and tab from 1 to
    // 6, while 'A' itself stores 0.
    StrikeSetCharOffsetWidth(strike.raw(), 'A', -5, 6);
    EXPECT_EQ(Header(strike.raw(), StrikeWord::KernMax), -5);
    EXPECT_EQ(StrikeOwEntry(strike.raw(), 'A'), 6);
    EXPECT_EQ(StrikeOwEntry(strike.raw(), 'B'), (7 << 8) + 7);
    EXPECT_EQ(StrikeOwEntry(strike.raw(), 9), (6 << 8) + 4);
    EXPECT_EQ(StrikeOwEntry(strike.raw(), 'C'), kMissingCharEntry);

    StrikeSetKernMax(strike.raw(), -200);  // clamped to -99: offsets pass 127 and are capped
    EXPECT_EQ(Header(strike.raw(), StrikeWord::KernMax), -99);
    EXPECT_EQ(StrikeOwEntry(strike.raw(), 'A'), (94 << 8) + 6);
    EXPECT_EQ(StrikeOwEntry(strike.raw(), 'B'), (101 << 8) + 7);
    // 127 + 99 does not fit an entry, so 127 is stored. Raising kernMax by one then leaves 126,
    // which stands for a real offset of 126 - 98 = 28: what the cap took does not come back.
    StrikeSetCharOffsetWidth(strike.raw(), 'B', 127, 7);
    StrikeSetKernMax(strike.raw(), -98);
    EXPECT_EQ(StrikeOwEntry(strike.raw(), 'B'), (126 << 8) + 7);

    StrikeRecalcMetrics(strike.raw());  // the smallest offset (93, of 'A') goes into kernMax
    EXPECT_EQ(Header(strike.raw(), StrikeWord::KernMax), -5);
    EXPECT_EQ(StrikeOwEntry(strike.raw(), 'A'), 6);
    EXPECT_EQ(Header(strike.raw(), StrikeWord::WidMax), 7);
    EXPECT_EQ(Header(strike.raw(), StrikeWord::FRectWidth), 33 + 5 + 3);
}

TEST_F(StrikeTest, TrimmingCutsBlankColumnsAndKeepsThePicturesPlace) {
    const OwnedHandle<> strike(NewStrike(kStrikeFontType, 3, 1, 0));
    // The ink lies in columns 2 to 4, so trimming takes two columns from each side. Only the left
    // cut shows in the offset, which goes from 3 to 5; the width of 9 stays as it was set.
    Draw(strike.raw(), 'A', {"..#.#..", "..##...", "...#...", "......."});
    Draw(strike.raw(), 'B', {"....", "....", "....", "...."});
    StrikeSetCharOffsetWidth(strike.raw(), 'A', 3, 9);
    const Picture missing = ImageOf(strike.raw(), kMissingGlyphCode);

    EXPECT_EQ(StrikeTrimChar(strike.raw(), 'A'), TrimResult::Trimmed);
    EXPECT_EQ(ImageOf(strike.raw(), 'A'), (Picture{"#.#", "##.", ".#.", "..."}));
    EXPECT_EQ(StrikeOwEntry(strike.raw(), 'A'), (5 << 8) + 9);
    EXPECT_EQ(StrikeTrimChar(strike.raw(), 'A'), TrimResult::Nothing);

    EXPECT_EQ(StrikeTrimChar(strike.raw(), 'B'), TrimResult::Trimmed);
    EXPECT_EQ(StrikeCharImageWidth(strike.raw(), 'B'), 0);
    EXPECT_EQ(StrikeOwEntry(strike.raw(), 'B'), 1);  // offset -kernMax, width kept
    EXPECT_EQ(ImageOf(strike.raw(), kMissingGlyphCode), missing);

    // Widening on the left adds blank columns there; the picture stays where it was drawn.
    StrikeSetCharImageWidth(strike.raw(), 'A', -7);
    EXPECT_EQ(ImageOf(strike.raw(), 'A'),
              (Picture{".......#.#", ".......##.", "........#.", ".........."}));
    EXPECT_EQ(Header(strike.raw(), StrikeWord::KernMax), -2);
    EXPECT_EQ(StrikeOwEntry(strike.raw(), 'A'), 9);
    ExpectSound(strike.raw());
}

TEST_F(StrikeTest, ShiftingRowsMovesOnlyThatImageAndLosesWhatLeavesIt) {
    const OwnedHandle<> strike(NewStrike(kStrikeFontType, 3, 1, 0));
    Draw(strike.raw(), 'A', {"#..", ".#.", "..#", "###"});
    Draw(strike.raw(), 'B', {"##", "..", "..", "##"});
    // The neighbours share the bitmap rows with 'A', so a shift that moved whole bytes would spoil
    // them. Their pictures are taken before the shifts and compared after the last one.
    const Picture b = ImageOf(strike.raw(), 'B');
    const Picture missing = ImageOf(strike.raw(), kMissingGlyphCode);

    StrikeShiftCharRows(strike.raw(), 'A', 1);
    EXPECT_EQ(ImageOf(strike.raw(), 'A'), (Picture{"...", "#..", ".#.", "..#"}));
    StrikeShiftCharRows(strike.raw(), 'A', -2);
    EXPECT_EQ(ImageOf(strike.raw(), 'A'), (Picture{".#.", "..#", "...", "..."}));
    // A distance beyond the four rows must blank the image and must not reach outside the bitmap.
    StrikeShiftCharRows(strike.raw(), 'A', -9);
    EXPECT_EQ(ImageOf(strike.raw(), 'A'), (Picture{"...", "...", "...", "..."}));
    EXPECT_EQ(ImageOf(strike.raw(), 'B'), b);
    EXPECT_EQ(ImageOf(strike.raw(), kMissingGlyphCode), missing);
    ExpectSound(strike.raw());
}

TEST_F(StrikeTest, TheRangeGrowsUpAndDownKeepingEveryTableInStep) {
    const OwnedHandle<> strike(NewStrike(kStrikeFontType, 3, 1, 0));
    Draw(strike.raw(), 'A', {"#.", ".#", "#.", ".#"});
    // The missing glyph's entry sits right behind the last code, so growing from 255 to 300 has to
    // move it and fill the new codes with missing entries that have no width.
    StrikeExtendRange(strike.raw(), 300);
    ExpectSound(strike.raw());
    EXPECT_EQ(Header(strike.raw(), StrikeWord::LastChar), 300);
    for (int32_t code = 256; code <= 300; ++code) {
        EXPECT_EQ(StrikeOwEntry(strike.raw(), code), kMissingCharEntry);
        EXPECT_EQ(StrikeCharImageWidth(strike.raw(), code), 0);
    }
    EXPECT_EQ(ImageOf(strike.raw(), 'A'), (Picture{"#.", ".#", "#.", ".#"}));
    EXPECT_EQ(ImageOf(strike.raw(), kMissingGlyphCode), Picture(4, "###"));
    EXPECT_EQ(FailureOf([&] { StrikeEnsureChar(strike.raw(), 4096); }),
              Message::CannotGenerateBitmaps);
}

/// A strike of codes first..last as a file may hold it: two rows, a missing glyph of two
/// columns, and (when asked) the extra table, filled with a mark.
std::vector<uint16_t> StoredStrike(int16_t first, int16_t last, bool extraTable) {
    constexpr uint16_t kExtraMark = 0x1111;
    // The two entries beyond the codes are the missing glyph and a closing one, whose location
    // marks where the missing glyph's image ends.
    const int32_t entries = last - first + 1 + 2;
    std::vector<uint16_t> words = {uint16_t(extraTable ? 0x9001 : 0x9000),
                                   uint16_t(first),
                                   uint16_t(last),
                                   2,
                                   0,
                                   uint16_t(-1),
                                   2,
                                   2,
                                   uint16_t(kStrikeHeaderWords + 2 + entries - 8),
                                   1,
                                   1,
                                   0,
                                   1};
    // Columns count from the top bit of the first byte. A little-endian machine stores 0x00C0 as
    // C0 00, which sets the first two columns.
    words.insert(words.end(), {0x00C0, 0x00C0});  // columns 0 and 1 of both rows
    for (int32_t i = 0; i < entries; ++i) words.push_back(i == entries - 1 ? 2 : 0);
    for (int32_t i = 0; i < entries; ++i) words.push_back(i == entries - 2 ? 2 : 0xFFFF);
    if (extraTable) words.insert(words.end(), size_t(entries), kExtraMark);
    return words;
}

MemHandle HandleOfWords(const std::vector<uint16_t>& words) {
    return NewHandleFromData({reinterpret_cast<const uint8_t*>(words.data()), words.size() * 2});
}

TEST_F(StrikeTest, AStoredStrikeWithTheExtraTableStaysReadableAsItsRangeGrows) {
    for (const bool extra : {false, true}) {
        SCOPED_TRACE(extra);
        const OwnedHandle<> strike(HandleOfWords(StoredStrike(32, 40, extra)));
        ExpectSound(strike.raw());
        StrikeEnsureChar(strike.raw(), 'A');       // above the range
        StrikeEnsureChar(strike.raw(), 'a' - 90);  // below it: the range goes down to 0
        ExpectSound(strike.raw());
        EXPECT_EQ(Header(strike.raw(), StrikeWord::FirstChar), 0);
        EXPECT_EQ(Header(strike.raw(), StrikeWord::LastChar), 'A');
        EXPECT_EQ(StrikeOwEntry(strike.raw(), 'A'), 1);
        EXPECT_EQ(StrikeOwEntry(strike.raw(), 7), 1);
        EXPECT_EQ(StrikeOwEntry(strike.raw(), 50), kMissingCharEntry);
        EXPECT_EQ(ImageOf(strike.raw(), kMissingGlyphCode), Picture(2, "##"));
        // 20 + 2 columns need a second word in each row, so the image area grows and the tables
        // behind it, the extra one included when present, have to move along.
        StrikeResizeCharImage(strike.raw(), 'A', 0, 20);
        ExpectSound(strike.raw());
    }
}

TEST_F(StrikeTest, AStrikeThatCannotGrowFailsUnchanged) {
    const OwnedHandle<> strike(NewStrike(kStrikeFontType, 90, 10, 0));
    StrikeEnsureChar(strike.raw(), 'A');
    // With 100 rows, 5003 columns take 626 bytes a row, 62600 in all, and still fit. 5500 columns
    // would need 68800 bytes for the rows alone, more than a handle can hold.
    StrikeResizeCharImage(strike.raw(), 'A', 0, 5000);
    const std::vector<uint8_t> before = HandleData(strike.raw());
    // Widening on the left also changes the offset and can change kernMax. The refusal has to come
    // before either is touched, which the comparison of the whole handle at the end shows.
    EXPECT_EQ(FailureOf([&] { StrikeSetCharImageWidth(strike.raw(), 'A', -500); }),
              Message::CannotGenerateBitmaps);
    EXPECT_EQ(FailureOf([&] { StrikeResizeCharImage(strike.raw(), 'A', 5000, 5500); }),
              Message::CannotGenerateBitmaps);
    EXPECT_EQ(HandleData(strike.raw()), before);
}

/// The picture without its blank columns on either side.
Picture Trimmed(Picture picture) {
    const auto blank = [&](size_t column) {
        return std::ranges::all_of(picture,
                                   [&](const std::string& row) { return row[column] == '.'; });
    };
    // The check for an empty row comes first, since blank would otherwise index past its end. A
    // picture without ink is used up by this loop and ends as rows of no columns, the same form
    // ImageOf gives.
    while (!picture[0].empty() && blank(0))
        for (std::string& row : picture) row.erase(0, 1);
    while (!picture[0].empty() && blank(picture[0].size() - 1))
        for (std::string& row : picture) row.pop_back();
    return picture;
}

TEST_F(StrikeTest, RandomEditsChangeOnlyTheCharacterEdited) {
    constexpr int32_t kRows = 7;
    const OwnedHandle<> strike(NewStrike(kStrikeFontType, 5, 2, 0));
    std::mt19937 random(20261229);
    const auto between = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    const auto randomPicture = [&] {
        Picture picture(kRows, std::string(size_t(between(1, 12)), '.'));
        for (std::string& row : picture)
            for (char& pixel : row) pixel = between(0, 2) == 0 ? '#' : '.';
        return picture;
    };
    std::map<int32_t, Picture> model;  // the present codes
    const Picture missing = ImageOf(strike.raw(), kMissingGlyphCode);
    // One pick in four ranges up to 400, past the 255 of a new strike, to make the tables grow.
    // The others stay within eleven codes, so that edits often meet images made by earlier steps.
    const auto anyCode = [&] { return between(0, 3) == 0 ? between(0, 400) : between(60, 70); };

    for (int step = 0; step < 400; ++step) {
        const int32_t code = anyCode();
        const bool present = model.contains(code);
        switch (between(0, 4)) {
            case 0:
                model[code] = randomPicture();
                Draw(strike.raw(), code, model[code]);
                break;
            case 1:
                if (!present) break;
                if (const int32_t n = between(-5, 5); n != 0) {
                    StrikeSetCharImageWidth(strike.raw(), code, n);
                    for (std::string& row : model[code])
                        row = n > 0 ? row + std::string(size_t(n), '.')
                                    : std::string(size_t(-n), '.') + row;
                }
                break;
            case 2:
                if (!present) break;
                StrikeTrimChar(strike.raw(), code);
                model[code] = Trimmed(model[code]);
                break;
            case 3:
                // Deletion also runs for codes that are absent or outside the range, and must then
                // leave the pictures as they were.
                StrikeDeleteChar(strike.raw(), code);
                model.erase(code);
                break;
            case 4:
                StrikeEnsureChar(strike.raw(), code);
                if (!present) model[code] = Picture(kRows, "");
                break;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSound(strike.raw()));
        // The whole model is compared after each step and not just the edited code, because the
        // images share rows and tables and one edit can shift the others.
        for (const auto& [at, picture] : model) {
            ASSERT_EQ(ImageOf(strike.raw(), at), picture) << "code " << at << " step " << step;
            ASSERT_NE(StrikeOwEntry(strike.raw(), at), kMissingCharEntry);
        }
        ASSERT_EQ(ImageOf(strike.raw(), kMissingGlyphCode), missing);
    }
}

TEST(BitRows, ShiftsStayWithinTheRowAndKeepThePadding) {
    struct Case {
        bool right;
        // Bit 0 is the top bit of the first byte. A right shift opens n blank columns at `at`; a
        // left shift moves the columns from `at` onwards n to the left, over those before them,
        // and clears the end of the width. With width 12, at 4 and n 2, 0F FF becomes 3F CF, and
        // the four padding bits keep their value.
        int32_t width, at, n;
        std::vector<uint8_t> row, expected;
    };
    for (const Case& c : {
             Case{true, 12, 2, 3, {0xFF, 0xFF}, {0xC7, 0xFF}},    // bits 12-15 are padding
             Case{true, 16, 4, 20, {0xFF, 0xFF}, {0xF0, 0x00}},   // n stops at the row's end
             Case{true, 16, 0, 9, {0x80, 0x01}, {0x00, 0x40}},    // across the byte boundary
             Case{false, 12, 4, 2, {0x0F, 0xFF}, {0x3F, 0xCF}},   // last 2 columns cleared
             Case{false, 16, 20, 6, {0xFF, 0xFF}, {0xFF, 0xFC}},  // at beyond the width
             Case{false, 16, 20, 3, {0xFF, 0xFF}, {0xFF, 0xFF}},  // nothing left to shift
             Case{false, 16, 3, 9, {0x1F, 0x00}, {0xF8, 0x00}},   // n stops at `at`
         }) {
        std::vector<uint8_t> row = c.row;
        if (c.right)
            ShiftBitRowsRight(row, c.width, c.at, c.n);
        else
            ShiftBitRowsLeft(row, c.width, c.at, c.n);
        EXPECT_EQ(row, c.expected) << c.right << " " << c.width << " " << c.at << " " << c.n;
    }
}

}  // namespace
}  // namespace vm::testing
