#include "foundation/memory/master_pointers.h"

#include <array>

#include "foundation/failure.h"
#include "foundation/memory/heap.h"

namespace vm::heap {

static_assert(uint64_t{kMaxMasterBlocks} * kMastersPerBlock >=
              uint64_t{kUsableZones} * (kMaxZoneSize / kMinBlockSize));

namespace {

MasterTable& Table() { return Masters(); }

bool AddMasterBlock() {
    MasterTable& table = Table();
    if (table.blockCount == kMaxMasterBlocks) return false;
    ForgetZoneAddresses();
    const SystemBlock block = AllocateGlobalBlock(kMastersPerBlock * sizeof(MasterPointer));
    if (!block) return false;
    // The block's master pointers join no list: they are handed out in order of index once the
    // free list is empty, as if chained onto its end.
    table.blocks[table.blockCount] = reinterpret_cast<MasterPointer*>(SystemBlockAddress(block));
    table.systemBlocks[table.blockCount] = block;
    ++table.blockCount;
    return true;
}

/// The index of the master pointer to hand out next: the first free one, else the lowest one
/// never handed out, from a new block when every block is used up.
uint32_t NextMasterIndex() {
    MasterTable& table = Table();
    if (const uint32_t index = table.firstFree) {
        table.firstFree = MasterAt(index).nextFree;
        return index;
    }
    if (table.issued == table.blockCount * kMastersPerBlock && !AddMasterBlock())
        Failure(Message::MemoryFault);
    return ++table.issued;
}

}  // namespace

bool AddFirstMasterBlock() { return Table().blockCount > 0 || AddMasterBlock(); }

MemHandle TakeMasterPointer() {
    const uint32_t index = NextMasterIndex();
    MasterAt(index) = MasterPointer{nullptr, 0, 0, kNewHandleTag, {}, MasterState::Live, 0};
    return MemHandle(index);
}

void GiveBackMasterPointer(MemHandle handle) {
    MasterTable& table = Table();
    MasterAt(handle.index()) =
        MasterPointer{nullptr, 0, 0, 0, {}, MasterState::Free, table.firstFree};
    table.firstFree = handle.index();
}

void BadMasterPointer() { Failure(Message::MemoryFault); }

void FreeMasterBlocks() {
    MasterTable& table = Table();
    for (uint32_t i = 0; i < table.blockCount; ++i) FreeSystemBlock(table.systemBlocks[i]);
    table = MasterTable{};
}

}  // namespace vm::heap
