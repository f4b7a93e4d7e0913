// The kerning table: bisection over pairs sorted by key.
#include "fontdb/kerning.h"

#include <algorithm>
#include <cstring>

#include "fontdb/announcements.h"
#include "foundation/failure.h"
#include "foundation/show_message.h"

namespace vm {
namespace {

// Keeps a font's kerning pairs as a sorted array inside one resizable handle. Lookup and single
// edits share one bisection, whose result serves either as the pair's place or as the insertion
// point that keeps the order. Edits resize the handle and then write the count, so the count and
// the records have to change together.
struct KernSearch {
    bool found;
    uint16_t index;  // the pair when found, else where it would be inserted
};

// The pointer holds only until the table is next resized, since that may move the block; callers
// fetch it again afterwards.
KernPair* Pairs(MemHandle table) {
    return reinterpret_cast<KernPair*>(DerefHandle(table) + kKernCountSize);
}

uint16_t& PairCount(MemHandle table) { return *reinterpret_cast<uint16_t*>(DerefHandle(table)); }

KernSearch FindKernPair(MemHandle table, uint16_t left, uint16_t right) {
    const int32_t key = KernKey(left, right);
    const KernPair* pairs = Pairs(table);
    uint32_t lo = 0;
    uint32_t hi = PairCount(table);
    // The answer stays within lo to hi. With rights 66, 70 and 80 under one left, a search for 75
    // tries index 1, then 2, and ends at insertion point 2.
    while (lo < hi) {
        const uint32_t mid = (lo + hi) / 2;
        const int32_t at = KernKey(pairs[mid].left, pairs[mid].right);
        if (key < at) {
            hi = mid;
        } else if (key > at) {
            lo = mid + 1;
        } else {
            return {true, static_cast<uint16_t>(mid)};
        }
    }
    return {false, static_cast<uint16_t>(lo)};
}

// An index equal to the count gives the table's full size: three pairs end at 2 + 3 * 8 = 26.
uint32_t PairOffset(uint32_t index) { return kKernCountSize + index * kKernPairSize; }

}  // namespace

MemHandle NewKernTable() { return NewHandleClear(kKernCountSize); }

uint16_t KernPairCount(MemHandle table) { return PairCount(table); }

int16_t LookupKernPair(MemHandle table, uint16_t left, uint16_t right) {
    const KernSearch search = FindKernPair(table, left, right);
    return search.found ? Pairs(table)[search.index].value : 0;
}

void SetKernPair(MemHandle table, uint16_t left, uint16_t right, int16_t value) {
    const KernSearch search = FindKernPair(table, left, right);
    // Copied by value, because a reference into the handle could dangle after the resize below.
    const uint16_t count = PairCount(table);
    if (search.found && value != 0) {
        Pairs(table)[search.index].value = value;
    } else if (search.found) {
        DeleteHandleBytes(table, PairOffset(search.index), kKernPairSize);
        PairCount(table) = static_cast<uint16_t>(count - 1);
    } else if (value != 0 && count < kMaxKernPairs) {
        // Space is made before the count grows, so a failure here leaves the old count matching
        // the old pairs.
        InsertHandleSpace(table, PairOffset(search.index), kKernPairSize);
        Pairs(table)[search.index] = KernPair{right, left, value, 0};
        PairCount(table) = static_cast<uint16_t>(count + 1);
    }
}

std::vector<KernPair> GetKernPairs(MemHandle table) {
    const KernPair* pairs = Pairs(table);
    return {pairs, pairs + PairCount(table)};
}

void SetKernPairs(MemHandle table, std::span<const KernPair> pairs) {
    // Cutting comes first, so pairs past the limit are not checked either.
    pairs = pairs.first(std::min<size_t>(pairs.size(), kMaxKernPairs));
    for (size_t i = 0; i < pairs.size(); ++i) {
        const bool ascending = i == 0 || KernKey(pairs[i - 1].left, pairs[i - 1].right) <
                                             KernKey(pairs[i].left, pairs[i].right);
        if (!ascending || pairs[i].value == 0) Failure(Message::MemoryFault);
    }
    // Every pair has passed by now, so a rejected list never touches the table.
    SetHandleSize(table, PairOffset(static_cast<uint32_t>(pairs.size())));
    if (!pairs.empty()) std::memcpy(Pairs(table), pairs.data(), pairs.size_bytes());
    PairCount(table) = static_cast<uint16_t>(pairs.size());
}

void ClearAllKernPairs(FontHandle font) {
    const MemHandle table = font->kernTable;
    if (!table || PairCount(table) == 0) return;
    if (ShowMessage(Message::RemoveKerningPairs, Caption::KerningPairs, Box::OkCancelQuestion) !=
        BoxButton::Ok)
        return;
    SetHandleSize(table, kKernCountSize);
    PairCount(table) = 0;
    MarkFontChanged(font, FontChangeReason::Kerning);
}

}  // namespace vm
