/*
 * Holds a copy of the font fields that printing may alter and writes them back on destruction, and
 * works out the font-unit span a point size is scaled to.
 */
#include "output/proof/print_font_state.h"

#include <algorithm>

namespace vm {

int16_t PrintSpan(FontHandle font) {
    // Added in 32 bits so that two large int16_t values cannot overflow. Ascent 800 and descent
    // 200 give 1000; a sum of zero or less gives 1, so scaling never divides by zero.
    const int32_t span = int32_t{font->ascent} + font->descent;
    return static_cast<int16_t>(std::clamp<int32_t>(span, 1, INT16_MAX));
}

PrintFontState::PrintFontState(FontHandle font)
    : font_(font),
      em_(font->em),
      charSet_(font->charSet),
      blueScaleBits_(font->blueScaleBits),
      fontBBox_(font->fontBBox),
      glyphCount_(font->glyphCount),
      outputXHeight_(font->outputXHeight),
      capHeight_(font->capHeight),
      ascender_(font->ascender),
      descender_(font->descender) {
    std::copy(std::begin(font->BlueValues), std::end(font->BlueValues), blueValues_.begin());
}

PrintFontState::~PrintFontState() {
    font_->em = em_;
    font_->charSet = charSet_;
    std::copy(blueValues_.begin(), blueValues_.end(), std::begin(font_->BlueValues));
    font_->blueScaleBits = blueScaleBits_;
    font_->fontBBox = fontBBox_;
    font_->glyphCount = glyphCount_;
    font_->outputXHeight = outputXHeight_;
    font_->capHeight = capHeight_;
    font_->ascender = ascender_;
    font_->descender = descender_;
}

}  // namespace vm
