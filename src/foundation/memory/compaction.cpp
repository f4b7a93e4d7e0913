// Compaction slides the unlocked blocks of a zone down over its holes, so that free space
// gathers in the top region where allocation finds it. Locked blocks stay where they are: a
// hole below one survives, and the blocks above it are slid separately.
//
//     before   | A | hole | B | C | free | D(locked) | hole | E |
//     after    | A | B | C | hole+free | D(locked) | E | top free region |

#include "foundation/memory/heap.h"
#include "foundation/memory/master_pointers.h"

namespace vm::heap {
namespace {

enum class RunEnd { FreeBlock, LockedBlock, ZoneEnd };

/// Walks the bound, unlocked blocks that follow the hole, pointing their master pointers at the
/// place they are about to take. Returns where the run ends and why.
uint32_t WalkRun(const ZoneBytes& bytes, const HeapZone& zone, uint32_t hole, RunEnd& end) {
    const uint32_t holeSize = bytes.sizeOf(hole);
    uint32_t block = hole + holeSize;
    while (block < zone.size) {
        if (bytes.tagOf(block) == BlockTag::Free) {
            end = RunEnd::FreeBlock;
            return block;
        }
        MasterPointer& master = MasterAt(bytes.masterOf(block));
        if (master.flags.has(MasterFlag::Locked)) {
            master.data = bytes.at(master.offset);
            end = RunEnd::LockedBlock;
            return block;
        }
        master.offset = static_cast<uint16_t>(master.offset - holeSize);
        master.data = bytes.at(master.offset);
        block += bytes.sizeOf(block);
    }
    end = RunEnd::ZoneEnd;
    return block;
}

/// The next hole to work on, or 0 when the ring wraps or reaches the top region.
uint32_t NextHole(const ZoneBytes& bytes, uint32_t hole) {
    const uint32_t next = bytes.nextFree(hole);
    return next <= hole || next == bytes.lastBlock() ? 0 : next;
}

}  // namespace

void CompactZone(uint16_t number) {
    HeapState& heap = Heap();
    HeapZone& zone = Zone(number);
    const ZoneBytes bytes(ZoneAddress(number));
    uint32_t hole = bytes.lowestFree();
    if (hole == 0 || hole == bytes.lastBlock()) return;
    bool moved = false;
    while (hole != 0) {
        RunEnd end{};
        const uint32_t holeSize = bytes.sizeOf(hole);
        const uint32_t runStart = hole + holeSize;
        const uint32_t runEnd = WalkRun(bytes, zone, hole, end);
        if (runEnd == runStart) {
            hole = NextHole(bytes, hole);
            continue;
        }

        // The hole rises above the run and keeps its place in the ring.
        const uint32_t prev = bytes.prevFree(hole);
        const uint32_t next = bytes.nextFree(hole);
        const bool alone = next == hole;
        RawMove(bytes.at(hole), bytes.at(runStart), runEnd - runStart);
        moved = true;
        const uint32_t risen = hole + (runEnd - runStart);
        bytes.setHeader(risen, holeSize, BlockTag::Free);
        if (alone) {
            bytes.link(risen, risen);
        } else {
            bytes.link(prev, risen);
            bytes.link(risen, next);
        }
        if (bytes.lowestFree() == hole) bytes.setLowestFree(risen);
        hole = risen;

        if (end == RunEnd::FreeBlock) {
            const bool reachedTop = runEnd == bytes.lastBlock();
            hole = MergeFreeBlocks(number, hole, runEnd);
            if (reachedTop) break;
        } else if (end == RunEnd::ZoneEnd) {
            bytes.setLastBlock(hole);
            zone.topOffset = hole;
            zone.topSize = holeSize;
            heap.freedBytes -= holeSize;
            break;
        } else {
            hole = NextHole(bytes, hole);
        }
    }
    if (moved) PoisonZone(number);
}

void CompactAllZones() {
    const HeapState& heap = Heap();
    for (uint32_t z = 0; z < heap.zoneCount; ++z) {
        HeapZone& zone = heap.zones[z];
        if (!zone.inMemory()) continue;
        ++zone.lockCount;
        CompactZone(static_cast<uint16_t>(z));
        --zone.lockCount;
    }
}

}  // namespace vm::heap
