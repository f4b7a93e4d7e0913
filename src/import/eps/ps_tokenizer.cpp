#include "import/eps/ps_tokenizer.h"

#include <array>

#include "import/eps/eps_limits.h"

namespace vm {
namespace {

// Character classes. Every byte not named below is a name character, except the blanks.
enum CharClass : uint8_t {
    kDigit = 1,
    kPoint,
    kHash,
    kExponent,
    kHexLetter,
    kNameChar,
    kSign,
    kBlank,
    kLessThan,
    kGreaterThan,
    kOpenBracket,
    kCloseBracket,
    kOpenBrace,
    kCloseBrace,
    kSlash,
    kPercent,
    kLineEnd,
    kOpenParen,
    kCloseParen,
    kEquals,
};
constexpr int kClassCount = 20;

constexpr std::array<uint8_t, 256> kClasses = [] {
    std::array<uint8_t, 256> classes{};
    classes.fill(kBlank);  // controls, space, DEL and the upper half
    for (int c = '!'; c <= '~'; ++c) classes[c] = kNameChar;
    for (int c = '0'; c <= '9'; ++c) classes[c] = kDigit;
    for (const char c : std::string_view("ABCDFabcdf"))
        classes[static_cast<uint8_t>(c)] = kHexLetter;
    classes['E'] = classes['e'] = kExponent;
    classes['.'] = kPoint;
    classes['#'] = kHash;
    classes['+'] = classes['-'] = kSign;
    classes['<'] = kLessThan;
    classes['>'] = kGreaterThan;
    classes['['] = kOpenBracket;
    classes[']'] = kCloseBracket;
    classes['{'] = kOpenBrace;
    classes['}'] = kCloseBrace;
    classes['/'] = kSlash;
    classes['%'] = kPercent;
    classes['\n'] = classes['\r'] = kLineEnd;
    classes['('] = kOpenParen;
    classes[')'] = kCloseParen;
    classes['='] = kEquals;
    return classes;
}();

// The states, by what has been read of the current token.
enum State : uint8_t {
    kBetween = 0,
    kDigits = 1,
    kAfterPoint = 2,
    kInName = 3,
    kExponentMark = 4,
    kSignRead = 5,
    kRadixMark = 6,
    kFraction = 7,
    kExponentDigits = 8,
    kInHex = 9,
    kSlashRead = 10,
    kInComment = 11,
    kExponentSign = 12,
    kRadixDigits = 13,
    kInString = 14,
    kOneEquals = 15,
    kTwoEquals = 16,
    kAfterHex = 17,
    kLiteralName = 18,
};
constexpr int kStateCount = 19;

constexpr std::array<PsTokenKind, kStateCount> kKindOfState = {
    PsTokenKind::None,     PsTokenKind::Integer,   PsTokenKind::Real,        PsTokenKind::Name,
    PsTokenKind::Name,     PsTokenKind::Integer,   PsTokenKind::Name,        PsTokenKind::Real,
    PsTokenKind::Real,     PsTokenKind::None,      PsTokenKind::None,        PsTokenKind::Comment,
    PsTokenKind::Name,     PsTokenKind::Radix,     PsTokenKind::String,      PsTokenKind::Print,
    PsTokenKind::PrintAll, PsTokenKind::HexString, PsTokenKind::LiteralName,
};

enum class Action : uint8_t {
    Add,     // go to the state, adding the character
    EndAdd,  // end the token, then go to the state adding the character
    End,     // end the token and drop the character (state 0)
    Drop,    // drop the character and stay
    Single,  // end the token; the character is a token of its own (state 0)
    Slash,   // end the token; a literal name begins (state 10)
    Paren,   // end the token; a string follows (state 0 after it)
    HexEnd,  // add ">" and hand the hex string over
    Error,
};

struct Transition {
    Action action = Action::Error;
    uint8_t state = 0;
};

// The machine, one row per state and one cell per class 1 to 20: "n" moves to state n adding the
// character, "n*" ends the token first, "end" ends it and drops the character, "drop" drops the
// character and stays, "sgl" hands the character over as a token of its own, "/" starts a
// literal name, "(" reads a string, "hex>" ends a hex string and "err" is a syntax error.
// State 14 (a string) is the string reader's; state 17 behaves as state 0.
constexpr std::array<std::string_view, kStateCount> kRows = {
    /* 0 */ "1 2 3 3 3 3 5 end 9 err sgl sgl sgl sgl / 11 end ( err 15",
    /* 1 */ "1 2 6 4 3 3 3 end 9* err sgl sgl sgl sgl / 11* end ( err err",
    /* 2 */ "7 3 3 4 3 3 3 end err err sgl sgl sgl sgl / 11* end ( err err",
    /* 3 */ "3 3 3 3 3 3 3 end 9* err sgl sgl sgl sgl / 11* end ( err err",
    /* 4 */ "8 3 3 3 3 3 12 end 9* err sgl sgl sgl sgl / 11* end ( err err",
    /* 5 */ "5 2 3 4 3 3 3 end 9* err sgl sgl sgl sgl / 11* end ( err err",
    /* 6 */ "13 3 3 3 13 13 3 end 9* err sgl sgl sgl sgl / 11* end ( err err",
    /* 7 */ "7 3 3 4 3 3 3 end 9* err sgl sgl sgl sgl / 11* end ( err err",
    /* 8 */ "8 3 3 3 3 3 3 end 9* err sgl sgl sgl sgl / 11* end ( err err",
    /* 9 */ "9 err err 9 9 err err drop err hex> err err err err err err drop err err err",
    /* 10 */ "18 18 18 18 18 18 18 end err err sgl sgl sgl sgl err 11* end ( err err",
    /* 11 */ "11 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11 end 11 11 11",
    /* 12 */ "8 3 3 3 3 3 3 end 9* err sgl sgl sgl sgl / 11* end ( err err",
    /* 13 */ "13 3 3 13 13 13 13 end 9* err sgl sgl sgl sgl / 11* end ( err err",
    /* 14 */ "err err err err err err err err err err err err err err err err err err err err",
    /* 15 */ "err err err err err err err end 9* err sgl sgl sgl sgl / 11* end ( err 16",
    /* 16 */ "err err err err err err err end 9* err sgl sgl sgl sgl / 11* end ( err err",
    /* 17 */ "1 2 3 3 3 3 5 end 9 err sgl sgl sgl sgl / 11 end ( err 15",
    /* 18 */ "18 18 18 18 18 18 18 end 9* err sgl sgl sgl sgl / 11* end ( err err",
};

constexpr Transition ParseCell(std::string_view cell) {
    if (cell == "end") return {Action::End, kBetween};
    if (cell == "drop") return {Action::Drop, 0};
    if (cell == "sgl") return {Action::Single, kBetween};
    if (cell == "/") return {Action::Slash, kSlashRead};
    if (cell == "(") return {Action::Paren, kBetween};
    if (cell == "hex>") return {Action::HexEnd, kAfterHex};
    if (cell == "err") return {Action::Error, kBetween};
    const bool star = cell.back() == '*';
    if (star) cell.remove_suffix(1);
    uint8_t state = 0;
    for (const char digit : cell) state = static_cast<uint8_t>(state * 10 + (digit - '0'));
    return {star ? Action::EndAdd : Action::Add, state};
}

using TransitionTable = std::array<std::array<Transition, kClassCount + 1>, kStateCount>;

constexpr TransitionTable kTransitions = [] {
    TransitionTable table{};
    for (size_t state = 0; state < kStateCount; ++state) {
        std::string_view row = kRows[state];
        for (int cls = 1; cls <= kClassCount; ++cls) {
            const size_t space = row.find(' ');
            table[state][cls] = ParseCell(row.substr(0, space));
            row = space == std::string_view::npos ? std::string_view() : row.substr(space + 1);
        }
    }
    return table;
}();

/// Whether the transition hands over the token collected so far.
constexpr bool EndsToken(const Transition& t) {
    switch (t.action) {
        case Action::Add:
        case Action::Drop:
        case Action::HexEnd:
            return false;
        default:
            return true;
    }
}

constexpr PsTokenKind SingleKind(uint8_t cls) {
    switch (cls) {
        case kOpenBracket:
            return PsTokenKind::OpenArray;
        case kCloseBracket:
            return PsTokenKind::CloseArray;
        case kOpenBrace:
            return PsTokenKind::OpenProcedure;
        default:
            return PsTokenKind::CloseProcedure;
    }
}

/// States in which the input may end with a token still being collected.
constexpr bool IsInsideDelimited(uint8_t state) { return state == kInHex; }

}  // namespace

void PsTokenizer::addChar(uint8_t c) {
    if (text_.size() < kMaxTokenText) text_.push_back(static_cast<char>(c));
}

void PsTokenizer::endToken(uint8_t previousState) {
    if (text_.empty()) return;
    const std::string text = std::move(text_);
    text_.clear();
    sink_(text, kKindOfState[previousState]);
}

void PsTokenizer::readString() {
    int depth = 1;
    bool escaped = false;
    while (true) {
        const int next = reader_();
        if (next < 0) PsFail(PsError::Syntax);  // the file ends inside the string
        const auto c = static_cast<uint8_t>(next);
        if (escaped) {
            escaped = false;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == '\\') {
            escaped = true;
        }
        if (depth == 0) break;
        if (text_.size() < kMaxStringText) text_.push_back(static_cast<char>(c));
    }
    std::string text = std::move(text_);
    text_.clear();
    sink_(text, PsTokenKind::String);
}

void PsTokenizer::run() {
    state_ = kBetween;
    text_.clear();
    for (int next = reader_(); next >= 0; next = reader_()) {
        const auto c = static_cast<uint8_t>(next);
        const uint8_t cls = kClasses[c];
        const Transition t = kTransitions[state_][cls];
        const uint8_t previous = state_;
        if (t.action != Action::Drop) state_ = t.state;
        if (EndsToken(t)) endToken(previous);
        switch (t.action) {
            case Action::Add:
            case Action::EndAdd:
                addChar(c);
                break;
            case Action::End:
            case Action::Drop:
            case Action::Slash:
                break;
            case Action::Single:
                sink_(std::string_view(reinterpret_cast<const char*>(&c), 1), SingleKind(cls));
                break;
            case Action::Paren:
                readString();
                break;
            case Action::HexEnd:
                addChar(c);
                endToken(kAfterHex);
                break;
            case Action::Error:
                PsFail(PsError::Syntax);
        }
    }
    // A token that the input ends on is as complete as one that a blank ends.
    if (IsInsideDelimited(state_)) PsFail(PsError::Syntax);
    endToken(state_);
    state_ = kBetween;
}

}  // namespace vm
