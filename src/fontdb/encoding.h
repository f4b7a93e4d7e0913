// Character codes and Unicode values.
//
// A code of this editor is a slot number from 0 to 4095. Codes 0 to 255 follow the Windows ANSI
// character set and codes 256 to 273 hold further Latin characters; the code-to-Unicode vector
// (a compiled-in table) gives the Unicode value of each of them. Text in the ANSI and Macintosh
// Roman sets is converted through fixed tables of their upper halves.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fontdb/font.h"

namespace vm {

/// The answer of the conversions for "no value".
inline constexpr uint16_t kNoUnicode = 0xFFFF;
inline constexpr uint16_t kNoCode = 0xFFFF;

/// The bullet of the ANSI set, which stands for a value the set lacks.
inline constexpr uint8_t kAnsiBullet = 149;

/// The Unicode value of each code 0 to 273 (0 for none), read once from the compiled table.
std::span<const uint16_t> CodeToUnicodeVector();

/// The Unicode value of `code`. A font whose characters use the private-use area answers
/// U+F000 plus the code. Otherwise the vector's entry (none beyond the vector); a code without a
/// value answers itself with `fallback`, else kNoUnicode. Code 0 answers 0.
uint16_t CodeToUnicode(uint16_t code, bool fallback, FontHandle font);
/// The first code whose Unicode value is `unicode`; kNoCode when none has it.
uint16_t UnicodeToCode(uint16_t unicode);

/// Bytes of Windows ANSI text as Unicode values.
std::vector<uint16_t> AnsiToUnicode(std::span<const uint8_t> bytes);
/// Bytes of Macintosh Roman text as Unicode values; the control bytes carry the characters of
/// the old Macintosh low table.
std::vector<uint16_t> MacRomanToUnicode(std::span<const uint8_t> bytes);
/// Unicode values as ANSI bytes; a value the set lacks becomes the bullet.
std::string UnicodeToAnsi(std::span<const uint16_t> values);

}  // namespace vm
