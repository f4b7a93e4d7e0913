// The hook through which text reaches a surface: the desktop backend measures and draws glyphs.
//
// The drawing layer knows no fonts of the desktop. A backend draws a string's glyphs into a
// 1-bit mask (set bits are ink), and the device context puts the mask on its surface in the text
// colour, through its clip. Without a renderer, text draws nothing and measures as empty.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/draw/geometry.h"
#include "platform/draw/surface.h"

namespace vm {

/// The face, in pixels, that text is drawn in.
struct TextFont {
    std::string family;  // empty: the desktop's usual face
    int32_t pixelHeight = 13;
    bool bold = false;
    bool italic = false;
    bool operator==(const TextFont&) const = default;
};

/// A string's size: it occupies `width` pixels across and ascent + descent rows, the baseline
/// lying `ascent` rows below the top.
struct TextExtent {
    int32_t width = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t height() const { return ascent + descent; }
    bool operator==(const TextExtent&) const = default;
};

class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    /// `text` is in code page 1252, as the editor stores it.
    virtual TextExtent measure(const TextFont& font, std::string_view text) = 0;
    /// Sets the mask's bits under the glyphs, the baseline starting at `origin`. The mask is
    /// 1-bit and as large as measure() asked for.
    virtual void render(const TextFont& font, std::string_view text, Surface& mask,
                        Point origin) = 0;
};

}  // namespace vm
