// The heap zones: the zone table and the operations on zones that the handle interface is
// built from.
//
// Up to kUsableZones zones, each one system block of at most kMaxZoneSize bytes, hold the
// blocks of every handle. A zone is in one of three states: empty (no memory, no swap slot), in
// memory, or swapped out to the swap file. Allocation is first fit over the zones in table
// order, always from a zone's top free region; holes inside a zone are reused only once
// compaction has slid them to the top.
//
// Pointers into a zone stay valid until the next allocation. Reaching a zone that is on disk
// brings it back, which may send another zone out; a zone with a lock, or one of the last few
// zones reached through DerefHandle, never goes out, so the pointers just taken stay good.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "foundation/memory/mem_handle.h"
#include "foundation/memory/zone_bytes.h"
#include "platform/system_memory.h"

namespace vm::heap {

inline constexpr uint32_t kUsableZones = 512;
/// The zone table keeps one record more than can hold a zone.
inline constexpr uint32_t kZoneRecords = kUsableZones + 1;
inline constexpr int16_t kNoZone = -1;
/// Zones used most recently through DerefHandle; none of them is swapped out.
inline constexpr uint32_t kRecentZoneCount = 4;
/// The default zone size when the system reports no free memory at start. Smaller than the
/// usual zones, and two less than a power of two so that the zone's blocks tile it in fours.
inline constexpr uint32_t kSmallZoneSize = 16382;
/// A zone whose top free region begins this far in takes no more blocks.
inline constexpr uint32_t kFullZoneTopOffset = 65408;
/// Requests from this size on make a new zone rather than compact, unless much is freed.
inline constexpr uint32_t kLargeRequest = 8192;
/// Compaction pays for a large request when freed bytes are at least 1/kFreedShare of the
/// allocated bytes.
inline constexpr uint64_t kFreedShare = 8;
/// While free memory lies between these figures (the upper one added to the size asked for),
/// zones are swapped out before a system block is allocated.
inline constexpr uint64_t kSwapFloor = 1000;
inline constexpr uint64_t kSwapHeadroom = 100000;

struct HeapZone {
    SystemBlock block;  // none while the zone is empty or swapped out
    uint8_t* address;   // cached; null until looked up, and always while the zone is not in memory
    int16_t lockCount;
    uint32_t topOffset;  // of the free region that ends the zone; the zone size when there is none
    uint32_t topSize;
    uint16_t swapSlot;  // first slot of the zone's image while swapped out, else 0
    uint32_t size;
    int16_t older;  // neighbours in the age order
    int16_t newer;
    /// How many of the recent-zone slots name this zone; it is a recent zone while above 0.
    /// Kept here so that DerefHandle answers from the record it reads anyway.
    uint8_t recentSlots;

    bool inMemory() const { return static_cast<bool>(block); }
    bool isEmpty() const { return !block && swapSlot == 0; }
};

/// A block just carved: tagged Unbound until it is bound to a master pointer.
struct BlockRef {
    uint16_t zone;
    uint32_t offset;
};

struct HeapState {
    bool initialised = false;
    SystemBlock zoneTableBlock;
    HeapZone* zones = nullptr;  // kZoneRecords records
    uint32_t zoneCount = 0;     // 1 + the highest zone number ever used; it never falls
    int16_t oldest = kNoZone;
    int16_t newest = kNoZone;
    std::array<int16_t, kRecentZoneCount> recent{kNoZone, kNoZone, kNoZone, kNoZone};
    uint32_t defaultZoneSize = kMaxZoneSize;
    uint64_t allocatedBytes = 0;  // physical sizes of the blocks in use
    uint64_t freedBytes = 0;      // physical sizes of free blocks below the zones' top regions
    bool moveEveryAllocation = false;
    uint32_t allocationsUntilFailure = 0;  // test aid; 0 is off
};

// Every handle is reached through the functions below, so their common paths are inline.

/// Constant-initialised and trivially destructible, so that reaching it costs no guard check and
/// it outlives every handle, like the memory it describes.
inline constinit HeapState gHeapState{};
static_assert(std::is_trivially_destructible_v<HeapState>);

inline HeapState& Heap() { return gHeapState; }

/// The work of EnsureInitialised the first time.
void InitialiseHeap();
/// Sets up the zone table and the first master block once (Failure OutOfMemory or MemoryFault).
inline void EnsureInitialised() {
    if (!Heap().initialised) InitialiseHeap();
}

inline HeapZone& Zone(uint32_t zone) { return Heap().zones[zone]; }

/// ZoneAddress for a zone that is out, or whose address is not cached.
uint8_t* FindZoneAddress(uint32_t zone);
/// The zone's memory, brought back from the swap file first when it is out.
inline uint8_t* ZoneAddress(uint32_t zone) {
    const HeapZone& record = Zone(zone);
    if (record.inMemory() && record.address) return record.address;
    return FindZoneAddress(zone);
}
/// Forgets the cached address of every zone that holds no lock.
void ForgetZoneAddresses();
/// TouchForDeref for a zone that is not among the recent ones.
void TouchZoneForDeref(uint16_t zone);
inline bool IsRecentZone(uint16_t zone) { return Zone(zone).recentSlots > 0; }
/// Names `zone` (or kNoZone) in one of the recent-zone slots, keeping the zones' counts.
void SetRecentSlot(uint32_t slot, int16_t zone);
/// Notes a DerefHandle of the zone: it joins the front of the recent zones, which stay in.
inline void TouchForDeref(uint16_t zone) {
    if (!IsRecentZone(zone)) TouchZoneForDeref(zone);
}

/// A system block for the manager, swapping zones out when memory is short; empty when refused.
SystemBlock AllocateGlobalBlock(uint32_t size, BlockPlacement placement = BlockPlacement::Aligned);
/// Resizes a system block, swapping zones out when refused; false when still refused.
[[nodiscard]] bool ResizeGlobalBlock(SystemBlock block, uint32_t size);

/// A new block of `logicalSize` bytes, tagged Unbound. Any unlocked block may move meanwhile.
BlockRef AllocateBlock(uint32_t logicalSize);
/// Grows a block that lies just below its zone's top free region into that region, so that it
/// need not move. False (and nothing changed) when the block lies elsewhere or the region is too
/// small.
bool GrowBlockInPlace(uint16_t zone, uint32_t block, uint32_t logicalSize);
/// Binds a carved block to a live master pointer and opens its logical data.
void BindBlock(BlockRef block, MemHandle handle);
/// Frees an unbound block, merging it with its free neighbours; an empty zone is given back.
void FreeBlock(uint16_t zone, uint32_t offset);

/// Joins the free block `upper` to the free block `lower` that it touches and follows in the
/// ring; a merged top region stays the top region. Returns the merged block.
uint32_t MergeFreeBlocks(uint16_t zone, uint32_t lower, uint32_t upper);

void CompactZone(uint16_t zone);
void CompactAllZones();

/// Points every bound block's master pointer at the zone's current memory.
void RefreshMasterPointers(uint16_t zone);
/// Poisons the zone except the logical data of its bound blocks (sanitizer build).
void PoisonZone(uint16_t zone);

/// Moves the zone to the newest end of the age order.
void TouchZone(uint16_t zone);

/// Gives back every zone, master block and the zone table (test aid).
void ReleaseEverything();

}  // namespace vm::heap
