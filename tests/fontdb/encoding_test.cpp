// Character codes, Unicode values and the ANSI and Macintosh Roman tables.
#include "fontdb/encoding.h"

#include "fontdb_fixture.h"

namespace vm::testing {
namespace {

using EncodingTest = FontDbTest;

// Compares the conversions between character codes, Unicode values and ANSI or Macintosh Roman
// bytes with fixed expected values. CodeToUnicode reads a vector of 274 entries; its second
// argument chooses whether a code without a value returns itself or kNoUnicode, and its font may
// be null. UnicodeToCode searches the other way and is checked against that same vector.
TEST_F(EncodingTest, CodesHaveTheirUnicodeValues) {
    const FontHandle plain = NewFont(256);
    const FontHandle privateUse = NewFont(256);
    privateUse->flags.set(FontFlag::PrivateUseUnicode);
    struct Case {
        uint16_t code;
        bool fallback;
        FontHandle font;
        uint16_t expected;
    };
    // A private-use font adds 0xF000 to the code: 65 is 0x41 and gives 0xF041, while 0x1000 gives
    // 0x10000, which is 0 in 16 bits.
    for (const Case& c : {
             Case{65, false, plain, 0x41},
             Case{65, false, privateUse, 0xF041},
             Case{0x1000, false, privateUse, 0x0000},  // a 16-bit sum
             Case{127, true, {}, 127},
             Case{127, false, {}, kNoUnicode},
             Case{300, true, {}, 300},  // beyond the vector
             Case{300, false, {}, kNoUnicode},
             Case{0, false, {}, 0},
             Case{5, false, {}, 0x02D8},  // the accents kept below the space
             Case{128, true, {}, 128},    // the euro's place has no value here
             Case{142, false, {}, kNoUnicode},
             Case{150, false, {}, 0x2013},
             Case{183, false, {}, 0x2219},
             Case{256, false, {}, 0x0141},
             Case{259, false, {}, 0xF001},
             Case{273, false, {}, 0x0130},
         }) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CodeToUnicode(c.code, c.fallback, c.font), c.expected);
    }
    EXPECT_EQ(CodeToUnicodeVector().size(), 274u);
}

TEST_F(EncodingTest, UnicodeFindsTheFirstCodeAndRoundTripsEveryValue) {
    EXPECT_EQ(UnicodeToCode(0x017D), 261);
    EXPECT_EQ(UnicodeToCode(0x20AC), kNoCode);
    const std::span<const uint16_t> vector = CodeToUnicodeVector();
    // Getting each code back requires that no value occurs twice among these codes, since the
    // search returns the first match.
    for (uint16_t code = 1; code < vector.size(); ++code) {
        const uint16_t unicode = CodeToUnicode(code, false, {});
        if (unicode != kNoUnicode) {
            EXPECT_EQ(UnicodeToCode(unicode), code) << code;
        }
    }
    // A new character takes its code's value.
    const FontHandle font = NewFont(300);
    EXPECT_EQ(NewChar(font, 150)->unicode, 0x2013);
    // Code 290 lies beyond the 274 entries, so the character takes the code itself as its value.
    EXPECT_EQ(NewChar(font, 290)->unicode, 290);
}

TEST_F(EncodingTest, TextConvertsThroughTheFixedTables) {
    const std::vector<uint8_t> ansi = {0x41, 0x80, 0x81, 0x8E, 0x91, 0x9F, 0xA0, 0xE9};
    EXPECT_EQ(AnsiToUnicode(ansi),
              (std::vector<uint16_t>{0x41, 0x2022, 0x2022, 0x2022, 0x2018, 0x0178, 0xA0, 0xE9}));

    const std::vector<uint8_t> mac = {0x00, 0x03, 0x09, 0x1D, 0x41, 0x80, 0xB7, 0xDB, 0xE1, 0xF0};
    EXPECT_EQ(MacRomanToUnicode(mac),
              (std::vector<uint16_t>{0x0000, 0x0141, 0x0000, 0x00D7, 0x41, 0x00C4, 0x03A3, 0x00A4,
                                     0x2219, 0xF000}));

    // Values without an ANSI byte, here 0x0141, 0x0080 and 0x4E00, become 0x95, the bullet.
    const std::vector<uint16_t> values = {0x41, 0xE9, 0x2018, 0x0141, 0x0080, 0x2013, 0x4E00};
    EXPECT_EQ(UnicodeToAnsi(values), std::string("A\xE9\x91\x95\x95\x96\x95"));
}

}  // namespace
}  // namespace vm::testing
