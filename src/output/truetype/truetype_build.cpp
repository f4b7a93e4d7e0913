// The shared state of a TrueType generation and the in-place changes of its tables.
#include "output/truetype/truetype_build.h"

#include <algorithm>

#include "foundation/failure.h"

namespace vm {
namespace {

constexpr Message kBuildFault = Message::UndefinedError;
/// Codes below this always have an entry, for the byte subtable of the cmap.
constexpr size_t kByteCodes = 256;

}  // namespace

// The map starts out all zero, so a code without a glyph reads as kNotdefGlyph. A font of 100
// slots still gets 256 entries, one of 300 slots gets 300.
TTBuild::TTBuild(FontHandle f, uint32_t outputFlags)
    : font(f), flags(outputFlags), map(std::max<size_t>(f->slotCount, kByteCodes)) {}

int16_t TableI16(const SfntImage& image, std::string_view tag, size_t offset) {
    return static_cast<int16_t>(TableU16(image, tag, offset));
}

// Reads in host order, so it fits the image only until that is turned into file order.
uint16_t TableU16(const SfntImage& image, std::string_view tag, size_t offset) {
    return HostU16(image.FindTable(SfntTag(tag)), offset, kBuildFault);
}

void SetTableU16(SfntImage& image, std::string_view tag, size_t offset, uint16_t value) {
    SetHostU16(image.FindTable(SfntTag(tag)), offset, value, kBuildFault);
}

// Each extreme is compared with the value already stored, so head and hhea must be in the image
// before the first glyph is taken in.
void TTBuild::TakeInGlyph(int16_t xMin, int16_t yMin, int16_t xMax, int16_t yMax,
                          uint16_t advance) {
    // The value comes in as 32 bits, but callers pass or clamp it to the int16 range, so the cast
    // loses nothing.
    const auto lower = [&](std::string_view tag, size_t offset, int32_t v) {
        if (v < TableI16(image, tag, offset))
            SetTableI16(image, tag, offset, static_cast<int16_t>(v));
    };
    const auto raise = [&](std::string_view tag, size_t offset, int32_t v) {
        if (v > TableI16(image, tag, offset))
            SetTableI16(image, tag, offset, static_cast<int16_t>(v));
    };
    lower("head", kHeadXMin, xMin);
    lower("head", kHeadYMin, yMin);
    raise("head", kHeadXMax, xMax);
    raise("head", kHeadYMax, yMax);
    // The advance is unsigned and can't go through `raise`: a stored 40000 would read back there
    // as -25536.
    if (advance > TableU16(image, "hhea", kHheaAdvanceWidthMax))
        SetTableU16(image, "hhea", kHheaAdvanceWidthMax, advance);
    lower("hhea", kHheaMinLeftSideBearing, xMin);
    // An advance of 65535 with xMax -10 gives 65545; unclamped, the cast would wrap it to 9
    // instead of 32767.
    lower("hhea", kHheaMinRightSideBearing,
          std::clamp<int32_t>(int32_t{advance} - xMax, INT16_MIN, INT16_MAX));
    raise("hhea", kHheaXMaxExtent,
          std::clamp<int32_t>(int32_t{xMin} + (xMax - xMin), INT16_MIN, INT16_MAX));
}

void TTBuild::RaiseMaxp(size_t offset, uint16_t value) {
    if (value > TableU16(image, "maxp", offset)) SetTableU16(image, "maxp", offset, value);
}

void SortSfntDirectory(SfntImage& image) {
    const int n = image.numTables();
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            // Tags that are equal are not swapped.
            if (image.RecordField(i, kRecordTag) <= image.RecordField(j, kRecordTag)) continue;
            // All four fields move together, so a tag keeps its own checksum, offset and length.
            for (const SfntRecordField field :
                 {kRecordTag, kRecordCheckSum, kRecordOffset, kRecordLength}) {
                const uint32_t a = image.RecordField(i, field);
                image.SetRecordField(i, field, image.RecordField(j, field));
                image.SetRecordField(j, field, a);
            }
        }
    }
}

namespace {

uint32_t BigEndian32(std::span<const uint8_t> bytes, size_t at) {
    uint32_t v = 0;
    // Bytes past the end count as zero: a tail of 01 02 03 reads as 0x01020300.
    for (size_t i = 0; i < 4; ++i) v = v << 8 | (at + i < bytes.size() ? bytes[at + i] : 0);
    return v;
}

void SetBigEndian32(std::span<uint8_t> bytes, size_t at, uint32_t v) {
    // Testing `at` first keeps the subtraction from wrapping below zero.
    if (at > bytes.size() || bytes.size() - at < 4) Failure(kBuildFault);
    for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

/// The sum of big-endian longs over the bytes, the last one padded with zeros.
uint32_t LongSum(std::span<const uint8_t> bytes) {
    // The sum wraps modulo 2^32, as sfnt checksums require.
    uint32_t sum = 0;
    for (size_t at = 0; at < bytes.size(); at += 4) sum += BigEndian32(bytes, at);
    return sum;
}

constexpr uint32_t kChecksumMagic = 0xB1B0AFBA;

}  // namespace

void WriteSfntChecksums(SfntImage& image) {
    const std::span<uint8_t> file = image.bytes();
    // The count is the upper half of the long: 0x000C0080 gives 12 tables.
    const uint32_t tables = BigEndian32(file, kNumTablesOffset) >> 16;
    size_t headOffset = SIZE_MAX;
    for (size_t i = 0; i < tables; ++i) {
        const size_t record = kSfntHeaderSize + kSfntTableRecordSize * i;
        const uint32_t tag = BigEndian32(file, record + kRecordTag);
        const uint32_t offset = BigEndian32(file, record + kRecordOffset);
        const uint32_t length = BigEndian32(file, record + kRecordLength);
        // Comparing with the bytes left avoids an offset plus length that overflows 32 bits.
        if (offset > file.size() || file.size() - offset < length) Failure(kBuildFault);
        if (tag == SfntTag("head")) {
            headOffset = offset;
            // The adjustment must be zero before head and the whole file are summed, or an old
            // value would enter both sums.
            SetBigEndian32(file, offset + kHeadCheckSumAdjustment, 0);
        }
        SetBigEndian32(file, record + kRecordCheckSum, LongSum(file.subspan(offset, length)));
    }
    if (headOffset == SIZE_MAX) Failure(kBuildFault);
    // This comes last because the whole-file sum includes the record checksums written above. The
    // subtraction may wrap: a sum of 0xC0000000 gives 0xF1B0AFBA.
    SetBigEndian32(file, headOffset + kHeadCheckSumAdjustment, kChecksumMagic - LongSum(file));
}

}  // namespace vm
