#include "platform/qt/qt_text_renderer.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <string>

#include "platform/qt/qt_convert.h"

namespace vm::qt {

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

namespace {

/// The first and last code of the code page that can draw something.
constexpr int kFirstPrintable = 0x21;
constexpr int kLastPrintable = 0xFF;
/// A blank row above the tallest glyph, as a face's own leading gives, so that text drawn from
/// its top edge never inks that edge.
constexpr int kLeadingRows = 1;

QImage DrawnInk(const QFont& font, const QString& text, QSize size, QPoint baseline) {
    QImage ink(size, QImage::Format_RGB32);
    ink.fill(Qt::black);
    QPainter painter(&ink);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(baseline, text);
    return ink;
}

}  // namespace

QtTextRenderer::Rows QtTextRenderer::inkRows(const QFont& font) {
    const auto known = inkRows_.find(font.key());
    if (known != inkRows_.end()) return known->second;
    std::string bytes;
    for (int code = kFirstPrintable; code <= kLastPrintable; ++code)
        bytes.push_back(static_cast<char>(code));
    QString every;
    for (const QChar c : FromCp1252(bytes))
        if (c.isPrint()) every.push_back(c);
    // The glyphs' own boxes, as drawn at this size: y 0 is the baseline, rows above are negative.
    const QRect box = QFontMetrics(font).boundingRect(every);
    const Rows rows{.ascent = -box.top(), .descent = box.bottom() + 1};
    return inkRows_[font.key()] = rows;
}

TextExtent QtTextRenderer::measure(const TextFont& font, std::string_view text) {
    const QFont face = QtFont(font);
    const QFontMetrics metrics(face);
    // At small sizes the accents of capitals can rise above the ascent the face reports; the
    // extent covers them, so that a mask of this size holds every glyph whole.
    const Rows ink = inkRows(face);
    const int ascent = std::max(metrics.ascent(), ink.ascent + kLeadingRows);
    const int descent = std::max(metrics.descent(), ink.descent);
    return {metrics.horizontalAdvance(FromCp1252(text)), ascent, descent};
}

void QtTextRenderer::render(const TextFont& font, std::string_view text, Surface& mask,
                            Point origin) {
    const QImage ink = DrawnInk(QtFont(font), FromCp1252(text), QSize(mask.width(), mask.height()),
                                QPoint(origin.x, origin.y));
    for (int y = 0; y < ink.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(ink.constScanLine(y));
        for (int x = 0; x < ink.width(); ++x)
            if (qGray(row[x]) >= 128) mask.setPixel(x, y, 1);
    }
}

}  // namespace vm::qt
