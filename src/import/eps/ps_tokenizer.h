// The tokenizer of the artwork interpreter: PostScript text cut into tokens.
//
// A table-driven machine of 19 states over 20 character classes. It knows nothing of the
// interpreter: bytes come from a reader, and every finished token goes to a sink with its kind.
// Token text is handed over as it was written, except that a literal name loses its "/", a
// hex string its blanks and line ends, and a string its outer parentheses (escapes inside it are
// kept untranslated).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vm {

enum class PsTokenKind : uint16_t {
    None = 0,
    /// Digits with an optional sign; a sign alone counts as an integer.
    Integer = 1,
    /// A base, "#" and digits.
    Radix = 2,
    /// A number with a point or an exponent.
    Real = 3,
    Name = 4,
    /// A name written with "/"; the text has no slash.
    LiteralName = 5,
    /// The whole line from "%" (kept) to the line end (not kept).
    Comment = 6,
    String = 7,
    /// "<", the hex digits, ">".
    HexString = 8,
    OpenArray = 9,
    CloseArray = 10,
    OpenProcedure = 11,
    CloseProcedure = 12,
    Print = 13,
    PrintAll = 14,
};
inline constexpr int kPsTokenKindCount = 15;

/// The next byte 0 to 255, or -1 at the end of the input.
using PsCharReader = std::function<int()>;
using PsTokenSink = std::function<void(std::string_view text, PsTokenKind kind)>;

class PsTokenizer {
public:
    PsTokenizer(PsCharReader reader, PsTokenSink sink)
        : reader_(std::move(reader)), sink_(std::move(sink)) {}

    /// Cuts the whole input into tokens. A character that cannot start or continue a token, and a
    /// string or hex string that the input ends inside, raise the syntax error. The token being
    /// collected when the input ends is handed over like any other.
    void run();

private:
    void endToken(uint8_t previousState);
    void addChar(uint8_t c);
    void readString();

    PsCharReader reader_;
    PsTokenSink sink_;
    std::string text_;
    uint8_t state_ = 0;
};

}  // namespace vm
