// The limits that keep reading a Type 1 font bounded, whatever the file holds.
//
// A font program is code: its charstrings call Subrs, which call further Subrs, and its numbers
// size the tables the reader makes. Every bound the reader and the interpreter keep stands here,
// so that a damaged or hostile font fails quickly with the usual message instead of running
// away. Real fonts stay far below each of them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vm {

/// How deep Subrs may call Subrs (the format itself allows ten).
inline constexpr int kMaxSubrDepth = 10;
/// Tokens one glyph may execute, Subrs included; the largest real glyphs take a few thousand.
inline constexpr int64_t kMaxTokensPerGlyph = 200'000;
/// Points one path may hold: its count is 16 bits wide.
inline constexpr size_t kMaxPathPoints = 65'535;
/// Tokens a whole font may execute.
inline constexpr int64_t kMaxTokensPerFont = 20'000'000;
/// Tokens between two CharStrings or Subrs entries that are passed over ("ND", "noaccess put").
inline constexpr int kMaxSeparatorTokens = 4;
/// The values the charstring stack holds; it is a ring, so more never overflows it.
inline constexpr int kCharstringStackSize = 100;

}  // namespace vm
