/*
 * Reads words, tokens, numbers, lines and byte ranges from a buffer, using a position the caller
 * holds. The searches, skips and reads move that position on, except TextReadLine, which takes a
 * copy. A failed search leaves kNotFound there, and a negative position makes later steps fail as
 * well. The number readers first take a token, then check its bytes and convert it. Whole-word
 * searches and tokens use different boundaries: IsSeparator for the former, kTokenEnds for the
 * latter.
 */
#include "foundation/text_scanner.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "foundation/text_utils.h"

namespace vm {
namespace {

/// Bytes below this are blanks for skipping.
constexpr uint8_t kFirstNonBlank = 33;
/// A byte at most this, read as a signed byte, separates words.
constexpr int8_t kLastSeparator = 32;

// A token's every byte is looked up in one of these.
constexpr ByteSet kTokenEnds = MakeByteSet("\t\n\v\f\r %()/[]{}");
constexpr ByteSet kIntegerBytes = MakeByteSet("0123456789+-");
constexpr ByteSet kRealBytes = MakeByteSet("0123456789+-.Ee");

// The signed reading makes bytes from 128 up negative, so they separate words just as blanks do:
// 0xE9 reads as -23, which is below 32.
bool IsSeparator(uint8_t byte) { return static_cast<int8_t>(byte) <= kLastSeparator; }

bool IsTokenEnd(uint8_t byte) { return kTokenEnds[byte]; }

// An empty token is refused, which lets the number readers call front() on what passes.
bool OnlyBytesOf(std::string_view token, const ByteSet& allowed) {
    return !token.empty() &&
           std::ranges::all_of(token, [&](char c) { return allowed[static_cast<uint8_t>(c)]; });
}

bool IsAtPosition(TextBytes text, int32_t position) {
    return position >= 0 && static_cast<size_t>(position) < text.size();
}

}  // namespace

void TextFindString(TextBytes text, int32_t& position, std::string_view string) {
    const int32_t from = position;
    // Set before the checks, so every early return already reports failure. A start equal to the
    // text's size is allowed and simply finds nothing.
    position = kNotFound;
    if (from < 0 || static_cast<size_t>(from) > text.size() || string.empty()) return;
    const auto* first = reinterpret_cast<const char*>(text.data());
    const std::string_view haystack(first + from, text.size() - static_cast<size_t>(from));
    const size_t at = haystack.find(string);
    if (at != haystack.npos) position = from + static_cast<int32_t>(at);
}

void TextFindAndSkip(TextBytes text, int32_t& position, std::string_view string) {
    TextFindString(text, position, string);
    if (position != kNotFound) position += static_cast<int32_t>(string.size());
}

// Finds the word only where a separator or an edge of the text stands on both sides. In "undef
// def", a search for "def" from 0 first hits 2, is refused because of the "n" before it, goes on
// from 5 and stops at 6. An empty word ends the loop at once, since TextFindString does not find
// it.
void TextFindWord(TextBytes text, int32_t& position, std::string_view word) {
    while (true) {
        TextFindString(text, position, word);
        if (position == kNotFound) return;
        const size_t start = static_cast<size_t>(position);
        const size_t end = start + word.size();
        const bool freeBefore = start == 0 || IsSeparator(text[start - 1]);
        const bool freeAfter = end == text.size() || IsSeparator(text[end]);
        if (freeBefore && freeAfter) return;
        position += static_cast<int32_t>(word.size());
    }
}

void TextFindWordAndSkip(TextBytes text, int32_t& position, std::string_view word) {
    TextFindWord(text, position, word);
    if (position != kNotFound) position += static_cast<int32_t>(word.size());
}

void TextSkipBlanks(TextBytes text, int32_t& position) {
    // An earlier failure is passed on unchanged, and the index below cannot be negative.
    if (position < 0) return;
    const auto last = static_cast<int64_t>(text.size()) - 1;
    while (position < last) {
        if (text[static_cast<size_t>(position)] >= kFirstNonBlank) return;
        ++position;
    }
    position = kNotFound;
}

void TextSkipToken(TextBytes text, int32_t& position) {
    TextSkipBlanks(text, position);
    if (position < 0) return;
    const auto last = static_cast<int64_t>(text.size()) - 1;
    while (position < last) {
        if (text[static_cast<size_t>(position)] <= kFirstNonBlank) return;
        ++position;
    }
    position = kNotFound;
}

// The view points into the text, so it must not outlive the buffer. An empty view means that no
// token was found.
std::string_view TextReadTokenView(TextBytes text, int32_t& position) {
    TextSkipBlanks(text, position);
    if (!IsAtPosition(text, position)) return {};
    // The first byte belongs to the token whatever it is, so a delimiter can start one: "/Name["
    // gives "/Name", and the next read starts at "[". It also means that each successful read
    // moves on by at least one byte.
    size_t end = static_cast<size_t>(position) + 1;
    while (end < text.size() && !IsTokenEnd(text[end])) ++end;
    const size_t start = static_cast<size_t>(position);
    // Only the returned view is cut to kMaxTokenLength; the position still passes the whole token,
    // so the rest is not read as another one.
    const size_t kept = std::min(end - start, kMaxTokenLength);
    position = static_cast<int32_t>(end);
    return {reinterpret_cast<const char*>(text.data()) + start, kept};
}

std::string TextReadToken(TextBytes text, int32_t& position) {
    return std::string(TextReadTokenView(text, position));
}

// The position has moved past the token even when the result is empty, so a caller that wants to
// read it differently must keep the old position.
std::optional<int32_t> TextReadInteger(TextBytes text, int32_t& position) {
    const std::string_view token = TextReadTokenView(text, position);
    if (!OnlyBytesOf(token, kIntegerBytes)) return std::nullopt;
    std::string_view digits = token;
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is removed first.
    if (digits.front() == '+') digits.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole token must convert: "12-3" passes the byte check but stops at the second sign and
    // is refused, as is a value too large for 32 bits.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<double> TextReadReal(TextBytes text, int32_t& position) {
    const std::string_view token = TextReadTokenView(text, position);
    if (!OnlyBytesOf(token, kRealBytes)) return std::nullopt;
    std::string_view digits = token;
    if (digits.front() == '+') digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Unlike the integer reader, this accepts a number followed by other allowed bytes: "1.5-3"
    // gives 1.5.
    if (error != std::errc() || end == digits.data()) return std::nullopt;
    return value;
}

std::optional<TextBytes> TextTakeRange(TextBytes text, int32_t& position, int32_t count) {
    if (count < 0 || count > kMaxTakenRange || !IsAtPosition(text, position)) return std::nullopt;
    const size_t start = static_cast<size_t>(position);
    // A range that runs past the end is shortened: with 10 bytes, position 7 and count 5, three
    // bytes come back. They are a view of the caller's buffer.
    const size_t taken = std::min(static_cast<size_t>(count), text.size() - start);
    if (taken == 0) return std::nullopt;
    position += count;
    return text.subspan(start, taken);
}

std::string TextReadLine(TextBytes text, int32_t position, size_t limit) {
    if (!IsAtPosition(text, position)) return {};
    std::string line;
    // The limit counts the bytes kept, so a longer line is cut there. The line end itself is left
    // out, and a position on a line end gives an empty line.
    for (size_t at = static_cast<size_t>(position); at < text.size() && line.size() < limit; ++at) {
        if (text[at] == '\r' || text[at] == '\n') break;
        line.push_back(static_cast<char>(text[at]));
    }
    return line;
}

}  // namespace vm
