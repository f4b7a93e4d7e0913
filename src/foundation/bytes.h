// Reading and writing records as bytes.
//
// Everything that comes from a file or the clipboard is read through a ByteReader: every read is
// checked against the end, and a read past it raises the failure the reader was made with
// (such as Message::UnknownFileFormat). Code behind the reader may trust what it returns.
// Records are written through a ByteWriter. Both speak little-endian by default, since that is
// the native file's order; the big-endian forms serve the font formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/message.h"

namespace vm {

class ByteReader {
public:
    ByteReader(std::span<const uint8_t> bytes, Message onBadData)
        : bytes_(bytes), onBadData_(onBadData) {}

    size_t position() const { return position_; }
    size_t size() const { return bytes_.size(); }
    size_t remaining() const { return bytes_.size() - position_; }
    bool atEnd() const { return position_ == bytes_.size(); }
    Message failureCode() const { return onBadData_; }

    /// Moves to an absolute offset; fails when it lies beyond the end.
    void seek(size_t offset);
    void skip(size_t count);

    uint8_t u8();
    int8_t i8() { return static_cast<int8_t>(u8()); }
    uint16_t u16();
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint32_t u32();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint16_t u16be();
    int16_t i16be() { return static_cast<int16_t>(u16be()); }
    uint32_t u32be();
    int32_t i32be() { return static_cast<int32_t>(u32be()); }

    /// The next `count` bytes, without copying; fails unless that many remain.
    std::span<const uint8_t> bytes(size_t count);
    /// A reader over the next `count` bytes, sharing this one's failure code.
    ByteReader sub(size_t count) { return ByteReader(bytes(count), onBadData_); }

    /// Reads a count and fails unless that many items of `itemSize` bytes could still follow.
    size_t count16(size_t itemSize);
    size_t count32(size_t itemSize);

    /// Fails with this reader's code unless the condition holds: for checks of values read.
    void require(bool condition) const;
    [[noreturn]] void fail() const;

private:
    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
    Message onBadData_;
};

class ByteWriter {
public:
    size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> take() { return std::move(bytes_); }

    void u8(uint8_t value) { bytes_.push_back(value); }
    void i8(int8_t value) { u8(static_cast<uint8_t>(value)); }
    void u16(uint16_t value);
    void i16(int16_t value) { u16(static_cast<uint16_t>(value)); }
    void u32(uint32_t value);
    void i32(int32_t value) { u32(static_cast<uint32_t>(value)); }
    void u16be(uint16_t value);
    void i16be(int16_t value) { u16be(static_cast<uint16_t>(value)); }
    void u32be(uint32_t value);
    void i32be(int32_t value) { u32be(static_cast<uint32_t>(value)); }
    void append(std::span<const uint8_t> data) {
        bytes_.insert(bytes_.end(), data.begin(), data.end());
    }
    void append(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
    void zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    /// Pads with zeros to a multiple of `alignment`.
    void align(size_t alignment);

    /// Overwrites earlier bytes, for lengths and offsets known only later.
    void patchU16(size_t offset, uint16_t value);
    void patchU32(size_t offset, uint32_t value);
    void patchU16be(size_t offset, uint16_t value);
    void patchU32be(size_t offset, uint32_t value);

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace vm
