#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vm::qt {
namespace {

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
    clipboard->setMimeData(data);
    return true;
}

bool QtClipboard::hasPrivateData(std::string_view format) const {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard == nullptr ? nullptr : clipboard->mimeData();
    return data != nullptr && data->hasFormat(MimeType(format));
}

std::optional<std::vector<uint8_t>> QtClipboard::privateData(std::string_view format) const {
    if (!hasPrivateData(format)) return std::nullopt;
    const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data(MimeType(format));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace vm::qt
