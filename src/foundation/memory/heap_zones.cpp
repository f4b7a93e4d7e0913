#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/failure.h"
#include "foundation/handle.h"
#include "foundation/memory/heap.h"
#include "foundation/memory/master_pointers.h"
#include "foundation/memory/swap_file.h"

namespace vm::heap {
namespace {

ZoneBytes BytesOf(uint16_t zone) { return ZoneBytes(ZoneAddress(zone)); }

// --- The age order ----------------------------------------------------------------------------

void Unlink(uint16_t number) {
    HeapState& heap = Heap();
    HeapZone& zone = Zone(number);
    if (zone.older != kNoZone) Zone(zone.older).newer = zone.newer;
    if (zone.newer != kNoZone) Zone(zone.newer).older = zone.older;
    if (heap.oldest == number) heap.oldest = zone.newer;
    if (heap.newest == number) heap.newest = zone.older;
    zone.older = zone.newer = kNoZone;
}

void LinkNewest(uint16_t number) {
    HeapState& heap = Heap();
    HeapZone& zone = Zone(number);
    zone.older = heap.newest;
    zone.newer = kNoZone;
    if (heap.newest != kNoZone) Zone(heap.newest).newer = static_cast<int16_t>(number);
    heap.newest = static_cast<int16_t>(number);
    if (heap.oldest == kNoZone) heap.oldest = static_cast<int16_t>(number);
}

bool InAgeOrder(uint16_t number) {
    const HeapZone& zone = Zone(number);
    return zone.older != kNoZone || zone.newer != kNoZone || Heap().oldest == number;
}

// --- Zones ------------------------------------------------------------------------------------

/// The first zone in memory whose top free region takes `blockSize` bytes.
int FindZoneWithRoom(uint32_t blockSize) {
    const HeapState& heap = Heap();
    for (uint32_t z = 0; z < heap.zoneCount; ++z) {
        const HeapZone& zone = heap.zones[z];
        if (zone.inMemory() && zone.topSize >= blockSize && zone.topOffset < kFullZoneTopOffset) {
            return static_cast<int>(z);
        }
    }
    return -1;
}

uint16_t MakeZone(uint32_t blockSize) {
    HeapState& heap = Heap();
    // Every record from zoneCount on is empty, and still unwritten (see InitialiseHeap).
    uint32_t number = 0;
    while (number < heap.zoneCount && !heap.zones[number].isEmpty()) ++number;
    if (number == kUsableZones) Failure(Message::MemoryFault);
    if (blockSize + kZoneHeaderSize >= kMaxZoneSize) Failure(Message::OutOfMemory);

    const uint32_t size = std::max(heap.defaultZoneSize, blockSize + kZoneHeaderSize);
    ForgetZoneAddresses();
    CompactSystemMemory();
    const SystemBlock block = AllocateGlobalBlock(size, BlockPlacement::ZoneStart);
    if (!block) Failure(Message::OutOfMemory);

    const ZoneBytes bytes(SystemBlockAddress(block));
    bytes.setNumber(static_cast<uint16_t>(number));
    bytes.setLastBlock(kZoneHeaderSize);
    bytes.setLowestFree(kZoneHeaderSize);
    bytes.setHeader(kZoneHeaderSize, size - kZoneHeaderSize, BlockTag::Free);
    bytes.link(kZoneHeaderSize, kZoneHeaderSize);

    const auto zoneNumber = static_cast<uint16_t>(number);
    uint8_t recentSlots = 0;
    if (number < heap.zoneCount) {
        if (InAgeOrder(zoneNumber)) Unlink(zoneNumber);
        // A recent slot may still name a zone number that was given back: that stays counted.
        recentSlots = heap.zones[number].recentSlots;
    } else {
        heap.zoneCount = number + 1;
    }
    heap.zones[number] = HeapZone{block, nullptr, 0,       kZoneHeaderSize, size - kZoneHeaderSize,
                                  0,     size,    kNoZone, kNoZone,         recentSlots};
    LinkNewest(zoneNumber);
    MarkNoAccess(SystemBlockAddress(block), size);
    return zoneNumber;
}

/// Gives an entirely free zone's memory back; the record keeps its place in the age order.
void ReleaseZone(uint16_t number) {
    HeapZone& zone = Zone(number);
    FreeSystemBlock(zone.block);
    zone.block = {};
    zone.address = nullptr;
    zone.swapSlot = 0;
}

BlockRef CarveFromTop(uint16_t number, uint32_t blockSize, uint32_t logicalSize) {
    HeapZone& zone = Zone(number);
    const ZoneBytes bytes = BytesOf(number);
    const uint32_t top = zone.topOffset;
    const uint32_t prev = bytes.prevFree(top);
    const uint32_t next = bytes.nextFree(top);
    const bool alone = next == top;
    if (zone.topSize > blockSize + kBlockHeaderSize) {
        // The rest of the region stays free and takes the region's place in the ring.
        const uint32_t rest = top + blockSize;
        bytes.setHeader(rest, zone.topSize - blockSize, BlockTag::Free);
        if (alone) {
            bytes.link(rest, rest);
        } else {
            bytes.link(prev, rest);
            bytes.link(rest, next);
        }
        if (bytes.lowestFree() == top) bytes.setLowestFree(rest);
        bytes.setLastBlock(rest);
    } else {
        blockSize = zone.topSize;
        if (alone) {
            bytes.setLowestFree(0);
        } else {
            bytes.link(prev, next);
        }
    }
    bytes.setHeader(top, blockSize, BlockTag::Unbound);
    bytes.setLogicalSize(top, logicalSize);
    zone.topOffset += blockSize;
    zone.topSize -= blockSize;
    Heap().allocatedBytes += blockSize;
    return BlockRef{number, top};
}

}  // namespace

uint32_t MergeFreeBlocks(uint16_t number, uint32_t lower, uint32_t upper) {
    HeapState& heap = Heap();
    HeapZone& zone = Zone(number);
    const ZoneBytes bytes = BytesOf(number);
    const uint32_t lowerSize = bytes.sizeOf(lower);
    const uint32_t after = bytes.nextFree(upper);
    bytes.setHeader(lower, lowerSize + bytes.sizeOf(upper), BlockTag::Free);
    bytes.clearHeader(upper);
    if (after == lower) {
        bytes.link(lower, lower);
    } else {
        bytes.link(lower, after);
    }
    if (bytes.lastBlock() == upper) {
        bytes.setLastBlock(lower);
        zone.topOffset -= lowerSize;
        zone.topSize += lowerSize;
        heap.freedBytes -= lowerSize;
    }
    return lower;
}

namespace {

/// Puts a new free block into the ring, which visits the free blocks by rising address.
void InsertIntoRing(const ZoneBytes& bytes, uint32_t block) {
    const uint32_t lowest = bytes.lowestFree();
    const uint32_t highest = bytes.prevFree(lowest);
    // The block to follow this one: the lowest free block above it, or the lowest of all when
    // none lies above, as the ring comes back to it. A zone may hold hundreds of holes, so the
    // walk starts from whichever end of the ring lies nearer by address; both find the same.
    uint32_t after = lowest;
    if (block > lowest && block < highest) {
        if (block - lowest <= highest - block) {
            while (after < block) after = bytes.nextFree(after);
        } else {
            after = highest;
            while (bytes.prevFree(after) > block) after = bytes.prevFree(after);
        }
    }
    bytes.link(bytes.prevFree(after), block);
    bytes.link(block, after);
    if (block < lowest) bytes.setLowestFree(block);
}

/// Copies every zone that holds no lock to new memory, so that stale pointers into the old
/// memory are caught. A zone the system has no memory for stays where it is.
void MoveEveryUnlockedZone() {
    const HeapState& heap = Heap();
    for (uint32_t z = 0; z < heap.zoneCount; ++z) {
        HeapZone& zone = heap.zones[z];
        if (!zone.inMemory() || zone.lockCount > 0) continue;
        const SystemBlock moved = AllocateSystemBlock(zone.size, BlockPlacement::ZoneStart);
        if (!moved) continue;
        uint8_t* from = SystemBlockAddress(zone.block);
        MarkAccessible(from, zone.size);  // copied whole, headers and free space too
        std::memcpy(SystemBlockAddress(moved), from, zone.size);
        FreeSystemBlock(zone.block);
        zone.block = moved;
        zone.address = nullptr;
        RefreshMasterPointers(static_cast<uint16_t>(z));
        PoisonZone(static_cast<uint16_t>(z));
    }
}

template <class Attempt>
bool SwappingUntil(Attempt attempt) {
    while (!attempt()) {
        if (!SwapOutOneZone()) return false;
    }
    return true;
}

}  // namespace

void InitialiseHeap() {
    HeapState& heap = Heap();
    if (heap.initialised) return;
    if (!heap.zones) {
        heap.zoneTableBlock = AllocateGlobalBlock(kZoneRecords * sizeof(HeapZone));
        if (!heap.zoneTableBlock) Failure(Message::OutOfMemory);
        // The records are written as zones are first made (MakeZone), so that the pages of a
        // table few of whose records are ever used are not all touched at start.
        heap.zones = reinterpret_cast<HeapZone*>(SystemBlockAddress(heap.zoneTableBlock));
    }
    if (!AddFirstMasterBlock()) Failure(Message::MemoryFault);
    ClearSwapSlots();
    heap.defaultZoneSize = SystemFreeMemory() == 0 ? kSmallZoneSize : kMaxZoneSize;
    heap.initialised = true;
}

uint8_t* FindZoneAddress(uint32_t number) {
    HeapZone& zone = Zone(number);
    if (!zone.inMemory()) SwapInZone(static_cast<uint16_t>(number));
    if (!zone.address) zone.address = SystemBlockAddress(zone.block);
    return zone.address;
}

void ForgetZoneAddresses() {
    const HeapState& heap = Heap();
    if (!heap.zones) return;
    for (uint32_t z = 0; z < heap.zoneCount; ++z) {
        if (heap.zones[z].lockCount == 0) heap.zones[z].address = nullptr;
    }
}

void SetRecentSlot(uint32_t slot, int16_t zone) {
    HeapState& heap = Heap();
    const int16_t old = heap.recent[slot];
    if (old != kNoZone) --heap.zones[old].recentSlots;
    if (zone != kNoZone) ++heap.zones[zone].recentSlots;
    heap.recent[slot] = zone;
}

void TouchZoneForDeref(uint16_t zone) {
    if (IsRecentZone(zone)) return;
    // Each zone moves one slot along, the last one giving way, and this one takes the first.
    for (uint32_t slot = kRecentZoneCount - 1; slot > 0; --slot)
        SetRecentSlot(slot, Heap().recent[slot - 1]);
    SetRecentSlot(0, static_cast<int16_t>(zone));
}

void TouchZone(uint16_t zone) {
    Unlink(zone);
    LinkNewest(zone);
}

SystemBlock AllocateGlobalBlock(uint32_t size, BlockPlacement placement) {
    // Make room before asking while memory is short, then once more after each refusal.
    for (;;) {
        const uint64_t free = SystemFreeMemory();
        if (free <= kSwapFloor || free >= uint64_t{size} + kSwapHeadroom) break;
        if (!SwapOutOneZone()) break;
    }
    SystemBlock block;
    SwappingUntil([&] { return static_cast<bool>(block = AllocateSystemBlock(size, placement)); });
    return block;
}

bool ResizeGlobalBlock(SystemBlock block, uint32_t size) {
    return SwappingUntil([&] { return ResizeSystemBlock(block, size); });
}

BlockRef AllocateBlock(uint32_t logicalSize) {
    HeapState& heap = Heap();
    if (logicalSize > kMaxHandleSize) Failure(Message::OutOfMemory);
    if (heap.allocationsUntilFailure > 0) {
        --heap.allocationsUntilFailure;
        if (heap.allocationsUntilFailure == 0) Failure(Message::OutOfMemory);
    }
    if (heap.moveEveryAllocation) MoveEveryUnlockedZone();
    const uint32_t blockSize = PhysicalSizeFor(logicalSize);
    int zone = FindZoneWithRoom(blockSize);
    if (zone < 0 &&
        (blockSize < kLargeRequest || kFreedShare * heap.freedBytes >= heap.allocatedBytes)) {
        CompactAllZones();
        zone = FindZoneWithRoom(blockSize);
    }
    const uint16_t chosen = zone >= 0 ? static_cast<uint16_t>(zone) : MakeZone(blockSize);
    return CarveFromTop(chosen, blockSize, logicalSize);
}

bool GrowBlockInPlace(uint16_t number, uint32_t block, uint32_t logicalSize) {
    const HeapState& heap = Heap();
    // The test aid that moves blocks at every allocation must see this one move as well.
    if (heap.moveEveryAllocation) return false;
    HeapZone& zone = Zone(number);
    const ZoneBytes bytes = BytesOf(number);
    const uint32_t physical = bytes.sizeOf(block);
    const uint32_t top = zone.topOffset;
    if (top >= zone.size || block + physical != top) return false;
    const uint32_t extra = PhysicalSizeFor(logicalSize) - physical;
    // As in CarveFromTop, the rest of the region must stay a free block of its own, and a
    // zone that is full takes no more.
    if (zone.topSize <= extra + kBlockHeaderSize || top + extra >= kFullZoneTopOffset) return false;

    const uint32_t prev = bytes.prevFree(top);
    const uint32_t next = bytes.nextFree(top);
    const uint32_t rest = top + extra;
    bytes.setHeader(rest, zone.topSize - extra, BlockTag::Free);
    if (next == top) {
        bytes.link(rest, rest);
    } else {
        bytes.link(prev, rest);
        bytes.link(rest, next);
    }
    if (bytes.lowestFree() == top) bytes.setLowestFree(rest);
    bytes.setLastBlock(rest);
    zone.topOffset = rest;
    zone.topSize -= extra;
    Heap().allocatedBytes += extra;

    bytes.setHeader(block, physical + extra, bytes.tagOf(block));
    bytes.setLogicalSize(block, logicalSize);
    uint8_t* data = bytes.dataOf(block);
    MarkNoAccess(data, physical + extra - kBlockHeaderSize);
    MarkAccessible(data, logicalSize);
    return true;
}

void BindBlock(BlockRef block, MemHandle handle) {
    const ZoneBytes bytes = BytesOf(block.zone);
    MasterPointer& master = MasterAt(handle.index());
    master.zone = block.zone;
    master.offset = static_cast<uint16_t>(block.offset + kBlockHeaderSize);
    master.data = bytes.dataOf(block.offset);
    bytes.setTag(block.offset, BlockTag::Bound);
    bytes.setMaster(block.offset, handle.index());
    MarkAccessible(master.data, bytes.logicalSize(block.offset));
}

void FreeBlock(uint16_t number, uint32_t block) {
    HeapState& heap = Heap();
    HeapZone& zone = Zone(number);
    const ZoneBytes bytes = BytesOf(number);
    const uint32_t size = bytes.sizeOf(block);
    const bool last = block == bytes.lastBlock();
    MarkNoAccess(bytes.at(block), size);
    heap.allocatedBytes -= size;
    if (last) {
        zone.topOffset = block;
        zone.topSize = size;
    } else {
        heap.freedBytes += size;
    }

    if (bytes.lowestFree() == 0) {
        if (block == kZoneHeaderSize && last) {
            ReleaseZone(number);
            return;
        }
        bytes.setHeader(block, size, BlockTag::Free);
        bytes.link(block, block);
        bytes.setLowestFree(block);
        return;
    }

    bytes.setHeader(block, size, BlockTag::Free);
    InsertIntoRing(bytes, block);
    const uint32_t below = bytes.prevFree(block);
    if (below != block && below + bytes.sizeOf(below) == block) {
        block = MergeFreeBlocks(number, below, block);
    }
    const uint32_t above = bytes.nextFree(block);
    if (above != block && block + bytes.sizeOf(block) == above)
        MergeFreeBlocks(number, block, above);
    if (zone.topOffset == kZoneHeaderSize) ReleaseZone(number);
}

void RefreshMasterPointers(uint16_t number) {
    const HeapZone& zone = Zone(number);
    const ZoneBytes bytes = BytesOf(number);
    for (uint32_t block = kZoneHeaderSize; block < zone.size; block += bytes.sizeOf(block)) {
        if (bytes.tagOf(block) == BlockTag::Bound) {
            MasterAt(bytes.masterOf(block)).data = bytes.dataOf(block);
        }
    }
}

void PoisonZone([[maybe_unused]] uint16_t number) {
#if defined(VM_ADDRESS_SANITIZER)
    const HeapZone& zone = Zone(number);
    const ZoneBytes bytes(zone.address ? zone.address : SystemBlockAddress(zone.block));
    MarkNoAccess(bytes.at(0), zone.size);
    for (uint32_t block = kZoneHeaderSize; block < zone.size; block += bytes.sizeOf(block)) {
        if (bytes.tagOf(block) == BlockTag::Bound) {
            MarkAccessible(bytes.dataOf(block), bytes.logicalSize(block));
        }
    }
#endif
}

void ReleaseEverything() {
    HeapState& heap = Heap();
    if (heap.zones) {
        for (uint32_t z = 0; z < heap.zoneCount; ++z) {
            if (heap.zones[z].inMemory()) FreeSystemBlock(heap.zones[z].block);
        }
        FreeSystemBlock(heap.zoneTableBlock);
    }
    FreeMasterBlocks();
    CloseSwapFile();
    heap = HeapState{};
}

}  // namespace vm::heap
