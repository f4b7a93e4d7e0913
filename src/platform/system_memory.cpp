#include "platform/system_memory.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace vm {
namespace {

/// Blocks start at this boundary, before their placement is added.
constexpr uint32_t kBlockAlignment = 16;

struct BlockRecord {
    void* storage = nullptr;  // null while the record is unused
    uint32_t size = 0;
    BlockPlacement placement = BlockPlacement::Aligned;
};

struct SystemMemory {
    std::vector<BlockRecord> blocks{1};  // record 0 stands for "no block"
    std::vector<uint32_t> unusedIds;
    uint64_t inUse = 0;
    SystemMemoryTestSettings test;
};

/// Never destroyed: blocks may still be in use while static objects are torn down.
SystemMemory& State() {
    static SystemMemory* state = new SystemMemory;
    return *state;
}

BlockRecord* Find(SystemBlock block) {
    SystemMemory& state = State();
    if (!block || block.id() >= state.blocks.size()) return nullptr;
    BlockRecord& record = state.blocks[block.id()];
    return record.storage ? &record : nullptr;
}

bool Refused(uint32_t growth, uint32_t size) {
    const SystemMemory& state = State();
    if (state.test.budget && state.inUse + growth > *state.test.budget) return true;
    return state.test.refuse && state.test.refuse(size);
}

/// Storage for `size` bytes at `placement`, or null.
void* NewStorage(uint32_t size, BlockPlacement placement) {
    const uint64_t wanted = uint64_t{size} + static_cast<uint32_t>(placement);
    const uint64_t rounded = (wanted + kBlockAlignment - 1) / kBlockAlignment * kBlockAlignment;
    return std::aligned_alloc(kBlockAlignment, rounded == 0 ? kBlockAlignment : rounded);
}

uint8_t* AddressOf(const BlockRecord& record) {
    return static_cast<uint8_t*>(record.storage) + static_cast<uint32_t>(record.placement);
}

}  // namespace

SystemBlock AllocateSystemBlock(uint32_t size, BlockPlacement placement) {
    SystemMemory& state = State();
    if (Refused(size, size)) return {};
    uint32_t id = 0;
    try {
        if (state.unusedIds.empty()) {
            state.blocks.emplace_back();
            // Room for every id, so that freeing a block never allocates.
            state.unusedIds.reserve(state.blocks.size());
            state.unusedIds.push_back(static_cast<uint32_t>(state.blocks.size() - 1));
        }
        id = state.unusedIds.back();
    } catch (const std::bad_alloc&) {
        return {};
    }
    void* storage = NewStorage(size, placement);
    if (!storage) return {};
    state.unusedIds.pop_back();
    state.blocks[id] = BlockRecord{storage, size, placement};
    state.inUse += size;
    return SystemBlock(id);
}

bool ResizeSystemBlock(SystemBlock block, uint32_t size) {
    BlockRecord* record = Find(block);
    if (!record) return false;
    if (size == record->size) return true;
    const bool grows = size > record->size;
    if (grows && Refused(size - record->size, size)) return false;
    void* storage = NewStorage(size, record->placement);
    if (!storage) {
        if (grows) return false;
        // A block that shrinks may keep its memory, so that shrinking never fails.
        State().inUse -= record->size - size;
        record->size = size;
        return true;
    }
    std::memcpy(static_cast<uint8_t*>(storage) + static_cast<uint32_t>(record->placement),
                AddressOf(*record), std::min(size, record->size));
    std::free(record->storage);
    State().inUse = State().inUse - record->size + size;
    record->storage = storage;
    record->size = size;
    return true;
}

void FreeSystemBlock(SystemBlock block) {
    BlockRecord* record = Find(block);
    if (!record) return;
    std::free(std::exchange(record->storage, nullptr));
    SystemMemory& state = State();
    state.inUse -= record->size;
    state.unusedIds.push_back(block.id());
}

uint8_t* SystemBlockAddress(SystemBlock block) {
    BlockRecord* record = Find(block);
    return record ? AddressOf(*record) : nullptr;
}

uint32_t SystemBlockSize(SystemBlock block) {
    BlockRecord* record = Find(block);
    return record ? record->size : 0;
}

void CompactSystemMemory() {}

uint64_t SystemFreeMemory() {
    const SystemMemory& state = State();
    if (state.test.reportedFree) return *state.test.reportedFree;
    if (state.test.budget)
        return *state.test.budget > state.inUse ? *state.test.budget - state.inUse : 0;
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages < 0 || pageSize < 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

uint64_t SystemMemoryInUse() { return State().inUse; }

void KeepLargeBlocksInHeap() { ::mallopt(M_MMAP_THRESHOLD, kHeapBlockLimit); }

void SetSystemMemoryTestSettings(SystemMemoryTestSettings settings) {
    State().test = std::move(settings);
}

void ClearSystemMemoryTestSettings() { State().test = {}; }

}  // namespace vm
