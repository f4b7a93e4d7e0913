// Parsing and formatting of number lists.
#include "foundation/dialog/number_list.h"

#include <algorithm>
#include <charconv>

namespace vm {
namespace {

/// The value of a token of digits and "-" as a C conversion reads it: an optional sign, then
/// the digits up to the first character that is none; nothing read is 0.
int TokenValue(std::string_view token) {
    const bool negative = !token.empty() && token.front() == '-';
    int value = 0;
    for (char c : token.substr(negative ? 1 : 0)) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

/// Inserts the value in order; false when it is there already or no slot is free.
bool InsertValue(std::span<int16_t> slots, int& count, int value, ListValues values) {
    if (values == ListValues::PixelSizes &&
        (value < kSmallestPixelSize || value > kLargestPixelSize)) {
        return false;
    }
    const auto filled = slots.first(count);
    const auto at = std::ranges::lower_bound(filled, value);
    if (at != filled.end() && *at == value) return false;
    if (count == static_cast<int>(slots.size())) return false;
    const auto index = at - filled.begin();
    std::shift_right(slots.begin() + index, slots.begin() + count + 1, 1);
    slots[index] = static_cast<int16_t>(value);
    ++count;
    return true;
}

bool AcceptToken(std::string_view token, std::span<int16_t> slots, int& count, ListValues values) {
    return token.size() <= kListValueMaxLength &&
           InsertValue(slots, count, TokenValue(token), values);
}

}  // namespace

ParsedNumberList ParseNumberList(std::string_view text, std::span<int16_t> slots,
                                 ListValues values) {
    std::ranges::fill(slots, kEmptyListSlot);
    ParsedNumberList result;
    if (text.empty()) return result;

    std::string token;
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == '-') {
            token += c;
        } else if (c == ',') {
            if (!AcceptToken(token, slots, result.count, values)) return {result.count, false};
            token.clear();
        } else if (c != ' ') {
            return {result.count, false};
        }
    }
    if (!AcceptToken(token, slots, result.count, values)) return {result.count, false};
    return result;
}

std::string FormatNumberList(std::span<int16_t> slots, int count) {
    const auto values = slots.first(static_cast<size_t>(std::max(count, 0)));
    std::ranges::sort(values);
    std::string text;
    for (int16_t value : values) {
        if (!text.empty()) text += ", ";
        char digits[8];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
        text.append(digits, end);
    }
    return text;
}

}  // namespace vm
