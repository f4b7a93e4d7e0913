// The swap file: where whole heap zones wait on disk while system memory is short.
//
// The file is a private temporary file, unlinked as soon as it is made, so it never outlives
// the program. It has no header: it is a row of kSwapSlotSize-byte slots, slot k (from 1)
// starting at (k - 1) * kSwapSlotSize, and a zone out on disk fills consecutive slots with its
// memory byte for byte. The slots of one zone always lie within one 32-bit word of the slot
// bitmap.
//
// Zones go out only while little system memory is free, oldest first, and never a zone with a
// lock or one of the recent zones (the last four reached through DerefHandle, and the one being
// resized); so a pointer just taken never points into a zone on disk.
#pragma once

#include <cstdint>

namespace vm::heap {

inline constexpr uint32_t kSwapSlotSize = 16384;
inline constexpr uint32_t kSwapBitmapWords = 16;
inline constexpr uint32_t kSwapSlots = kSwapBitmapWords * 32;
/// Nothing is swapped out while the system reports more free memory than this.
inline constexpr uint64_t kSwapOnlyBelowFree = 500000;

/// The slots a zone of `zoneSize` bytes takes.
constexpr uint32_t SwapSlotsFor(uint32_t zoneSize) { return (zoneSize - 1) / kSwapSlotSize + 1; }

/// First fit of `count` consecutive free slots within one bitmap word; returns the first slot
/// (from 1) or 0 when there is no room.
uint16_t AllocSwapSlots(uint32_t count);
/// Frees `count` slots from `first`; slot 0 does nothing.
void FreeSwapSlots(uint16_t first, uint32_t count);
void ClearSwapSlots();
uint32_t SwapSlotsInUse();

/// Writes the oldest zone that may go out to the swap file and frees its memory. False when
/// nothing went out; it never raises.
bool SwapOutOneZone();
/// Brings a zone back into memory (nothing to do when it is in). Failure MemoryFault when it
/// cannot; the zone then stays on disk, and a later attempt may succeed.
void SwapInZone(uint16_t zone);

/// Closes the swap file (test aid; the file goes with it).
void CloseSwapFile();

}  // namespace vm::heap
