// Shifting columns of 1-bit image rows.
//
// A row is `width` bits long, column 0 in the most significant bit of its first byte. The bits of
// the last byte beyond the width are padding and keep their values.
#pragma once

#include <cstdint>
#include <span>

namespace vm {

/// Moves columns at.. right by n: columns at..width-n-1 go to at+n..width-1 and at..at+n-1
/// become 0. `at` is limited to the row's whole bytes, and n so that at + n stays within them.
void ShiftBitRowsRight(std::span<uint8_t> row, int32_t width, int32_t at, int32_t n);
/// Moves columns at..width-1 left by n (at most `at`), clearing the last n columns. An `at`
/// beyond the width shifts only as far as the width allows.
void ShiftBitRowsLeft(std::span<uint8_t> row, int32_t width, int32_t at, int32_t n);
/// Shifts every row of an image, rows `rowBytes` apart: right for n > 0, left for n < 0.
void ShiftBitmapRows(std::span<uint8_t> bits, int32_t rows, int32_t width, int32_t at, int32_t n,
                     int32_t rowBytes);

}  // namespace vm
