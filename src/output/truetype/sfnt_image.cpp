// Building and searching the sfnt image.
#include "output/truetype/sfnt_image.h"

#include <bit>
#include <cstring>

#include "foundation/failure.h"

namespace vm {
namespace {

/// A table that cannot lie where its record says belongs to a damaged file.
constexpr Message kBadFont = Message::CannotOpenTrueTypeFont;

constexpr uint32_t kCmapTag = SfntTag("cmap");
constexpr uint32_t kHheaTag = SfntTag("hhea");
constexpr uint32_t kHmtxTag = SfntTag("hmtx");

/// cmap: numTables at 2, encoding records of 8 bytes from 4 with the subtable offset at 4.
constexpr size_t kCmapCountOffset = 2;
constexpr size_t kCmapRecordsOffset = 4;
constexpr size_t kCmapRecordSize = 8;
constexpr size_t kCmapRecordSubtableOffset = 4;
// The two subtable formats that LookupMacCmapGlyph reads; it passes over others, such as the
// segment mapping.
enum CmapFormat : uint16_t { kByteEncoding = 0, kTrimmedTable = 6 };
constexpr size_t kByteEncodingGlyphs = 6;
constexpr uint32_t kByteEncodingCodes = 256;
constexpr size_t kTrimmedFirstCode = 6;
constexpr size_t kTrimmedEntryCount = 8;
constexpr size_t kTrimmedGlyphs = 10;

constexpr size_t kHheaNumberOfHMetrics = 34;
constexpr size_t kLongHorMetricSize = 4;

// Testing the offset first keeps the unsigned subtraction from wrapping, and the sum of offset and
// width is never formed, so it cannot overflow. In 12 bytes a 2-byte field fits at offset 10, but
// at 11 only 1 byte is left and the check fails.
void CheckField(std::span<const uint8_t> bytes, size_t offset, size_t width, Message onBadData) {
    if (offset > bytes.size() || bytes.size() - offset < width) Failure(onBadData);
}

}  // namespace

uint16_t HostU16(std::span<const uint8_t> bytes, size_t offset, Message onBadData) {
    CheckField(bytes, offset, sizeof(uint16_t), onBadData);
    uint16_t v;
    // A field may lie at an odd address, so its bytes are copied instead of being read through a
    // cast pointer.
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

uint32_t HostU32(std::span<const uint8_t> bytes, size_t offset, Message onBadData) {
    CheckField(bytes, offset, sizeof(uint32_t), onBadData);
    uint32_t v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

void SetHostU16(std::span<uint8_t> bytes, size_t offset, uint16_t value, Message onBadData) {
    CheckField(bytes, offset, sizeof value, onBadData);
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

void SetHostU32(std::span<uint8_t> bytes, size_t offset, uint32_t value, Message onBadData) {
    CheckField(bytes, offset, sizeof value, onBadData);
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// For 9 tables the largest power of two is 8, which gives a search range of 128, a selector of 3
// and a range shift of 144 - 128 = 16. No tables give three zeros; without the early return the
// selector would be 16, the bit width of the type.
SfntSearchFields ComputeSfntSearchFields(uint16_t numTables) {
    if (numTables == 0) return {};
    const auto power = static_cast<uint16_t>(std::bit_floor(numTables));
    const auto entrySelector = static_cast<uint16_t>(std::countr_zero(power));
    const auto searchRange = static_cast<uint16_t>(kSfntTableRecordSize * power);
    return {searchRange, entrySelector,
            static_cast<uint16_t>(kSfntTableRecordSize * numTables - searchRange)};
}

uint32_t PadHandleToLong(MemHandle handle) {
    const uint32_t size = GetHandleSize(handle);
    const uint32_t padded = (size + 3) & ~uint32_t{3};
    if (padded != size) {
        // The block is dereferenced only after the resize, so that the zeros go into the block as
        // it is now. A size of 10 becomes 12, with 2 zero bytes at the end.
        SetHandleSize(handle, padded);
        std::memset(DerefHandle(handle) + size, 0, padded - size);
    }
    return padded;
}

SfntImage::SfntImage() {
    // The cleared header already stands for no tables, with search fields of 0, so only the
    // version has to be set.
    NewGlobalBufferClear(buffer_, kSfntHeaderSize);
    SetHostU32(bytes(), kSfntVersionOffset, kSfntVersion, Message::UndefinedError);
}

SfntImage::SfntImage(std::span<const uint8_t> file) {
    // The bytes are taken over unchanged. Record fields and tags read correctly only once the
    // image has been converted to host order.
    NewGlobalBuffer(buffer_, static_cast<uint32_t>(file.size()));
    if (!file.empty()) std::memcpy(buffer_.data(), file.data(), file.size());
}

uint16_t SfntImage::numTables() const { return HostU16(bytes(), kNumTablesOffset, kBadFont); }

// The index must be 0 or more. It is not compared with the table count, which AddTable relies on:
// it edits the new record before the count in the header includes it.
size_t SfntImage::RecordOffset(int index) const {
    return kSfntHeaderSize + kSfntTableRecordSize * static_cast<size_t>(index);
}

uint32_t SfntImage::RecordField(int index, SfntRecordField field) const {
    return HostU32(bytes(), RecordOffset(index) + field, kBadFont);
}

void SfntImage::SetRecordField(int index, SfntRecordField field, uint32_t value) {
    SetHostU32(bytes(), RecordOffset(index) + field, value, kBadFont);
}

// Inserts a record behind the directory, corrects the offsets, updates the header and appends the
// data. In an empty image of 12 bytes, a first table of 10 bytes gets offset 12 + 16 = 28 and
// fills 12 bytes with its padding. A second table is then entered at 40 and corrected to 56, while
// the first moves from 28 to 44. Tables start on a multiple of 4 only if the image's size was one
// before the call.
void SfntImage::AddTable(MemHandle data, uint32_t tag) {
    const uint16_t n = static_cast<uint16_t>(numTables() + 1);
    uint32_t length = 0;
    if (data) {
        // The length is taken before the padding, so the record gives the table's true size while
        // the padded bytes are what is appended.
        length = GetHandleSize(data);
        PadHandleToLong(data);
    }

    // The record goes behind the last one; everything after it, and so every table, moves on by
    // one record, which is why each offset (the new one's too) grows by its size.
    uint8_t record[kSfntTableRecordSize] = {};
    const std::span<uint8_t> r(record);
    SetHostU32(r, kRecordTag, tag, kBadFont);
    // This is the image's end before the record is inserted; the loop below adds the 16 bytes that
    // the insertion moves it by.
    SetHostU32(r, kRecordOffset, size(), kBadFont);
    SetHostU32(r, kRecordLength, length, kBadFont);
    ReplaceGlobalBufferBytes(buffer_, static_cast<uint32_t>(RecordOffset(n - 1)), record,
                             kSfntTableRecordSize);
    // Runs over n records, the new one included. The local count is needed because numTables()
    // still returns the old one here.
    for (int i = 0; i < n; ++i) {
        SetRecordField(i, kRecordOffset, RecordField(i, kRecordOffset) + kSfntTableRecordSize);
    }

    const SfntSearchFields search = ComputeSfntSearchFields(n);
    SetHostU16(bytes(), kNumTablesOffset, n, kBadFont);
    SetHostU16(bytes(), kSearchRangeOffset, search.searchRange, kBadFont);
    SetHostU16(bytes(), kEntrySelectorOffset, search.entrySelector, kBadFont);
    SetHostU16(bytes(), kRangeShiftOffset, search.rangeShift, kBadFont);

    if (data) {
        HandleLock lock(data);
        AppendGlobalBuffer(buffer_, lock.bytes());
    }
}

void SfntImage::Append(std::span<const uint8_t> data) { AppendGlobalBuffer(buffer_, data); }

// AddTable without a handle leaves a record of length 0 whose offset is the image's end, so the
// bytes must be appended directly after it. The data must not lie in this image, since adding the
// record shifts and may move its contents.
void SfntImage::AddTableBytes(uint32_t tag, std::span<const uint8_t> data) {
    AddTable(MemHandle{}, tag);
    Append(data);
    // The new record is the last one. Its length is that of the data alone, as padding follows
    // afterwards: 54 bytes are recorded as 54 but take up 56.
    SetRecordField(numTables() - 1, kRecordLength, static_cast<uint32_t>(data.size()));
    PadToLong();
}

void SfntImage::PadToLong() {
    static constexpr uint8_t kZeros[3] = {};
    // The outer remainder turns 4 into 0 for a size that is already a multiple of 4. A size of 30
    // gives 2, and the result is never above 3, the length of kZeros.
    const uint32_t pad = (4 - size() % 4) % 4;
    if (pad != 0) Append(std::span(kZeros, pad));
}

int SfntImage::FindTableIndex(uint32_t tag) const {
    const uint16_t n = numTables();
    for (int i = 0; i < n; ++i) {
        if (RecordField(i, kRecordTag) == tag) return i;
    }
    return -1;
}

// An absent table and one of length 0 both give an empty span. The span points into the buffer and
// can be written through, although the method is const.
std::span<uint8_t> SfntImage::FindTable(uint32_t tag) const {
    const int index = FindTableIndex(tag);
    if (index < 0) return {};
    const uint32_t offset = RecordField(index, kRecordOffset);
    const uint32_t length = RecordField(index, kRecordLength);
    // Compares the length with the space behind the offset, so that a huge offset or length cannot
    // wrap round and pass.
    if (offset > size() || size() - offset < length) Failure(kBadFont);
    return bytes().subspan(offset, length);
}

uint32_t SfntImage::TableLength(uint32_t tag) const {
    const int index = FindTableIndex(tag);
    return index < 0 ? 0 : RecordField(index, kRecordLength);
}

// Goes through the encoding records in order and chooses by format, whatever their platform. The
// first subtable covering the code ends the search, even when it gives glyph 0, so callers that
// need a real glyph test for less than 1.
int32_t SfntImage::LookupMacCmapGlyph(uint16_t code) const {
    const std::span<const uint8_t> cmap = FindTable(kCmapTag);
    if (cmap.empty()) return -1;
    const uint16_t count = HostU16(cmap, kCmapCountOffset, kBadFont);
    for (size_t i = 0; i < count; ++i) {
        const size_t record = kCmapRecordsOffset + kCmapRecordSize * i;
        const size_t sub = HostU32(cmap, record + kCmapRecordSubtableOffset, kBadFont);
        const uint16_t format = HostU16(cmap, sub, kBadFont);
        // A code above 255 is not in a byte table, so the search goes on to the next record.
        if (format == kByteEncoding && code < kByteEncodingCodes) {
            CheckField(cmap, sub + kByteEncodingGlyphs + code, 1, kBadFont);
            return cmap[sub + kByteEncodingGlyphs + code];
        }
        if (format == kTrimmedTable) {
            const uint16_t first = HostU16(cmap, sub + kTrimmedFirstCode, kBadFont);
            const uint16_t entries = HostU16(cmap, sub + kTrimmedEntryCount, kBadFont);
            // The first test keeps the difference from being negative. With a first code of 32 and
            // 224 entries, code 65 is entry 33, and its glyph is read at 10 + 66 = 76 in the
            // subtable.
            if (code >= first && code - first < entries) {
                return HostU16(cmap, sub + kTrimmedGlyphs + 2 * static_cast<size_t>(code - first),
                               kBadFont);
            }
        }
    }
    return -1;
}

uint16_t SfntImage::CodeAdvanceWidth(uint16_t code) const {
    const int32_t glyph = LookupMacCmapGlyph(code);
    if (glyph < 1) return 0;
    // A missing hhea gives an empty span, on which the read fails with kBadFont instead of
    // returning 0; the same holds for hmtx below.
    const uint16_t metrics = HostU16(FindTable(kHheaTag), kHheaNumberOfHMetrics, kBadFont);
    if (metrics == 0) return 0;
    // Glyphs beyond the last full metric share its advance. With 3 metrics, glyph 7 uses entry 2,
    // at byte 8 of hmtx. A count of 0 has been dealt with above, so the subtraction cannot go
    // below 0.
    const size_t entry = std::min<size_t>(static_cast<size_t>(glyph), metrics - 1u);
    return HostU16(FindTable(kHmtxTag), kLongHorMetricSize * entry, kBadFont);
}

void SfntImage::Free() { FreeGlobalBuffer(buffer_); }

}  // namespace vm
