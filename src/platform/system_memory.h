// System memory: large movable blocks from the operating system.
//
// The memory manager builds its heap zones, master pointer blocks and global buffers on these
// blocks. A block is named by a SystemBlock and reached through SystemBlockAddress, which may
// change whenever the block is resized. Allocation never throws: a refusal is an empty block or
// a false result, so that the caller decides which failure it is.
//
// Tests can make the system refuse memory (over a budget, or by a rule of their own) and can set
// the free-memory figure, so that the paths taken when memory runs short can be exercised.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace vm {

/// A movable block of system memory. 0 is no block.
class SystemBlock {
public:
    constexpr SystemBlock() = default;
    constexpr explicit SystemBlock(uint32_t id) : id_(id) {}
    constexpr uint32_t id() const { return id_; }
    constexpr explicit operator bool() const { return id_ != 0; }
    constexpr bool operator==(const SystemBlock&) const = default;

private:
    uint32_t id_ = 0;
};

/// A block's address lies this many bytes past a 16-byte boundary. Zones use 2, so that their
/// 10-byte header and the 12-byte block header leave handle data 8-aligned.
enum class BlockPlacement : uint8_t { Aligned = 0, ZoneStart = 2 };

/// A new block of `size` bytes, contents undefined; empty when refused.
SystemBlock AllocateSystemBlock(uint32_t size, BlockPlacement placement = BlockPlacement::Aligned);
/// Changes the size, keeping the contents up to the smaller size; the address may change.
/// False when a growth is refused, and the block is then as it was. Shrinking never fails.
[[nodiscard]] bool ResizeSystemBlock(SystemBlock block, uint32_t size);
void FreeSystemBlock(SystemBlock block);

uint8_t* SystemBlockAddress(SystemBlock block);
uint32_t SystemBlockSize(SystemBlock block);

/// Asks the system to gather its free memory. The C library's heap cannot move blocks that are
/// in use, so nothing happens here; callers still treat every unlocked block as moved.
void CompactSystemMemory();

/// The free memory the system reports, in bytes.
uint64_t SystemFreeMemory();

/// Bytes held in blocks now.
uint64_t SystemMemoryInUse();

/// Has the C library keep blocks of up to kHeapBlockLimit in its heap, where a freed one is used
/// again, rather than map each from the system and unmap it when freed: a font file, its program
/// and the buffers of a generation are that large, and every fresh mapping is touched in again
/// page by page. Called once at start, before anything large is allocated.
void KeepLargeBlocksInHeap();
inline constexpr int kHeapBlockLimit = 4 * 1024 * 1024;

// --- Test aids --------------------------------------------------------------------------------

struct SystemMemoryTestSettings {
    /// Refuse what would take the bytes in use past the budget; the free memory reported is
    /// what is left of it.
    std::optional<uint64_t> budget;
    /// The free memory reported, whatever is in use.
    std::optional<uint64_t> reportedFree;
    /// Refuse an allocation or growth of `size` bytes when this answers true.
    std::function<bool(uint32_t size)> refuse;
};

void SetSystemMemoryTestSettings(SystemMemoryTestSettings settings);
void ClearSystemMemoryTestSettings();

}  // namespace vm
