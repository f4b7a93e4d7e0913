// Forward-only searching and reading in a text held in one large byte buffer.
//
// A font program is read by looking for its keys in its text rather than by interpreting it.
// These operations serve that reading: each takes the text and a position (a byte offset owned
// by the caller) and moves the position on. The position kNotFound means that an earlier search
// failed; every operation leaves it so and finds nothing, so a chain of steps needs only one
// check at its end. Positions are offsets, never addresses, because the buffer may move or be
// edited in place between calls.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

using TextBytes = std::span<const uint8_t>;

/// The position after a failed search.
inline constexpr int32_t kNotFound = -1;

/// The longest token handed out; the rest of a longer token is passed over.
inline constexpr size_t kMaxTokenLength = 255;
/// The longest range taken at once (one charstring).
inline constexpr int32_t kMaxTakenRange = 65536;

/// The first place from `position` where `string` occurs, exactly; kNotFound when none.
void TextFindString(TextBytes text, int32_t& position, std::string_view string);
/// TextFindString, then past the string.
void TextFindAndSkip(TextBytes text, int32_t& position, std::string_view string);
/// The first occurrence of `word` with a separator (a byte that is at most 32 as a signed byte,
/// so 0 to 32 and 128 to 255) or the edge of the text on both sides.
void TextFindWord(TextBytes text, int32_t& position, std::string_view word);
void TextFindWordAndSkip(TextBytes text, int32_t& position, std::string_view word);

/// Moves over bytes below 33. The last byte of the text is never examined: reaching it gives
/// kNotFound.
void TextSkipBlanks(TextBytes text, int32_t& position);
/// TextSkipBlanks, then over bytes above 33, with the same rule for the last byte.
void TextSkipToken(TextBytes text, int32_t& position);

/// The next token: after the blanks, its first byte whatever it is (so a name keeps its slash),
/// then every byte up to white space or one of % ( ) / [ ] { }. Empty at kNotFound.
std::string TextReadToken(TextBytes text, int32_t& position);
/// The same token, seen in the text: valid while the text is.
std::string_view TextReadTokenView(TextBytes text, int32_t& position);
/// The next token as a decimal integer: an optional sign and digits only, within 32 bits.
/// The token is consumed whether or not it is one.
std::optional<int32_t> TextReadInteger(TextBytes text, int32_t& position);
/// The next token as a decimal real number (digits, sign, point and exponent only).
std::optional<double> TextReadReal(TextBytes text, int32_t& position);

/// The next `count` bytes, seen in the text, fewer when the text ends first. Nothing, and the
/// position unchanged, for a count that is negative or beyond kMaxTakenRange, or when no byte
/// is left.
std::optional<TextBytes> TextTakeRange(TextBytes text, int32_t& position, int32_t count);

/// The bytes from the position up to a line end, at most `limit` of them. The position stays.
std::string TextReadLine(TextBytes text, int32_t position, size_t limit);

}  // namespace vm
