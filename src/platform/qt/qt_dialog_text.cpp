/*
 * Converts dialog texts between code page 1252 and QString by way of UTF-8, passing lengths
 * explicitly so that no terminating zero is needed.
 */
#include "platform/qt/qt_dialog_text.h"

#include "platform/cp1252.h"

namespace vm {

QString DialogTextToQt(std::string_view text) {
    const std::string utf8 = Cp1252ToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string DialogTextFromQt(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToCp1252(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

}  // namespace vm
