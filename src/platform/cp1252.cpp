/*
 * Converts text between code page 1252 and UTF-8 one character at a time, with a Unicode code
 * point as the step between. One table serves both directions: it is indexed by byte on the way
 * out and searched by value on the way back. Its entries are all different, so text taken to UTF-8
 * and back comes out unchanged. No state is kept between calls.
 */
#include "platform/cp1252.h"

#include <array>
#include <cstdint>

namespace vm {
namespace {

/// The characters of bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
constexpr uint8_t kHighControlsFirst = 0x80;
// Larger than the 21 bits that the longest sequence can yield, so no decoded value equals it.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;

char32_t ByteToCodePoint(uint8_t byte) {
    if (byte >= kHighControlsFirst && byte < kHighControlsFirst + kHighControls.size())
        return kHighControls[byte - kHighControlsFirst];
    return byte;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Three bytes suffice because the largest value ByteToCodePoint returns is 0x2122. The
        // euro sign, 0x20AC, becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

/// Decodes one UTF-8 sequence at `i` and moves past it; kNoCharacter for a bad sequence (then
/// only its first byte is consumed).
char32_t DecodeUtf8(std::string_view text, size_t& i) {
    const auto lead = static_cast<uint8_t>(text[i++]);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        return kNoCharacter;
    }
    const size_t start = i;
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80) {
            // The bytes after a bad lead are decoded again on their own, so E2 41 gives '?' and
            // then 'A'.
            i = start;
            return kNoCharacter;
        }
        c = (c << 6) | (static_cast<uint8_t>(text[i++]) & 0x3F);
    }
    return c;
}

char CodePointToByte(char32_t c) {
    // 0x80 to 0x9F must go through the table: 0x81 is found there at index 1, while 0x80 is absent
    // and becomes '?'.
    if (c < kHighControlsFirst || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (size_t k = 0; k < kHighControls.size(); ++k)
        if (kHighControls[k] == c) return static_cast<char>(kHighControlsFirst + k);
    return kUnmappableCp1252;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char byte : text) AppendUtf8(out, ByteToCodePoint(static_cast<uint8_t>(byte)));
    return out;
}

std::string Utf8ToCp1252(std::string_view text) {
    std::string out;
    // Each pass consumes at least one byte and appends one, so the result never outgrows this.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t c = DecodeUtf8(text, i);
        out += c == kNoCharacter ? kUnmappableCp1252 : CodePointToByte(c);
    }
    return out;
}

std::string PathToCp1252(const std::filesystem::path& path) { return Utf8ToCp1252(path.string()); }

}  // namespace vm
