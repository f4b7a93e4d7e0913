// Text for the drawing layer: Qt measures and draws the glyphs, without smoothing, into the
// 1-bit mask that a device context then puts on its surface.
#pragma once

#include <QFont>
#include <QString>

#include <map>

#include "platform/draw/text_renderer.h"

namespace vm::qt {

/// The toolkit's font for a face of the drawing layer, without smoothing.
QFont QtFont(const TextFont& font);

class QtTextRenderer : public TextRenderer {
public:
    TextExtent measure(const TextFont& font, std::string_view text) override;
    void render(const TextFont& font, std::string_view text, Surface& mask, Point origin) override;

private:
    /// The rows above and below the baseline that a face's glyphs really cover.
    struct Rows {
        int ascent = 0;
        int descent = 0;
    };
    /// Of every character of the code page, measured once per face.
    Rows inkRows(const QFont& font);

    std::map<QString, Rows> inkRows_;  // by QFont::key()
};

}  // namespace vm::qt
