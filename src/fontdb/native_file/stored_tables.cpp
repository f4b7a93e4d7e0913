#include "fontdb/native_file/stored_tables.h"

#include <algorithm>

#include "fontdb/guide_list.h"
#include "fontdb/kerning.h"
#include "fontdb/limits.h"

namespace vm {
namespace {

constexpr uint32_t kHintTableHeaderSize = 4;
constexpr uint32_t kHintOffsetSize = 4;
constexpr uint32_t kHintEntrySize = 8;

constexpr uint32_t kStrikeHeaderWords = 13;
/// Words 0-12 of a strike, by what they hold.
constexpr size_t kStrikeFontType = 0;
constexpr size_t kStrikeFirstChar = 1;
constexpr size_t kStrikeLastChar = 2;
constexpr size_t kStrikeNDescent = 5;
constexpr size_t kStrikeRectHeight = 7;
constexpr size_t kStrikeOwTLoc = 8;
constexpr size_t kStrikeRowWords = 12;
constexpr uint16_t kStrikeHasExtraTable = 1;
constexpr uint32_t kBitsPerWord = 16;
/// A strike's tables have an entry per code, then the missing glyph's, then the end entry.
constexpr uint32_t kStrikeExtraEntries = 2;

}  // namespace

std::vector<uint8_t> CheckedKernTable(ByteReader in) {
    const size_t count = in.count16(kKernPairSize);
    in.require(in.remaining() == count * kKernPairSize);
    ByteWriter out;
    out.u16(0);
    uint16_t kept = 0;
    int64_t lastKey = INT64_MIN;
    for (size_t i = 0; i < count; ++i) {
        const uint16_t right = in.u16();
        const uint16_t left = in.u16();
        const int16_t value = in.i16();
        in.u16();
        const int32_t key = KernKey(left, right);
        in.require(key > lastKey);
        lastKey = key;
        if (value == 0) continue;
        out.u16(right);
        out.u16(left);
        out.i16(value);
        out.u16(0);
        ++kept;
    }
    out.patchU16(0, kept);
    return out.take();
}

void CheckGuideList(ByteReader in) {
    const uint16_t vertical = in.u16();
    const uint16_t horizontal = in.u16();
    in.skip(kGuideListHeaderSize - 4);
    in.require(in.remaining() == (size_t{vertical} + horizontal) * sizeof(int16_t));
}

void CheckHintTable(ByteReader in) {
    const int16_t entries = in.i16();
    in.u16();  // version
    in.require(entries >= 0 && entries <= static_cast<int32_t>(kMaxSlotCount));
    const size_t end = in.size();
    const size_t blocksStart = kHintTableHeaderSize + size_t(entries) * kHintOffsetSize;
    in.require(blocksStart <= end);
    size_t nextFree = blocksStart;
    for (int32_t code = 0; code < entries; ++code) {
        in.seek(kHintTableHeaderSize + size_t(code) * kHintOffsetSize);
        const uint32_t offset = in.u32();
        if (offset == 0) continue;
        in.require(offset >= nextFree);
        in.seek(offset);  // fails beyond the end, as the reads of the block do
        in.u16();         // reserved
        const uint16_t vertical = in.u16();
        const uint16_t horizontal = in.u16();
        const uint16_t owner = in.u16();
        in.require(owner == code);
        in.skip((size_t{vertical} + horizontal) * kHintEntrySize);
        nextFree = in.position();
    }
}

void CheckStrike(ByteReader in) {
    in.require(in.size() % 2 == 0 && in.size() >= size_t{kStrikeHeaderWords} * 2);
    uint16_t header[kStrikeHeaderWords];
    for (uint16_t& word : header) word = in.u16();
    const auto first = static_cast<int16_t>(header[kStrikeFirstChar]);
    const auto last = static_cast<int16_t>(header[kStrikeLastChar]);
    in.require(first >= 0 && first <= last && last < static_cast<int32_t>(kMaxSlotCount));
    const auto height = static_cast<int16_t>(header[kStrikeRectHeight]);
    const auto rowWords = static_cast<int16_t>(header[kStrikeRowWords]);
    in.require(height >= 0 && rowWords >= 0);
    const uint32_t entries = uint32_t(last - first + 1) + kStrikeExtraEntries;
    const uint32_t imageWords = uint32_t(height) * uint32_t(rowWords);
    // Locations and offset/widths, and the extra table when the type says so.
    const uint32_t tables = header[kStrikeFontType] & kStrikeHasExtraTable ? 3 : 2;
    in.require(in.size() ==
               2 * (size_t{kStrikeHeaderWords} + imageWords + size_t{tables} * entries));
    // The offset/width table starts right after the location table.
    const auto nDescent = static_cast<int16_t>(header[kStrikeNDescent]);
    const uint32_t owTLoc = (nDescent > 0 ? uint32_t(nDescent) << 16 : 0) + header[kStrikeOwTLoc];
    in.require(kStrikeOwTLoc + owTLoc == kStrikeHeaderWords + imageWords + entries);
    in.seek(2 * (size_t{kStrikeHeaderWords} + imageWords));
    const uint32_t columns = uint32_t(rowWords) * kBitsPerWord;
    int32_t previous = 0;
    for (uint32_t i = 0; i < entries; ++i) {
        const int32_t column = in.i16();
        in.require(column >= previous && uint32_t(column) <= columns);
        previous = column;
    }
}

void CheckStringList(ByteReader in, int maxStrings) {
    if (in.atEnd()) return;
    const std::span<const uint8_t> bytes = in.bytes(in.remaining());
    in.require(bytes.back() == 0);
    in.require(std::count(bytes.begin(), bytes.end(), uint8_t{0}) <= maxStrings);
}

}  // namespace vm
