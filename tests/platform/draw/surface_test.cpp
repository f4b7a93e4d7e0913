// Surfaces: row layout, bit order, views over foreign bytes, and the raster operation tables.
#include "platform/draw/surface.h"

#include <gtest/gtest.h>

#include "draw_test_support.h"

namespace vm {
namespace {

TEST(Surface, RowsArePaddedToTheirAlignment) {
    struct Case {
        PixelFormat format;
        int32_t width;
        RowAlignment alignment;
        int32_t rowBytes;
    };
    // A row takes the pixels' bits rounded up to whole bytes, then up to the alignment. 33 mono
    // pixels need 5 bytes, which become 6 under Word16 and 8 under Word32. Three Argb32 pixels
    // take 12 bytes, already a multiple of two. Zero and negative widths give empty rows.
    const Case cases[] = {
        {PixelFormat::Mono, 0, RowAlignment::Word32, 0},
        {PixelFormat::Mono, 1, RowAlignment::Byte, 1},
        {PixelFormat::Mono, 9, RowAlignment::Byte, 2},
        {PixelFormat::Mono, 16, RowAlignment::Word16, 2},
        {PixelFormat::Mono, 17, RowAlignment::Word16, 4},
        {PixelFormat::Mono, 17, RowAlignment::Word32, 4},
        {PixelFormat::Mono, 33, RowAlignment::Word16, 6},
        {PixelFormat::Mono, 33, RowAlignment::Word32, 8},
        {PixelFormat::Argb32, 3, RowAlignment::Word16, 12},
        {PixelFormat::Mono, -5, RowAlignment::Word32, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Surface::RowBytesFor(c.format, c.width, c.alignment), c.rowBytes) << c.width;
        // Building a surface from the same case ties the constructor to RowBytesFor. With three
        // rows, width 33 under Word32 must hold 24 bytes, and width -5 none.
        const Surface surface(c.format, c.width, 3, c.alignment);
        EXPECT_EQ(surface.rowBytes(), c.rowBytes);
        EXPECT_EQ(surface.bytes().size(), static_cast<size_t>(c.rowBytes) * 3);
    }
}

TEST(Surface, MonoBitsRunFromTheMostSignificantBit) {
    Surface surface(PixelFormat::Mono, 20, 2, RowAlignment::Word16);
    surface.setPixel(0, 0, 1);
    surface.setPixel(9, 1, 1);
    // Bit 20 would still fall inside the row's 4 bytes, in the padding, so it takes a check
    // against the width to keep it out.
    surface.setPixel(20, 0, 1);  // outside: ignored
    surface.setPixel(-1, 0, 1);
    const auto bytes = surface.bytes();
    EXPECT_EQ(bytes[0], 0x80);
    // Pixel 9 lies in byte 9 / 8 = 1 of its row, at bit 0x80 >> (9 % 8) = 0x40.
    EXPECT_EQ(bytes[surface.rowBytes() + 1], 0x40);
    // Counting non-zero bytes over the whole buffer, padding included, shows that the two outside
    // writes landed nowhere.
    int setBytes = 0;
    for (const uint8_t byte : bytes) setBytes += byte != 0;
    EXPECT_EQ(setBytes, 2);
    EXPECT_EQ(surface.pixel(9, 1), 1u);
    EXPECT_EQ(surface.pixel(-3, 7), 0u);
}

TEST(Surface, ViewsCheckTheirBytesAndWriteThrough) {
    std::vector<uint8_t> bytes(4 * 3, 0);
    EXPECT_FALSE(Surface::wrap(PixelFormat::Mono, 17, 3, 2, bytes));  // row too short
    // Seven rows of 2 bytes need 14, and the vector has 12.
    EXPECT_FALSE(Surface::wrap(PixelFormat::Mono, 16, 7, 2, bytes));  // too few bytes
    std::vector<uint8_t> colourBytes(3 * 4 * 2 - 1);
    EXPECT_FALSE(Surface::wrap(PixelFormat::Argb32, 3, 2, 12, colourBytes));  // one byte short
    EXPECT_FALSE(Surface::wrap(PixelFormat::Mono, -1, 3, 4, bytes));
    std::optional<Surface> view = Surface::wrap(PixelFormat::Mono, 17, 3, 4, bytes);
    ASSERT_TRUE(view);
    view->setPixel(16, 2, 1);
    // Pixel 16 is the top bit of byte 2 in the third row, so the write shows up in the caller's
    // vector at offset 10.
    EXPECT_EQ(bytes[2 * 4 + 2], 0x80);
    // A moved view still points at the same bytes; a clone owns a copy.
    Surface moved = std::move(*view);
    moved.setPixel(0, 0, 1);
    EXPECT_EQ(bytes[0], 0x80);
    // If the clone shared the bytes, setting pixel 1 would turn the first byte into 0xC0.
    Surface copy = moved.clone();
    copy.setPixel(1, 0, 1);
    EXPECT_EQ(bytes[0], 0x80);
    EXPECT_FALSE(copy == moved);
}

TEST(Surface, SpansChangeOnlyTheirPixelsNotThePadding) {
    // The fixed seed gives the same spans on each run, so a failing trial number can be
    // reproduced.
    std::mt19937 random(41);
    // Rows of 21 pixels padded to 32 bits: the 11 padding bits of every row start set and must
    // stay set, whatever spans are drawn.
    std::vector<uint8_t> bytes(4 * 6, 0xFF);
    Surface surface = *Surface::wrap(PixelFormat::Mono, 21, 6, 4, bytes);
    // The reference is drawn one pixel at a time and starts fully set, to match the view's 0xFF
    // bytes. Its padding is clear while the view's is set, so the comparison in the loop also
    // needs an equality that ignores padding.
    Surface reference(PixelFormat::Mono, 21, 6);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 21; ++x) reference.setPixel(x, y, 1);
    for (int trial = 0; trial < 500; ++trial) {
        const int32_t y = random() % 6;
        // Both ends run from 0 to 21 and the right one is exclusive: 21 takes in the last pixel,
        // and equal ends make an empty span that must change nothing.
        int32_t left = random() % 22, right = random() % 22;
        if (left > right) std::swap(left, right);
        const auto mix = static_cast<Mix>(random() % 16);
        const uint32_t raw = random() & 1;
        surface.mixSpan(y, left, right, mix, raw);
        for (int32_t x = left; x < right; ++x) reference.mixPixel(x, y, mix, raw);
        ASSERT_TRUE(surface == reference) << trial;
    }
    for (int32_t y = 0; y < 6; ++y) {
        // Pixels 16 to 20 use the top five bits of byte 2, which leaves its low three bits and the
        // whole of byte 3 as padding.
        EXPECT_EQ(bytes[y * 4 + 2] & 0x07, 0x07);
        EXPECT_EQ(bytes[y * 4 + 3], 0xFF);
    }
}

TEST(Surface, ColourPixelsKeepTheirAlphaUnderRasterOperations) {
    Surface surface(PixelFormat::Argb32, 2, 1, RowAlignment::Word32, 0x80123456);
    // The pen's alpha bits are set too, yet only the colour bits are inverted: 0x123456 becomes
    // 0xEDCBA9 and the 0x80 above it stays.
    surface.mixPixel(0, 0, Mix::XorPen, 0xFFFFFFFF);
    EXPECT_EQ(surface.pixel(0, 0), 0x80EDCBA9u);
    surface.mixSpan(0, 0, 2, Mix::Black, 0);
    EXPECT_EQ(surface.pixel(1, 0), 0x80000000u);
    EXPECT_EQ(surface.rawFor(Colour::rgb(1, 2, 3)), 0xFF010203u);
    const Surface mono(PixelFormat::Mono, 1, 1);
    // Full strength in one channel is not enough to set a mono bit: light grey gives 1, while pure
    // blue gives 0.
    EXPECT_EQ(mono.rawFor(Colour::rgb(200, 200, 200)), 1u);
    EXPECT_EQ(mono.rawFor(Colour::rgb(0, 0, 255)), 0u);
    EXPECT_EQ(mono.colourOf(1), kWhite);
}

TEST(RasterOps, TablesMatchTheirFormulas) {
    // Within each byte, the eight bit positions run through the eight combinations of pattern,
    // source and destination bits. One call therefore checks an operation's whole truth table: s &
    // d, for example, gives 0x88 in each byte.
    const uint32_t p = 0xF0F0F0F0, s = 0xCCCCCCCC, d = 0xAAAAAAAA;
    const std::pair<Mix, uint32_t> mixes[] = {
        {Mix::Black, 0},
        {Mix::NotMergePen, ~(p | d)},
        {Mix::MaskNotPen, ~p & d},
        {Mix::NotCopyPen, ~p},
        {Mix::MaskPenNot, p & ~d},
        {Mix::Not, ~d},
        {Mix::XorPen, p ^ d},
        {Mix::NotMaskPen, ~(p & d)},
        {Mix::MaskPen, p & d},
        {Mix::NotXorPen, ~(p ^ d)},
        {Mix::Nop, d},
        {Mix::MergeNotPen, ~p | d},
        {Mix::CopyPen, p},
        {Mix::MergePenNot, p | ~d},
        {Mix::MergePen, p | d},
        {Mix::White, ~0u},
    };
    for (const auto& [mix, expected] : mixes)
        EXPECT_EQ(ApplyMix(mix, p, d), expected) << static_cast<int>(mix);

    struct Named {
        BlitOp op;
        uint32_t expected;
        bool source, pattern;
    };
    const Named ops[] = {
        {BlitOp::SourceCopy, s, true, false},
        {BlitOp::NotSourceCopy, ~s, true, false},
        {BlitOp::SourceAnd, s & d, true, false},
        {BlitOp::SourceOr, s | d, true, false},
        {BlitOp::SourceXor, s ^ d, true, false},
        {BlitOp::DestAndNotSource, d & ~s, true, false},
        {BlitOp::NotSourceXorDest, ~(s ^ d), true, false},
        {BlitOp::NotSourceAndDest, ~(s & d), true, false},
        {BlitOp::PatternCopy, p, false, true},
        {BlitOp::PatternXor, p ^ d, false, true},
        {BlitOp::DestInvert, ~d, false, false},
        {BlitOp::Blackness, 0, false, false},
        {BlitOp::Whiteness, ~0u, false, false},
    };
    for (const Named& named : ops) {
        EXPECT_EQ(ApplyBlitOp(named.op, p, s, d), named.expected) << int{named.op.table};
        // The flags must agree with the formula: DestInvert, Blackness and Whiteness depend on
        // neither operand, so both flags are false for them.
        EXPECT_EQ(named.op.usesSource(), named.source) << int{named.op.table};
        EXPECT_EQ(named.op.usesPattern(), named.pattern) << int{named.op.table};
    }
}

}  // namespace
}  // namespace vm
