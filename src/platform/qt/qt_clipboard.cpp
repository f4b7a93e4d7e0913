/*
 * Moves private bytes and pictures between the editor and Qt's system clipboard. Writers hand Qt a
 * complete new content, so private data and a picture replace each other instead of lying side by
 * side. Readers test for the format first and give nullopt when it is absent.
 */
#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstring>

namespace vm::qt {
namespace {

// Lower case makes the type independent of how the caller writes the name: "Foo" and "foo" share
// one entry.
QString MimeType(std::string_view format) {
    return QStringLiteral("application/x-vellumetrica-") +
           QString::fromUtf8(format.data(), static_cast<qsizetype>(format.size())).toLower();
}

}  // namespace

bool QtClipboard::setPrivateData(std::string_view format, std::span<const uint8_t> bytes) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    auto* data = new QMimeData();
    data->setData(MimeType(format), QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<qsizetype>(bytes.size())));
    // The clipboard takes ownership of the data, so it must not be deleted here.
    clipboard->setMimeData(data);
    return true;
}

bool QtClipboard::hasPrivateData(std::string_view format) const {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard == nullptr ? nullptr : clipboard->mimeData();
    return data != nullptr && data->hasFormat(MimeType(format));
}

std::optional<std::vector<uint8_t>> QtClipboard::privateData(std::string_view format) const {
    // This test also covers a missing clipboard, which the next line relies on when it uses the
    // pointer directly.
    if (!hasPrivateData(format)) return std::nullopt;
    const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data(MimeType(format));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool QtClipboard::setImage(const Surface& picture) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr || picture.width() <= 0 || picture.height() <= 0) return false;
    QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
    for (int32_t y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int32_t x = 0; x < picture.width(); ++x)
            row[x] = picture.colourOf(picture.pixel(x, y)).argb | 0xFF000000u;
    }
    clipboard->setImage(image);
    return true;
}

bool QtClipboard::hasImage() const {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard == nullptr ? nullptr : clipboard->mimeData();
    return data != nullptr && data->hasImage();
}

std::optional<Surface> QtClipboard::image() const {
    if (!hasImage()) return std::nullopt;
    const QImage image =
        QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    // A picture that cannot be decoded is reported as none, although hasImage was true.
    if (image.isNull()) return std::nullopt;
    Surface picture(PixelFormat::Argb32, image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Alpha is forced to full, as RGB32 leaves that byte without meaning.
        for (int x = 0; x < image.width(); ++x) picture.setPixel(x, y, row[x] | 0xFF000000u);
    }
    return picture;
}

}  // namespace vm::qt
