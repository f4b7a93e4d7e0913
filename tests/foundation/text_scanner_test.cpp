// The text scanner: searches, words, tokens and numbers over a byte buffer.
#include "foundation/text_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm {
namespace {

// Copies the characters and leaves out the string's closing zero, so the last byte of a buffer is
// the last character written in the test.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(TextScanner, FindsStringsAndWholeWords) {
    struct Case {
        std::string text;
        std::string word;
        int32_t found;  // where TextFindWord ends up
    };
    // A hit leaves the position on the word's first byte. In the first row "dict" also opens
    // "dictionary" at 0, but a letter follows it there, so the search goes on to 13.
    const Case cases[] = {
        {"dictionary 3 dict\r", "dict", 13},
        {"x\xA0"
         "dict\x80",
         "dict", 2},            // bytes of 128 and up separate words
        {"a dict", "dict", 2},  // ending at the last byte stands alone
        {"dicts", "dict", kNotFound},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> text = Bytes(c.text);
        int32_t at = 0;
        TextFindWord(text, at, c.word);
        EXPECT_EQ(at, c.found) << c.text;
    }
    const std::vector<uint8_t> text = Bytes("abc abc");
    // Starting at 1 puts the match at 0 behind the search. The next match begins at 4, and
    // skipping its three bytes gives 7.
    int32_t at = 1;
    TextFindAndSkip(text, at, "abc");
    EXPECT_EQ(at, 7);
    TextFindString(text, at, "abc");
    EXPECT_EQ(at, kNotFound);
    TextFindString(text, at, "a");  // nothing is found from a failed search
    EXPECT_EQ(at, kNotFound);
}

TEST(TextScanner, SkipsBlanksButNeverReadsTheLastByte) {
    // The "x" at index 2 is the last byte, so the skip reports kNotFound and not 2.
    const std::vector<uint8_t> text = Bytes("  x");
    int32_t at = 0;
    TextSkipBlanks(text, at);
    EXPECT_EQ(at, kNotFound);
    // The leading blank is passed first, then "ab". TextSkipToken ends at "!", a byte that
    // TextReadToken keeps inside a token.
    const std::vector<uint8_t> tokens = Bytes(" ab! cd");
    at = 0;
    TextSkipToken(tokens, at);
    EXPECT_EQ(at, 3);  // stops at "!"
}

TEST(TextScanner, ReadsTokensAndNumbers) {
    // A delimiter that opens a token belongs to it, as in "/a" and "[12.5", and only a later one
    // ends it. A number that can't be read is still passed over: after 8#17 fails, the next call
    // gets +3.
    const std::vector<uint8_t> text = Bytes("  /a/b [12.5 -7 8#17 +3 99999999999]");
    int32_t at = 0;
    EXPECT_EQ(TextReadToken(text, at), "/a");
    EXPECT_EQ(TextReadToken(text, at), "/b");
    EXPECT_EQ(TextReadToken(text, at), "[12.5");
    EXPECT_EQ(TextReadInteger(text, at), -7);
    EXPECT_FALSE(TextReadInteger(text, at).has_value());  // 8#17 is not decimal
    EXPECT_EQ(TextReadInteger(text, at), 3);
    EXPECT_FALSE(TextReadInteger(text, at).has_value());  // beyond 32 bits
    const std::vector<uint8_t> number = Bytes("12.5 1e3");
    at = 0;
    EXPECT_FALSE(TextReadInteger(number, at).has_value());
    at = 0;
    EXPECT_EQ(TextReadReal(number, at), 12.5);
    EXPECT_EQ(TextReadReal(number, at), 1000.0);
    EXPECT_EQ(TextReadToken(number, at), "");

    const std::string longName = "/" + std::string(400, 'n') + " next";
    const std::vector<uint8_t> long_ = Bytes(longName);
    at = 0;
    EXPECT_EQ(TextReadToken(long_, at).size(), kMaxTokenLength);
    EXPECT_EQ(TextReadToken(long_, at), "next");  // the rest of the long token was passed over
}

TEST(TextScanner, TokensEndAtWhiteSpaceAndDelimitersOnly) {
    for (const char end : std::string_view("\t\n\v\f\r %()/[]{}")) {
        const std::vector<uint8_t> text = Bytes(std::string("ab") + end + "cd");
        // The position stays on the byte that ended the token, so the next read begins with that
        // byte.
        int32_t at = 0;
        EXPECT_EQ(TextReadTokenView(text, at), "ab") << int(end);
        EXPECT_EQ(at, 2) << int(end);
    }
    for (const char inside : std::string_view("<>#!.\x7f\x80\xff")) {
        const std::vector<uint8_t> text = Bytes(std::string("ab") + inside + "cd ");
        int32_t at = 0;
        EXPECT_EQ(TextReadToken(text, at).size(), 5u) << int(inside);
    }
}

TEST(TextScanner, TakesRangesAndReadsLines) {
    const std::vector<uint8_t> text(250, 'x');
    int32_t at = 200;
    // Only 50 bytes remain after 200, so the range is cut short and not refused.
    const auto taken = TextTakeRange(text, at, 200);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->size(), 50u);
    // Counts outside the permitted range are refused and leave the position where it was.
    for (const int32_t count : {-1, kMaxTakenRange + 1}) {
        at = 0;
        EXPECT_FALSE(TextTakeRange(text, at, count).has_value());
        EXPECT_EQ(at, 0);
    }
    // Offset 6 is the "l" of "line" and 12 the "s" after the line end. The result leaves out the
    // "\r\n", and the end of the buffer ends a line too.
    const std::vector<uint8_t> lines = Bytes("first line\r\nsecond");
    EXPECT_EQ(TextReadLine(lines, 6, 255), "line");
    EXPECT_EQ(TextReadLine(lines, 0, 3), "fir");
    EXPECT_EQ(TextReadLine(lines, 12, 255), "second");
}

}  // namespace
}  // namespace vm
