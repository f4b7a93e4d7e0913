// What the charstring builder writes for stems, degenerate paths and composites, read back as
// the operators and numbers of the charstring.
#include "output/type1/charstring_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fontdb/type1_hint_store.h"
#include "hinting/font_metrics.h"
#include "output/type1/charstring_tokens.h"
#include "platform/recording_host.h"
#include "type1_fixture.h"

namespace vm {
namespace {

using namespace output_testing;

/// The charstring as text: numbers and operator names separated by spaces.
std::string Disassemble(const std::vector<uint8_t>& bytes) {
    // Indexed directly by token.value, so the names have to stand in the numeric order of
    // CharStringOp. An operator inserted into the enum needs its name at the same position here,
    // or later operators would all print under a neighbour's name.
    static constexpr const char* kNames[] = {
        "hstem",     "vstem",           "vmoveto",  "rlineto",   "hlineto",   "vlineto",
        "rrcurveto", "closepath",       "callsubr", "return",    "?",         "hsbw",
        "endchar",   "rmoveto",         "hmoveto",  "vhcurveto", "hvcurveto", "dotsection",
        "vstem3",    "hstem3",          "seac",     "sbw",       "div",       "callothersubr",
        "pop",       "setcurrentpoint", "?"};
    std::string text;
    // Tokens differ in size, from one byte for 0 to five for 1131, so the step is the decoded
    // length. A charstring that ends inside a token makes the decoder throw, which fails the test
    // instead of giving a shortened text.
    for (size_t at = 0; at < bytes.size();) {
        const CharStringToken token = DecodeCharStringToken(std::span(bytes).subspan(at));
        if (!text.empty()) text += ' ';
        text += token.isOperator ? kNames[token.value] : std::to_string(token.value);
        at += token.length;
    }
    return text;
}

/// How often `word` stands in `text` as a whole word.
size_t Count(const std::string& text, const std::string& word) {
    // Every hit of find is checked for a space or the end of the text on both sides, so "hstem" is
    // not counted inside "hstem3". In "closepath closepath endchar" the hits for "closepath" are
    // at 0 and 10, both bounded, which gives 2.
    size_t n = 0;
    for (size_t at = 0; (at = text.find(word, at)) != std::string::npos; at += word.size()) {
        // The test for position 0 comes first because text[at - 1] would otherwise be read before
        // the start of the string.
        const bool starts = at == 0 || text[at - 1] == ' ';
        const bool ends = at + word.size() == text.size() || text[at + word.size()] == ' ';
        if (starts && ends) ++n;
    }
    return n;
}

constexpr int16_t kEm = 1000;

class CharStringBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMemoryManager();
        font_ = NewUntitledFont(800, 200, 256);
    }
    // Closes whatever is open, not just font_, so that no font is carried over into the next test.
    // The loop ends when FirstOpenFont returns a null handle.
    void TearDown() override {
        while (FontHandle font = FirstOpenFont()) CloseFont(font);
    }

    CharHandle MakeChar(uint16_t code, int16_t width = 600) {
        CharHandle ch = NewChar(font_, code);
        ch->width = width;
        return ch;
    }

    /// Gives `code` these stems (1000-unit positions and widths) and turns hinting on.
    void SetStems(uint16_t code, const std::vector<Type1HintPair>& vertical,
                  const std::vector<Type1HintPair>& horizontal) {
        // The tables are created once per font. Later calls reuse them, so stems already given to
        // other codes stay in place.
        if (!font_->t1HintTables) font_->t1HintTables = NewType1HintTables(font_->slotCount);
        // One record holds the two counts, then the vertical pairs, then the horizontal ones. Two
        // vertical and three horizontal stems take the size of the counts plus five pairs.
        std::vector<uint8_t> bytes(sizeof(Type1HintCounts) +
                                   (vertical.size() + horizontal.size()) * sizeof(Type1HintPair));
        const Type1HintCounts counts{static_cast<int16_t>(vertical.size()),
                                     static_cast<int16_t>(horizontal.size())};
        std::memcpy(bytes.data(), &counts, sizeof counts);
        size_t at = sizeof counts;
        // The vertical list goes first, as in the counts. Nothing in the record marks where one
        // list ends, so swapping the order would turn stems of one direction into the other.
        for (const auto* list : {&vertical, &horizontal}) {
            for (const Type1HintPair& pair : *list) {
                std::memcpy(bytes.data() + at, &pair, sizeof pair);
                at += sizeof pair;
            }
        }
        SetType1HintList(font_->t1HintTables, code, NewHandleFromData(bytes));
        font_->flags.set(FontFlag::AutoHint);
    }

    // Runs the builder on one character and returns its charstring as text. The stream gets no
    // file or printer; the result is read from its block. Build also fills in bounds, which these
    // tests do not look at.
    std::string Build(uint16_t code) {
        OutputStream out(OutputMode::PcFile);
        CharStringBuilder builder(font_, out, FlexLimitFor(font_->em));
        FontRect bounds;
        const HeldChar ch(font_, code);
        builder.Build(ch.get(), bounds);
        return Disassemble(out.block());
    }

    RecordingHost host_;
    FontHandle font_;
};

// Three stems may share one vstem3 or hstem3 only if the outer widths match and the distances
// between centres are exactly equal; otherwise each is written by itself. For 100, 300 and 500,
// all 80 wide, the centres are 140, 340 and 540, with gaps of 200 and 200.
TEST_F(CharStringBuilderTest, StemTriplesNeedExactlyEqualGaps) {
    struct Case {
        const char* what;
        std::vector<Type1HintPair> stems;
        bool horizontal;
        const char* expected;  // the hints as written after hsbw
    };
    // A negative width runs back from the given edge: {580, -80} covers 500 to 580 and is written
    // as 500 80. In the last case the centres are 30.5, 371 and 711.5, so both gaps are 340.5 and
    // the triple holds although its widths are not all the same.
    const Case cases[] = {
        {"evenly spaced", {{100, 80}, {300, 80}, {500, 80}}, false, "100 80 300 80 500 80 vstem3"},
        {"given by their top edges, in any order",
         {{580, -80}, {180, -80}, {380, -80}},
         false,
         "100 80 300 80 500 80 vstem3"},
        // The centres are 140.5, 473 and 806.5: gaps of 332.5 and 333.5, which halving with
        // truncation makes 333 and 333.
        {"odd outer widths, gaps half a unit apart",
         {{100, 81}, {433, 80}, {766, 81}},
         false,
         "100 81 vstem 433 80 vstem 766 81 vstem"},
        {"odd widths, equal gaps",
         {{100, 81}, {433, 81}, {766, 81}},
         false,
         "100 81 433 81 766 81 vstem3"},
        {"outer widths differ",
         {{100, 80}, {300, 80}, {500, 90}},
         false,
         "100 80 vstem 300 80 vstem 500 90 vstem"},
        // Centres 30.5, 371 and 712.5.
        {"horizontal, gaps half a unit apart",
         {{-10, 81}, {331, 80}, {672, 81}},
         true,
         "-10 81 hstem 331 80 hstem 672 81 hstem"},
        {"horizontal, equal gaps",
         {{-10, 81}, {331, 80}, {671, 81}},
         true,
         "-10 81 331 80 671 81 hstem3"},
    };
    uint16_t code = 'a';
    for (const Case& c : cases) {
        // Each case has a character of its own, so the stems of one case cannot show up in
        // another. The square supplies the path whose first move ends the compared text.
        AddSquare(MakeChar(code), kEm, 0, 0, 500);
        if (c.horizontal)
            SetStems(code, {}, c.stems);
        else
            SetStems(code, c.stems, {});
        // The square's left edge is at 0, so hsbw leaves the current point at the origin.
        const std::string expected = "0 600 hsbw " + std::string(c.expected) + " 0 vmoveto";
        // The code moves on only here, after the character and its stems have been set up under
        // the old value.
        const std::string written = Build(code++);
        // Only the beginning is compared, up to the first move; how the square itself is drawn
        // does not matter here.
        EXPECT_EQ(written.substr(0, expected.size()), expected) << c.what << ": " << written;
    }
}

TEST_F(CharStringBuilderTest, StemsOfNoWidthAreLeftOut) {
    AddSquare(MakeChar('H'), kEm, 0, 0, 500);
    // The baseline stem of no width would otherwise become the standard Subr of the baseline,
    // whose standard stem is 0 here too.
    SetStems('H', {{100, 0}, {200, 80}}, {{0, 0}, {300, 60}, {450, 0}});
    // Of five stems only the two with a width remain. Since the expected text runs unbroken from
    // hsbw to the first vmoveto, a callsubr for the baseline stem would also make the comparison
    // fail.
    const std::string expected = "0 600 hsbw 200 80 vstem 300 60 hstem 0 vmoveto";
    EXPECT_EQ(Build('H').substr(0, expected.size()), expected);
}

TEST_F(CharStringBuilderTest, OnePointPathsDrawNothing) {
    const CharHandle ch = MakeChar('o');
    AddPath(ch, {Corner(100, 0), Corner(200, -300), Corner(300, 0)});
    // A lone point with handles would make a curve from wherever the pen was.
    AddPath(ch, {Smooth(400, -200, {500, -400}, {300, -400})});
    AddPath(ch, {Smooth(400, -200, {500, -400}, {300, -400})}, ElementKind::OpenPath);
    AddPath(ch, {Corner(600, -200)}, ElementKind::OpenPath);
    const std::string written = Build('o');
    // One closepath belongs to the triangle and one to the closed lone point. The two open paths
    // add none.
    EXPECT_EQ(Count(written, "closepath"), 2u) << written;
    // All three curve operators are summed, because a curve that starts or ends along an axis can
    // be written in a shorter form than rrcurveto.
    EXPECT_EQ(
        Count(written, "rrcurveto") + Count(written, "hvcurveto") + Count(written, "vhcurveto"), 0u)
        << written;
    // The 27 characters are 9 + 1 + 9 + 1 + 7. That the two closepaths are adjacent shows that the
    // lone point wrote no move or line before its own.
    EXPECT_EQ(written.substr(written.size() - 27), "closepath closepath endchar") << written;

    AddPath(MakeChar('p'), {Smooth(400, -200, {500, -400}, {300, -400})});
    const std::string alone = Build('p');
    // Cutting at hsbw leaves its two operands out of the comparison.
    EXPECT_EQ(alone.substr(alone.find("hsbw")), "hsbw closepath endchar");
}

TEST_F(CharStringBuilderTest, OnlyABaseWithAMovedAccentBecomesSeac) {
    AddPath(MakeChar('A'), {Corner(50, 0), Corner(350, -700), Corner(650, 0)});
    AddPath(MakeChar('B'), {Corner(50, 0), Corner(50, -700), Corner(450, 0)});
    AddPath(MakeChar('!'), {Corner(100, 0), Corner(100, -700), Corner(180, -700)});
    AddPath(MakeChar(kAccentCode), {Corner(100, -750), Corner(200, -900), Corner(250, -870)});
    struct Case {
        const char* what;
        uint16_t code;
        uint16_t base;
        uint16_t accent;
        bool accentFirst;
        const char* seac;  // the seac's codes, or nothing when drawn inline
    };
    const Case cases[] = {
        {"a letter and an accent", 0xC1, 'A', kAccentCode, false, "65 194 seac"},
        {"the accent first", 0xC9, 'A', kAccentCode, true, "65 194 seac"},
        {"twice the same character", 0x9C, '!', '!', false, nullptr},
        {"two letters", 0xC2, 'A', 'B', false, nullptr},
    };
    for (const Case& c : cases) {
        const CharHandle ch = MakeChar(c.code);
        // The part that is not moved is the base.
        if (c.accentFirst) AddPart(ch, c.accent, Move(223, -50));
        AddPart(ch, c.base, Move(0, 0));
        if (!c.accentFirst) AddPart(ch, c.accent, Move(223, -50));
        const std::string written = Build(c.code);
        // A null seac means that both parts must be drawn in place. Each part has one closed path,
        // so two closepaths show that neither was dropped, even when both parts are the same
        // character.
        if (c.seac) {
            // The operands compared are the base and then the accent, 65 being 'A'. Both orders of
            // the parts expect the same text, so the base has to be found by its zero move and not
            // by its position. The offsets written before these codes are not checked.
            EXPECT_NE(written.find(c.seac), std::string::npos) << c.what << ": " << written;
        } else {
            EXPECT_EQ(Count(written, "seac"), 0u) << c.what << ": " << written;
            EXPECT_EQ(Count(written, "closepath"), 2u) << c.what << ": " << written;
        }
    }
}

}  // namespace
}  // namespace vm
