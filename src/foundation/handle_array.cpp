/*
 * Reads and edits a small header and packed elements inside one relocatable block. Each routine
 * copies what it needs from the header, works out byte positions from it, and finds the data again
 * after a call that may resize the block. The stored count changes only after a resize has
 * succeeded, so a Failure leaves the array whole.
 */
#include "foundation/handle_array.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

#include "foundation/block_move.h"
#include "foundation/failure.h"

namespace vm {
namespace {

struct ArrayHeader {
    uint16_t elementSize;
    uint16_t count;
};
static_assert(sizeof(ArrayHeader) == kHandleArrayHeaderSize);

// Returns a copy, not a reference, so callers can still use the sizes after an allocation moves
// the block.
ArrayHeader HeaderOf(MemHandle array) {
    ArrayHeader header;
    std::memcpy(&header, DerefHandle(array), sizeof header);
    return header;
}

void SetCount(MemHandle array, uint16_t count) {
    std::memcpy(DerefHandle(array) + offsetof(ArrayHeader, count), &count, sizeof count);
}

// Gives both the block size for `count` elements and the offset of element `count`: 6-byte
// elements and count 3 give 4 + 18 = 22.
uint32_t SizeFor(uint16_t elementSize, uint32_t count) {
    return kHandleArrayHeaderSize + uint32_t{elementSize} * count;
}

/// Where element `index` lies now; valid until the next allocation.
uint8_t* ElementAt(MemHandle array, uint16_t elementSize, uint32_t index) {
    return DerefHandle(array) + SizeFor(elementSize, index);
}

}  // namespace

MemHandle NewHandleArray(uint16_t elementSize, uint16_t count) {
    const MemHandle array = NewHandleClear(SizeFor(elementSize, count));
    const ArrayHeader header{elementSize, count};
    std::memcpy(DerefHandle(array), &header, sizeof header);
    return array;
}

uint16_t CountHandleArrayItems(MemHandle array) { return HeaderOf(array).count; }

uint16_t HandleArrayElementSize(MemHandle array) { return HeaderOf(array).elementSize; }

void GetHandleArrayItem(MemHandle array, uint32_t index, void* destination) {
    const uint16_t size = HeaderOf(array).elementSize;
    BlockMove(ElementAt(array, size, index), destination, size);
}

void SetHandleArrayItem(MemHandle array, uint32_t index, const void* source) {
    const uint16_t size = HeaderOf(array).elementSize;
    uint8_t* element = ElementAt(array, size, index);
    if (source) {
        BlockMove(source, element, size);
    } else {
        FillBytes(element, 0, size);
    }
}

void AppendHandleArrayItem(MemHandle array, const void* source) {
    const ArrayHeader header = HeaderOf(array);
    // At 65,535 elements the 16-bit count would wrap to 0, so the append is refused before
    // anything changes.
    if (header.count == std::numeric_limits<uint16_t>::max()) Failure(Message::OutOfMemory);
    if (source) {
        AppendHandleBytes(array, {static_cast<const uint8_t*>(source), header.elementSize});
    } else {
        InsertHandleSpace(array, GetHandleSize(array), header.elementSize);
        // ElementAt runs after the insertion, which may have moved the block; the old count is the
        // new element's index.
        FillBytes(ElementAt(array, header.elementSize, header.count), 0, header.elementSize);
    }
    SetCount(array, static_cast<uint16_t>(header.count + 1));
}

void SetHandleArrayCount(MemHandle array, uint16_t count) {
    const ArrayHeader header = HeaderOf(array);
    const uint32_t oldSize = SizeFor(header.elementSize, header.count);
    const uint32_t newSize = SizeFor(header.elementSize, count);
    // Growing 4-byte elements from 2 to 5 takes the block from 12 to 24 bytes, and the 12 new ones
    // are zeroed below.
    if (newSize != oldSize) SetHandleSize(array, newSize);
    if (newSize > oldSize) FillBytes(DerefHandle(array) + oldSize, 0, newSize - oldSize);
    SetCount(array, count);
}

void SwapHandleArrayItems(MemHandle array, uint32_t i, uint32_t j) {
    if (i == j) return;
    const uint16_t size = HeaderOf(array).elementSize;
    uint8_t* first = ElementAt(array, size, i);
    uint8_t* second = ElementAt(array, size, j);
    std::swap_ranges(first, first + size, second);
}

void DisposeHandleArray(MemHandle array) {
    if (!IsHandleValid(array)) return;
    {
        // The lock keeps `element` valid while items are disposed; the scope ends it before
        // DisposeHandle, which needs an unlocked block.
        const HandleLock lock(array);
        const uint16_t count = HeaderOf(array).count;
        for (uint32_t i = 0; i < count; ++i) {
            // Steps by sizeof(MemHandle) whatever the header's element size, so only arrays of
            // handles belong here.
            uint8_t* element = lock.data() + SizeFor(sizeof(MemHandle), i);
            uint32_t index = 0;
            std::memcpy(&index, element, sizeof index);
            MemHandle item(index);
            DisposeHandleAndClear(item);
            FillBytes(element, 0, sizeof index);
        }
    }
    DisposeHandle(array);
}

}  // namespace vm
