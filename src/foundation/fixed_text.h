// Numbers as text: the fixed-point edit fields of dialogs and the radix numbers of PostScript.
//
// Text is read and written the same way in every locale: the point is always '.', and nothing
// here consults the C library's locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/fixed.h"

namespace vm {

/// The value with six decimals, then without trailing zeros and a trailing point:
/// 1.5 gives "1.5", 2.0 gives "2", -0.25 gives "-0.25".
std::string FormatDouble(double value);

/// `FormatDouble` of the fixed value.
std::string FormatFixed(Fixed value);

/// Reads a decimal number (leading white space, sign, digits, point, exponent) that must fill the
/// whole text and lie within -32767.0 .. 32767.0. The empty text reads as 0. Anything else (a
/// trailing space or letter, hexadecimal, "inf", "nan") gives no value.
std::optional<Fixed> ParseFixed(std::string_view text);

/// The value of a digit string in the given base: '0'-'9' are 0-9, letters of either case 10-35,
/// other characters count 0. The running sum saturates at the 32-bit range.
int32_t ParseNumberInBase(int16_t base, std::string_view digits);

}  // namespace vm
