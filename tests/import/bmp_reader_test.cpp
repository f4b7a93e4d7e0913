// The bitmap file reader, judged against the pictures ImageMagick writes and reads back, and on
// hand-made files of the forms it does not write, damaged or too big.
#include "import/bmp/bmp_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../scratch_folder.h"
#include "foundation/failure.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// At 24 bits a row of 19 pixels takes 57 bytes padded to 60, at 8 bits 19 padded to 20, at 4 bits
// 10 to 12 and at 1 bit 3 to 4.
constexpr int32_t kWidth = 19;  // odd, so that every row is padded
constexpr int32_t kHeight = 7;

/// A picture with a dark L in its top left (so a picture upside down or mirrored shows), three
/// primaries in the corners and 20 greys along the bottom row (more than 16 colours).
uint32_t FixturePixel(int32_t x, int32_t y) {
    // The bottom row is decided first, so none of the shapes below reach into it. The largest grey
    // is 13 * 18 = 234 per channel, which stays under 256, so the multiplication never carries
    // from one channel into the next.
    if (y == kHeight - 1) return 0xFF000000 | 0x0D0D0D * static_cast<uint32_t>(x);
    if ((x == 1 && y <= 3) || (y == 3 && x >= 1 && x <= 3)) return 0xFF000000;
    if (x == kWidth - 1 && y == 0) return 0xFFFF0000;
    if (x == 0 && y == 0) return 0xFF00FF00;
    // Blue sits one row above the bottom, at (18, 5), because the greys own the last row. With red
    // and blue both present, a swapped channel order shows.
    if (x == kWidth - 1 && y == kHeight - 2) return 0xFF0000FF;
    return 0xFFFFFFFF;
}

// Stream buffer iterators copy the bytes as they are, with no whitespace skipped. A file that
// cannot be opened comes back as an empty vector, not as an error.
Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
    // The stream is a temporary, destroyed and so closed at the end of this statement, which is
    // why a test can read the file back straight after the call.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

/// The code of the failure that `body` raises, or none.
template <class Body>
std::optional<Message> FailureOf(Body&& body) {
    // Exceptions of other types pass through to the test. A body that raises nothing gives
    // nullopt, which compares unequal to any Message, so a refusal that fails to happen is noticed
    // too.
    try {
        body();
    } catch (const FailureError& failure) {
        return failure.code();
    }
    return std::nullopt;
}

/// Pixels as 0xRRGGBB, top row first.
using Pixels = std::vector<uint32_t>;

Pixels PixelsOf(const Surface& picture) {
    Pixels pixels;
    // With rows as the outer loop, pixel (x, y) lands at index y * width + x, the order in which a
    // PPM stores its samples. Alpha is masked off because a PPM has none to compare with.
    for (int32_t y = 0; y < picture.height(); ++y)
        for (int32_t x = 0; x < picture.width(); ++x)
            pixels.push_back(picture.pixel(x, y) & 0xFFFFFF);
    return pixels;
}

/// How ImageMagick reads a file back: its binary PPM, parsed.
Pixels ImageMagickPixels(const fs::path& bmp, const fs::path& ppm) {
    // A depth of 8 makes each sample one byte, which the three-byte steps below depend on.
    const std::string command = "convert '" + bmp.string() + "' -depth 8 '" + ppm.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const Bytes bytes = ReadBytes(ppm);
    // "P6\n<w> <h>\n255\n" then the samples.
    size_t at = 0;
    // The increment also runs after the fourth separator is counted, so the loop ends on the first
    // sample byte. For a 19 by 7 picture the header is 12 bytes long and the position ends at 12.
    for (int fields = 0; fields < 4; ++at)
        if (bytes[at] == '\n' || bytes[at] == ' ') ++fields;
    Pixels pixels;
    for (; at + 2 < bytes.size(); at += 3)
        pixels.push_back(uint32_t{bytes[at]} << 16 | uint32_t{bytes[at + 1]} << 8 | bytes[at + 2]);
    return pixels;
}

class BmpReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A template keeps its bits in a handle, so the memory manager has to be up before a test
        // body makes one.
        InitMemoryManager();
        std::string ppm =
            "P3\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                const uint32_t p = FixturePixel(x, y);
                // This is the text form of PPM, top row first: the red corner 0xFFFF0000 becomes
                // the line "255 0 0".
                ppm += std::to_string(p >> 16 & 0xFF) + " " + std::to_string(p >> 8 & 0xFF) + " " +
                       std::to_string(p & 0xFF) + "\n";
            }
        testing_support::WriteFile(folder_ / "source.ppm", ppm);
    }

    /// A 24-bit file of the fixture with a 40-byte header, as ImageMagick writes it.
    Bytes plain24() {
        const fs::path out = folder_ / "plain.bmp";
        const std::string command =
            "convert '" + (folder_ / "source.ppm").string() + "' 'BMP3:" + out.string() + "'";
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns Bytes.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return ReadBytes(out);
    }

    testing_support::ScratchFolder folder_;
    RecordingHost host_;
};

// ImageMagick writes the fixture in each form, then both it and ReadBmp read that file. Its
// reading is the reference, not FixturePixel, because the bilevel and nine-colour forms change the
// colours when they are written.
TEST_F(BmpReaderTest, FilesOfImageMagickReadAsItReadsThem) {
    struct Case {
        const char* form;
        // Ends in "BMP3:" or a blank, or is empty, because the quoted file name is joined straight
        // onto it.
        std::string options;
        int bits;
        // Five bits can be widened by shifting, 31 to 248, or to full scale, 31 to 255. The two
        // differ by at most 7, so 8 accepts either.
        uint32_t tolerance;  // per channel, for the 16-bit form's five-bit channels
    };
    const Case cases[] = {
        {"1 bit", "-type Bilevel BMP3:", 1, 0},
        {"4 bits", "-colors 9 -type Palette BMP3:", 4, 0},
        {"8 bits", "-type Palette BMP3:", 8, 0},
        {"8 bits run-length", "-type Palette -compress RLE BMP3:", 8, 0},
        {"8 bits run-length, long header", "-type Palette -compress RLE ", 8, 0},
        {"16 bits 565, long header", "-define bmp:subtype=RGB565 ", 16, 8},
        {"24 bits", "BMP3:", 24, 0},
        {"24 bits, long header", "", 24, 0},
        {"32 bits with alpha", "-alpha on ", 32, 0},
        {"32 bits, bitfields in a V3 header", "-alpha on -define bmp3:alpha=true BMP3:", 32, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // c refers to the array element itself, so the pointer difference is its index; a copy of
        // the case would make it meaningless.
        const std::string name = std::string("case") + std::to_string(&c - cases) + ".bmp";
        const fs::path bmp = folder_ / name;
        // A format prefix ("BMP3:") goes right before the file name.
        const std::string command = "convert '" + (folder_ / "source.ppm").string() + "' " +
                                    c.options + "'" + bmp.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const Bytes bytes = ReadBytes(bmp);
        // The depth is at offset 28, 14 bytes of file header and 14 more into the info header; 30
        // bytes cover both bytes of the field.
        ASSERT_GE(bytes.size(), 30u);
        EXPECT_EQ(bytes[28], c.bits) << "ImageMagick wrote another depth";
        const Pixels expected = ImageMagickPixels(bmp, folder_ / (name + ".ppm"));
        const Surface picture = ReadBmp(bytes);
        ASSERT_EQ(picture.width(), kWidth);
        ASSERT_EQ(picture.height(), kHeight);
        const Pixels got = PixelsOf(picture);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            for (int shift : {0, 8, 16}) {
                // The subtraction is done on signed ints, as an unsigned 3 - 5 would wrap to a
                // huge difference.
                const int a = int(got[i] >> shift & 0xFF), b = int(expected[i] >> shift & 0xFF);
                ASSERT_LE(uint32_t(std::abs(a - b)), c.tolerance)
                    << "pixel " << i % kWidth << "," << i / kWidth;
            }
    }
}

/// Little-endian words into a byte vector.
void Put(Bytes& out, uint32_t value, int bytes) {
    // Shifting a 32-bit value by 32 or more is undefined, so bytes from the fifth on are written
    // as 0. That also lets one call write a run of zeros longer than a word.
    for (int i = 0; i < bytes; ++i) out.push_back(i < 4 ? uint8_t(value >> (8 * i)) : 0);
}

/// A file of the fixture's size with the given info header, palette and bits.
Bytes MakeFile(const Bytes& header, const Bytes& palette, const Bytes& bits) {
    Bytes file = {'B', 'M'};
    // The pixel data follows the 14-byte file header, the info header and the palette: 14 + 40 +
    // 12 = 66 with three four-byte colours.
    const uint32_t offset = 14 + uint32_t(header.size() + palette.size());
    Put(file, offset + uint32_t(bits.size()), 4);
    Put(file, 0, 4);
    Put(file, offset, 4);
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), palette.begin(), palette.end());
    file.insert(file.end(), bits.begin(), bits.end());
    return file;
}

Bytes InfoHeader(int32_t width, int32_t height, int bits, int coding, int colours) {
    Bytes h;
    Put(h, 40, 4);
    Put(h, uint32_t(width), 4);
    Put(h, uint32_t(height), 4);
    Put(h, 1, 2);
    Put(h, uint32_t(bits), 2);
    Put(h, uint32_t(coding), 4);
    // Image size and the two resolutions, twelve zero bytes in one call. With the colour count and
    // the last field the header reaches the 40 bytes it declares.
    Put(h, 0, 4 * 3);
    Put(h, uint32_t(colours), 4);
    Put(h, 0, 4);
    return h;
}

/// Black, white, red: indices 0, 1, 2.
const Bytes kThreeColours = {0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0};

TEST_F(BmpReaderTest, HandMadeFormsComeInTheRightWayUp) {
    // Top-down: the 24-bit rows of ImageMagick's file reversed, its height negated.
    Bytes topDown = plain24();
    // The two low bytes of the four-byte field are enough, since the headers end far below 64 KB.
    const uint32_t offset = topDown[10] | topDown[11] << 8;
    const size_t rowBytes = (kWidth * 3 + 3) / 4 * 4;
    Bytes flipped(topDown.begin(), topDown.begin() + offset);
    // The rows are stored bottom first, so appending them from the last to the first puts the top
    // row at the front, as a negative height promises.
    for (int32_t row = kHeight - 1; row >= 0; --row)
        flipped.insert(flipped.end(), topDown.begin() + offset + row * rowBytes,
                       topDown.begin() + offset + (row + 1) * rowBytes);
    const int32_t negative = -kHeight;
    // The height field is at offset 22; -7 is stored as F9 FF FF FF.
    for (int i = 0; i < 4; ++i) flipped[22 + i] = uint8_t(uint32_t(negative) >> (8 * i));
    EXPECT_EQ(PixelsOf(ReadBmp(flipped)), PixelsOf(ReadBmp(plain24())));

    // Four-bit run-length: bottom row "0 1 2 1", a jump over the next row, then a literal.
    const Bytes rle4 = {4, 0x12, 0,    0,                  // 4 pixels of 1,2,1,2; end of line
                        0, 2,    0,    1,                  // jump one row up
                        0, 3,    0x21, 0x10, 0, 0, 0, 1};  // literal 2,1,1; end of bitmap
    // The literal's three indices fill two bytes, already an even count, so no padding byte
    // follows it. Pixels that no run covers, the whole middle row and the last one of the top row,
    // must come out black.
    const Surface four = ReadBmp(MakeFile(InfoHeader(4, 3, 4, 2, 3), kThreeColours, rle4));
    EXPECT_EQ(PixelsOf(four), (Pixels{0xFF0000, 0xFFFFFF, 0xFFFFFF, 0x000000,  // top
                                      0x000000, 0x000000, 0x000000, 0x000000,  // jumped over
                                      0xFFFFFF, 0xFF0000, 0xFFFFFF, 0xFF0000}));

    // The 12-byte core header with its three-byte colour table.
    Bytes core;
    // After its own size this header has four two-byte fields: width 3, height 2, one plane, one
    // bit. It carries no colour count, so the depth alone implies the two palette entries.
    Put(core, 12, 4);
    Put(core, 3, 2);
    Put(core, 2, 2);
    Put(core, 1, 2);
    Put(core, 1, 2);
    const Bytes corePalette = {0, 0, 0, 255, 255, 255};
    const Surface coreRead = ReadBmp(MakeFile(core, corePalette, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}));
    EXPECT_EQ(PixelsOf(coreRead), (Pixels{0x000000, 0xFFFFFF, 0x000000,  // top: 010
                                          0xFFFFFF, 0x000000, 0xFFFFFF}));
}

TEST_F(BmpReaderTest, DamagedAndOversizedFilesAreRefusedWithTheirMessage) {
    const Bytes good = plain24();
    // Overwrites bytes in a copy, so the length stays the same and good is untouched for the next
    // case. The patch has to lie inside the file.
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        Bytes file = good;
        std::copy(bytes.begin(), bytes.end(), file.begin() + long(at));
        return file;
    };
    struct Case {
        const char* what;
        Bytes file;
        Message expected;
    };
    // The patched offsets are 10 for the start of the bits, 14 for the header size, 18 width, 22
    // height, 26 planes, 28 depth and 30 coding. 0x9C40 is 40000; that file is also far too short
    // for its size, so expecting BitmapTooBig fixes that the size limit is judged before the
    // missing data.
    const Case cases[] = {
        {"empty", {}, Message::CannotOpenFile},
        {"not BM", with(0, {'P', 'K'}), Message::CannotOpenFile},
        {"cut short", Bytes(good.begin(), good.begin() + long(good.size() / 2)),
         Message::CannotOpenFile},
        {"header only", Bytes(good.begin(), good.begin() + 30), Message::CannotOpenFile},
        {"bits beyond the file", with(10, {0xFF, 0xFF, 0, 0}), Message::CannotOpenFile},
        {"unknown header size", with(14, {41}), Message::CannotOpenFile},
        {"zero width", with(18, {0, 0, 0, 0}), Message::CannotOpenFile},
        {"two planes", with(26, {2}), Message::CannotOpenFile},
        {"7 bits", with(28, {7}), Message::CannotOpenFile},
        {"unknown coding", with(30, {9}), Message::CannotOpenFile},
        {"run-length coded 24 bits", with(30, {1}), Message::CannotOpenFile},
        {"40000 square", with(18, {0x40, 0x9C, 0, 0, 0x40, 0x9C, 0, 0}), Message::BitmapTooBig},
        {"index beyond the palette",
         MakeFile(InfoHeader(2, 1, 8, 0, 3), kThreeColours, {0, 7, 0, 0}), Message::CannotOpenFile},
        {"more colours than bits", MakeFile(InfoHeader(2, 1, 1, 0, 3), kThreeColours, {0, 0, 0, 0}),
         Message::CannotOpenFile},
        {"run-length without its end",
         MakeFile(InfoHeader(4, 2, 8, 1, 3), kThreeColours, {4, 1, 0, 0, 4}),
         Message::CannotOpenFile},
        {"run-length literal past the data",
         MakeFile(InfoHeader(4, 2, 8, 1, 3), kThreeColours, {0, 200, 1, 1}),
         Message::CannotOpenFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FailureOf([&] { (void)ReadBmp(c.file); }), c.expected);
    }
    // Runs and jumps past the picture's edges are clipped, not written out of bounds.
    const Bytes wild = {255, 2, 0, 2, 250, 250, 3, 1, 0, 1};
    // The run of 255 overshoots a row of 3, and the jump of 250 right and 250 up leaves the
    // picture before three more pixels are drawn. The file still ends properly, so it has to read
    // as a picture.
    EXPECT_EQ(ReadBmp(MakeFile(InfoHeader(3, 2, 8, 1, 3), kThreeColours, wild)).width(), 3);
}

TEST_F(BmpReaderTest, LoadingReportsUnderOpenWithThePath) {
    const fs::path good = folder_ / "good.bmp";
    WriteBytes(good, plain24());
    // Where ReadBmp raises a failure, LoadBmpFile returns an empty optional and shows the message
    // itself.
    ASSERT_TRUE(LoadBmpFile(good).has_value());
    EXPECT_TRUE(host_.messages.empty());

    const fs::path damaged = folder_ / "damaged.bmp";
    // The signature is right but the file stops inside its header.
    WriteBytes(damaged, {'B', 'M', 1, 2});
    EXPECT_FALSE(LoadBmpFile(damaged).has_value());
    EXPECT_FALSE(LoadBmpFile(folder_ / "missing.bmp").has_value());
    // Asserted, because messages[0] is read below; it belongs to the damaged file, which is loaded
    // before the missing one.
    ASSERT_EQ(host_.messages.size(), 2u);
    for (const MessageBoxRequest& shown : host_.messages) {
        EXPECT_EQ(shown.caption, "Open");
        EXPECT_NE(shown.text.find("Cannot open file"), std::string::npos) << shown.text;
    }
    EXPECT_NE(host_.messages[0].text.find("damaged.bmp"), std::string::npos);
}

TEST_F(BmpReaderTest, TemplatesAreHalvedUntilTheyFitOneHandle) {
    // At one bit per pixel 1000 × 600 still needs at least 75000 bytes, so a second halving is
    // needed to reach 500 × 300.
    EXPECT_EQ(TemplateSizeFor(2000, 1200), (MonoSize{500, 300}));
    EXPECT_EQ(TemplateSizeFor(500, 300), (MonoSize{500, 300}));
    EXPECT_EQ(TemplateSizeFor(4096, 127), (MonoSize{4096, 127}));  // 512 × 127 = 65024 bytes
    // One row more than the case above makes 512 × 128 = 65536 bytes, which no longer fits, and
    // both sides are halved.
    EXPECT_EQ(TemplateSizeFor(4096, 128), (MonoSize{2048, 64}));

    // Dark pixels become set bits; the layout is the template's own.
    const Surface picture = ReadBmp(plain24());
    const MonoTemplate made = BitmapToTemplate(picture);
    EXPECT_EQ(made.width, kWidth);
    EXPECT_EQ(made.height, kHeight);
    // 19 pixels need three bytes, and the row is padded to four.
    EXPECT_EQ(made.rowBytes, 4);
    ASSERT_EQ(GetHandleSize(made.bits.raw()), uint32_t(4 * kHeight));
    const uint8_t* bits = static_cast<const uint8_t*>(DerefHandle(made.bits.raw()));
    // The leftmost pixel is the highest bit of its byte: x = 1 is read from byte 0 with a shift of
    // 6, x = 18 from byte 2 with a shift of 5.
    auto set = [&](int32_t x, int32_t y) { return (bits[y * 4 + x / 8] >> (7 - x % 8)) & 1; };
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            EXPECT_EQ(set(x, y), Colour{FixturePixel(x, y)}.isLight() ? 0 : 1) << x << "," << y;

    // A picture without pixels is refused instead of giving an empty template.
    EXPECT_EQ(FailureOf([] { (void)BitmapToTemplate(Surface(PixelFormat::Argb32, 0, 0)); }),
              Message::CannotDoOperation);
}

}  // namespace
}  // namespace vm
