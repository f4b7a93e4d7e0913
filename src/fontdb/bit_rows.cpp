// Column shifts of 1-bit rows, a byte at a time.
#include "fontdb/bit_rows.h"

#include <algorithm>

namespace vm {
namespace {

constexpr int32_t kBitsPerByte = 8;

/// Bits `from`..`from`+count-1 of the row (count <= 8), left-aligned in a byte.
uint8_t ReadBits(std::span<const uint8_t> row, int32_t from, int32_t count) {
    const int32_t byte = from / kBitsPerByte;
    const int32_t shift = from % kBitsPerByte;
    // Two neighbouring bytes form a 16-bit window, so a run may cross a byte boundary. Reading 6
    // bits from column 5 of 07 E0 gives 0x07E0, shifted by 5 to 0xFC00, and the high byte 0xFC is
    // the result.
    uint32_t pair = uint32_t{row[byte]} << kBitsPerByte;
    // The row's last byte has no neighbour; zeros stand in for it.
    if (byte + 1 < static_cast<int32_t>(row.size())) pair |= row[byte + 1];
    const auto bits = static_cast<uint8_t>((pair << shift) >> kBitsPerByte);
    return static_cast<uint8_t>(bits & ~(0xFF >> count));
}

/// Stores the count (<= 8) high bits of `bits` at columns `to`..`to`+count-1.
void WriteBits(std::span<uint8_t> row, int32_t to, int32_t count, uint8_t bits) {
    const int32_t byte = to / kBitsPerByte;
    const int32_t shift = to % kBitsPerByte;
    const uint32_t mask = (0xFF00u >> count) & 0xFF;  // count high bits of a byte
    // For 6 bits at column 5 the mask 0xFC widens to 0x07E0: 0x07 falls in the first byte and 0xE0
    // in the second.
    const uint32_t wideMask = mask << (kBitsPerByte - shift);
    const uint32_t wideBits = uint32_t{bits} << (kBitsPerByte - shift);
    // The new bits are not masked, so those below the count must already be zero, as ReadBits()
    // leaves them.
    row[byte] = static_cast<uint8_t>((row[byte] & ~(wideMask >> kBitsPerByte)) |
                                     (wideBits >> kBitsPerByte));
    // The next byte is touched only when the run spills into it, which keeps a run ending in the
    // last byte inside the row.
    if ((wideMask & 0xFF) != 0)
        row[byte + 1] = static_cast<uint8_t>((row[byte + 1] & ~wideMask) | (wideBits & 0xFF));
}

/// Copies count columns from `from` to `to`, in the order that keeps an overlap intact.
void MoveColumns(std::span<uint8_t> row, int32_t from, int32_t to, int32_t count) {
    if (count <= 0 || from == to) return;
    // Moving left goes upwards, so each chunk is read before a later write covers it.
    if (to < from) {
        for (int32_t done = 0; done < count; done += kBitsPerByte) {
            const int32_t chunk = std::min(kBitsPerByte, count - done);
            WriteBits(row, to + done, chunk, ReadBits(row, from + done, chunk));
        }
        return;
    }
    // Moving right starts at the far end for the same reason. With 10 columns, offsets 2 to 9 go
    // first, then 0 and 1.
    for (int32_t left = count; left > 0; left -= kBitsPerByte) {
        const int32_t chunk = std::min(kBitsPerByte, left);
        const int32_t offset = left - chunk;
        WriteBits(row, to + offset, chunk, ReadBits(row, from + offset, chunk));
    }
}

void ClearColumns(std::span<uint8_t> row, int32_t from, int32_t count) {
    for (int32_t done = 0; done < count; done += kBitsPerByte)
        WriteBits(row, from + done, std::min(kBitsPerByte, count - done), 0);
}

}  // namespace

// Opens n blank columns at `at`; what is pushed past the width is lost. With width 10, at 3 and n
// 2, columns 3 to 7 move to 5 to 9, and 3 and 4 are cleared.
void ShiftBitRowsRight(std::span<uint8_t> row, int32_t width, int32_t at, int32_t n) {
    width = std::min(width, static_cast<int32_t>(row.size()) * kBitsPerByte);
    const int32_t roundedWidth =
        std::min<int32_t>((width + kBitsPerByte - 1) / kBitsPerByte * kBitsPerByte,
                          static_cast<int32_t>(row.size()) * kBitsPerByte);
    if (roundedWidth <= 0 || n <= 0) return;
    // These limits use the width rounded up to whole bytes, so the counts below can turn negative;
    // both helpers then do nothing.
    at = std::clamp(at, 0, roundedWidth - 1);
    n = std::min(n, roundedWidth - at);
    MoveColumns(row, at, at + n, width - n - at);
    ClearColumns(row, at, std::min(at + n, width) - at);
}

// Removes the n columns before `at` and blanks the right end. With width 10, at 6 and n 2, columns
// 6 to 9 move to 4 to 7, and 8 and 9 are cleared.
void ShiftBitRowsLeft(std::span<uint8_t> row, int32_t width, int32_t at, int32_t n) {
    width = std::min(width, static_cast<int32_t>(row.size()) * kBitsPerByte);
    if (at > width) {
        // Only the part of the removed band inside the width counts: width 10, at 12 and n 5
        // become at 10 and n 3, which clears columns 7 to 9.
        n -= at - width;
        at = width;
    }
    if (n <= 0 || at < 0) return;
    n = std::min(n, at);
    MoveColumns(row, at, at - n, width - at);
    ClearColumns(row, width - n, n);
}

void ShiftBitmapRows(std::span<uint8_t> bits, int32_t rows, int32_t width, int32_t at, int32_t n,
                     int32_t rowBytes) {
    if (n == 0 || rowBytes <= 0) return;
    for (int32_t r = 0; r < rows; ++r) {
        const size_t start = static_cast<size_t>(r) * static_cast<size_t>(rowBytes);
        // A buffer too short for all rows ends the loop at the first incomplete one; the rows
        // before it are already shifted.
        if (start + static_cast<size_t>(rowBytes) > bits.size()) return;
        const std::span<uint8_t> row = bits.subspan(start, static_cast<size_t>(rowBytes));
        if (n > 0)
            ShiftBitRowsRight(row, width, at, n);
        else
            ShiftBitRowsLeft(row, width, at, -n);
    }
}

}  // namespace vm
