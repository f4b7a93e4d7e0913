// The FON writer: the module's layout, the cells of each size, and what it refuses.
#include "output/fon/fon_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../scratch_folder.h"
#include "fontdb/font_names.h"
#include "fontdb/strike.h"
#include "fontdb/strike_list.h"
#include "foundation/bytes.h"
#include "foundation/failure.h"
#include "output/fon/fnt_resource.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

namespace fs = std::filesystem;

template <class Body>
std::optional<Message> FailureOf(Body&& body) {
    try {
        body();
    } catch (const FailureError& failure) {
        return failure.code();
    }
    return std::nullopt;
}

uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

class FonWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMemoryManager();
        font_ = NewUntitledFont(800, 200, 256);
        SetFontString(font_, FontStringKind::FontString, int32_t(FontStringId::FamilyName),
                      "Sample");
    }
    void TearDown() override { CloseFont(font_); }

    /// A strike of `size` pixels, `ascent` + `descent` rows, hung in the font.
    MemHandle addStrike(uint16_t size, int16_t ascent, int16_t descent) {
        const MemHandle strike = NewStrike(kStrikeFontType, ascent, descent, 0);
        LinkStrikeNode(font_, NewStrikeNode(size, strike));
        return strike;
    }
    /// Gives a code an image `width` columns wide, every pixel of column `inked` set.
    static void drawChar(MemHandle strike, int32_t code, int32_t width, int32_t advance,
                         int32_t inked) {
        StrikeEnsureChar(strike, code);
        StrikeResizeCharImage(strike, code, StrikeCharImageWidth(strike, code), width);
        StrikeSetCharOffsetWidth(strike, code, 0, advance);
        const StrikeBitmap bitmap = StrikeBitmapHeader(strike);
        const int32_t column = StrikeLocEntry(strike, code) + inked;
        for (int32_t row = 0; row < bitmap.height; ++row)
            StrikeImageBits(strike)[size_t(row * bitmap.rowBytes + column / 8)] |=
                uint8_t(0x80 >> (column % 8));
    }

    FontHandle font_;
    RecordingHost host_;
};

TEST_F(FonWriterTest, AModuleOfThreeSizesLaysOutItsTables) {
    for (const uint16_t size : {10, 12, 24}) drawChar(addStrike(size, 9, 3), 'A', 5, 6, 0);
    const std::vector<int16_t> sizes = {12, 10, 24};
    const std::vector<uint8_t> file = BuildFonFile(font_, sizes);

    EXPECT_EQ(file[0], 'M');
    EXPECT_EQ(U32(file, 0x3C), 0x80u);
    EXPECT_EQ(file[0x80], 'N');
    EXPECT_EQ(U16(file, 0x80 + 0x26), 116 + 36);  // resident names, from the header
    EXPECT_EQ(file[280], 5);                      // at file offset 280: "FONTS"
    EXPECT_EQ(std::string(file.begin() + 281, file.begin() + 286), "FONTS");
    EXPECT_EQ(U32(file, 0x80 + 0x2C), 255u + 36);  // the description's file offset
    const std::string description = "FONTRES 100,96,96 : Sample";
    EXPECT_EQ(file[291], description.size());
    EXPECT_EQ(std::string(file.begin() + 292, file.begin() + 292 + long(description.size())),
              description);
    EXPECT_EQ(U16(file, 192 + 88 - 2), 0);  // the table of 88 bytes ends there

    // The fonts follow the list's order; each starts where its entry says.
    for (int i = 0; i < 3; ++i) {
        const size_t at = size_t(U16(file, 222 + 12 * i)) << 4;
        EXPECT_EQ(U16(file, 226 + 12 * i), 0x1C30);
        EXPECT_EQ(U16(file, at), 0x0200);
        EXPECT_EQ(U16(file, at + 68), uint16_t(sizes[size_t(i)])) << "dfPoints";
    }
    // The name table closes the file on a 16-byte boundary.
    EXPECT_EQ(size_t(U16(file, 230 + 36)) << 4, file.size() - 32);
}

TEST_F(FonWriterTest, CellsTakeWholeByteColumnsAndTheTableStaysInTheRange) {
    // Codes from 0, so the font starts at 32; widths 5 and 9 take one and two columns.
    const MemHandle strike = addStrike(12, 9, 3);
    StrikeExtendRange(strike, 0);
    drawChar(strike, 'A', 5, 5, 4);
    drawChar(strike, 'B', 9, 9, 8);
    const std::vector<int16_t> sizes = {12};
    const std::vector<uint8_t> file = BuildFonFile(font_, sizes);
    const size_t fnt = size_t(U16(file, 222)) << 4;
    const std::vector<uint8_t> r(file.begin() + long(fnt), file.end());
    const uint8_t first = r[95], last = r[96];
    EXPECT_EQ(first, 32);
    EXPECT_EQ(last, 255);
    EXPECT_LE(r[97], last - first) << "dfDefaultChar";
    EXPECT_LE(r[98], last - first) << "dfBreakChar";
    EXPECT_EQ(U16(r, 88), 12) << "dfPixHeight";
    EXPECT_EQ(U32(r, 113), 118u + 4 * (255 - 32 + 2)) << "dfBitsOffset";

    auto entry = [&](int code) { return size_t(118 + 4 * (code - first)); };
    EXPECT_EQ(U16(r, entry('A')), 5);
    EXPECT_EQ(U16(r, entry('B')), 9);
    EXPECT_EQ(U16(r, entry('C') + 2) - U16(r, entry('B') + 2), 24) << "two columns of 12 rows";
    EXPECT_EQ(U16(r, entry('B') + 2) - U16(r, entry('A') + 2), 12) << "one column";
    EXPECT_EQ(U16(r, entry('C')), 8) << "a missing code is 8 wide";
    // The pixels: A's fifth column is bit 3; B's ninth is bit 7 of its second column.
    const size_t a = U16(r, entry('A') + 2), b = U16(r, entry('B') + 2);
    for (size_t row = 0; row < 12; ++row) {
        EXPECT_EQ(r[a + row], 0x08);
        EXPECT_EQ(r[b + row], 0x00);
        EXPECT_EQ(r[b + 12 + row], 0x80);
    }
    // An odd count of columns gets one blank column more; dfWidthBytes is even.
    int32_t columns = 0;
    for (int code = first; code <= last + 1; ++code) columns += (U16(r, entry(code)) + 7) / 8;
    const uint16_t widthBytes = U16(r, 99);
    EXPECT_EQ(widthBytes, columns + columns % 2);
    EXPECT_EQ(U32(r, 105), U32(r, 113) + widthBytes * 12u) << "the face follows the bitmaps";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + U32(r, 105))), "Sample");
}

TEST_F(FonWriterTest, EmptyMissingAndOversizedStrikesAndLongNames) {
    // A strike in which every code is missing is written blank, 8 pixels a code; a size
    // without a strike is left out; a list without any is refused.
    addStrike(8, 6, 2);
    std::vector<int16_t> sizes = {8, 9};
    std::vector<uint8_t> file = BuildFonFile(font_, sizes);
    EXPECT_EQ(U16(file, 216), 1) << "one font";
    const size_t fnt = size_t(U16(file, 222)) << 4;
    EXPECT_EQ(U16(file, fnt + 93), 8) << "dfMaxWidth";
    const std::vector<int16_t> none = {9, 30};
    EXPECT_EQ(FailureOf([&] { (void)BuildFonFile(font_, none); }), Message::NeedBitmapSize);

    // A name longer than the description can hold is cut.
    SetFontString(font_, FontStringKind::FontString, int32_t(FontStringId::FamilyName),
                  std::string(250, 'N'));
    file = BuildFonFile(font_, sizes);
    EXPECT_EQ(file[255 + 12], 255);

    // Offsets past 64 KB are refused, not wrapped: 224 codes of 255 pixels on 12 rows.
    const MemHandle wide = addStrike(40, 9, 3);
    for (int code = 32; code <= 255; ++code) {
        StrikeEnsureChar(wide, code);
        StrikeSetCharOffsetWidth(wide, code, 0, 255);
    }
    sizes = {40};
    EXPECT_EQ(FailureOf([&] { (void)BuildFonFile(font_, sizes); }), Message::FonSizeTooLarge);
}

TEST_F(FonWriterTest, AFailureLeavesTheOldFileAndIsReported) {
    testing_support::ScratchFolder folder;
    const fs::path path = folder / "Sample.FON";
    testing_support::WriteFile(path, "old");
    const MemHandle wide = addStrike(40, 9, 3);
    for (int code = 32; code <= 255; ++code) {
        StrikeEnsureChar(wide, code);
        StrikeSetCharOffsetWidth(wide, code, 0, 255);
    }
    const std::vector<int16_t> sizes = {40};
    EXPECT_FALSE(WriteFonFile(font_, path, sizes));
    EXPECT_EQ(testing_support::ReadFile(path), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(host_.messages[0].caption, "Generating Windows FON");

    drawChar(addStrike(12, 9, 3), 'A', 5, 6, 0);
    const std::vector<int16_t> good = {12};
    EXPECT_TRUE(WriteFonFile(font_, path, good));
    EXPECT_EQ(testing_support::ReadFile(path).substr(0, 2), "MZ");
}

}  // namespace
}  // namespace vm
