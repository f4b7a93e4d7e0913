/*
 * Decodes Windows bitmap files into opaque 32-bit pictures, and shrinks pictures into one-bit
 * images of limited size. ReadBmp takes header, channel masks, palette and pixel data in that
 * order, because one ByteReader moves through them and each part tells how to read the next. Both
 * row readers fill one array of ARGB words in file row order; LayOverWhite then settles the alpha
 * of the whole array, and PictureWriter puts the rows the right way up. LoadBmpFile wraps this for
 * a path and turns failures into a message. BitmapToTemplate starts from a finished Surface: it
 * picks a size, stretches to one bit per pixel and copies the bits into a handle.
 */
#include "import/bmp/bmp_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "foundation/bytes.h"
#include "foundation/failure.h"
#include "foundation/show_message.h"
#include "foundation/wait_cursor.h"
#include "platform/cp1252.h"
#include "platform/draw/device_context.h"
#include "platform/file.h"

namespace vm {
namespace {

constexpr uint16_t kBitmapSignature = 0x4D42;  // "BM"
// The oldest header has 16-bit sizes, no coding field and three-byte palette entries.
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
/// Headers of 52 bytes and more hold their channel masks; the alpha mask from 56 on.
constexpr uint32_t kHeaderWithMasks = 52;
constexpr uint32_t kHeaderWithAlphaMask = 56;
/// The two later versions of the info header.
constexpr uint32_t kFourthHeaderBytes = 108;
constexpr uint32_t kFifthHeaderBytes = 124;
constexpr std::array<uint32_t, 5> kInfoHeaderSizes = {kInfoHeaderBytes, kHeaderWithMasks,
                                                      kHeaderWithAlphaMask, kFourthHeaderBytes,
                                                      kFifthHeaderBytes};

// The values are the file's own numbers and ReadHeader casts to them directly, so they must not be
// renumbered. KnownCoding has to accept a new entry before a file can use it.
enum class Coding : uint32_t {
    Plain = 0,
    RunLength8 = 1,
    RunLength4 = 2,
    ChannelMasks = 3,
    ChannelMasksWithAlpha = 6,
};

constexpr uint32_t kOpaque = 0xFF000000;

// Which bits of a pixel word belong to each channel; an alpha mask of 0 means that the pixels
// carry no alpha.
struct Masks {
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
    uint32_t alpha = 0;
};

// The header once ReadHeader has checked it: both sizes are positive, with the sign of the stored
// height moved into topDown. The masks are filled for 16, 24 and 32 bits and stay zero for
// paletted pictures.
struct BmpHeader {
    int32_t width = 0;
    int32_t height = 0;
    bool topDown = false;
    uint16_t bitCount = 0;
    Coding coding = Coding::Plain;
    uint32_t coloursUsed = 0;
    Masks masks;
    bool core = false;
};

[[noreturn]] void Damaged() { Failure(Message::CannotOpenFile); }

bool KnownCoding(uint32_t raw) {
    switch (static_cast<Coding>(raw)) {
        case Coding::Plain:
        case Coding::RunLength8:
        case Coding::RunLength4:
        case Coding::ChannelMasks:
        case Coding::ChannelMasksWithAlpha:
            return true;
    }
    return false;
}

// 16-bit pixels hold five bits a channel with the top bit unused; 24 and 32-bit pixels hold a byte
// a channel, blue lowest.
Masks DefaultMasks(uint16_t bitCount) {
    if (bitCount == 16) return {0x7C00, 0x03E0, 0x001F, 0};
    return {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
}

Masks ReadMasks(ByteReader& in, bool withAlpha) {
    // Braces evaluate their items from left to right, so the three reads follow the file's order:
    // red, green, blue. Arguments of an ordinary function call would not promise that.
    Masks masks{in.u32(), in.u32(), in.u32(), 0};
    if (withAlpha) masks.alpha = in.u32();
    return masks;
}

/// The info header, with the channel masks that follow a 40-byte one.
BmpHeader ReadHeader(ByteReader& in) {
    BmpHeader head;
    const uint32_t size = in.u32();
    if (size == kCoreHeaderBytes) {
        head.core = true;
        head.width = in.u16();
        head.height = in.u16();
        // The number of colour planes, which the format fixes at 1.
        if (in.u16() != 1) Damaged();
        head.bitCount = in.u16();
    } else {
        if (std::ranges::find(kInfoHeaderSizes, size) == kInfoHeaderSizes.end()) Damaged();
        // The stored size counts its own four bytes, already read. Cutting the rest off as a
        // separate reader leaves `in` just past the header, however many of its fields are used
        // below.
        ByteReader info = in.sub(size - sizeof(uint32_t));
        head.width = info.i32();
        const int32_t height = info.i32();
        // The one height whose negation does not fit in 32 bits; it must go before the sign is
        // dropped.
        if (height == INT32_MIN) Damaged();
        head.topDown = height < 0;
        head.height = height < 0 ? -height : height;
        if (info.u16() != 1) Damaged();
        head.bitCount = info.u16();
        const uint32_t coding = info.u32();
        if (!KnownCoding(coding)) Damaged();
        head.coding = static_cast<Coding>(coding);
        info.skip(3 * sizeof(uint32_t));  // image size and resolution: not needed
        head.coloursUsed = info.u32();
        info.skip(sizeof(uint32_t));
        const bool masked =
            head.coding == Coding::ChannelMasks || head.coding == Coding::ChannelMasksWithAlpha;
        // With the size word, the fields read so far fill 40 bytes, so in a longer header the
        // masks come next. A 40-byte header has them behind it instead, so they are taken from
        // `in`, which also moves it on to the palette.
        if (size >= kHeaderWithMasks) {
            Masks inHeader = ReadMasks(info, size >= kHeaderWithAlphaMask);
            if (masked) head.masks = inHeader;
            // A longer header's alpha mask counts even for plain 32-bit rows.
            else if (head.bitCount == 32)
                head.masks.alpha = inHeader.alpha;
        } else if (masked) {
            head.masks = ReadMasks(in, head.coding == Coding::ChannelMasksWithAlpha);
        }
    }
    if (head.width <= 0 || head.height <= 0) Damaged();
    const bool paletted = head.bitCount == 1 || head.bitCount == 4 || head.bitCount == 8;
    const bool direct = head.bitCount == 16 || head.bitCount == 24 || head.bitCount == 32;
    if (!paletted && !direct) Damaged();
    const bool runLength = head.coding == Coding::RunLength8 || head.coding == Coding::RunLength4;
    // Each run-length coding fits one depth, 8 or 4 bits, and its rows run from the bottom up.
    if (runLength && (head.topDown || head.bitCount != (head.coding == Coding::RunLength8 ? 8 : 4)))
        Damaged();
    if ((head.coding == Coding::ChannelMasks || head.coding == Coding::ChannelMasksWithAlpha) &&
        head.bitCount != 16 && head.bitCount != 32)
        Damaged();
    // Plain 16 and 32-bit rows have a fixed layout, so masks from the file are not used for them,
    // apart from the 32-bit alpha mask saved here across the assignment.
    if (head.coding == Coding::Plain && direct && head.bitCount != 24) {
        const uint32_t alpha = head.masks.alpha;
        head.masks = DefaultMasks(head.bitCount);
        if (head.bitCount == 32) head.masks.alpha = alpha;
    }
    if (head.bitCount == 24) head.masks = DefaultMasks(24);
    return head;
}

/// The colour table of a paletted picture, as opaque 0xRRGGBB words.
std::vector<uint32_t> ReadPalette(ByteReader& in, const BmpHeader& head) {
    // Direct colour needs no table. If the file has one all the same, ReadBmp's seek to the pixel
    // data passes over it.
    if (head.bitCount > 8) return {};
    const uint32_t most = 1u << head.bitCount;
    // Zero stands for a full table: at 4 bits that is 16 entries, and a stated 17 is refused. A
    // core header has no such field, so its table is always full.
    const uint32_t count = head.coloursUsed == 0 ? most : head.coloursUsed;
    if (count > most) Damaged();
    // Entries are stored blue, green, red; the fourth byte of the longer form is ignored.
    const size_t entryBytes = head.core ? 3 : 4;
    std::vector<uint32_t> palette(count);
    for (uint32_t& colour : palette) {
        const std::span<const uint8_t> entry = in.bytes(entryBytes);
        colour = kOpaque | uint32_t{entry[2]} << 16 | uint32_t{entry[1]} << 8 | entry[0];
    }
    return palette;
}

/// One channel's value scaled to 0..255.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
    // An empty mask must leave here: it has 32 trailing zeros, and a 32-bit word cannot be shifted
    // by 32.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const uint32_t top = mask >> shift;
    // The largest value the mask can hold becomes 255. For mask 0x03E0 the shift is 5 and top is
    // 31, so a channel value of 16 gives 16 * 255 / 31 = 131. The product is taken in 64 bits
    // because a wide mask would overflow 32.
    return static_cast<uint32_t>(uint64_t{(pixel & mask) >> shift} * 255 / top);
}

/// Writes the picture's rows in the order the file holds them.
class PictureWriter {
public:
    PictureWriter(Surface& picture, bool topDown) : picture_(picture), topDown_(topDown) {}
    void set(int32_t x, int32_t fileRow, uint32_t argb) {
        // Bottom-up files begin with the lowest row: in a picture 10 high, file row 0 lands on y =
        // 9.
        const int32_t y = topDown_ ? fileRow : picture_.height() - 1 - fileRow;
        picture_.setPixel(x, y, argb);
    }

private:
    Surface& picture_;
    bool topDown_;
};

// A table may be shorter than the bit depth allows, so an index from the pixel data can lie beyond
// its end; that counts as a damaged file.
uint32_t PaletteColour(const std::vector<uint32_t>& palette, uint32_t index) {
    if (index >= palette.size()) Damaged();
    return palette[index];
}

void ReadPlainRows(ByteReader& in, const BmpHeader& head, const std::vector<uint32_t>& palette,
                   std::vector<uint32_t>& pixels) {
    // Rows are padded to four bytes. Five pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4
    // gives 16 bytes for 15 of data. 64 bits keep a large width from overflowing.
    const int64_t rowBytes = (int64_t{head.width} * head.bitCount + 31) / 32 * 4;
    if (rowBytes * head.height > static_cast<int64_t>(in.remaining())) Damaged();
    for (int32_t row = 0; row < head.height; ++row) {
        // A reader for each row lets the loops below stop after the last pixel; the padding goes
        // with it.
        ByteReader line = in.sub(static_cast<size_t>(rowBytes));
        uint32_t* out = pixels.data() + static_cast<size_t>(row) * size_t(head.width);
        if (head.bitCount <= 8) {
            const std::span<const uint8_t> bytes = line.bytes(static_cast<size_t>(rowBytes));
            const uint32_t perByte = 8 / head.bitCount;
            const uint32_t mask = (1u << head.bitCount) - 1;
            for (int32_t x = 0; x < head.width; ++x) {
                const uint8_t byte = bytes[size_t(x) / perByte];
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0; at 1 bit, x = 0 shifts by 7.
                const uint32_t shift = 8 - head.bitCount * (uint32_t(x) % perByte + 1);
                out[x] = PaletteColour(palette, (byte >> shift) & mask);
            }
            continue;
        }
        for (int32_t x = 0; x < head.width; ++x) {
            uint32_t value = 0;
            if (head.bitCount == 16) value = line.u16();
            if (head.bitCount == 32) value = line.u32();
            if (head.bitCount == 24) {
                const std::span<const uint8_t> bgr = line.bytes(3);
                value = uint32_t{bgr[2]} << 16 | uint32_t{bgr[1]} << 8 | bgr[0];
            }
            const Masks& m = head.masks;
            // Without an alpha mask the pixel is opaque. With one, the raw alpha is kept, even 0,
            // for LayOverWhite to judge.
            const uint32_t alpha = m.alpha != 0 ? Channel(value, m.alpha) : 255;
            out[x] = alpha << 24 | Channel(value, m.red) << 16 | Channel(value, m.green) << 8 |
                     Channel(value, m.blue);
        }
    }
}

/// Run-length coded rows: runs of one index, literal stretches, ends of lines and jumps.
/// Pixels that the codes skip keep index 0.
void ReadRunLengthRows(ByteReader& in, const BmpHeader& head, const std::vector<uint32_t>& palette,
                       std::vector<uint32_t>& pixels) {
    // The escape and the end of a line are both 0 but stand in different bytes: the first byte of
    // a pair is a count or the escape, and the second then names the action.
    constexpr uint8_t kEscape = 0, kEndOfLine = 0, kEndOfBitmap = 1, kJump = 2;
    const bool four = head.coding == Coding::RunLength4;
    const uint32_t background = PaletteColour(palette, 0);
    std::ranges::fill(pixels, background);
    int32_t x = 0, row = 0;
    // Pixels beyond the right edge are dropped, not wrapped to the next row, while x still moves
    // on. The row changes only through the end-of-line and jump codes.
    auto put = [&](uint32_t index) {
        if (x < head.width && row < head.height)
            pixels[size_t(row) * size_t(head.width) + size_t(x)] = PaletteColour(palette, index);
        ++x;
    };
    // Reaching the last row's end of line is enough to finish; the end-of-bitmap code may be
    // absent.
    while (row < head.height) {
        const uint8_t count = in.u8();
        const uint8_t value = in.u8();
        if (count != kEscape) {
            // With 4 bits the value byte holds two indices used in turn: count 5 and value 0x12
            // draw 1, 2, 1, 2, 1.
            for (uint32_t i = 0; i < count; ++i)
                put(four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
            continue;
        }
        if (value == kEndOfLine) {
            x = 0;
            ++row;
        } else if (value == kEndOfBitmap) {
            return;
        } else if (value == kJump) {
            // A jump is relative to the current position and does not return x to 0.
            x += in.u8();
            row += in.u8();
        } else {
            // Here value is 3 or more and counts pixels, not bytes. Five 4-bit pixels take 3
            // bytes, so one more byte is skipped below to stay in step with the next code.
            const size_t bytes = four ? (size_t(value) + 1) / 2 : value;
            const std::span<const uint8_t> literal = in.bytes(bytes);
            for (uint32_t i = 0; i < value; ++i)
                put(four ? (i % 2 == 0 ? literal[i / 2] >> 4 : literal[i / 2] & 0x0F) : literal[i]);
            if (bytes % 2 != 0) in.skip(1);  // literals end on a word boundary
        }
    }
}

/// Lays the pixels over white where the file carries alpha; a file whose alpha is zero
/// throughout carries none (its writer left the byte unused).
void LayOverWhite(std::vector<uint32_t>& pixels, bool hasAlpha) {
    // This needs the whole picture decoded first: a single pixel with some alpha makes the alpha
    // count for all of them, and those with zero alpha then turn white.
    const bool anyAlpha =
        hasAlpha && std::ranges::any_of(pixels, [](uint32_t p) { return (p >> 24) != 0; });
    for (uint32_t& p : pixels) {
        if (!anyAlpha) {
            p |= kOpaque;
            continue;
        }
        const uint32_t a = p >> 24;
        // Adding 127 rounds to the nearest value: black at alpha 128 gives (0 + 255 * 127 + 127) /
        // 255 = 127.
        auto blend = [a](uint32_t c) { return (c * a + 255 * (255 - a) + 127) / 255; };
        p = kOpaque | blend(p >> 16 & 0xFF) << 16 | blend(p >> 8 & 0xFF) << 8 | blend(p & 0xFF);
    }
}

}  // namespace

Surface ReadBmp(std::span<const uint8_t> file) {
    if (static_cast<int64_t>(file.size()) > kMaxBmpFileBytes) Failure(Message::BitmapTooBig);
    ByteReader in(file, Message::CannotOpenFile);
    if (in.u16() != kBitmapSignature) Damaged();
    in.skip(sizeof(uint32_t) + 2 * sizeof(uint16_t));  // the stated size is often wrong
    const uint32_t bitsOffset = in.u32();
    const BmpHeader head = ReadHeader(in);
    // Checked before the pixel array and the Surface are allocated, since a tiny file can state
    // enormous sizes.
    if (int64_t{head.width} * head.height > kMaxBmpPixels) Failure(Message::BitmapTooBig);
    const std::vector<uint32_t> palette = ReadPalette(in, head);
    // The pixel data may follow a gap but must not begin inside the headers or palette just read,
    // nor past the end of the file.
    if (bitsOffset < in.position() || bitsOffset > file.size()) Damaged();
    in.seek(bitsOffset);

    std::vector<uint32_t> pixels(size_t(head.width) * size_t(head.height));
    if (head.coding == Coding::RunLength8 || head.coding == Coding::RunLength4)
        ReadRunLengthRows(in, head, palette, pixels);
    else
        ReadPlainRows(in, head, palette, pixels);
    LayOverWhite(pixels, head.masks.alpha != 0);

    Surface picture(PixelFormat::Argb32, head.width, head.height);
    PictureWriter writer(picture, head.topDown);
    for (int32_t row = 0; row < head.height; ++row)
        for (int32_t x = 0; x < head.width; ++x)
            writer.set(x, row, pixels[size_t(row) * size_t(head.width) + size_t(x)] | kOpaque);
    return picture;
}

// Failures inside the frame end in a message box and an empty result. The picture is assigned in
// the last step, so a partly read one is not returned.
std::optional<Surface> LoadBmpFile(const std::filesystem::path& path) {
    const WaitCursor wait;
    std::optional<Surface> picture;
    RunUnderFailureFrame(
        [&] {
            std::optional<File> file = File::Open(path, FileMode::Read);
            if (!file) Failure(Message::CannotOpenFile);
            const int64_t length = file->length();
            if (length < 0) Failure(Message::CannotOpenFile);
            if (length > kMaxBmpFileBytes) Failure(Message::BitmapTooBig);
            std::vector<uint8_t> bytes(static_cast<size_t>(length));
            // A short read counts as a failure; the rest of the buffer would otherwise be decoded
            // as zeros.
            if (file->read(bytes) != bytes.size()) Failure(Message::CannotOpenFile);
            picture = ReadBmp(bytes);
        },
        [&](const FailureError& failure) {
            // Out of memory means the picture was too big to hold.
            const Message shown =
                failure.code() == Message::OutOfMemory ? Message::BitmapTooBig : failure.code();
            ShowMessage(shown, Caption::Open, Box::OkStop, PathToCp1252(path));
        });
    return picture;
}

// Rows are whole 16-bit words: 17 pixels need 3 bytes and take 4.
int32_t MonoRowBytes(int32_t width) {
    const int32_t bytes = (width + 7) / 8;
    return bytes + bytes % 2;
}

Surface StretchToMono(const Surface& picture, int32_t width, int32_t height) {
    // The row alignment has to agree with MonoRowBytes, by which TemplateSizeFor judges whether
    // the image fits.
    Surface mono(PixelFormat::Mono, width, height, RowAlignment::Word16);
    DeviceContext dc(mono);
    dc.stretchBlit(mono.bounds(), picture, picture.bounds(), BlitOp::NotSourceCopy);
    return mono;
}

MonoSize TemplateSizeFor(int32_t width, int32_t height) {
    MonoSize size{width, height};
    // Halving both sides roughly keeps the proportions, with odd sizes rounded down: 1000 by 601
    // becomes 500 by 300. It stops when a side reaches 1, so a very long, thin picture can still
    // be over the limit, and the caller has to check again.
    while (int64_t{size.height} * MonoRowBytes(size.width) > kMaxMonoImageBytes && size.width > 1 &&
           size.height > 1) {
        size.width /= 2;
        size.height /= 2;
    }
    return size;
}

MonoTemplate BitmapToTemplate(const Surface& picture) {
    if (picture.width() <= 0 || picture.height() <= 0) Failure(Message::CannotDoOperation);
    const MonoSize size = TemplateSizeFor(picture.width(), picture.height());
    if (int64_t{size.height} * MonoRowBytes(size.width) > kMaxMonoImageBytes)
        Failure(Message::CannotDoOperation);
    const Surface mono = StretchToMono(picture, size.width, size.height);
    MonoTemplate result;
    result.width = size.width;
    result.height = size.height;
    result.rowBytes = mono.rowBytes();
    // Whatever stops the handle from being made, lack of memory included, is reported as an
    // operation that cannot be done.
    try {
        result.bits = OwnedHandle<>(NewHandleFromData(mono.bytes()));
    } catch (const FailureError&) {
        Failure(Message::CannotDoOperation);
    }
    return result;
}

}  // namespace vm
