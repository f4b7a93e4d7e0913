// Numbers as text, independent of the locale.
#include "foundation/fixed_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace vm {
namespace {

constexpr int kFormatDecimals = 6;
// Enough for the longest double printed with six decimals (309 integer digits).
constexpr size_t kFormatBufferSize = 330;

// The edit fields accept a little less than the `Fixed` range, symmetric about zero.
constexpr double kLargestParsedMagnitude = 32767.0;

constexpr int kLetterDigitsFrom = 10;

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Removes trailing zeros after a decimal point, then the point itself.
void TrimFractionZeros(std::string& text) {
    if (text.find('.') == std::string::npos) return;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
}

// The exponent of a number that does not fit a double says which way it missed: a negative one
// means it is too small to tell from zero.
bool HasNegativeExponent(std::string_view number) {
    const size_t e = number.find_first_of("eE");
    return e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + kLetterDigitsFrom;
    if (c >= 'A' && c <= 'Z') return c - 'A' + kLetterDigitsFrom;
    return 0;
}

int32_t SaturateToInt32(double value) {
    if (!(value < 2147483648.0)) return std::numeric_limits<int32_t>::max();
    if (!(value > -2147483649.0)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

std::string FormatDouble(double value) {
    std::array<char, kFormatBufferSize> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed, kFormatDecimals);
    std::string text(buffer.data(), error == std::errc() ? end : buffer.data());
    TrimFractionZeros(text);
    return text;
}

std::string FormatFixed(Fixed value) { return FormatDouble(FixedToDouble(value)); }

std::optional<Fixed> ParseFixed(std::string_view text) {
    if (text.empty()) return Fixed();
    size_t start = 0;
    while (start < text.size() && IsCSpace(text[start])) ++start;
    bool negative = false;
    if (start < text.size() && (text[start] == '+' || text[start] == '-')) {
        negative = text[start] == '-';
        ++start;
    }
    // Only digits or a point may follow: this keeps out "inf", "nan" and a second sign.
    if (start == text.size() || !(IsDecimalDigit(text[start]) || text[start] == '.')) {
        return std::nullopt;
    }
    const std::string_view number = text.substr(start);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                              std::chars_format::general);
    if (end != number.data() + number.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        if (!HasNegativeExponent(number)) return std::nullopt;
        value = 0;
    } else if (error != std::errc()) {
        return std::nullopt;
    }
    if (negative) value = -value;
    if (value > kLargestParsedMagnitude || value < -kLargestParsedMagnitude) return std::nullopt;
    return DoubleToFixed(value);
}

int32_t ParseNumberInBase(int16_t base, std::string_view digits) {
    int32_t sum = 0;
    int power = 0;
    for (auto c = digits.rbegin(); c != digits.rend(); ++c, ++power) {
        const int digit = DigitValue(*c);
        if (digit == 0) continue;  // also keeps 0 × an overflowing power from becoming NaN
        sum = SaturateToInt32(sum + digit * std::pow(static_cast<double>(base), power));
    }
    return sum;
}

}  // namespace vm
