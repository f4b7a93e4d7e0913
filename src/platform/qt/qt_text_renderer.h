// Text for the drawing layer: Qt measures and draws the glyphs, without smoothing, into the
// 1-bit mask that a device context then puts on its surface.
#pragma once

#include "platform/draw/text_renderer.h"

namespace vm::qt {

class QtTextRenderer : public TextRenderer {
public:
    TextExtent measure(const TextFont& font, std::string_view text) override;
    void render(const TextFont& font, std::string_view text, Surface& mask, Point origin) override;
};

}  // namespace vm::qt
