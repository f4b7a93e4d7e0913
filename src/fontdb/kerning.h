// The kerning table of a font: its pairs in one sorted array, searched by bisection.
//
// The table is stored unchanged in the native file, so its layout is a file format: a 16-bit
// pair count, then KernPair records ascending by key (left << 16) + right, no key twice and no
// value 0. An empty table is the 2-byte count 0.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fontdb/font.h"
#include "foundation/handle.h"

namespace vm {

struct KernPair {
    uint16_t right;  // the second character
    uint16_t left;   // the first character
    int16_t value;   // font units, never 0
    uint16_t zero;
};

inline constexpr uint32_t kKernCountSize = 2;
inline constexpr uint32_t kKernPairSize = 8;
static_assert(sizeof(KernPair) == kKernPairSize);

/// The sort key; right is taken as signed, as codes of kerned characters stay below 0x8000.
constexpr int32_t KernKey(uint16_t left, uint16_t right) {
    return static_cast<int32_t>(
        (static_cast<uint32_t>(left) << 16) +
        static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(right))));
}

/// An empty table.
MemHandle NewKernTable();
uint16_t KernPairCount(MemHandle table);
/// The value of the pair, 0 when there is none.
int16_t LookupKernPair(MemHandle table, uint16_t left, uint16_t right);
/// Sets, replaces or (with value 0) removes a pair. At the limit a new pair changes nothing;
/// when memory runs out the table is unchanged. The font is not marked changed here.
void SetKernPair(MemHandle table, uint16_t left, uint16_t right, int16_t value);

/// Every pair of the table, in order of key.
std::vector<KernPair> GetKernPairs(MemHandle table);
/// Replaces every pair of the table by `pairs`, which must ascend by key with no key twice and
/// no value 0 (a pair that breaks this fails with MemoryFault); beyond the limit the pairs are
/// left out. When memory runs out the table is unchanged.
void SetKernPairs(MemHandle table, std::span<const KernPair> pairs);

/// Edit > Clear kerning pairs: asks "Remove kerning pairs?" first, then empties the table and
/// announces the change. An empty table asks nothing.
void ClearAllKernPairs(FontHandle font);

}  // namespace vm
