// Conversions between the editor's plain types and Qt's: text, keys, modifiers, cursors.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QKeyEvent>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "platform/events.h"
#include "platform/window.h"

namespace vm::qt {

/// Code page 1252 text (the editor's) to Qt's.
QString FromCp1252(std::string_view text);
/// Qt's text to code page 1252; characters it cannot hold become '?'.
std::string ToCp1252(const QString& text);

/// The editor's key of a Qt key event; Key::None for keys the editor does not know.
Key KeyOf(const QKeyEvent& event);
Modifiers ModifiersOf(Qt::KeyboardModifiers modifiers);

QCursor CursorOf(CursorShape shape);
QIcon IconOf(const PixelPicture& picture);

}  // namespace vm::qt
