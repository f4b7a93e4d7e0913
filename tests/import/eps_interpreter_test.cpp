// The artwork interpreter on small pieces of text: tokens, the operand stack, the graphics
// state, the operators of each dialect, and the limits that keep a hostile file in check.
#include "import/eps/eps_interpreter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "foundation/failure.h"
#include "foundation/handle.h"
#include "import/eps/ps_tokenizer.h"
#include "import/name_table.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

// Runs short pieces of artwork text through the tokenizer and the interpreter and compares tokens,
// recorded paths, stack contents and error numbers with worked values. A text goes in through a
// reader that yields one byte per call and then -1; what comes out is folded into a string or a
// number that one comparison can check. The fixture puts header comments before each body, so that
// the interpreter picks its dialect from the text itself. Several runs in a test share one
// interpreter, and the expectations rely on a run starting with fresh paths and graphics state,
// even after one that failed.
PsCharReader TextReader(const std::string& text) {
    // The lambda owns its copy of the text and its position, because callers pass temporaries such
    // as prolog + body that are gone before the last byte is read.
    return [text, at = size_t{0}]() mutable {
        // Without the cast a byte of 0xFF could come out as -1, which is the mark for the end of
        // the input.
        return at < text.size() ? static_cast<uint8_t>(text[at++]) : -1;
    };
}

/// "kind:text" for each token, joined by "|".
std::string Tokens(const std::string& text) {
    std::string out;
    PsTokenizer tokenizer(TextReader(text), [&out](std::string_view token, PsTokenKind kind) {
        if (!out.empty()) out += "|";
        out += std::to_string(static_cast<int>(kind)) + ":" + std::string(token);
    });
    // A syntax error leaves through here as a FailureError, so a caller that expects one wraps
    // Tokens in RaisedCode.
    tokenizer.run();
    return out;
}

/// The interpreter code that a run raises; -1 when it succeeds.
template <class F>
int RaisedCode(F&& body) {
    // Only FailureError is turned into a number; any other exception goes on to the test framework
    // and fails the test.
    try {
        body();
    } catch (const FailureError& error) {
        return MessageNumber(error.code());
    }
    return -1;
}

constexpr int kOk = -1;
// Goes through the same MessageNumber as RaisedCode, so the expected and the raised number can be
// compared directly.
int Code(PsError error) { return MessageNumber(PsErrorCode(error)); }

TEST(PsTokenizerTest, CutsTextIntoTokens) {
    struct Case {
        std::string text;
        std::string tokens;
    };
    // Delimiters are dropped from names and strings but kept on hex strings, whose inner white
    // space goes: "<41 42\n43>" gives "<414243>". Inside a string, nested parentheses and the
    // backslash stay as written. Text that only starts like a number, such as "1.5-", "1e" or
    // "12abc", is of the same kind as "m", while a lone "-" counts as an integer. A slash with
    // nothing right behind it is lost, so "/ x" is a plain "x".
    const Case cases[] = {
        {"0 0 m\n", "1:0|1:0|4:m"},
        {"/F1 findfont ", "5:F1|4:findfont"},
        {"abc[", "4:abc|9:["},
        {"(a(b)c\\)d) ", "7:a(b)c\\)d"},
        {"<41 42\n43> ", "8:<414243>"},
        {"%%EndSetup\r\n", "6:%%EndSetup"},
        {"1.5e3 1.5- ", "3:1.5e3|4:1.5-"},
        {"/abc<41> ", "5:abc|8:<41>"},
        {"= x == ", "13:=|4:x|14:=="},
        {"16#FF 1e 12abc - ", "2:16#FF|4:1e|4:12abc|1:-"},
        {"/ x", "4:x"},
        // The token at the very end of the input counts like any other.
        {"10 20 l", "1:10|1:20|4:l"},
        {"% last line", "6:% last line"},
    };
    for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(PsTokenizerTest, BadTextIsASyntaxError) {
    // "(never ended" and "<4142" run out of input inside a string: the end that completes "l" in
    // the test above is an error there.
    for (const std::string text :
         {"<<", "a > b", ") ", "//name ", "1.<4>", "(never ended", "<4142", "<4x> "})
        EXPECT_EQ(RaisedCode([&] { Tokens(text); }), Code(PsError::Syntax)) << text;
}

class EpsInterpreterTest : public ::testing::Test {
protected:
    void SetUp() override { InitMemoryManager(); }
    /// The keyword tables are the process's; other tests fill the registry with their own.
    void TearDown() override {
        for (int id = 0; id < static_cast<int>(kNameTableCount); ++id) FreeNameTable(id);
    }

    /// Runs `body` as the page body of a file whose comments select a dialect.
    int run(const std::string& prolog, const std::string& body) {
        // Prolog and body form one text, so the dialect is chosen by the same reading that runs
        // the body. What the run leaves in the interpreter stays there for the test to look at.
        return RaisedCode([&] { interpreter.run(TextReader(prolog + body)); });
    }
    int art11(const std::string& body) { return run("%%EndSetup\n", body); }
    // The plain drawing table knows %%EndProlog but not %%EndSetup, so this prolog has to close
    // with the former.
    int drawing(const std::string& body) { return run("%%Creator: Tavelkin\n%%EndProlog\n", body); }
    int header2(const std::string& body) {
        return run("%%BeginProcSet: Tavelkin_header 2 0\n%%EndSetup\n", body);
    }

    // Returns a copy, which stays valid when a later run replaces the records. A missing record
    // throws from at() instead of reading past the end.
    std::vector<EpsPathEntry> entries(size_t record) const {
        return interpreter.paths.records().at(record).entries;
    }
    // Takes the number off the stack, so a size checked afterwards is one smaller.
    Fixed topNumber() { return interpreter.popFixed(); }

    RecordingHost host;
    EpsInterpreter interpreter{CharHandle()};
};

FixedPoint P(int x, int y) { return {Fixed::FromInt(x), Fixed::FromInt(y)}; }

TEST_F(EpsInterpreterTest, KeywordTablesMapNamesToSlotsPerDialect) {
    // No interpreter runs in this test, so the tables are loaded by hand.
    LoadKeywordTables();
    struct Case {
        EpsDialect dialect;
        std::string name;
        int32_t slot;
    };
    // A slot stands for an operator, not a spelling: "m" and "moveto" share slot 6, "C" and "c"
    // share slot 0, while "u" leads to 25 in one dialect and 56 in another.
    const Case cases[] = {
        {EpsDialect::Illustrator11, "m", 6},
        {EpsDialect::DrawingPlain, "m", kNameAbsent},
        {EpsDialect::DrawingPlain, "moveto", 6},
        {EpsDialect::Illustrator88, "%%EndSetup", 104},
        {EpsDialect::Styler, "%%EndSetup", 104},  // listed again under 114, which never counts
        {EpsDialect::DrawingPlain, "%%EndSetup", kNameAbsent},
        {EpsDialect::DrawingPlain, "%%EndProlog", 104},
        {EpsDialect::DrawingHeader3, "A", 37},
        {EpsDialect::DrawingHeader3, "u", 56},
        {EpsDialect::Illustrator88, "u", 25},
        {EpsDialect::Illustrator11, "C", 0},
        {EpsDialect::Illustrator11, "c", 0},
        {EpsDialect::Illustrator11, "%%BeginProcSet:Adobe_Illustrator_1.1 0 0", kNameAbsent},
        {EpsDialect::Styler, "%%BeginProcSet:Adobe_Illustrator_1.1 0 0", 107},
    };
    for (const Case& c : cases) {
        // The dialect's number is the table's id, and LookupTableName searches whichever table is
        // current, so the selection must come first.
        SelectNameTable(static_cast<int>(c.dialect));
        EXPECT_EQ(LookupTableName(c.name), c.slot) << c.name;
    }
}

TEST_F(EpsInterpreterTest, RecordsPathsThroughTheMatrix) {
    ASSERT_EQ(art11("10 10 m 20 10 l 20 20 l h 0 0 m 10 10 0 10 v\n"), kOk);
    ASSERT_EQ(interpreter.paths.records().size(), 2u);
    const auto square = entries(0);
    ASSERT_EQ(square.size(), 4u);
    EXPECT_EQ(square[2].points[0], P(20, 20));
    EXPECT_EQ(square[3].op, EpsPathOp::ClosePath);
    EXPECT_EQ(interpreter.paths.records()[0].storedBytes(), 40u);
    // The operator v takes two points and uses the current point as the first control point: from
    // 0 0, "10 10 0 10 v" is stored as 0 0, 10 10, 0 10.
    const auto curve = entries(1)[1];
    EXPECT_EQ(curve.op, EpsPathOp::CurveTo);
    EXPECT_EQ(curve.points[0], P(0, 0));
    EXPECT_EQ(curve.points[1], P(10, 10));
    EXPECT_EQ(curve.points[2], P(0, 10));

    // The scale acts inside the translation, so y = 20 becomes 728 - 20 = 708.
    ASSERT_EQ(drawing("0 728 translate 1 -1 scale 10 20 moveto\n"), kOk);
    EXPECT_EQ(entries(0)[0].points[0], P(10, 708));
    // The point set before concat stays at 10 10; only the offset is doubled, from 5 5 to 10 10,
    // which gives 20 20. The translation of the run before must be gone for this to hold.
    ASSERT_EQ(drawing("10 10 moveto [2 0 0 2 0 0] concat 5 5 rlineto\n"), kOk);
    EXPECT_EQ(entries(0)[1].points[0], P(20, 20));
    // The corners come off the stack last first, so the path starts at 70 80 and reaches 10 20 as
    // its fourth point before it closes.
    ASSERT_EQ(drawing("10 20 30 40 50 60 70 80 Metetra\n"), kOk);
    const auto tetragon = entries(0);
    EXPECT_EQ(tetragon[0].points[0], P(70, 80));
    EXPECT_EQ(tetragon[3].points[0], P(10, 20));
    EXPECT_EQ(tetragon[4].op, EpsPathOp::ClosePath);
    // This dialect turns the page over without being told to in the text: 728 - 628 = 100.
    ASSERT_EQ(run("%%BeginProcSet: TypeStyler_header 1 0\n%%EndSetup\n", "100 628 m\n"), kOk);
    EXPECT_EQ(entries(0)[0].points[0], P(100, 100));
}

TEST_F(EpsInterpreterTest, OperatorsOfTheStackAndTheDialects) {
    ASSERT_EQ(drawing("2 3 add 4 mul\n"), kOk);
    EXPECT_EQ(topNumber(), Fixed::FromInt(20));
    // Prolog definitions are passed over entirely.
    ASSERT_EQ(run("/m {moveto} bind def /x 3 def\n%%EndSetup\n", ""), kOk);
    EXPECT_EQ(interpreter.stack.size(), 0u);
    // Names inside a procedure are collected, not run.
    ASSERT_EQ(drawing("{ 1 2 moveto } pop showpage 16#FF\n"), kOk);
    EXPECT_TRUE(interpreter.paths.records().empty());
    EXPECT_EQ(interpreter.stack.size(), 0u);
    // A procedure run by fp draws.
    ASSERT_EQ(header2("{ 1 2 moveto 3 4 lineto } fp\n"), kOk);
    EXPECT_EQ(entries(0)[1].points[0], P(3, 4));
    // restore discards 1 2 3 and then what save left, so only the 5 from before the save remains.
    ASSERT_EQ(drawing("5 save 1 2 3 restore\n"), kOk);
    EXPECT_EQ(interpreter.stack.size(), 1u);
    EXPECT_EQ(interpreter.gstate.depth(), 0);
    // A later header comment wins, whatever dialect was current.
    ASSERT_EQ(run("%%Creator: Tavelkin\n%%BeginProcSet: Tavelkin_header 3 0\n%%EndSetup\n",
                  "u 0 0 m 5 5 l U\n"),
              kOk);
    EXPECT_EQ(entries(0).size(), 2u);
    EXPECT_EQ(interpreter.gstate.depth(), 0);
}

TEST_F(EpsInterpreterTest, ErrorsOfOperands) {
    struct Case {
        std::string body;
        int code;
    };
    // "(abc) 5 l" has a bad operand and no current point, and the operand is reported: types are
    // checked first. In the range cases 40000 is too large as it stands, while 300 and 200 each
    // fit and only their product, 60000, does not.
    const Case cases[] = {
        {"g\n", Code(PsError::StackUnderflow)},
        {"/a g\n", Code(PsError::TypeCheck)},
        {"(abc) 5 l\n", Code(PsError::TypeCheck)},
        {"5 5 l\n", Code(PsError::NoCurrentPoint)},
        {"n 5 5 l\n", Code(PsError::NoCurrentPoint)},
        {"]\n", Code(PsError::StackUnderflow)},
        {"[ 1 2 }\n", Code(PsError::MismatchedBracket)},
        {"{ 1 2 ]\n", Code(PsError::MismatchedBracket)},
        {"[1 0 0 1] concat\n", Code(PsError::TypeCheck)},
        {"[1 0 0 1 0 /x] concat\n", Code(PsError::TypeCheck)},
        {"1 1 m [0 0 0 0 0 0] concat\n", Code(PsError::SingularMatrix)},
        {"Q\n", Code(PsError::GRestoreUnderflow)},
        {"40000 0 m\n", Code(PsError::RangeCheck)},
        {"[300 0 0 300 0 0] concat 200 0 m\n", Code(PsError::RangeCheck)},
        {"%end of eps import data\n", Code(PsError::NameTableStack)},
    };
    for (const Case& c : cases) EXPECT_EQ(art11(c.body), c.code) << c.body;
    // With no save on the stack, restore uses up all three numbers and finds the stack empty.
    EXPECT_EQ(drawing("1 2 3 restore\n"), Code(PsError::StackUnderflow));
    EXPECT_EQ(header2("S_IMAGEV3\n"), Code(PsError::ImageNotImported));
}

TEST_F(EpsInterpreterTest, TheStackIsARingAndArraysAreBounded) {
    std::string numbers;
    for (int i = 1; i <= 600; ++i) numbers += std::to_string(i) + " ";
    ASSERT_EQ(art11(numbers), kOk);
    // The 600 numbers overrun the stack without an error: the oldest are lost and the newest stay.
    // One slot of the ring is never filled.
    EXPECT_EQ(interpreter.stack.size(), kOperandStackSlots - 1);
    EXPECT_EQ(topNumber(), Fixed::FromInt(600));
    // Counts from 1 because topNumber has already taken one; after the loop the stack is empty and
    // the next pop must fail.
    for (size_t i = 1; i < kOperandStackSlots - 1; ++i) interpreter.popAny();
    EXPECT_EQ(RaisedCode([&] { interpreter.popAny(); }), Code(PsError::StackUnderflow));

    const std::string deep =
        std::string(kMaxObjectNesting + 1, '[') + "1" + std::string(kMaxObjectNesting + 1, ']');
    EXPECT_EQ(art11(deep + "\n"), Code(PsError::LimitCheck));
    const std::string nested =
        std::string(kMaxObjectNesting, '[') + "1" + std::string(kMaxObjectNesting, ']');
    EXPECT_EQ(art11(nested + "\n"), kOk);
    // Copies of copies cannot grow without bound.
    std::string grown = "[1 2 3 4 5 6 7 8]";
    // Each level wraps the array and seven copies of it, so the numbers inside go from 8 to 64,
    // 512 and 4096 while the text stays short.
    for (int level = 0; level < 3; ++level) grown = "[ " + grown + " dup dup dup dup dup dup dup ]";
    EXPECT_EQ(drawing(grown + "\n"), Code(PsError::LimitCheck));
}

TEST_F(EpsInterpreterTest, GraphicsStatesNestAndRestoreToAnyDepth) {
    std::string saves;
    for (int i = 0; i < kMaxNestedSaves; ++i) saves += "q ";
    EXPECT_EQ(art11(saves + "\n"), kOk);
    EXPECT_EQ(art11(saves + "q\n"), Code(PsError::GSaveOverflow));
    // A save made deep in the stack restores to its own depth, the deepest ones too.
    std::string deep;
    for (int i = 0; i < kMaxNestedSaves - 1; ++i) deep += "gsave ";
    // The save takes the last free level and restore returns to the one below it, bringing back
    // the line width of 1 that setlinewidth had changed.
    ASSERT_EQ(drawing(deep + "save 2 setlinewidth restore\n"), kOk);
    EXPECT_EQ(interpreter.gstate.depth(), kMaxNestedSaves - 1);
    EXPECT_EQ(interpreter.gstate.current().lineWidth, kFixedOne);
}

TEST_F(EpsInterpreterTest, ProceduresCannotRunAway) {
    const auto started = std::chrono::steady_clock::now();
    // The procedure copies itself and runs the copy, so without a limit this would never end.
    EXPECT_EQ(header2("{ dup fp } dup fp\n"), Code(PsError::LimitCheck));
    // A flat procedure run over and over reaches the bound on the total work. Its body fits
    // the operand stack while it is built.
    constexpr int kPairs = 240;
    std::string flat = "{";
    for (int i = 0; i < kPairs; ++i) flat += " 0 pop";
    flat += " }";
    std::string often;
    // One run of the body is 2 * 240 = 480 steps and leaves the stack as it was, and dup keeps a
    // copy for the next fp. The "<=" adds one run beyond the quotient, which takes the total past
    // kMaxProcedureSteps.
    for (int64_t i = 0; i <= kMaxProcedureSteps / (2 * kPairs); ++i) often += " dup fp";
    EXPECT_EQ(header2(flat + often + "\n"), Code(PsError::LimitCheck));
    // Well under a second in a release build; the sanitizers make it some forty times slower.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    // Escape is seen while procedures run.
    host.escapeOnPoll = host.keyPolls + 1;
    std::string tenTimes;
    for (int i = 0; i < 10; ++i) tenTimes += " dup fp";
    // The run ends with Silent instead of an interpreter error.
    EXPECT_EQ(header2(flat + tenTimes + "\n"), MessageNumber(Message::Silent));
}

}  // namespace
}  // namespace vm
