/*
 * Tests the reader and writer for binary data, which handle both byte orders, check sizes before
 * reading and patch bytes already written.
 */
#include "foundation/bytes.h"

#include <gtest/gtest.h>

#include "foundation/failure.h"

namespace vm {
namespace {

TEST(ByteReader, ReadsBothByteOrdersAndFailsPastTheEnd) {
    const uint8_t data[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    ByteReader in(data, Message::UnknownFileFormat);
    EXPECT_EQ(in.u16(), 0x0201);
    EXPECT_EQ(in.u16be(), 0x0304);
    EXPECT_EQ(in.remaining(), 2u);
    try {
        in.u32();
        FAIL() << "read past the end";
    } catch (const FailureError& error) {
        EXPECT_EQ(error.code(), Message::UnknownFileFormat);
    }
    EXPECT_EQ(in.position(), 4u) << "a failed read consumes nothing";
}

TEST(ByteReader, CountsMustFitWhatRemains) {
    // The count is 3 and six bytes follow it: three items of 2 bytes just fit, while three of 3
    // bytes would need 9.
    const uint8_t data[] = {0x03, 0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    ByteReader fits(data, Message::CannotOpenFile);
    EXPECT_EQ(fits.count16(2), 3u);
    ByteReader tooMany(data, Message::CannotOpenFile);
    EXPECT_THROW(tooMany.count16(3), FailureError);
}

TEST(ByteWriter, PatchesAndAligns) {
    ByteWriter out;
    out.u32(0);
    out.u8(7);
    out.align(4);
    // Alignment has already padded the five bytes to eight with zeros; the patch overwrites the
    // first four and leaves the size alone.
    out.patchU32be(0, 0x11223344);
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out.bytes()[0], 0x11);
    EXPECT_EQ(out.bytes()[3], 0x44);
    EXPECT_EQ(out.bytes()[4], 7);
    EXPECT_EQ(out.bytes()[7], 0);
}

}  // namespace
}  // namespace vm
