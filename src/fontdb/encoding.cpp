// The code-to-Unicode vector and the fixed tables of the ANSI and Macintosh Roman sets.
#include "fontdb/encoding.h"

#include <array>

#include "foundation/failure.h"
#include "resources/resources.h"

namespace vm {
namespace {

/// Code page 1252 from 0x80 to 0x9F, with the bullet for the bytes it leaves undefined and for
/// the three whose characters this editor keeps elsewhere (0x80, 0x8E, 0x9E).
constexpr std::array<uint16_t, 32> kAnsiUpperTable = {
    0x2022, 0x2022, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x2022, 0x2022, 0x2022,  // 0x88
    0x2022, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x2022, 0x2022, 0x0178,  // 0x98
};
constexpr uint8_t kAnsiUpperFirst = 0x80;
constexpr uint8_t kAnsiUpperLast = 0x9F;

/// Macintosh Roman from 0x80, as this editor has always read it: Sigma, the division slash, the
/// currency sign, the two ligatures, the bullet operator and the Apple mark in the private area
/// differ from today's mapping.
constexpr std::array<uint16_t, 128> kMacRomanUpperTable = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  // 0x80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  // 0x88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  // 0x90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  // 0x98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  // 0xA0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  // 0xA8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x03A3,  // 0xB0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  // 0xB8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,  // 0xC0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  // 0xC8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  // 0xD0
    0x00FF, 0x0178, 0x2215, 0x00A4, 0x2039, 0x203A, 0xF001, 0xF002,  // 0xD8
    0x2021, 0x2219, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  // 0xE0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  // 0xE8
    0xF000, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  // 0xF0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,  // 0xF8
};
constexpr uint8_t kMacRomanUpperFirst = 0x80;

/// The characters that old Macintosh fonts kept below the space (0 = none).
constexpr std::array<uint16_t, 32> kMacLowTable = {
    0x0000, 0x00D0, 0x00F0, 0x0141, 0x0142, 0x0160, 0x0161, 0x00DD,  // 0x00
    0x00FD, 0x0000, 0x0000, 0x00DE, 0x00FE, 0x0000, 0x017D, 0x017E,  // 0x08
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x00BD, 0x00BC, 0x00B9,  // 0x10
    0x00BE, 0x00B3, 0x00B2, 0x00A6, 0x00AD, 0x00D7, 0x0000, 0x0000,  // 0x18
};
constexpr uint8_t kMacLowLimit = 0x20;

/// The private-use block that a font with FontFlag::PrivateUseUnicode maps its codes into.
constexpr uint16_t kPrivateUseBase = 0xF000;
/// The end marker of the compiled table.
constexpr uint16_t kTableEnd = 0xFFFF;

/// The values that the ANSI set holds at the same number (the rest lie in 0x80-0x9F or elsewhere).
constexpr bool IsAnsiIdentity(uint16_t value) {
    return value <= 0x7F || (value >= 0xA0 && value <= 0xFF);
}

std::vector<uint16_t> LoadCodeToUnicodeVector() {
    const auto bytes =
        LoadAppResource(ResourceType::Data, static_cast<int16_t>(DataTableId::CodeToUnicode));
    if (!bytes) Failure(Message::ResourceNotLoaded);
    std::vector<uint16_t> vector;
    for (size_t at = 0; at + 1 < bytes->size(); at += 2) {
        const auto value = static_cast<uint16_t>((*bytes)[at] | ((*bytes)[at + 1] << 8));
        if (value == kTableEnd) break;
        vector.push_back(value);
    }
    return vector;
}

}  // namespace

std::span<const uint16_t> CodeToUnicodeVector() {
    static const std::vector<uint16_t> vector = LoadCodeToUnicodeVector();
    return vector;
}

uint16_t CodeToUnicode(uint16_t code, bool fallback, FontHandle font) {
    if (font && font->flags.has(FontFlag::PrivateUseUnicode))
        return static_cast<uint16_t>(code + kPrivateUseBase);  // wraps as a 16-bit sum
    const std::span<const uint16_t> vector = CodeToUnicodeVector();
    const uint16_t entry = code < vector.size() ? vector[code] : 0;
    if (entry != 0 || code == 0) return entry;
    return fallback ? code : kNoUnicode;
}

uint16_t UnicodeToCode(uint16_t unicode) {
    const std::span<const uint16_t> vector = CodeToUnicodeVector();
    for (size_t code = 0; code < vector.size(); ++code)
        if (vector[code] == unicode) return static_cast<uint16_t>(code);
    return kNoCode;
}

std::vector<uint16_t> AnsiToUnicode(std::span<const uint8_t> bytes) {
    std::vector<uint16_t> values;
    values.reserve(bytes.size());
    for (const uint8_t byte : bytes) {
        const bool upper = byte >= kAnsiUpperFirst && byte <= kAnsiUpperLast;
        values.push_back(upper ? kAnsiUpperTable[byte - kAnsiUpperFirst] : byte);
    }
    return values;
}

std::vector<uint16_t> MacRomanToUnicode(std::span<const uint8_t> bytes) {
    std::vector<uint16_t> values;
    values.reserve(bytes.size());
    for (const uint8_t byte : bytes) {
        if (byte >= kMacRomanUpperFirst)
            values.push_back(kMacRomanUpperTable[byte - kMacRomanUpperFirst]);
        else if (byte < kMacLowLimit)
            values.push_back(kMacLowTable[byte]);
        else
            values.push_back(byte);
    }
    return values;
}

std::string UnicodeToAnsi(std::span<const uint16_t> values) {
    std::string bytes;
    bytes.reserve(values.size());
    for (const uint16_t value : values) {
        if (IsAnsiIdentity(value)) {
            bytes.push_back(static_cast<char>(value));
            continue;
        }
        const uint16_t code = UnicodeToCode(value);
        bytes.push_back(static_cast<char>(code < 256 ? code : kAnsiBullet));
    }
    return bytes;
}

}  // namespace vm
