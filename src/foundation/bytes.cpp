/*
 * Builds integers from single bytes with shifts, so neither the machine's byte order nor alignment
 * matters. Multi-byte reads take their bytes through one checked call, which tests the length
 * before it moves the position; the position thus stays within the data and the remaining count
 * cannot wrap. The writer appends, and its patch methods overwrite what is already there.
 */
#include "foundation/bytes.h"

#include "foundation/failure.h"

namespace vm {

void ByteReader::fail() const { Failure(onBadData_); }

void ByteReader::require(bool condition) const {
    if (!condition) fail();
}

void ByteReader::seek(size_t offset) {
    // An offset equal to the size is allowed and leaves the reader at its end.
    require(offset <= bytes_.size());
    position_ = offset;
}

void ByteReader::skip(size_t count) {
    // Compared with what remains, because adding a huge count to the position could wrap and pass.
    require(count <= remaining());
    position_ += count;
}

std::span<const uint8_t> ByteReader::bytes(size_t count) {
    require(count <= remaining());
    auto part = bytes_.subspan(position_, count);
    position_ += count;
    return part;
}

uint8_t ByteReader::u8() {
    require(remaining() >= 1);
    return bytes_[position_++];
}

uint16_t ByteReader::u16() {
    auto b = bytes(2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t ByteReader::u32() {
    auto b = bytes(4);
    return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

uint16_t ByteReader::u16be() {
    auto b = bytes(2);
    return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

uint32_t ByteReader::u32be() {
    auto b = bytes(4);
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

size_t ByteReader::count16(size_t itemSize) {
    const size_t count = u16();
    // Dividing avoids the overflow that count * itemSize could have. With 10 bytes left and items
    // of 4, a count of 2 passes and 3 fails. An itemSize of 0 turns the check off.
    require(itemSize == 0 || count <= remaining() / itemSize);
    return count;
}

size_t ByteReader::count32(size_t itemSize) {
    const size_t count = u32();
    require(itemSize == 0 || count <= remaining() / itemSize);
    return count;
}

void ByteWriter::u16(uint16_t value) {
    u8(static_cast<uint8_t>(value));
    u8(static_cast<uint8_t>(value >> 8));
}

void ByteWriter::u32(uint32_t value) {
    u16(static_cast<uint16_t>(value));
    u16(static_cast<uint16_t>(value >> 16));
}

void ByteWriter::u16be(uint16_t value) {
    u8(static_cast<uint8_t>(value >> 8));
    u8(static_cast<uint8_t>(value));
}

void ByteWriter::u32be(uint32_t value) {
    u16be(static_cast<uint16_t>(value >> 16));
    u16be(static_cast<uint16_t>(value));
}

// The alignment must not be 0, since it is a divisor. A size of 5 aligned to 4 gains three zeros.
void ByteWriter::align(size_t alignment) {
    while (bytes_.size() % alignment != 0) u8(0);
}

void ByteWriter::patchU16(size_t offset, uint16_t value) {
    // at() throws for an offset outside the buffer, so patching cannot extend it.
    bytes_.at(offset) = static_cast<uint8_t>(value);
    bytes_.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

void ByteWriter::patchU32(size_t offset, uint32_t value) {
    patchU16(offset, static_cast<uint16_t>(value));
    patchU16(offset + 2, static_cast<uint16_t>(value >> 16));
}

void ByteWriter::patchU16be(size_t offset, uint16_t value) {
    bytes_.at(offset) = static_cast<uint8_t>(value >> 8);
    bytes_.at(offset + 1) = static_cast<uint8_t>(value);
}

void ByteWriter::patchU32be(size_t offset, uint32_t value) {
    patchU16be(offset, static_cast<uint16_t>(value >> 16));
    patchU16be(offset + 2, static_cast<uint16_t>(value));
}

}  // namespace vm
