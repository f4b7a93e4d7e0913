// Small operations on text, bytes and bits that many parts of the editor share.
//
// Text is code page 1252 bytes in std::string; characters are compared as unsigned bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/flags.h"
#include "platform/file.h"

namespace vm {

/// The longest text that the fixed-size fields of the editor hold.
inline constexpr size_t kMaxShortText = 255;

/// The blanks that separate words: space, backspace, form feed, line feed, carriage return,
/// tab and vertical tab.
inline constexpr std::string_view kWhiteSpace = " \b\f\n\r\t\v";

/// Whether each byte value belongs to a set, for scanners that look up every byte of a text.
using ByteSet = std::array<bool, 256>;

/// The set of the bytes of `bytes`.
constexpr ByteSet MakeByteSet(std::string_view bytes) {
    ByteSet set{};
    for (const char c : bytes) set[static_cast<unsigned char>(c)] = true;
    return set;
}

/// Inserts `text` into `buffer` at `position` (at most the end) and cuts the result to
/// kMaxShortText bytes. A position beyond the last place a character fits does nothing.
void InsertStringAt(std::string_view text, std::string& buffer, size_t position);

/// How MakeSafeName makes a name fit for a file or a PostScript name.
enum class SafeName : uint8_t {
    /// The first space becomes '-', later spaces are dropped.
    HyphenForSpace = 0x01,
    /// A backslash goes before every parenthesis and backslash.
    EscapeParens = 0x02,
    /// A byte outside the printable ASCII range becomes a backslash and three octal digits,
    /// instead of '*'.
    OctalEscapes = 0x04,
    /// The first character is made a capital letter, or 'X' when it cannot be one.
    CapitalFirst = 0x08,
    /// Parentheses and backslashes become spaces (before HyphenForSpace sees them).
    ParensAsSpaces = 0x10,
};

/// `source` with its awkward characters replaced as `flags` say. The result may be of any
/// length: escapes can make it up to four times as long as the source.
std::string MakeSafeName(std::string_view source, Flags<SafeName> flags);

/// One length byte, then the characters; a text beyond 255 bytes is cut so that the length
/// byte stays true.
std::string ConvertToCountedString(std::string_view text);

/// "12.500000" becomes "12.5" and "3.000000" becomes "3". A text without a decimal point is
/// left alone.
void TrimTrailingZeros(std::string& number);

/// The next token of `source` from `position`: a run of characters that are in `set` (with
/// `inside`) or not in it (without). Characters that do not belong are skipped before the token;
/// the one that ends it is consumed. `position` is left after it, or at the end.
std::string GetNextToken(std::string_view source, size_t& position, std::string_view set,
                         bool inside);
/// The first word of `text`, between white space.
std::string GetFirstWord(std::string_view text);

/// Removes the first `count` characters (all of them when there are fewer).
void DeleteStringPrefix(std::string& text, size_t count);

struct ParenPair {
    size_t open;
    size_t close;
    bool operator==(const ParenPair&) const = default;
};
/// The first '(' and the ')' that closes it, counting nesting; nothing when a ')' comes before
/// any '(' or the '(' is never closed.
std::optional<ParenPair> FindOuterParens(std::string_view text);

/// Reads lines (of at most kMaxShortText bytes) until one whose first word is `keyword` (case
/// counts). When found, moves back to the start of that line, so that it is read next, and
/// returns true; otherwise the file is left at its end.
bool SeekToKeywordLine(File& file, std::string_view keyword);

/// Reverses the byte order of each 32-bit value in `data` (a trailing part value is left).
void SwapLongs(std::span<uint8_t> data);
/// Reverses the byte order of each 16-bit value in `data` (a trailing byte is left).
void SwapWords(std::span<uint8_t> data);

/// The upper-case hexadecimal digit of the low four bits of `n`.
char HexDigitChar(unsigned n);

// Bit arrays in the order of 1-bit images: bit 0 is the most significant bit of the first byte.
void SetBit(std::span<uint8_t> bits, uint32_t n);
void ClearBit(std::span<uint8_t> bits, uint32_t n);
bool TestBit(std::span<const uint8_t> bits, uint32_t n);

/// Moves the left and right edges towards each other by `dx` each, the top and bottom by `dy`
/// (negative values move them apart). Any rectangle with left, top, right and bottom.
template <class Rect, class Delta>
void InsetRectBy(Rect& rect, Delta dx, Delta dy) {
    rect.left += dx;
    rect.right -= dx;
    rect.top += dy;
    rect.bottom -= dy;
}

}  // namespace vm
