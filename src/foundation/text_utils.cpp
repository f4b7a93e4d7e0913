/*
 * Holds text, byte and bit helpers that keep no state between calls, so whatever carries over,
 * such as a scan position, belongs to the caller. Word scanning is layered: SeekToKeywordLine asks
 * GetFirstWord about each line it reads, and that runs GetNextToken from offset 0. The bit
 * operations share BitMask, which keeps their bit order the same.
 */
#include "foundation/text_utils.h"

#include <algorithm>
#include <utility>

namespace vm {
namespace {

constexpr uint8_t kFirstPrintable = 32;
constexpr uint8_t kLastPrintable = 126;
constexpr char kUnprintable = '*';
constexpr char kReplacementCapital = 'X';
constexpr unsigned kBitsPerByte = 8;
constexpr uint8_t kHighBit = 0x80;

bool IsParenOrBackslash(char c) { return c == '(' || c == ')' || c == '\\'; }

// Three digits are written even for small values, so a digit that follows in the text cannot be
// read as part of the escape. Byte 233 gives \351, since 233 = 3 * 64 + 5 * 8 + 1.
void AppendOctalEscape(std::string& out, uint8_t byte) {
    out += '\\';
    out += static_cast<char>('0' + ((byte >> 6) & 7));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

// Bit 10 has the mask 0x20, two places below the high bit, and lies in byte 1.
uint8_t BitMask(uint32_t n) { return static_cast<uint8_t>(kHighBit >> (n % kBitsPerByte)); }

}  // namespace

void InsertStringAt(std::string_view text, std::string& buffer, size_t position) {
    if (position >= kMaxShortText) return;
    buffer.insert(std::min(position, buffer.size()), text);
    // The cut comes after the insertion, so the tail of the old text is lost: 10 bytes put at the
    // front of 250 push out the last 5.
    if (buffer.size() > kMaxShortText) buffer.resize(kMaxShortText);
}

std::string MakeSafeName(std::string_view source, Flags<SafeName> flags) {
    std::string out;
    out.reserve(source.size());
    bool hyphenWritten = false;
    for (size_t i = 0; i < source.size(); ++i) {
        char c = source[i];
        // This runs before the other replacements, so a digit, space or parenthesis in first place
        // is already 'X' when they look at it.
        if (i == 0 && flags.has(SafeName::CapitalFirst)) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c < 'A' || c > 'Z') c = kReplacementCapital;
        }
        if (IsParenOrBackslash(c)) {
            if (flags.has(SafeName::ParensAsSpaces)) {
                c = ' ';
            } else {
                if (flags.has(SafeName::EscapeParens)) out += '\\';
                out += c;
                continue;
            }
        }
        const auto byte = static_cast<uint8_t>(c);
        if (byte < kFirstPrintable || byte > kLastPrintable) {
            if (flags.has(SafeName::OctalEscapes))
                AppendOctalEscape(out, byte);
            else
                out += kUnprintable;
            continue;
        }
        if (c == ' ' && flags.has(SafeName::HyphenForSpace)) {
            // The flag holds for the whole name, not for one run of spaces: "A B C" becomes
            // "A-BC".
            if (!std::exchange(hyphenWritten, true)) out += '-';
            continue;
        }
        out += c;
    }
    return out;
}

std::string ConvertToCountedString(std::string_view text) {
    // Cutting must precede the length byte, which would wrap to 0 for 256 characters.
    text = text.substr(0, kMaxShortText);
    std::string counted(1, static_cast<char>(text.size()));
    counted += text;
    return counted;
}

void TrimTrailingZeros(std::string& number) {
    // Without this test "100" would shrink to "1".
    if (number.find('.') == std::string::npos) return;
    while (!number.empty() && number.back() == '0') number.pop_back();
    if (!number.empty() && number.back() == '.') number.pop_back();
}

std::string GetNextToken(std::string_view source, size_t& position, std::string_view set,
                         bool inside) {
    std::string token;
    while (position < source.size()) {
        const char c = source[position++];
        // With the set ", " and `inside` false, "ab, cd" gives "ab" and leaves the position at 3,
        // past the comma; the next call skips the space and gives "cd". An empty token means that
        // none was left.
        const bool belongs = (set.find(c) != std::string_view::npos) == inside;
        if (belongs)
            token += c;
        else if (!token.empty())
            break;
    }
    return token;
}

std::string GetFirstWord(std::string_view text) {
    size_t position = 0;
    return GetNextToken(text, position, kWhiteSpace, false);
}

void DeleteStringPrefix(std::string& text, size_t count) {
    text.erase(0, std::min(count, text.size()));
}

std::optional<ParenPair> FindOuterParens(std::string_view text) {
    size_t open = 0;
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') {
            // Only the step from depth 0 records the place, so "a(b(c)d)e" gives 1 and 7.
            if (depth++ == 0) open = i;
        } else if (text[i] == ')') {
            if (depth == 0) return std::nullopt;
            if (--depth == 0) return ParenPair{open, i};
        }
    }
    return std::nullopt;
}

bool SeekToKeywordLine(File& file, std::string_view keyword) {
    for (std::string line = file.readLine(kMaxShortText); !line.empty();
         line = file.readLine(kMaxShortText)) {
        if (GetFirstWord(line) == keyword) {
            // The step back equals the length of the returned line, so it relies on that line
            // holding every byte read, its line end included.
            file.seekBy(-static_cast<int64_t>(line.size()));
            return true;
        }
    }
    return false;
}

void SwapLongs(std::span<uint8_t> data) {
    for (size_t i = 0; i + 4 <= data.size(); i += 4) {
        std::swap(data[i], data[i + 3]);
        std::swap(data[i + 1], data[i + 2]);
    }
}

void SwapWords(std::span<uint8_t> data) {
    for (size_t i = 0; i + 2 <= data.size(); i += 2) std::swap(data[i], data[i + 1]);
}

char HexDigitChar(unsigned n) { return "0123456789ABCDEF"[n & 0xF]; }

// The bit number is not checked: `bits` must hold at least n / 8 + 1 bytes, here and in the two
// functions below.
void SetBit(std::span<uint8_t> bits, uint32_t n) { bits[n / kBitsPerByte] |= BitMask(n); }

void ClearBit(std::span<uint8_t> bits, uint32_t n) {
    bits[n / kBitsPerByte] &= static_cast<uint8_t>(~BitMask(n));
}

bool TestBit(std::span<const uint8_t> bits, uint32_t n) {
    return (bits[n / kBitsPerByte] & BitMask(n)) != 0;
}

}  // namespace vm
