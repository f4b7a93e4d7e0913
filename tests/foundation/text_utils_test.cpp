/*
 * Checks the string, token, bit and byte-order helpers, mostly through tables of inputs with their
 * exact results. Many of the helpers edit their argument in place, so those tests work on a copy
 * or a local and compare it afterwards. The token reader instead carries a position from call to
 * call, which makes the order of its checks part of the test. The last test needs a real file,
 * written to a scratch folder, because it checks where the search leaves the read position.
 */
#include "foundation/text_utils.h"

#include <gtest/gtest.h>

#include <array>

#include "../scratch_folder.h"

namespace vm {
namespace {

TEST(MakeSafeName, FlagsReplaceTheAwkwardCharacters) {
    using enum SafeName;
    struct Case {
        const char* source;
        Flags<SafeName> flags;
        const char* expected;
    };
    // The rows also settle how flags combine. With HyphenForSpace only the first space becomes a
    // hyphen and later ones are dropped, including those made from parentheses: "My Font(Bold)"
    // gives "My-FontBold". ParensAsSpaces wins over EscapeParens. CapitalFirst puts "X" in place
    // of a first character that is no letter, before octal escapes are considered.
    const Case cases[] = {
        {"My Font (Bold) \\x", HyphenForSpace | EscapeParens, "My-Font\\(Bold\\)\\\\x"},
        {"My Font(Bold)", ParensAsSpaces | HyphenForSpace, "My-FontBold"},
        {"My Font(Bold)", ParensAsSpaces, "My Font Bold "},
        {"(a)", EscapeParens | ParensAsSpaces, " a "},
        {"9pt", CapitalFirst, "Xpt"},
        {"sans", CapitalFirst, "Sans"},
        {"\xE9t\xE9", CapitalFirst | OctalEscapes, "Xt\\351"},
        {"tab\there\x7F", {}, "tab*here*"},
        {"tab\there", OctalEscapes, "tab\\011here"},
        {"(x) y", {}, "(x) y"},
        {"", CapitalFirst, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MakeSafeName(c.source, c.flags), c.expected) << c.source;
}

TEST(MakeSafeName, ResultMayBeOfAnyLength) {
    // Each byte 0xA0 is octal 240 and grows to the four characters "\240", so 200 bytes give 800
    // and the last escape starts at 796.
    const std::string source(200, '\xA0');
    const std::string name = MakeSafeName(source, SafeName::OctalEscapes);
    EXPECT_EQ(name.size(), 800u);
    EXPECT_EQ(name.substr(796), "\\240");
}

TEST(TextUtils, InsertStringAtCutsTheResultTo255) {
    struct Case {
        std::string buffer;
        std::string text;
        size_t position;
        std::string expected;
    };
    // A position past the end appends, except 255, which leaves no room and changes nothing. In
    // the fifth row 245 + 10 fills all 255 places, so the last five "a"s fall off. In the last,
    // 254 is brought back to 250 and five digits fit.
    const Case cases[] = {
        {"Hello world", "big ", 6, "Hello big world"},
        {"abc", "X", 0, "Xabc"},
        {"abc", "X", 40, "abcX"},
        {"abc", "X", 255, "abc"},
        {std::string(250, 'a'), "0123456789", 245, std::string(245, 'a') + "0123456789"},
        {std::string(250, 'a'), "0123456789", 254, std::string(250, 'a') + "01234"},
    };
    for (Case c : cases) {
        InsertStringAt(c.text, c.buffer, c.position);
        EXPECT_EQ(c.buffer, c.expected) << c.position;
    }
}

TEST(TextUtils, TrimTrailingZeros) {
    struct Case {
        std::string number;
        const char* expected;
    };
    // The point goes when no decimals are left after it. "100" has no point, so its zeros count
    // and stay.
    for (Case c : {Case{"12.500000", "12.5"}, Case{"3.000000", "3"}, Case{"0.0", "0"},
                   Case{"100", "100"}, Case{"10.01", "10.01"}}) {
        TrimTrailingZeros(c.number);
        EXPECT_EQ(c.number, c.expected);
    }
}

TEST(TextUtils, TokensAreTakenOneAfterAnother) {
    // With false the set lists the characters that end a token; with true it lists those a token
    // may hold. "StdHW" fills 3 to 7 and the blank at 8 is consumed, hence 9.
    const std::string line = "  \tStdHW [ 32 ]\r\n";
    size_t position = 0;
    EXPECT_EQ(GetNextToken(line, position, kWhiteSpace, false), "StdHW");
    EXPECT_EQ(position, 9u) << "after the blank that ends the word";
    EXPECT_EQ(GetNextToken(line, position, kWhiteSpace, false), "[");
    EXPECT_EQ(GetNextToken(line, position, "0123456789", true), "32");
    EXPECT_EQ(GetNextToken(line, position, kWhiteSpace, false), "]");
    EXPECT_EQ(GetNextToken(line, position, kWhiteSpace, false), "");
    EXPECT_EQ(position, line.size());
    EXPECT_EQ(GetFirstWord("\v\fFontName /Sans def"), "FontName");
}

TEST(TextUtils, FindOuterParens) {
    struct Case {
        const char* text;
        std::optional<ParenPair> expected;
    };
    // The first opening parenthesis is paired with its own partner by depth: in the first row the
    // one at 5 closes at 7, and the outer one at 10. A closing one ahead of any opening one gives
    // no pair, even if a full pair follows.
    for (const Case& c : {Case{"a (b (c) d) (e)", ParenPair{2, 10}}, Case{"()", ParenPair{0, 1}},
                          Case{"a ) (b)", std::nullopt}, Case{"(a (b)", std::nullopt},
                          Case{"none", std::nullopt}}) {
        EXPECT_EQ(FindOuterParens(c.text), c.expected) << c.text;
    }
}

TEST(TextUtils, SmallStringEdits) {
    std::string text = "Bold Italic";
    DeleteStringPrefix(text, 5);
    EXPECT_EQ(text, "Italic");
    DeleteStringPrefix(text, 50);
    EXPECT_EQ(text, "");

    EXPECT_EQ(ConvertToCountedString("Sans"), std::string("\x04Sans"));
    // Built by count, because a literal "\0" would be taken as an empty string.
    EXPECT_EQ(ConvertToCountedString(""), std::string(1, '\0'));
    // The length must fit in the one leading byte, so 300 characters are cut to 255, making 256
    // bytes in all. The cast is needed where char is signed and the byte would compare as -1.
    const std::string counted = ConvertToCountedString(std::string(300, 'n'));
    EXPECT_EQ(static_cast<uint8_t>(counted[0]), 255);
    EXPECT_EQ(counted.size(), 256u);

    EXPECT_EQ(HexDigitChar(0), '0');
    // Only the low four bits count: 0xAB gives the digit for 0xB.
    EXPECT_EQ(HexDigitChar(0xAB), 'B');
    EXPECT_EQ(HexDigitChar(15), 'F');
}

TEST(TextUtils, ByteOrderSwaps) {
    // Nine bytes leave one that fills no group of four or two; both swaps must leave it alone.
    // SwapWords then works on the result of SwapLongs.
    std::array<uint8_t, 9> data = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    SwapLongs(data);
    EXPECT_EQ(data, (std::array<uint8_t, 9>{4, 3, 2, 1, 8, 7, 6, 5, 9}));
    SwapWords(data);
    EXPECT_EQ(data, (std::array<uint8_t, 9>{3, 4, 1, 2, 7, 8, 5, 6, 9}));
}

TEST(TextUtils, BitsCountFromTheHighBitOfTheFirstByte) {
    std::array<uint8_t, 3> bits{};
    // Bit 9 is in byte 9 / 8 = 1, at place 1 from the top: 0x80 >> 1 = 0x40.
    SetBit(bits, 9);
    EXPECT_EQ(bits, (std::array<uint8_t, 3>{0, 0x40, 0}));
    EXPECT_TRUE(TestBit(bits, 9));
    EXPECT_FALSE(TestBit(bits, 8));
    SetBit(bits, 0);
    SetBit(bits, 23);
    EXPECT_EQ(bits, (std::array<uint8_t, 3>{0x80, 0x40, 0x01}));
    ClearBit(bits, 9);
    EXPECT_EQ(bits, (std::array<uint8_t, 3>{0x80, 0, 0x01}));
}

TEST(TextUtils, InsetRectMovesOppositeEdgesTogether) {
    struct Rect {
        int16_t left, top, right, bottom;
    } rect{10, 20, 110, 220};
    // A positive inset shrinks and a negative one grows: left 10 + 5 and right 110 - 5, but top 20
    // - 10 and bottom 220 + 10.
    InsetRectBy(rect, int16_t{5}, int16_t{-10});
    EXPECT_EQ(rect.left, 15);
    EXPECT_EQ(rect.right, 105);
    EXPECT_EQ(rect.top, 10);
    EXPECT_EQ(rect.bottom, 230);
}

TEST(TextUtils, SeekToKeywordLineLeavesTheLineToBeReadNext) {
    testing_support::ScratchFolder folder;
    // The Comment line holds the keyword too, but not at its start, so the search must pass it.
    testing_support::WriteFile(folder / "font.afm",
                               "StartFontMetrics 2.0\r\nComment StartKernPairs\r\n"
                               "StartKernPairs 2\r\nKPX A V -80\r\n");
    std::optional<File> file = File::Open(folder / "font.afm", FileMode::Read);
    ASSERT_TRUE(file);
    EXPECT_TRUE(SeekToKeywordLine(*file, "StartKernPairs"));
    EXPECT_EQ(file->readLine(255), "StartKernPairs 2\r\n");
    EXPECT_FALSE(SeekToKeywordLine(*file, "startkernpairs")) << "case counts";
    EXPECT_EQ(file->position(), GetFileLength(*file));
}

}  // namespace
}  // namespace vm
