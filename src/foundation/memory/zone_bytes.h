// The bytes of a heap zone: its header, the headers of its blocks and the ring of free blocks.
//
// A zone is one system block, laid out as it is written to the swap file:
//
//     offset 0   zone number (16 bits)
//            2   offset of the zone's last block (32 bits)
//            6   offset of the lowest free block, 0 when there is none (32 bits)
//           10   blocks, back to back up to the zone's end
//
// Every block starts with a 12-byte header of three 32-bit words:
//
//     size and tag    low 24 bits the physical size (header included, a multiple of 4, at least
//                     16); high 8 bits the BlockTag
//     in use: the logical size the caller asked for;   free: distance to the next free block
//     bound:  the index of its master pointer;         free: distance to the previous free block
//
// The free blocks form a ring in address order: from the lowest, the "next" distances visit
// them by rising address and come back to the lowest. A lone free block points at itself
// (both distances 0). No two free blocks touch, and a free last block is the zone's top free
// region, from which all allocation is carved.
//
// In the sanitizer build the zone header, block headers, free space and the slack behind each
// block's logical data are poisoned, so that a stray access is reported where it happens. The
// manager reaches them only through the accessors here, which the sanitizer does not watch.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define VM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VM_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(VM_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#define VM_UNWATCHED __attribute__((no_sanitize_address))
#else
#define VM_UNWATCHED
#endif

namespace vm::heap {

inline constexpr uint32_t kZoneHeaderSize = 10;
inline constexpr uint32_t kBlockHeaderSize = 12;
inline constexpr uint32_t kMinBlockSize = 16;
/// Zones stay below 64 KB so that every offset inside one fits 16 bits.
inline constexpr uint32_t kMaxZoneSize = 65534;

enum class BlockTag : uint8_t { Bound = 0xFD, Unbound = 0xFE, Free = 0xFF };

/// The physical size of a block that holds `logicalSize` bytes.
constexpr uint32_t PhysicalSizeFor(uint32_t logicalSize) {
    const uint32_t size = ((logicalSize + 3) & ~uint32_t{3}) + kBlockHeaderSize;
    return size < kMinBlockSize ? kMinBlockSize : size;
}

// Unwatched byte access: compiled without sanitizer checks, and written as plain loops so that
// no checked library call is made on the manager's behalf.
VM_UNWATCHED inline uint32_t LoadWord(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
/// Spelled out byte by byte, as LoadWord reads them, so that the compiler merges the stores into
/// one; it leaves a loop over the bytes as a loop.
VM_UNWATCHED inline void StoreWord(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}
VM_UNWATCHED inline uint16_t LoadHalf(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
VM_UNWATCHED inline void StoreHalf(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}
/// An overlapping copy of bytes that may be poisoned (headers, slack, whole zones).
VM_UNWATCHED inline void RawMove(uint8_t* to, const uint8_t* from, uint32_t count) {
#if !defined(VM_ADDRESS_SANITIZER)
    // Nothing is poisoned without the sanitizer, so the library's copy may do the work.
    std::memmove(to, from, count);
#else
    if (to < from) {
        for (uint32_t i = 0; i < count; ++i) to[i] = from[i];
    } else {
        for (uint32_t i = count; i > 0; --i) to[i - 1] = from[i - 1];
    }
#endif
}
VM_UNWATCHED inline void RawFill(uint8_t* to, uint8_t value, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) to[i] = value;
}

inline void MarkNoAccess([[maybe_unused]] const uint8_t* p, [[maybe_unused]] uint32_t count) {
#if defined(VM_ADDRESS_SANITIZER)
    ASAN_POISON_MEMORY_REGION(p, count);
#endif
}
inline void MarkAccessible([[maybe_unused]] const uint8_t* p, [[maybe_unused]] uint32_t count) {
#if defined(VM_ADDRESS_SANITIZER)
    ASAN_UNPOISON_MEMORY_REGION(p, count);
#endif
}

/// A view of one zone's memory. Offsets are from the start of the zone.
class ZoneBytes {
public:
    explicit ZoneBytes(uint8_t* base) : base_(base) {}

    uint8_t* at(uint32_t offset) const { return base_ + offset; }
    uint8_t* dataOf(uint32_t block) const { return base_ + block + kBlockHeaderSize; }

    uint16_t number() const { return LoadHalf(base_ + kNumberAt); }
    void setNumber(uint16_t zone) const { StoreHalf(base_ + kNumberAt, zone); }
    uint32_t lastBlock() const { return LoadWord(base_ + kLastBlockAt); }
    void setLastBlock(uint32_t block) const { StoreWord(base_ + kLastBlockAt, block); }
    /// 0 when the zone has no free block.
    uint32_t lowestFree() const { return LoadWord(base_ + kLowestFreeAt); }
    void setLowestFree(uint32_t block) const { StoreWord(base_ + kLowestFreeAt, block); }

    uint32_t sizeOf(uint32_t block) const { return LoadWord(base_ + block) & kSizeMask; }
    BlockTag tagOf(uint32_t block) const {
        return static_cast<BlockTag>(LoadWord(base_ + block) >> kTagShift);
    }
    void setHeader(uint32_t block, uint32_t size, BlockTag tag) const {
        StoreWord(base_ + block, size | uint32_t{static_cast<uint8_t>(tag)} << kTagShift);
    }
    void setTag(uint32_t block, BlockTag tag) const { setHeader(block, sizeOf(block), tag); }
    /// Wipes the size word of a header that has just been merged into the block below it.
    void clearHeader(uint32_t block) const { StoreWord(base_ + block, 0); }

    uint32_t logicalSize(uint32_t block) const { return LoadWord(base_ + block + kSecondWord); }
    void setLogicalSize(uint32_t block, uint32_t size) const {
        StoreWord(base_ + block + kSecondWord, size);
    }
    uint32_t masterOf(uint32_t block) const { return LoadWord(base_ + block + kThirdWord); }
    void setMaster(uint32_t block, uint32_t master) const {
        StoreWord(base_ + block + kThirdWord, master);
    }

    // The free ring. Distances are stored as 32-bit two's complement; unsigned wrap-around
    // turns them back into offsets.
    uint32_t nextFree(uint32_t block) const {
        return block + LoadWord(base_ + block + kSecondWord);
    }
    uint32_t prevFree(uint32_t block) const { return block + LoadWord(base_ + block + kThirdWord); }
    /// Makes `to` follow `from` in the ring.
    void link(uint32_t from, uint32_t to) const {
        StoreWord(base_ + from + kSecondWord, to - from);
        StoreWord(base_ + to + kThirdWord, from - to);
    }

private:
    static constexpr uint32_t kNumberAt = 0;
    static constexpr uint32_t kLastBlockAt = 2;
    static constexpr uint32_t kLowestFreeAt = 6;
    static constexpr uint32_t kSecondWord = 4;
    static constexpr uint32_t kThirdWord = 8;
    static constexpr uint32_t kSizeMask = 0x00FFFFFF;
    static constexpr uint32_t kTagShift = 24;

    uint8_t* base_;
};

}  // namespace vm::heap
