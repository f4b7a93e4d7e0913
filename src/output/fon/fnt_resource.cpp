/*
 * Turns one strike into the bytes of a font resource: header, character table, bitmaps and face
 * name, in that order. The layout is computed beforehand, because the header comes first and
 * already states the total size and the offsets of what follows. Table and bitmaps then walk the
 * same list of cells, so the offset stored for a code matches the place where its columns land.
 * The strike keeps its image row by row and the resource wants byte columns, so pixels are
 * regrouped one at a time with each cell's shift applied.
 */
#include "output/fon/fnt_resource.h"

#include <algorithm>

#include "fontdb/font_names.h"
#include "fontdb/strike.h"
#include "foundation/bytes.h"
#include "foundation/failure.h"

namespace vm {
namespace {

constexpr uint16_t kFntVersion = 0x0200;
constexpr int32_t kCopyrightBytes = 60;
constexpr uint16_t kScreenResolution = 96;
/// The default character, counted from the first code as the header counts it.
constexpr int32_t kDefaultCharIndex = 65;
constexpr int32_t kLongestFaceName = 235;
constexpr uint8_t kVariablePitchBit = 0x01;
constexpr int32_t kAverageWidthCode = 'X';
constexpr uint32_t kMaxCodeOffset = 0xFFFF;
// A strike's table entry packs two bytes, the image offset above and the cell width below: 0x0207
// means offset 2, width 7.
constexpr int32_t kOffsetShift = 8;
constexpr uint16_t kWidthMask = 0xFF;

/// What each written code takes from the strike.
struct Cell {
    int32_t width = 0;      // pixels of the cell
    int32_t columns = 0;    // byte columns
    int32_t imageLeft = 0;  // first column of its image in the strike
    int32_t imageWidth = 0;
    int32_t placement = 0;  // pixels from the cell's left edge to the image
    bool blank = true;
};

struct FntLayout {
    int32_t first = 0;
    int32_t last = 0;
    int32_t rows = 0;
    std::vector<Cell> cells;  // codes first .. last + 1
    // The sum of the cells' byte columns, rounded up to an even number.
    int32_t widthBytes = 0;
    int32_t bitsOffset = 0;
};

// Decides the width and image of one code. A code the strike lacks still gets a cell, blank and of
// the default width, because the table has no gaps between first and last.
Cell CellOf(MemHandle strike, int32_t code, bool missingGlyph) {
    const int32_t lookup = missingGlyph ? kMissingGlyphCode : code;
    const int16_t entry = StrikeOwEntry(strike, lookup);
    // The missing glyph counts as present so that its own stored width is used, although its image
    // is not.
    const bool present = StrikeHasCode(strike, code) || missingGlyph;
    const int32_t storedWidth = static_cast<uint16_t>(entry) & kWidthMask;
    Cell cell;
    cell.width = !present || entry == kMissingCharEntry || storedWidth == 0 ? kFntDefaultCellWidth
                                                                            : storedWidth;
    // A cell 8 pixels wide takes one byte column, one of 9 pixels takes two.
    cell.columns = std::max(1, (cell.width + 7) / 8);
    if (missingGlyph || !present || entry == kMissingCharEntry) return cell;
    cell.blank = false;
    cell.imageLeft = StrikeLocEntry(strike, code);
    cell.imageWidth = StrikeCharImageWidth(strike, code);
    const int32_t kernMax = StrikeHeaderWord(strike, StrikeWord::KernMax);
    // The kerning maximum is normally zero or negative: -2 with an offset of 3 puts the image at
    // pixel 1. A sum below zero is raised to 0, so an image that would start left of its cell is
    // moved right, not cut.
    cell.placement = std::max(0, kernMax + (static_cast<uint16_t>(entry) >> kOffsetShift));
    return cell;
}

FntLayout LayOut(MemHandle strike) {
    FntLayout layout;
    layout.first =
        std::max<int32_t>(StrikeHeaderWord(strike, StrikeWord::FirstChar), kFntFirstCode);
    layout.last = std::min<int32_t>(StrikeHeaderWord(strike, StrikeWord::LastChar), kFntLastCode);
    // A strike with no code from 32 on is written as the one blank code 32.
    if (layout.last < layout.first) layout.last = layout.first;
    layout.rows = StrikeHeaderWord(strike, StrikeWord::Ascent) +
                  StrikeHeaderWord(strike, StrikeWord::Descent);
    int32_t columns = 0;
    // Runs one past the last code; that extra cell is the missing glyph.
    for (int32_t code = layout.first; code <= layout.last + 1; ++code) {
        layout.cells.push_back(CellOf(strike, code, code == layout.last + 1));
        columns += layout.cells.back().columns;
    }
    layout.widthBytes = columns + columns % 2;
    // Each table entry takes 4 bytes. Codes 32 to 255 plus the missing glyph make 225 cells, so
    // the bitmaps start at 118 + 900 = 1018.
    layout.bitsOffset = kFntHeaderBytes + 4 * static_cast<int32_t>(layout.cells.size());
    return layout;
}

// The high bit of a byte is the leftmost pixel: column 10 lies in byte 1 under the mask 0x20.
bool BitSet(std::span<const uint8_t> bits, int32_t rowBytes, int32_t row, int32_t column) {
    return (bits[size_t(row) * size_t(rowBytes) + size_t(column / 8)] & (0x80 >> (column % 8))) !=
           0;
}

// Writes one cell column by column, each from top to bottom, the reverse of the strike's row
// order.
void WriteCellBits(ByteWriter& out, MemHandle strike, const FntLayout& layout, const Cell& cell) {
    const StrikeBitmap bitmap = StrikeBitmapHeader(strike);
    const std::span<const uint8_t> bits = StrikeImageBits(strike);
    // Rows the layout counts but the bitmap does not have are written as zeros instead of being
    // read past its end.
    const int32_t rows = std::min(layout.rows, bitmap.height);
    for (int32_t column = 0; column < cell.columns; ++column) {
        for (int32_t row = 0; row < layout.rows; ++row) {
            uint8_t byte = 0;
            for (int32_t bit = 0; bit < 8 && !cell.blank && row < rows; ++bit) {
                // The pixel's column within the image: byte column 1, bit 2 and a placement of 3
                // give 10 - 3 = 7. Values outside the image stay white, which keeps out the pixels
                // of neighbouring characters in the shared strike bitmap.
                const int32_t k = column * 8 + bit - cell.placement;
                if (k >= 0 && k < cell.imageWidth &&
                    BitSet(bits, bitmap.rowBytes, row, cell.imageLeft + k))
                    byte |= static_cast<uint8_t>(0x80 >> bit);
            }
            // Written for blank cells too, because the table's offsets count these bytes.
            out.u8(byte);
        }
    }
}

// Writes the fixed header fields in their required order. Each has a set width and nothing is
// padded afterwards, so adding or resizing one would shift all that follow.
void WriteHeader(ByteWriter& out, FontHandle font, MemHandle strike, uint16_t pixelSize,
                 const FntLayout& layout, std::string_view face) {
    const int32_t faceBytes = static_cast<int32_t>(face.size()) + 1;
    const uint32_t size = uint32_t(layout.bitsOffset) + uint32_t(layout.widthBytes * layout.rows) +
                          uint32_t(faceBytes);
    // The average is simply the cell width at 'X', and stays 0 when the cells do not reach that
    // code. The widest includes the missing glyph.
    int32_t average = 0, widest = 0;
    for (size_t i = 0; i < layout.cells.size(); ++i) {
        widest = std::max(widest, layout.cells[i].width);
        if (layout.first + static_cast<int32_t>(i) == kAverageWidthCode)
            average = layout.cells[i].width;
    }
    const uint8_t style = font->style.bits();
    out.u16(kFntVersion);
    out.u32(size);
    std::string notice = GetFontString(font, FontStringId::Notice).text;
    // Cuts or zero-fills the notice to exactly 60 bytes, so that the next field starts at its
    // fixed offset.
    notice.resize(kCopyrightBytes, '\0');
    out.append(notice);
    out.u16(0);  // dfType: a raster font
    out.u16(pixelSize);
    out.u16(kScreenResolution);
    out.u16(kScreenResolution);
    out.i16(StrikeHeaderWord(strike, StrikeWord::Ascent));
    out.i16(StrikeHeaderWord(strike, StrikeWord::Leading));
    out.u16(0);  // dfExternalLeading
    out.u8(style & static_cast<uint8_t>(FontStyle::Italic));
    out.u8(style & static_cast<uint8_t>(FontStyle::Underline));
    out.u8(style & static_cast<uint8_t>(FontStyle::Strikeout));
    out.i16(font->weight);
    out.u8(font->charSet);
    // The format uses a pixel width of 0 to mark a font of variable pitch.
    out.u16(static_cast<uint16_t>((font->pitchAndFamily & kVariablePitchBit) ? 0 : average));
    out.u16(static_cast<uint16_t>(layout.rows));
    out.u8(font->pitchAndFamily);
    out.u16(static_cast<uint16_t>(average));
    out.u16(static_cast<uint16_t>(widest));
    out.u8(static_cast<uint8_t>(layout.first));
    out.u8(static_cast<uint8_t>(layout.last));
    // Both characters are counted from the first code and must name one of the font's codes.
    out.u8(static_cast<uint8_t>(std::min(kDefaultCharIndex, layout.last - layout.first)));
    out.u8(static_cast<uint8_t>(std::max(kFntFirstCode - layout.first, 0)));
    out.u16(static_cast<uint16_t>(layout.widthBytes));
    out.u32(0);  // dfDevice
    // The face name is the last thing in the resource, so its offset is the total less its own
    // bytes.
    out.u32(size - uint32_t(faceBytes));
    out.u32(0);  // dfBitsPointer
    out.u32(static_cast<uint32_t>(layout.bitsOffset));
    out.u8(0);  // dfReserved
}

}  // namespace

std::string FntFaceName(FontHandle font) {
    std::string face = GetFontString(font, FontStringId::FamilyName).text;
    if (face.size() > kLongestFaceName) face.resize(kLongestFaceName);
    return face;
}

// Writes the parts in the order the header's offsets assume. The table comes out of a first walk
// over the cells and the bitmaps out of a second.
std::vector<uint8_t> BuildFntResource(FontHandle font, MemHandle strike, uint16_t pixelSize) {
    const FntLayout layout = LayOut(strike);
    const std::string face = FntFaceName(font);
    ByteWriter out;
    WriteHeader(out, font, strike, pixelSize, layout, face);
    uint32_t offset = static_cast<uint32_t>(layout.bitsOffset);
    for (const Cell& cell : layout.cells) {
        // The test concerns where a cell starts, not where it ends: the last bitmap may run past
        // 64 KB as long as its own offset still fits 16 bits.
        if (offset > kMaxCodeOffset) Failure(Message::FonSizeTooLarge);
        out.u16(static_cast<uint16_t>(cell.width));
        out.u16(static_cast<uint16_t>(offset));
        offset += static_cast<uint32_t>(cell.columns * layout.rows);
    }
    // Held over the whole loop, because each cell is read through a span into the strike's memory.
    const HandleLock lock(strike);
    int32_t columns = 0;
    for (const Cell& cell : layout.cells) {
        WriteCellBits(out, strike, layout, cell);
        columns += cell.columns;
    }
    // An odd number of columns is filled up with one column of zeros. The header's size and face
    // offset already count it.
    if (columns % 2 != 0) out.zeros(size_t(layout.rows));
    out.append(face);
    out.u8(0);
    return out.take();
}

}  // namespace vm
