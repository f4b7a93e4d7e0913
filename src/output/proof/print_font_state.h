// What printing may change of a font while a page is written, and puts back afterwards.
//
// Proofs scale the font so that its ascent plus descent fills the point size. That span is
// handed to the page writers rather than stored as the font's em: the em decides the font's
// alignment zones, which the metrics pass computes and stores, so a changed em would leave
// wrong zones behind. A PostScript page also runs the metrics pass and gives the font its own
// encoding for the download; the guard restores every field that this touches, on every way
// out, so that a font is the same after printing as before.
#pragma once

#include <array>
#include <cstdint>

#include "fontdb/font.h"

namespace vm {

/// The font units that a proof's point size stands for: ascent plus descent, at least 1.
int16_t PrintSpan(FontHandle font);

class PrintFontState {
public:
    explicit PrintFontState(FontHandle font);
    ~PrintFontState();
    PrintFontState(const PrintFontState&) = delete;
    PrintFontState& operator=(const PrintFontState&) = delete;

private:
    FontHandle font_;
    int16_t em_;
    uint8_t charSet_;
    std::array<int16_t, 8> blueValues_;
    uint32_t blueScaleBits_;
    FontRect fontBBox_;
    uint16_t glyphCount_;
    int16_t outputXHeight_;
    int16_t capHeight_;
    int16_t ascender_;
    int16_t descender_;
};

}  // namespace vm
