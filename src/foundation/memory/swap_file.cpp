/*
 * Moves whole zones between system memory and a temporary file. SwapOutOneZone picks a zone,
 * reserves a run of slots in a bitmap, writes the zone's image there and only then releases its
 * memory. SwapInZone does the reverse, then repairs what relied on the zone's place in memory.
 * While a zone is out, its swapSlot is the sole record of where its image lies.
 */
#include "foundation/memory/swap_file.h"

#include <array>
#include <bit>
#include <cstdio>

#include "foundation/failure.h"
#include "foundation/memory/heap.h"
#include "foundation/memory/master_pointers.h"

namespace vm::heap {
namespace {

struct SwapFile {
    std::FILE* file = nullptr;
    // Bit b of word w stands for slot w * 32 + b + 1, so slot 33 is bit 0 of word 1.
    std::array<uint32_t, kSwapBitmapWords> slotsInUse{};
};

SwapFile& Swap() {
    static SwapFile swap;
    return swap;
}

/// Opens the file on first use: std::tmpfile makes a private file that is already unlinked.
std::FILE* OpenSwapFile() {
    SwapFile& swap = Swap();
    if (!swap.file) swap.file = std::tmpfile();
    return swap.file;
}

// The slot must be 1 or higher; slot 3 starts at byte 32768.
bool SeekSlot(std::FILE* file, uint16_t slot) {
    return std::fseek(file, static_cast<long>(slot - 1) * kSwapSlotSize, SEEK_SET) == 0;
}

/// The oldest zone that may go out, or kNoZone.
int16_t ChooseZoneToSwap() {
    const HeapState& heap = Heap();
    for (int16_t z = heap.oldest; z != kNoZone; z = heap.zones[z].newer) {
        const HeapZone& zone = heap.zones[z];
        const auto number = static_cast<uint16_t>(z);
        if (zone.inMemory() && zone.lockCount == 0 && !IsRecentZone(number)) {
            return z;
        }
    }
    return kNoZone;
}

// A count of 32 is handled apart because shifting a 32-bit value by 32 is undefined. Bit 4 with
// count 3 gives 0x70.
uint32_t SlotMask(uint32_t bit, uint32_t count) {
    const uint32_t run = count >= 32 ? ~uint32_t{0} : (uint32_t{1} << count) - 1;
    return run << bit;
}

/// Frees the blocks of handles disposed while their zone was on disk.
void FreeBlocksDisposedOnDisk(uint16_t number) {
    const HeapZone& zone = Zone(number);
    const ZoneBytes bytes(ZoneAddress(number));
    uint32_t block = kZoneHeaderSize;
    while (block < zone.size) {
        if (bytes.tagOf(block) == BlockTag::Bound) {
            const MemHandle handle(bytes.masterOf(block));
            // The block loses its Bound tag before its index goes back, so it no longer names a
            // master pointer that another handle may receive. The master's state changes too, so
            // the rescan cannot find the same block twice and the loop ends.
            if (MasterAt(handle.index()).state == MasterState::DisposedOnDisk) {
                bytes.setTag(block, BlockTag::Unbound);
                GiveBackMasterPointer(handle);
                FreeBlock(number, block);
                block = kZoneHeaderSize;  // merging may have changed what lies here
                continue;
            }
        }
        block += bytes.sizeOf(block);
    }
}

}  // namespace

// With slots 1 to 3 taken, a request for 2 first fits at bit 3 (mask 0x18) and returns 4. The
// largest zone, 65534 bytes, needs 4 slots.
uint16_t AllocSwapSlots(uint32_t count) {
    SwapFile& swap = Swap();
    if (count == 0 || count > 32) return 0;
    for (uint32_t word = 0; word < kSwapBitmapWords; ++word) {
        for (uint32_t bit = 0; bit + count <= 32; ++bit) {
            const uint32_t mask = SlotMask(bit, count);
            if ((swap.slotsInUse[word] & mask) == 0) {
                swap.slotsInUse[word] |= mask;
                return static_cast<uint16_t>(word * 32 + bit + 1);
            }
        }
    }
    return 0;
}

void FreeSwapSlots(uint16_t first, uint32_t count) {
    if (first == 0) return;
    SwapFile& swap = Swap();
    for (uint32_t slot = first - 1u; slot < first - 1u + count && slot < kSwapSlots; ++slot) {
        swap.slotsInUse[slot / 32] &= ~(uint32_t{1} << (slot % 32));
    }
}

// Resets the bitmap alone: the file stays open and zones keep their swapSlot.
void ClearSwapSlots() { Swap().slotsInUse = {}; }

uint32_t SwapSlotsInUse() {
    uint32_t count = 0;
    for (uint32_t word : Swap().slotsInUse) count += static_cast<uint32_t>(std::popcount(word));
    return count;
}

bool SwapOutOneZone() {
    if (SystemFreeMemory() > kSwapOnlyBelowFree) return false;
    std::FILE* file = OpenSwapFile();
    if (!file) return false;
    const int16_t chosen = ChooseZoneToSwap();
    if (chosen == kNoZone) return false;
    const auto number = static_cast<uint16_t>(chosen);
    HeapZone& zone = Zone(number);
    const uint32_t count = SwapSlotsFor(zone.size);
    const uint16_t first = AllocSwapSlots(count);
    if (first == 0) return false;

    uint8_t* image = SystemBlockAddress(zone.block);
    MarkAccessible(image, zone.size);  // the whole image is written, headers and free space too
    // The flush belongs to the test, since a buffered write may fail only there, while the zone's
    // memory still exists.
    const bool written = SeekSlot(file, first) &&
                         std::fwrite(image, 1, zone.size, file) == zone.size &&
                         std::fflush(file) == 0;
    if (!written) {
        FreeSwapSlots(first, count);
        PoisonZone(number);
        return false;
    }
    // From here the file holds the only copy of the zone.
    FreeSystemBlock(zone.block);
    zone.block = {};
    zone.address = nullptr;
    zone.swapSlot = first;
    return true;
}

void SwapInZone(uint16_t number) {
    HeapZone& zone = Zone(number);
    if (zone.inMemory()) return;
    std::FILE* file = Swap().file;
    if (zone.swapSlot == 0 || !file) Failure(Message::MemoryFault);
    const SystemBlock block = AllocateGlobalBlock(zone.size, BlockPlacement::ZoneStart);
    if (!block) Failure(Message::MemoryFault);
    const bool read = SeekSlot(file, zone.swapSlot) &&
                      std::fread(SystemBlockAddress(block), 1, zone.size, file) == zone.size;
    if (!read) {
        // Failure does not return, so the new block must be released first.
        FreeSystemBlock(block);
        Failure(Message::MemoryFault);
    }
    // The count is worked out again from zone.size, which must therefore not change while the zone
    // is out.
    FreeSwapSlots(zone.swapSlot, SwapSlotsFor(zone.size));
    zone.swapSlot = 0;
    zone.block = block;
    zone.address = nullptr;
    TouchZone(number);
    RefreshMasterPointers(number);
    PoisonZone(number);
    // This reads the zone's bytes, so the new block must already be in place.
    FreeBlocksDisposedOnDisk(number);
}

void CloseSwapFile() {
    SwapFile& swap = Swap();
    if (swap.file) std::fclose(swap.file);
    // Clears the bitmap too, so a file opened later starts with all slots free.
    swap = SwapFile{};
}

}  // namespace vm::heap
