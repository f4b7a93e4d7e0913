// Lists of small numbers typed as text, such as the bitmap sizes "9, 10, 12".
//
// The list is held in a fixed number of 16-bit slots: the values first, ascending and without
// duplicates, then empty slots.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vm {

inline constexpr int16_t kEmptyListSlot = 32767;
/// A value has at most this many characters, its sign included.
inline constexpr size_t kListValueMaxLength = 4;

enum class ListValues : uint8_t {
    Any,
    /// Pixel sizes: 1 to 255.
    PixelSizes,
};
inline constexpr int kSmallestPixelSize = 1;
inline constexpr int kLargestPixelSize = 255;

struct ParsedNumberList {
    /// The values stored, counted from the first slot.
    int count = 0;
    /// False when the text had an error; the values before it are stored.
    bool ok = true;
};

/// Reads values separated by commas (spaces are skipped) into `slots`. A value that is too
/// long, out of range, already there, or one more than the slots hold, is an error; so is any
/// character other than digits, "-", "," and spaces. The empty text is no error.
ParsedNumberList ParseNumberList(std::string_view text, std::span<int16_t> slots,
                                 ListValues values);

/// Sorts the first `count` values in place and writes them as "9, 10, 12".
std::string FormatNumberList(std::span<int16_t> slots, int count);

}  // namespace vm
