// The handle interface of the memory manager, built on the heap zones.

#include "foundation/handle.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "foundation/failure.h"
#include "foundation/memory/heap.h"
#include "foundation/memory/master_pointers.h"

namespace vm {
namespace {

using heap::BlockTag;
using heap::MasterFlag;
using heap::MasterPointer;
using heap::ZoneBytes;

/// The handle's zone and the offset of its block, with the zone in memory.
struct Located {
    MasterPointer& master;
    ZoneBytes bytes;
    uint32_t block;
};

/// Every handle operation starts here, so it is always inlined.
[[gnu::always_inline]] inline Located Locate(MemHandle handle) {
    heap::EnsureInitialised();
    MasterPointer& master = heap::LiveMaster(handle);
    const ZoneBytes bytes(heap::ZoneAddress(master.zone));
    return Located{master, bytes, master.offset - heap::kBlockHeaderSize};
}

/// True when the bytes overlap a zone in memory, and so may move at the next allocation.
bool LiesInHeap(const uint8_t* data, uint32_t length) {
    const heap::HeapState& state = heap::Heap();
    const auto begin = reinterpret_cast<uintptr_t>(data);
    for (uint32_t z = 0; z < state.zoneCount; ++z) {
        const heap::HeapZone& zone = state.zones[z];
        if (!zone.inMemory()) continue;
        const auto start = reinterpret_cast<uintptr_t>(SystemBlockAddress(zone.block));
        if (begin < start + zone.size && start < begin + length) return true;
    }
    return false;
}

/// Source bytes that lie in a handle are copied out before anything can move them.
class StableSource {
public:
    StableSource(const uint8_t* data, uint32_t length) : data_(data) {
        if (!data || length == 0 || !LiesInHeap(data, length)) return;
        try {
            copy_.assign(data, data + length);
        } catch (const std::bad_alloc&) {
            Failure(Message::OutOfMemory);
        }
        data_ = copy_.data();
    }
    const uint8_t* data() const { return data_; }

private:
    const uint8_t* data_;
    std::vector<uint8_t> copy_;
};

/// Raises a zone's lock count for a scope, so that it is neither moved nor swapped out.
class ZonePin {
public:
    explicit ZonePin(uint16_t zone) : zone_(zone) { ++heap::Zone(zone_).lockCount; }
    ZonePin(const ZonePin&) = delete;
    ZonePin& operator=(const ZonePin&) = delete;
    ~ZonePin() { --heap::Zone(zone_).lockCount; }

private:
    uint16_t zone_;
};

}  // namespace

void InitMemoryManager() { heap::EnsureInitialised(); }

MemHandle NewHandle(uint32_t size) {
    heap::EnsureInitialised();
    const MemHandle handle = heap::TakeMasterPointer();
    heap::BlockRef block{};
    try {
        block = heap::AllocateBlock(size);
    } catch (...) {
        heap::GiveBackMasterPointer(handle);
        throw;
    }
    heap::BindBlock(block, handle);
    return handle;
}

MemHandle NewHandleClear(uint32_t size) {
    const MemHandle handle = NewHandle(size);
    const Located found = Locate(handle);
    heap::RawFill(found.bytes.dataOf(found.block), 0,
                  found.bytes.sizeOf(found.block) - heap::kBlockHeaderSize);
    return handle;
}

MemHandle NewHandleFromData(std::span<const uint8_t> data) {
    if (data.size() > kMaxHandleSize) Failure(Message::OutOfMemory);
    const auto size = static_cast<uint32_t>(data.size());
    const StableSource source(data.data(), size);
    const MemHandle handle = NewHandle(size);
    if (size > 0) std::memcpy(DerefHandle(handle), source.data(), size);
    return handle;
}

MemHandle DuplicateHandle(MemHandle source) {
    const Located found = Locate(source);
    const uint32_t size = found.bytes.logicalSize(found.block);
    const int16_t tag = found.master.tag;
    MemHandle copy;
    {
        const ZonePin pin(found.master.zone);
        copy = NewHandle(size);
    }
    heap::MasterAt(copy.index()).tag = tag;
    // Both are reached afresh: the allocation may have slid the source within its zone.
    uint8_t* to = DerefHandle(copy);
    if (size > 0) std::memcpy(to, DerefHandle(source), size);
    return copy;
}

void DisposeHandle(MemHandle handle) {
    heap::EnsureInitialised();
    MasterPointer& master = heap::LiveMaster(handle);
    uint8_t* base = nullptr;
    try {
        base = heap::ZoneAddress(master.zone);
    } catch (const FailureError&) {
        // The zone is on disk and cannot come back now. Disposing must not fail (it runs in
        // destructors), so the block is freed when the zone is next read in.
        master.state = heap::MasterState::DisposedOnDisk;
        return;
    }
    const ZoneBytes bytes(base);
    const uint16_t zone = master.zone;
    const uint32_t block = master.offset - heap::kBlockHeaderSize;
    bytes.setTag(block, BlockTag::Unbound);
    heap::GiveBackMasterPointer(handle);
    heap::FreeBlock(zone, block);
}

void DisposeHandleAndClear(MemHandle& handle) {
    const MemHandle old = std::exchange(handle, MemHandle{});
    if (!IsHandleValid(old)) return;
    HUnlockIfLocked(old);
    DisposeHandle(old);
}

void SetHandleSize(MemHandle handle, uint32_t size) {
    if (size > kMaxHandleSize) Failure(Message::OutOfMemory);
    const Located found = Locate(handle);
    heap::SetRecentSlot(0, static_cast<int16_t>(found.master.zone));
    const uint32_t physical = found.bytes.sizeOf(found.block);
    if (physical >= heap::PhysicalSizeFor(size)) {
        // A block never shrinks, and grows in place within its rounding.
        uint8_t* data = found.bytes.dataOf(found.block);
        heap::MarkNoAccess(data, physical - heap::kBlockHeaderSize);
        heap::MarkAccessible(data, size);
        found.bytes.setLogicalSize(found.block, size);
        return;
    }
    if (heap::GrowBlockInPlace(found.master.zone, found.block, size)) return;

    const heap::BlockRef grown = heap::AllocateBlock(size);
    // The allocation may have moved the old block: find it again.
    const Located old = Locate(handle);
    const uint16_t oldZone = old.master.zone;
    const ZoneBytes fresh(heap::ZoneAddress(grown.zone));
    heap::RawMove(fresh.dataOf(grown.offset), old.bytes.dataOf(old.block),
                  old.bytes.sizeOf(old.block) - heap::kBlockHeaderSize);
    old.bytes.setTag(old.block, BlockTag::Unbound);
    heap::BindBlock(grown, handle);
    if (old.master.flags.has(MasterFlag::Locked) && grown.zone != oldZone) {
        // The lock travels with the block, so the old zone is free to go out again.
        --heap::Zone(oldZone).lockCount;
        ++heap::Zone(grown.zone).lockCount;
    }
    heap::FreeBlock(oldZone, old.block);
}

uint32_t GetHandleSize(MemHandle handle) {
    const Located found = Locate(handle);
    return found.bytes.logicalSize(found.block);
}

bool IsHandleValid(MemHandle handle) { return heap::FindLiveMaster(handle) != nullptr; }

uint8_t* HLock(MemHandle handle) {
    const Located found = Locate(handle);
    found.master.flags.set(MasterFlag::Locked);
    ++heap::Zone(found.master.zone).lockCount;
    found.master.data = found.bytes.dataOf(found.block);
    return found.master.data;
}

void HUnlock(MemHandle handle) {
    heap::EnsureInitialised();
    MasterPointer& master = heap::LiveMaster(handle);
    master.flags.clear(MasterFlag::Locked);
    --heap::Zone(master.zone).lockCount;
}

bool HUnlockIfLocked(MemHandle handle) {
    if (!IsHandleLocked(handle)) return false;
    HUnlock(handle);
    return true;
}

bool IsHandleLocked(MemHandle handle) {
    const MasterPointer* master = heap::FindLiveMaster(handle);
    return master && master->flags.has(MasterFlag::Locked);
}

uint8_t* heap::DerefHandleSlow(MemHandle handle) {
    const Located found = Locate(handle);
    heap::TouchForDeref(found.master.zone);
    found.master.data = found.bytes.dataOf(found.block);
    return found.master.data;
}

void ReplaceHandleBytes(MemHandle handle, uint32_t offset, const uint8_t* data, int32_t delta) {
    if (delta == 0) return;
    const uint32_t oldSize = GetHandleSize(handle);
    if (offset > oldSize) Failure(Message::MemoryFault);
    if (delta > 0) {
        const auto length = static_cast<uint32_t>(delta);
        if (length > kMaxHandleSize - oldSize) Failure(Message::OutOfMemory);
        const StableSource source(data, length);
        SetHandleSize(handle, oldSize + length);
        uint8_t* bytes = DerefHandle(handle);
        std::memmove(bytes + offset + length, bytes + offset, oldSize - offset);
        if (source.data()) std::memcpy(bytes + offset, source.data(), length);
        return;
    }
    const uint32_t length = static_cast<uint32_t>(-static_cast<int64_t>(delta));
    if (length > oldSize - offset) Failure(Message::MemoryFault);
    uint8_t* bytes = DerefHandle(handle);
    std::memmove(bytes + offset, bytes + offset + length, oldSize - offset - length);
    SetHandleSize(handle, oldSize - length);
}

void AppendHandleBytes(MemHandle handle, std::span<const uint8_t> data) {
    if (data.empty()) return;
    if (data.size() > kMaxHandleSize) Failure(Message::OutOfMemory);
    ReplaceHandleBytes(handle, GetHandleSize(handle), data.data(),
                       static_cast<int32_t>(data.size()));
}

void InsertHandleSpace(MemHandle handle, uint32_t offset, uint32_t length) {
    if (length > kMaxHandleSize) Failure(Message::OutOfMemory);
    ReplaceHandleBytes(handle, offset, nullptr, static_cast<int32_t>(length));
}

void DeleteHandleBytes(MemHandle handle, uint32_t offset, uint32_t length) {
    if (length > kMaxHandleSize) Failure(Message::MemoryFault);
    ReplaceHandleBytes(handle, offset, nullptr, -static_cast<int32_t>(length));
}

void AppendHandle(MemHandle destination, MemHandle source) {
    const uint32_t size = GetHandleSize(source);
    if (size == 0) return;
    AppendHandleBytes(destination, {DerefHandle(source), size});
}

void ExchangeHandleContents(MemHandle a, MemHandle b) {
    if (a == b) {
        GetHandleSize(a);  // still fails for a handle that is not live
        return;
    }
    const uint32_t sizeA = GetHandleSize(a);
    const uint32_t sizeB = GetHandleSize(b);
    // Only the smaller handle grows, while the other's zone is held in memory: once the growth
    // has succeeded nothing can fail, so a failure leaves both handles as they were.
    const bool aGrows = sizeA < sizeB;
    const MemHandle growing = aGrows ? a : b;
    const ZonePin pin(Locate(aGrows ? b : a).master.zone);
    SetHandleSize(growing, std::max(sizeA, sizeB));
    uint8_t* bytesA = DerefHandle(a);
    uint8_t* bytesB = DerefHandle(b);
    std::swap_ranges(bytesA, bytesA + std::max(sizeA, sizeB), bytesB);
    // Shrinking never allocates.
    SetHandleSize(a, sizeB);
    SetHandleSize(b, sizeA);
}

void SetMoveEveryAllocation(bool on) { heap::Heap().moveEveryAllocation = on; }

void FailAllocationAfter(uint32_t count) { heap::Heap().allocationsUntilFailure = count; }

bool AllocationFailurePending() { return heap::Heap().allocationsUntilFailure > 0; }

}  // namespace vm
