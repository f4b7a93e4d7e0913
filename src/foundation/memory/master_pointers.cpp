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
    auto* masters = reinterpret_cast<MasterPointer*>(SystemBlockAddress(block));
    const uint32_t firstIndex = table.blockCount * kMastersPerBlock + 1;
    // Chained so that the lowest index is handed out first.
    for (uint32_t i = 0; i < kMastersPerBlock; ++i) {
        const uint32_t next = i + 1 < kMastersPerBlock ? firstIndex + i + 1 : table.firstFree;
        masters[i] = MasterPointer{nullptr, 0, 0, 0, {}, MasterState::Free, next};
    }
    table.blocks[table.blockCount] = masters;
    table.systemBlocks[table.blockCount] = block;
    ++table.blockCount;
    table.firstFree = firstIndex;
    return true;
}

}  // namespace

bool AddFirstMasterBlock() { return Table().blockCount > 0 || AddMasterBlock(); }

MemHandle TakeMasterPointer() {
    MasterTable& table = Table();
    if (table.firstFree == 0 && !AddMasterBlock()) Failure(Message::MemoryFault);
    const uint32_t index = table.firstFree;
    MasterPointer& master = MasterAt(index);
    table.firstFree = master.nextFree;
    master = MasterPointer{nullptr, 0, 0, kNewHandleTag, {}, MasterState::Live, 0};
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
