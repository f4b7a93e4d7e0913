// The help file: its sources, its encoding, and what a damaged file gives.
#include "foundation/help_file.h"

#include <gtest/gtest.h>

#include "foundation/failure.h"

namespace vm {
namespace {

// Lines of a paragraph are joined with a space and a blank line ends it. [[saving|3]] shows
// "saving" and links to topic 3, and a ** pair may enclose a link and sets the flag of each span
// inside.
constexpr std::string_view kSource = R"(# a comment
@book Test Help
@index 0
@topic 0 Contents
Read about [[saving|3]] and
about **nothing, or [[this|0]]**.

Second paragraph.
@topic 3 Save
Writes the font.
)";

HelpBook Parse(std::string_view text) {
    HelpBook book;
    HelpSourceError error;
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value; after a
    // failure the book is still returned.
    EXPECT_TRUE(ParseHelpSource(text, book, error)) << error.line << ": " << error.reason;
    return book;
}

TEST(HelpSource, GivesTopicsParagraphsAndLinks) {
    const HelpBook book = Parse(kSource);
    EXPECT_EQ(book.title, "Test Help");
    ASSERT_EQ(book.topics.size(), 2U);
    const HelpTopic* contents = book.find(0);
    ASSERT_NE(contents, nullptr);
    ASSERT_EQ(contents->paragraphs.size(), 2U);
    EXPECT_EQ(contents->paragraphs[0], (HelpParagraph{{"Read about ", HelpSpan::kNoLink},
                                                      {"saving", 3},
                                                      {" and about ", HelpSpan::kNoLink},
                                                      {"nothing, or ", HelpSpan::kNoLink, true},
                                                      {"this", 0, true},
                                                      {".", HelpSpan::kNoLink}}));
    EXPECT_EQ(book.find(3)->title, "Save");
    HelpSourceError error;
    EXPECT_TRUE(CheckHelpLinks(book, error));
}

TEST(HelpSource, FaultsAreFoundWithTheirLine) {
    struct Case {
        std::string_view text;
        int line;
    };
    const Case cases[] = {
        {"@topic 1 A\n@topic 1 B\n", 2},
        {"@topic 1 A\nsee [[this|x]]\n", 2},
        {"@topic 1 A\nsee [[this\n", 2},
        {"text first\n", 1},
        {"@topic one A\n", 1},
        {"@frobnicate\n", 1},
        {"@topic 1 A\nsee **this\nand that\n", 3},
    };
    for (const Case& c : cases) {
        HelpBook book;
        HelpSourceError error;
        EXPECT_FALSE(ParseHelpSource(c.text, book, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
    }
    // Parsing accepts a link to an absent topic, since the target may come later in the source, as
    // topic 3 does in kSource. CheckHelpLinks decides once the book is complete.
    HelpBook dangling = Parse("@topic 0 A\nsee [[this|9]]\n");
    HelpSourceError error;
    EXPECT_FALSE(CheckHelpLinks(dangling, error));
}

TEST(HelpFile, ReadsBackWhatWasWrittenAndRefusesEveryCutOrDamage) {
    const HelpBook book = Parse(kSource);
    const std::vector<uint8_t> bytes = EncodeHelpBook(book);
    EXPECT_EQ(DecodeHelpBook(bytes), book);
    // Every shorter prefix, down to no bytes at all, must raise a failure and not give a partial
    // book.
    for (size_t length = 0; length < bytes.size(); ++length) {
        const std::span<const uint8_t> cut(bytes.data(), length);
        EXPECT_THROW(DecodeHelpBook(cut), FailureError) << length;
    }
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_THROW(DecodeHelpBook(longer), FailureError);
    std::vector<uint8_t> huge = bytes;
    // The count follows the title, so its place depends on the title's length. The new value
    // claims far more topics than the bytes can hold.
    huge[kHelpFileSignature.size() + 2 + 4 + 4 + book.title.size()] = 0xFF;  // the topic count
    EXPECT_THROW(DecodeHelpBook(huge), FailureError);
}

}  // namespace
}  // namespace vm
