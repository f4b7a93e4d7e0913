// How drawn pixels combine with the pixels already there.
//
// A `Mix` combines a pen or brush colour P with the destination D; a `BlitOp` combines a
// pattern P (the brush), a source S and the destination D. Both are truth tables, applied bit by
// bit to the raw pixel values (the one bit of a 1-bit surface, or the red, green and blue bits of
// a 32-bit one), so XorPen drawn twice gives back exactly what was there.
#pragma once

#include <cstdint>

namespace vm {

/// A binary raster operation. The value is its truth table: bit (2 × P + D) holds the result
/// for pen bit P and destination bit D.
enum class Mix : uint8_t {
    Black = 0x0,        // 0
    NotMergePen = 0x1,  // ~(P | D)
    MaskNotPen = 0x2,   // ~P & D
    NotCopyPen = 0x3,   // ~P
    MaskPenNot = 0x4,   // P & ~D
    Not = 0x5,          // ~D
    XorPen = 0x6,       // P ^ D
    NotMaskPen = 0x7,   // ~(P & D)
    MaskPen = 0x8,      // P & D
    NotXorPen = 0x9,    // ~(P ^ D)
    Nop = 0xA,          // D
    MergeNotPen = 0xB,  // ~P | D
    CopyPen = 0xC,      // P
    MergePenNot = 0xD,  // P | ~D
    MergePen = 0xE,     // P | D
    White = 0xF,        // 1
};

constexpr uint32_t ApplyMix(Mix mix, uint32_t pen, uint32_t dest) {
    const auto table = static_cast<uint8_t>(mix);
    uint32_t result = 0;
    if (table & 0x1) result |= ~pen & ~dest;
    if (table & 0x2) result |= ~pen & dest;
    if (table & 0x4) result |= pen & ~dest;
    if (table & 0x8) result |= pen & dest;
    return result;
}

/// A ternary raster operation for blits: bit (4 × P + 2 × S + D) of the table holds the result.
/// Any of the 256 tables may be made; the named ones are those the editor uses.
struct BlitOp {
    uint8_t table = 0;

    constexpr bool operator==(const BlitOp&) const = default;
    constexpr bool usesSource() const { return ((table >> 2) & 0x33) != (table & 0x33); }
    constexpr bool usesPattern() const { return (table >> 4) != (table & 0x0F); }

    static const BlitOp SourceCopy;        // S
    static const BlitOp NotSourceCopy;     // ~S
    static const BlitOp SourceAnd;         // S & D
    static const BlitOp SourceOr;          // S | D
    static const BlitOp SourceXor;         // S ^ D
    static const BlitOp DestAndNotSource;  // D & ~S
    static const BlitOp NotSourceXorDest;  // ~(S ^ D)
    static const BlitOp NotSourceAndDest;  // ~(S & D)
    static const BlitOp PatternCopy;       // P
    static const BlitOp PatternXor;        // P ^ D
    static const BlitOp DestInvert;        // ~D
    static const BlitOp Blackness;         // 0
    static const BlitOp Whiteness;         // 1
};

// The tables follow from the columns P = 0xF0, S = 0xCC, D = 0xAA.
inline constexpr BlitOp BlitOp::SourceCopy{0xCC};
inline constexpr BlitOp BlitOp::NotSourceCopy{0x33};
inline constexpr BlitOp BlitOp::SourceAnd{0x88};
inline constexpr BlitOp BlitOp::SourceOr{0xEE};
inline constexpr BlitOp BlitOp::SourceXor{0x66};
inline constexpr BlitOp BlitOp::DestAndNotSource{0x22};
inline constexpr BlitOp BlitOp::NotSourceXorDest{0x99};
inline constexpr BlitOp BlitOp::NotSourceAndDest{0x77};
inline constexpr BlitOp BlitOp::PatternCopy{0xF0};
inline constexpr BlitOp BlitOp::PatternXor{0x5A};
inline constexpr BlitOp BlitOp::DestInvert{0x55};
inline constexpr BlitOp BlitOp::Blackness{0x00};
inline constexpr BlitOp BlitOp::Whiteness{0xFF};

constexpr uint32_t ApplyBlitOp(BlitOp op, uint32_t pattern, uint32_t source, uint32_t dest) {
    uint32_t result = 0;
    for (int minterm = 0; minterm < 8; ++minterm) {
        if (!(op.table >> minterm & 1)) continue;
        result |= (minterm & 4 ? pattern : ~pattern) & (minterm & 2 ? source : ~source) &
                  (minterm & 1 ? dest : ~dest);
    }
    return result;
}

}  // namespace vm
