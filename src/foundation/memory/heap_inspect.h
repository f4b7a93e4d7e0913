// A look inside the heap, for tests: the zones, their state, and a full consistency check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/handle.h"

namespace vm::heap {

struct ZoneReport {
    bool inMemory = false;
    bool onDisk = false;
    int16_t lockCount = 0;
    uint32_t size = 0;
    uint32_t topOffset = 0;
    uint32_t topSize = 0;
    uint16_t swapSlot = 0;
};

/// 1 + the highest zone number ever used.
uint32_t ZoneCount();
ZoneReport InspectZone(uint16_t zone);
uint16_t ZoneOfHandle(MemHandle handle);
/// Zone numbers from the oldest to the newest.
std::vector<int16_t> ZoneAgeOrder();
/// The physical size of the handle's block.
uint32_t BlockSizeOfHandle(MemHandle handle);
uint64_t AllocatedBytes();

struct FreeBlockReport {
    uint32_t offset;
    uint32_t size;
    bool operator==(const FreeBlockReport&) const = default;
};
/// The free blocks of a zone in memory, by address.
std::vector<FreeBlockReport> FreeBlocksOf(uint16_t zone);

/// Walks every zone in memory and the swap bitmap; returns the first inconsistency found, or
/// an empty string when the heap is sound.
std::string CheckHeap();

/// Gives back every zone, handle and master block and closes the swap file, so that the next
/// operation starts a fresh manager. Every handle made before is gone.
void ResetMemoryManager();

}  // namespace vm::heap
