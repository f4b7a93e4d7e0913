// The limits of the font database, in one place.
//
// Each of them is met by users or by files, so each is checked where data comes in: a file or a
// clipboard block that goes beyond one is refused with a message, never trusted.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vm {

/// Character codes are slot numbers 0 to 4095; the native file refuses a font with more slots.
inline constexpr uint16_t kMaxSlotCount = 4096;

/// Bit 15 of a code names the background plane of the code without it.
inline constexpr uint16_t kBackgroundBit = 0x8000;
/// The code of the font's single guideline plane. It never lives in a slot chain.
inline constexpr uint16_t kGuidelineCode = 0x7FFF;
/// Masks the plane bit off a code, leaving the slot number (or the guideline code).
inline constexpr uint16_t kSlotCodeMask = 0x7FFF;

/// The kerning table holds at most this many pairs by its own rule; the handle limit stops it at
/// 8,188 (2 + 8 × 8,188 = 65,506 bytes), so the 8,189th insertion fails for want of memory.
inline constexpr uint16_t kMaxKernPairs = 8191;

/// Snapshots an undo ring can hold: one of its slots always stays empty.
inline constexpr uint16_t kUndoRingSlots = 9;

/// A font has sixteen blocks of custom glyph names, 256 codes each, and up to sixteen masters.
inline constexpr size_t kGlyphNameBlocks = 16;
inline constexpr size_t kMaxMasters = 16;

/// A new font's slot table (and the one a file is read into before its font information grows it).
inline constexpr uint16_t kDefaultSlotCount = 256;

/// Pasting parts checks the chain below them to this depth: a chain may run through five levels
/// of characters below the one pasted into.
inline constexpr int kMaxPartNestingDepth = 4;
/// Every walk through parts stops this many levels down, since a file can hold a cycle (and
/// chains built from the bottom up can outgrow the paste check).
inline constexpr int kMaxPartWalkDepth = 8;

}  // namespace vm
