// Templates: where they are laid, which way up their pixels come in, and files that are refused.
#include "outlinewin/template_import.h"

#include <filesystem>
#include <fstream>

#include "edit_fixture.h"

namespace vm::testing {
namespace {

// Input and expected result of one `TemplateRect` call. `pixelSize` chooses between laying the
// template by `scale` and fitting it to the font's ascent and descent.
struct RectCase {
    const char* name;
    int32_t width, height;
    bool pixelSize;
    ScaleFraction scale;
    int16_t ascent, descent;
    FontRect expected;
};

TEST(TemplateRectTest, LaysTemplatesByScaleOrByTheFontsHeight) {
    const FontRect canvas{-8000, -8000, 8000, 8000};
    // By pixel size, n pixels span n - 1 units before scaling: 201 pixels at 2/1 give 200 / 2 =
    // 100. The rectangle stands on the baseline and reaches up to negative y. By font height, 800
    // + 200 = 1000 units hold the 1000 pixel rows, so 500 pixels are 500 units wide. A side that
    // would come to 0 becomes 1, and 499 * 32 = 15968 is cut to the canvas edge at 8000.
    const RectCase cases[] = {
        {"pixel size at 2/1 is half the pixels",
         201,
         101,
         true,
         {2, 1},
         800,
         200,
         {0, -50, 100, 0}},
        {"pixel size at 1/1", 11, 21, true, {1, 1}, 800, 200, {0, -20, 10, 0}},
        {"spans ascent and descent", 500, 1000, false, {1, 1}, 800, 200, {0, -800, 500, 200}},
        {"one pixel is still one unit", 1, 1, true, {1, 1}, 800, 200, {0, -1, 1, 0}},
        {"a huge one stays on the canvas", 500, 300, true, {1, 32}, 800, 200, {0, -8000, 8000, 0}},
        {"a font without height", 40, 20, false, {1, 1}, 0, 0, {0, -1, 1, 0}},
    };
    for (const RectCase& c : cases)
        EXPECT_EQ(
            TemplateRect(c.width, c.height, c.pixelSize, c.scale, c.ascent, c.descent, canvas),
            c.expected)
            << c.name;
}

/// A 24-bit BMP whose only dark pixel is the top-left one, stored bottom-up or top-down.
std::vector<uint8_t> DotBmp(int32_t width, int32_t height, bool topDown) {
    // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and are stored in
    // 16.
    const int32_t row = (width * 3 + 3) / 4 * 4;
    const int32_t size = 54 + row * height;
    // Filling with 0xFF makes every pixel white; the header bytes are cleared again below, so
    // fields not written read as zero.
    std::vector<uint8_t> b(static_cast<size_t>(size), 0xFF);
    // BMP fields are little-endian. Writing them byte by byte gives the same file whatever the
    // byte order of the machine.
    auto put16 = [&](size_t at, uint32_t v) {
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
    };
    auto put32 = [&](size_t at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    for (size_t i = 0; i < 54; ++i) b[i] = 0;
    b[0] = 'B';
    b[1] = 'M';
    put32(2, uint32_t(size));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    // A negative height is how a BMP says that its rows run from the top down.
    put32(22, uint32_t(topDown ? -height : height));
    put16(26, 1);
    put16(28, 24);
    put32(34, uint32_t(row * height));
    // Bottom-up files store the top row last. For 16 by 8 that is row 7, at byte 54 + 7 * 48 =
    // 390.
    const int32_t topRow = topDown ? 0 : height - 1;
    for (int k = 0; k < 3; ++k) b[54 + size_t(topRow * row) + size_t(k)] = 0;
    return b;
}

class TemplateImportTest : public EditTest {
protected:
    std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const auto path = std::filesystem::path(::testing::TempDir()) / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // The highest bit of the first byte is the leftmost pixel of the first row, and a set bit is a
    // dark pixel. An image taken in upside down would have its dot in the last row, and this would
    // be false.
    bool TopLeftSet(MemHandle element) {
        const Handle<ImageElement> image(element);
        return (DerefHandle(image->bits)[0] & 0x80) != 0;
    }
};

TEST_F(TemplateImportTest, ComesInTheRightWayUpWithAnUndoStep) {
    for (const bool topDown : {false, true}) {
        EditTarget target = Target(background);
        // Both passes import into the same background, so the count is read again each time; the
        // new image is appended at that index.
        const uint16_t before = background->elementCount;
        ASSERT_TRUE(
            ImportBmpTemplate(target, Write("dot.bmp", DotBmp(16, 8, topDown)), {.select = true}));
        ASSERT_EQ(background->elementCount, before + 1);
        const MemHandle image = CharElement(background, before);
        EXPECT_TRUE(TopLeftSet(image)) << topDown;
        const Handle<ImageElement> element(image);
        EXPECT_EQ(element->bitmap.width, 16);
        EXPECT_EQ(element->bitmap.height, 8);
        EXPECT_TRUE(element->flags.has(ElementFlag::Selected));
        EXPECT_EQ(GetCharUndoOps(background).undo, UndoKind::Paste);
    }
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(TemplateImportTest, RefusedFilesChangeNothing) {
    std::vector<uint8_t> damaged = DotBmp(16, 8, false);
    damaged[0] = 'X';
    std::vector<uint8_t> huge = DotBmp(16, 8, false);
    // The three low bytes make the width 0x0FFFFF = 1048575, and the two below make the height
    // 65535, while the pixel data is still that of a 16 by 8 image.
    huge[18] = 0xFF;
    huge[19] = 0xFF;
    huge[20] = 0x0F;  // about a million pixels wide: more than any template
    huge[22] = 0xFF;
    huge[23] = 0xFF;
    const std::vector<uint8_t> before = Content(background);
    EditTarget target = Target(background);
    ASSERT_FALSE(ImportBmpTemplate(target, Write("damaged.bmp", damaged), {}));
    ASSERT_FALSE(ImportBmpTemplate(target, Write("huge.bmp", huge), {}));
    // One message for each refused file, in the order of the calls.
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_NE(host.messages[0].text.find("Cannot open file"), std::string::npos);
    EXPECT_NE(host.messages[1].text.find("too big"), std::string::npos);
    EXPECT_EQ(Content(background), before);
    EXPECT_EQ(GetCharUndoOps(background).undo, UndoKind::None);
}

TEST_F(TemplateImportTest, WithoutABackgroundNothingIsPasted) {
    EditTarget target = Target(foreground);
    // The foreground is still being edited here, and the image must not land there in place of the
    // missing background.
    target.background = {};
    EXPECT_FALSE(ImportBmpTemplate(target, Write("dot2.bmp", DotBmp(8, 8, false)), {}));
    EXPECT_EQ(foreground->elementCount, 0);
}

}  // namespace
}  // namespace vm::testing
