// Turning the TrueType form of one character into glyf bytes.
//
// The input is the temporary character that the hinting's conversion makes: quadratic contours
// as paths, each path point's incoming-control field holding the off-curve point that follows
// it, and the character's parts. A simple glyph becomes a TTGlyphRecord (which the instruction
// generator completes) and is then packed; parts become a composite glyph whose components
// still name character codes, translated once every glyph has its index.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdb/character.h"
#include "foundation/handle.h"
#include "hinting/truetype/tt_glyph_record.h"

namespace vm {

/// Bits of a composite component's flags.
inline constexpr uint16_t kComponentArgWords = 0x0001;
inline constexpr uint16_t kComponentArgsAreXY = 0x0002;
inline constexpr uint16_t kComponentRoundXY = 0x0004;
inline constexpr uint16_t kComponentScale = 0x0008;
inline constexpr uint16_t kComponentMore = 0x0020;
inline constexpr uint16_t kComponentXYScale = 0x0040;
inline constexpr uint16_t kComponentTwoByTwo = 0x0080;
/// The glyph field holds a character code, not yet a glyph index.
inline constexpr uint16_t kComponentNamesCode = 0x8000;

struct TTEncodedGlyph {
    /// A simple glyph's record (owned: dispose with DisposeTTGlyphRecord), or null.
    MemHandle record;
    /// A composite glyph in host order, or empty.
    std::vector<uint8_t> composite;
};

/// The glyph of a temporary character: a simple glyph when it has contours, a composite when it
/// has foreground parts, neither when it has no outline.
TTEncodedGlyph BuildTTGlyphRecord(CharHandle ttChar);

/// The record packed in the glyf format (padded to an even length), in host order.
std::vector<uint8_t> PackSimpleGlyph(MemHandle record);

}  // namespace vm
