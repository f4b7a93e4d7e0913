#include "platform/qt/qt_text_renderer.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/qt/qt_convert.h"

namespace vm::qt {
namespace {

QFont QtFont(const TextFont& font) {
    QFont result;
    if (!font.family.empty()) result.setFamily(FromCp1252(font.family));
    result.setPixelSize(std::max(1, font.pixelHeight));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    // Ink is on or off: the drawing layer has no partial pixels.
    result.setStyleStrategy(QFont::NoAntialias);
    return result;
}

}  // namespace

TextExtent QtTextRenderer::measure(const TextFont& font, std::string_view text) {
    const QFontMetrics metrics(QtFont(font));
    return {metrics.horizontalAdvance(FromCp1252(text)), metrics.ascent(), metrics.descent()};
}

void QtTextRenderer::render(const TextFont& font, std::string_view text, Surface& mask,
                            Point origin) {
    QImage ink(mask.width(), mask.height(), QImage::Format_RGB32);
    ink.fill(Qt::black);
    {
        QPainter painter(&ink);
        painter.setFont(QtFont(font));
        painter.setPen(Qt::white);
        painter.drawText(QPoint(origin.x, origin.y), FromCp1252(text));
    }
    for (int y = 0; y < ink.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(ink.constScanLine(y));
        for (int x = 0; x < ink.width(); ++x)
            if (qGray(row[x]) >= 128) mask.setPixel(x, y, 1);
    }
}

}  // namespace vm::qt
