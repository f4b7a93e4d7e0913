/*
 * Reports on the heap's zones and blocks and checks that its several records of the same facts
 * agree. CheckHeap drives the check: it has CheckBlocks walk each zone in memory, which adds to
 * shared running totals, then compares those totals, the swap slots and the recent-zone counts
 * with what the heap keeps. It changes no zone. FreeBlocksOf and BlockSizeOfHandle go through
 * ZoneAddress instead, so they bring back a zone that is out and may push another one out.
 */
#include "foundation/memory/heap_inspect.h"

#include <algorithm>
#include <string>

#include "foundation/memory/heap.h"
#include "foundation/memory/master_pointers.h"
#include "foundation/memory/swap_file.h"

namespace vm::heap {
namespace {

std::string Where(uint32_t zone, uint32_t block, const char* what) {
    return "zone " + std::to_string(zone) + " block " + std::to_string(block) + ": " + what;
}

/// Sizes, tags, bindings and the top region of one zone; adds its block totals.
std::string CheckBlocks(uint16_t number, uint64_t& allocated, uint64_t& freed) {
    const HeapZone& zone = Zone(number);
    // Read straight from the system block, not through ZoneAddress, so that checking leaves the
    // cached addresses as they were. The zone must be in memory.
    const ZoneBytes bytes(SystemBlockAddress(zone.block));
    if (bytes.number() != number) return Where(number, 0, "wrong zone number");
    uint32_t block = kZoneHeaderSize;
    uint32_t last = 0;
    bool previousFree = false;
    std::vector<uint32_t> freeBlocks;
    while (block < zone.size) {
        const uint32_t size = bytes.sizeOf(block);
        // Checked before the size is used to step on, since a bad one would lead the walk astray
        // or out of the zone.
        if (size < kMinBlockSize || size % 4 != 0 || block + size > zone.size) {
            return Where(number, block, "bad size");
        }
        const BlockTag tag = bytes.tagOf(block);
        if (tag == BlockTag::Free) {
            // FreeBlock merges a freed block with free neighbours on both sides, so two in a row
            // mean a merge was missed.
            if (previousFree) return Where(number, block, "two free blocks touch");
            freeBlocks.push_back(block);
        } else if (tag == BlockTag::Bound) {
            const MasterPointer& master = MasterAt(bytes.masterOf(block));
            // A master's offset names the data, which starts one block header past the block.
            if (master.state == MasterState::Free || master.zone != number ||
                master.offset != block + kBlockHeaderSize) {
                return Where(number, block, "master pointer does not name the block");
            }
            if (bytes.logicalSize(block) > size - kBlockHeaderSize) {
                return Where(number, block, "logical size beyond the block");
            }
            allocated += size;
        } else {
            // An Unbound block lands here too, so the check must not run between AllocateBlock and
            // BindBlock.
            return Where(number, block, "bad tag");
        }
        previousFree = tag == BlockTag::Free;
        last = block;
        block += size;
    }
    if (block != zone.size) return Where(number, block, "blocks do not end at the zone's end");
    if (bytes.lastBlock() != last) return Where(number, last, "wrong last block");
    const bool topFree = previousFree;
    if (topFree ? (zone.topOffset != last || zone.topSize != bytes.sizeOf(last))
                : (zone.topOffset != zone.size || zone.topSize != 0)) {
        return Where(number, last, "top region does not match the last block");
    }
    for (uint32_t free : freeBlocks) {
        // The top region is left out because freedBytes counts only the holes below it.
        if (!(topFree && free == last)) freed += bytes.sizeOf(free);
    }

    // The ring visits the free blocks by rising address and comes back to the lowest.
    if (freeBlocks.empty()) {
        return bytes.lowestFree() == 0 ? "" : Where(number, 0, "lowest free block but none free");
    }
    if (bytes.lowestFree() != freeBlocks.front()) return Where(number, 0, "wrong lowest free");
    for (size_t i = 0; i < freeBlocks.size(); ++i) {
        // The modulo closes the ring: with three free blocks, the one at index 2 must lead to
        // index 0, and a lone block must link to itself.
        const uint32_t next = freeBlocks[(i + 1) % freeBlocks.size()];
        if (bytes.nextFree(freeBlocks[i]) != next || bytes.prevFree(next) != freeBlocks[i]) {
            return Where(number, freeBlocks[i], "free ring out of order");
        }
    }
    return "";
}

}  // namespace

uint32_t ZoneCount() { return Heap().zoneCount; }

ZoneReport InspectZone(uint16_t number) {
    const HeapZone& zone = Zone(number);
    // An empty zone is neither in memory nor on disk, so both flags are false for it.
    return ZoneReport{zone.inMemory(), !zone.inMemory() && zone.swapSlot != 0,
                      zone.lockCount,  zone.size,
                      zone.topOffset,  zone.topSize,
                      zone.swapSlot};
}

uint16_t ZoneOfHandle(MemHandle handle) { return LiveMaster(handle).zone; }

std::vector<int16_t> ZoneAgeOrder() {
    std::vector<int16_t> order;
    // A zone whose memory was given back keeps its place in the order, so empty zones can be
    // listed too.
    for (int16_t z = Heap().oldest; z != kNoZone; z = Zone(static_cast<uint32_t>(z)).newer) {
        order.push_back(z);
    }
    return order;
}

uint32_t BlockSizeOfHandle(MemHandle handle) {
    const MasterPointer& master = LiveMaster(handle);
    return ZoneBytes(ZoneAddress(master.zone)).sizeOf(master.offset - kBlockHeaderSize);
}

uint64_t AllocatedBytes() { return Heap().allocatedBytes; }

std::vector<FreeBlockReport> FreeBlocksOf(uint16_t number) {
    const HeapZone& zone = Zone(number);
    const ZoneBytes bytes(ZoneAddress(number));
    std::vector<FreeBlockReport> free;
    // Steps over the blocks rather than following the ring, so the result is by address even if
    // the links are wrong. The top free region is included.
    for (uint32_t block = kZoneHeaderSize; block < zone.size; block += bytes.sizeOf(block)) {
        if (bytes.tagOf(block) == BlockTag::Free) free.push_back({block, bytes.sizeOf(block)});
    }
    return free;
}

std::string CheckHeap() {
    const HeapState& heap = Heap();
    uint64_t allocated = 0;
    uint64_t freed = 0;
    bool allInMemory = true;
    uint32_t slots = 0;
    for (uint32_t z = 0; z < heap.zoneCount; ++z) {
        const HeapZone& zone = heap.zones[z];
        if (zone.inMemory()) {
            std::string fault = CheckBlocks(static_cast<uint16_t>(z), allocated, freed);
            if (!fault.empty()) return fault;
        } else if (zone.swapSlot != 0) {
            // The blocks of a zone on disk are not walked, so the byte totals would fall short;
            // they are compared only when no zone is out.
            allInMemory = false;
            slots += SwapSlotsFor(zone.size);
        }
    }
    if (slots != SwapSlotsInUse()) return "swap slots in use do not match the zones on disk";
    for (uint32_t z = 0; z < heap.zoneCount; ++z) {
        // Empty zones are counted as well, since a recent slot may still name a zone that was
        // given back.
        const auto named = std::ranges::count(heap.recent, static_cast<int16_t>(z));
        if (named != heap.zones[z].recentSlots) {
            return "zone " + std::to_string(z) + " counts the recent slots that name it wrongly";
        }
    }
    if (allInMemory && (allocated != heap.allocatedBytes || freed != heap.freedBytes)) {
        return "allocated or freed byte counts are wrong";
    }
    return "";
}

// The test aids in HeapState, such as moveEveryAllocation, go back to off as well.
void ResetMemoryManager() { ReleaseEverything(); }

}  // namespace vm::heap
