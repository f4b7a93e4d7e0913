// The strike: a bitmap font of one pixel size.
//
// A strike is one handle in the layout of a classic bitmap-font resource, little-endian words:
//
//     word  0  fontType     bit 0: an extra table of one word per entry follows the others
//           1  firstChar    2  lastChar
//           3  widMax       largest advance width
//           4  kernMax      most negative offset of an image from its origin (-99..0)
//           5  nDescent     when positive, the high word of owTLoc
//           6  fRectWidth   7  fRectHeight (rows of the image: ascent + descent)
//           8  owTLoc       words from here to the offset/width table
//           9  ascent      10  descent     11  leading     12  rowWords
//          13  the bit image: fRectHeight rows of rowWords words, column 0 in bit 7 of byte 0
//      then    the location table: first column of each code's image, of the missing glyph's,
//              and the end column (n + 2 words for n = lastChar - firstChar + 1)
//      then    the offset/width table: (offset << 8) + advance width per code, -1 for a missing
//              code, then the missing glyph's entry, then -1 (n + 2 words)
//      then    the extra table, when fontType bit 0 is set (n + 2 words)
//
// The image of code c spans columns loc[c] to loc[c + 1] - 1 and starts offset + kernMax columns
// right of the character's origin. Code 9999, and any code outside the range, is the missing
// glyph. The record is stored as it stands in the native file, so this layout is a file format.
//
// Every edit is made on a copy and taken over whole: a strike that would outgrow its handle
// fails with CannotGenerateBitmaps and stays as it was, and no edit touches the columns of
// another character's image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/handle.h"

namespace vm {

/// The code that stands for the missing glyph.
inline constexpr int32_t kMissingGlyphCode = 9999;
/// The type of every strike this editor makes (no extra table).
inline constexpr uint16_t kStrikeFontType = 0x9000;
inline constexpr uint16_t kStrikeTypeMask = 0xF000;
inline constexpr uint16_t kStrikeHasExtraTable = 0x0001;
/// An offset/width entry of a code without an image.
inline constexpr int16_t kMissingCharEntry = -1;
inline constexpr int32_t kMinKernMax = -99;
inline constexpr int32_t kMaxStrikeOffset = 127;

/// The header words, by position.
enum class StrikeWord : uint8_t {
    FontType = 0,
    FirstChar = 1,
    LastChar = 2,
    WidMax = 3,
    KernMax = 4,
    NDescent = 5,
    FRectWidth = 6,
    FRectHeight = 7,
    OwTLoc = 8,
    Ascent = 9,
    Descent = 10,
    Leading = 11,
    RowWords = 12,
};
inline constexpr uint32_t kStrikeHeaderWords = 13;

struct StrikeRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const StrikeRect&) const = default;
};

/// The bit image as a 1-bit bitmap of whole words per row.
struct StrikeBitmap {
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
};

enum class TrimResult : uint8_t { Nothing = 0, Trimmed = 1, OffsetCapped = 2 };

/// A strike of codes 0 to 255 in which only tab and carriage return are present and only the
/// missing glyph has an image (three columns, every pixel set).
MemHandle NewStrike(uint16_t fontType, int16_t ascent, int16_t descent, int16_t leading);

int16_t StrikeHeaderWord(MemHandle strike, StrikeWord word);
bool StrikeHasCode(MemHandle strike, int32_t code);
/// The location and offset/width entries of a code (the missing glyph's for 9999 or a code
/// outside the range).
int16_t StrikeLocEntry(MemHandle strike, int32_t code);
int16_t StrikeOwEntry(MemHandle strike, int32_t code);
/// The halves of an offset/width entry: the stored offset (to which the strike's kern maximum
/// is added) in its high byte, the advance in its low byte.
inline int32_t OwEntryOffset(int16_t entry) { return static_cast<uint16_t>(entry) >> 8; }
inline int32_t OwEntryAdvance(int16_t entry) { return static_cast<uint16_t>(entry) & 0xFF; }
int32_t StrikeCharImageWidth(MemHandle strike, int32_t code);
StrikeRect StrikeCharRect(MemHandle strike, int32_t code);
StrikeBitmap StrikeBitmapHeader(MemHandle strike);
/// The bytes of the bit image. Valid until the next allocation.
std::span<uint8_t> StrikeImageBits(MemHandle strike);

/// The image holds eight pixels to a byte, the leftmost in the high bit.
inline constexpr int32_t kStrikePixelsPerByte = 8;
inline constexpr uint8_t kStrikeLeftmostPixel = 0x80;

/// The byte of the image's pixel at (column, row), and the pixel's bit in it.
inline size_t StrikePixelByte(const StrikeBitmap& bitmap, int32_t column, int32_t row) {
    return static_cast<size_t>(row) * static_cast<size_t>(bitmap.rowBytes) +
           static_cast<size_t>(column / kStrikePixelsPerByte);
}
inline uint8_t StrikePixelMask(int32_t column) {
    return static_cast<uint8_t>(kStrikeLeftmostPixel >> (column % kStrikePixelsPerByte));
}

inline bool IsStrikePixelSet(const StrikeBitmap& bitmap, std::span<const uint8_t> bits,
                             int32_t column, int32_t row) {
    return (bits[StrikePixelByte(bitmap, column, row)] & StrikePixelMask(column)) != 0;
}
inline void SetStrikePixel(const StrikeBitmap& bitmap, std::span<uint8_t> bits, int32_t column,
                           int32_t row, bool on) {
    uint8_t& byte = bits[StrikePixelByte(bitmap, column, row)];
    const uint8_t mask = StrikePixelMask(column);
    byte = static_cast<uint8_t>(on ? byte | mask : byte & ~mask);
}

bool StrikeColumnHasInk(MemHandle strike, int32_t column);

/// Widens the code range to hold `code` (0 to 4095): down to 0, or up to the code, the new codes
/// missing with empty images.
void StrikeExtendRange(MemHandle strike, int32_t code);
/// Makes `code` present (image at the origin, advance width 1) when it is missing.
void StrikeEnsureChar(MemHandle strike, int32_t code);
/// Removes the image of a present code and makes it missing.
void StrikeDeleteChar(MemHandle strike, int32_t code);
/// Changes the width of a code's image from `oldWidth` to `newWidth` columns, at its right side.
void StrikeResizeCharImage(MemHandle strike, int32_t code, int32_t oldWidth, int32_t newWidth);
/// Moves a code's image down by n rows (up for n < 0); what leaves the image is lost and the
/// rows left behind are blank. Other characters' columns are untouched.
void StrikeShiftCharRows(MemHandle strike, int32_t code, int32_t n);
/// Widens the image by |n| blank columns, on the left for n < 0 (the picture keeps its place).
void StrikeSetCharImageWidth(MemHandle strike, int32_t code, int32_t n);
/// Cuts the blank columns off both sides of a code's image.
TrimResult StrikeTrimChar(MemHandle strike, int32_t code);
/// Sets kernMax (clamped to -99..0), moving every offset so that each image keeps its place.
void StrikeSetKernMax(MemHandle strike, int32_t kernMax);
/// Offset clamped to -127..127 (a negative one lowers kernMax instead); width in its low byte.
void StrikeSetCharOffsetWidth(MemHandle strike, int32_t code, int32_t offset, int32_t width);
/// Recomputes kernMax, fRectWidth and widMax from the entries and images.
void StrikeRecalcMetrics(MemHandle strike);

}  // namespace vm
