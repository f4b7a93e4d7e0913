// Master pointers: the records behind handles.
//
// A MemHandle is the 1-based index of its master pointer, which always knows the zone and
// offset of the handle's block. Master pointers come in blocks of kMastersPerBlock taken from
// system memory; blocks are never given back, so a master pointer never moves and a reference
// to one stays good. Disposed master pointers go back on a free list and are reused.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/flags.h"
#include "foundation/memory/mem_handle.h"
#include "platform/system_memory.h"

namespace vm::heap {

inline constexpr uint32_t kMastersPerBlock = 5440;
/// Enough blocks for one master pointer per 16-byte block in every possible zone.
inline constexpr uint32_t kMaxMasterBlocks = 386;
/// The tag word of every handle made by NewHandle; DuplicateHandle copies its source's.
inline constexpr int16_t kNewHandleTag = -1;

enum class MasterFlag : uint16_t { Locked = 0x8000 };

enum class MasterState : uint8_t {
    Free,
    Live,
    /// Disposed while its zone was on disk and could not be read back; the block is freed
    /// when the zone next comes into memory.
    DisposedOnDisk,
};

struct MasterPointer {
    uint8_t* data;  // the first data byte, as of the last time the block was reached
    uint16_t zone;
    uint16_t offset;  // of the first data byte from the start of the zone
    int16_t tag;
    Flags<MasterFlag> flags;
    MasterState state;
    uint32_t nextFree;  // free-list link while free
};

/// Adds the first block, so that handles can be made. False when the system refuses.
[[nodiscard]] bool AddFirstMasterBlock();

/// A master pointer off the free list (a new block is taken when the list is empty: Failure
/// MemoryFault when refused), with tag -1 and no flags.
MemHandle TakeMasterPointer();
void GiveBackMasterPointer(MemHandle handle);

/// The blocks of master pointers. Every handle is reached through them, so the lookups below
/// are inline.
struct MasterTable {
    std::array<MasterPointer*, kMaxMasterBlocks> blocks{};
    std::array<SystemBlock, kMaxMasterBlocks> systemBlocks{};
    uint32_t blockCount = 0;
    uint32_t firstFree = 0;  // index of the first free master pointer, 0 when none
    /// Master pointers 1 to `issued` have been handed out at least once. Those above are taken
    /// in order once the free list is empty, so that a block's memory is touched only as far as
    /// it is used; they are set up when taken.
    uint32_t issued = 0;
};

inline MasterTable& Masters() {
    static MasterTable table;
    return table;
}

/// The block of master pointers that holds the 1-based `index`, and the place in it.
constexpr uint32_t MasterBlockOf(uint32_t index) { return (index - 1) / kMastersPerBlock; }
constexpr uint32_t MasterPlaceOf(uint32_t index) { return (index - 1) % kMastersPerBlock; }

/// The master pointer a bound block names.
inline MasterPointer& MasterAt(uint32_t index) {
    return Masters().blocks[MasterBlockOf(index)][MasterPlaceOf(index)];
}

/// The master pointer of a live handle, or null. Handle 0 wraps to beyond the last master
/// pointer handed out, so the one comparison turns it away too.
inline MasterPointer* FindLiveMaster(MemHandle handle) {
    const uint32_t index = handle.index();
    if (index - 1 >= Masters().issued) return nullptr;
    MasterPointer& master = MasterAt(index);
    return master.state == MasterState::Live ? &master : nullptr;
}

[[noreturn]] void BadMasterPointer();
/// The master pointer of a live handle; Failure MemoryFault for anything else.
inline MasterPointer& LiveMaster(MemHandle handle) {
    MasterPointer* master = FindLiveMaster(handle);
    if (!master) BadMasterPointer();
    return *master;
}

/// Frees every master block; every handle is gone (test aid).
void FreeMasterBlocks();

}  // namespace vm::heap
