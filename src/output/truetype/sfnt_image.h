// The in-memory image of a TrueType file while it is built or read: the offset table and table
// directory at its start, the tables behind them, and the lookups that later tables need of
// earlier ones.
//
// While the image is being built or read every field in it is in host order; SwapTrueTypeTables
// converts the whole image to file order before it is written and back after it is read. The
// image may exceed 64 KB, so offsets and sizes are 32-bit. Any growth may move the data: a
// pointer into the image is valid only until the next table or bytes are added.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/global_buffer.h"
#include "foundation/handle.h"
#include "foundation/message.h"

namespace vm {

/// A table tag: the four characters with the first in the most significant byte.
constexpr uint32_t SfntTag(std::string_view four) {
    return static_cast<uint32_t>(static_cast<uint8_t>(four[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(four[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(four[2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(four[3]));
}

inline constexpr uint32_t kSfntVersion = 0x00010000;
inline constexpr uint32_t kSfntHeaderSize = 12;
inline constexpr uint32_t kSfntTableRecordSize = 16;

/// Offsets within the offset table and within a table record.
enum SfntHeaderField : uint32_t {
    kSfntVersionOffset = 0,
    kNumTablesOffset = 4,
    kSearchRangeOffset = 6,
    kEntrySelectorOffset = 8,
    kRangeShiftOffset = 10,
};
enum SfntRecordField : uint32_t {
    kRecordTag = 0,
    kRecordCheckSum = 4,
    kRecordOffset = 8,
    kRecordLength = 12,
};

/// The search fields of a directory of n records.
struct SfntSearchFields {
    uint16_t searchRange = 0;
    uint16_t entrySelector = 0;
    uint16_t rangeShift = 0;
};
SfntSearchFields ComputeSfntSearchFields(uint16_t numTables);

/// Appends zero bytes to the handle until its size is a multiple of 4; returns the new size.
uint32_t PadHandleToLong(MemHandle handle);

/// Host-order fields anywhere in a byte span; a field past its end raises `onBadData`.
uint16_t HostU16(std::span<const uint8_t> bytes, size_t offset, Message onBadData);
uint32_t HostU32(std::span<const uint8_t> bytes, size_t offset, Message onBadData);
void SetHostU16(std::span<uint8_t> bytes, size_t offset, uint16_t value, Message onBadData);
void SetHostU32(std::span<uint8_t> bytes, size_t offset, uint32_t value, Message onBadData);

class SfntImage {
public:
    /// An image with no tables: the 12-byte offset table, version 1.0.
    SfntImage();
    /// An image holding a whole file as read, still in file order.
    explicit SfntImage(std::span<const uint8_t> file);

    std::span<uint8_t> bytes() const { return buffer_.bytes(); }
    uint32_t size() const { return buffer_.size(); }
    uint16_t numTables() const;

    /// Adds a table record for `data` and the table's bytes behind the others. The handle is
    /// padded in place to a multiple of 4 and stays the caller's. With no handle the record has
    /// length 0 and starts at the image's end; the caller appends the bytes and sets the length.
    void AddTable(MemHandle data, uint32_t tag);
    void Append(std::span<const uint8_t> data);
    /// Adds a table whose bytes are given, padded to a multiple of 4 behind the others. Unlike
    /// a handle, the bytes may exceed 64 KB.
    void AddTableBytes(uint32_t tag, std::span<const uint8_t> data);
    /// Appends zero bytes until the image's size is a multiple of 4.
    void PadToLong();

    /// The index of the first record with the tag, -1 when none.
    int FindTableIndex(uint32_t tag) const;
    /// The table without its padding; empty when absent.
    std::span<uint8_t> FindTable(uint32_t tag) const;
    uint32_t TableLength(uint32_t tag) const;

    /// Reading and setting one field of table record `index`.
    uint32_t RecordField(int index, SfntRecordField field) const;
    void SetRecordField(int index, SfntRecordField field, uint32_t value);

    /// The glyph of a character code through the cmap's first byte or trimmed subtable that
    /// covers it; -1 when none does.
    int32_t LookupMacCmapGlyph(uint16_t code) const;
    /// The advance width of a code from hhea and hmtx; 0 without a glyph or for glyph 0.
    uint16_t CodeAdvanceWidth(uint16_t code) const;

    /// Frees the block; the image is then empty.
    void Free();

private:
    size_t RecordOffset(int index) const;

    GlobalBuffer buffer_;
};

}  // namespace vm
