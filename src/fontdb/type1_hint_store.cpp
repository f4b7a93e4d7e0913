/*
 * Keeps a font's Type 1 hints in one handle, a header and then a handle index for each code, and
 * copies values in and out with memcpy, so no caller holds a pointer into it.
 */
#include "fontdb/type1_hint_store.h"

#include <cstring>

namespace vm {
namespace {

constexpr uint32_t kHeaderSize = sizeof(Type1HintHeader);
constexpr uint32_t kSlotSize = sizeof(uint32_t);

uint32_t SlotOffset(uint16_t code) { return kHeaderSize + uint32_t{code} * kSlotSize; }

}  // namespace

MemHandle NewType1HintTables(uint16_t slots) {
    return NewHandleClear(kHeaderSize + uint32_t{slots} * kSlotSize);
}

Type1HintHeader GetType1HintHeader(MemHandle tables) {
    Type1HintHeader header;
    std::memcpy(&header, DerefHandle(tables), sizeof header);
    return header;
}

void SetType1HintHeader(MemHandle tables, const Type1HintHeader& header) {
    std::memcpy(DerefHandle(tables), &header, sizeof header);
}

uint16_t Type1HintSlotCount(MemHandle tables) {
    // No count is stored; it follows from the size: a handle of 56 bytes has (56 - 24) / 4 = 8
    // slots.
    return static_cast<uint16_t>((GetHandleSize(tables) - kHeaderSize) / kSlotSize);
}

MemHandle GetType1HintList(MemHandle tables, uint16_t code) {
    uint32_t index = 0;
    std::memcpy(&index, DerefHandle(tables) + SlotOffset(code), sizeof index);
    return MemHandle(index);
}

void SetType1HintList(MemHandle tables, uint16_t code, MemHandle list) {
    const uint32_t index = list.index();
    std::memcpy(DerefHandle(tables) + SlotOffset(code), &index, sizeof index);
}

void FreeType1HintTables(MemHandle& tables) {
    const MemHandle old = tables;
    tables = MemHandle();
    if (!old) return;
    for (uint16_t code = 0; code < Type1HintSlotCount(old); ++code) {
        MemHandle list = GetType1HintList(old, code);
        // Only the local copy is cleared; the slots keep their old indexes until the tables
        // themselves go, just below.
        DisposeHandleAndClear(list);
    }
    DisposeHandle(old);
}

}  // namespace vm
