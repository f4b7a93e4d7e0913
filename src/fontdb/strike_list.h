// The strikes of a font: one bitmap font per pixel size, hung in a list off the font.
//
// Size 0 is the screen strike that the font window shows. The strike record itself (a header,
// one bit image and its tables) is kept in its own handle; this header holds only the list.
#pragma once

#include <cstdint>
#include <span>

#include "fontdb/font.h"
#include "foundation/handle.h"

namespace vm {

struct StrikeNode {
    /// The next node (Handle<StrikeNode>).
    MemHandle next;
    FontHandle font;
    uint16_t reserved;
    /// Pixels per em; 0 for the screen strike.
    uint16_t pixelSize;
    MemHandle strike;
    /// For a screen strike made piecemeal: one byte a code, set while that code's character is
    /// still to be rendered; null once the strike is whole (see raster/strike_generation.h).
    MemHandle unrendered;
};

using StrikeNodeHandle = Handle<StrikeNode>;

/// A node owning `strike` (which it frees with itself).
StrikeNodeHandle NewStrikeNode(uint16_t pixelSize, MemHandle strike);
/// Puts the node at the head of the font's list.
void LinkStrikeNode(FontHandle font, StrikeNodeHandle node);
/// Frees every node of the font's list with its strike; the list becomes empty.
void FreeStrikeList(FontHandle font);

/// Unlinks the node of that pixel size and frees it with its strike; nothing when there is none.
void RemoveStrike(FontHandle font, uint16_t pixelSize);

/// True for 0 (the screen strike, always kept) and for a size of the list.
bool IsSizeInList(std::span<const int16_t> sizes, int32_t size);

}  // namespace vm
