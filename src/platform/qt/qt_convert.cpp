/*
 * Translates text, keys, modifiers, cursors and icons between the editor's types and Qt's. Text
 * passes through UTF-8 on its way to and from code page 1252. Cursor and icon pictures share one
 * conversion to a Qt image, and since they become pixmaps, the Qt application must exist before
 * they are made.
 */
#include "platform/qt/qt_convert.h"

#include <QImage>
#include <QPixmap>

#include "platform/cp1252.h"

namespace vm::qt {
namespace {

// The pixels lie row after row without padding: in a picture 32 wide, pixel (2, 1) is entry 34.
// Alpha is kept, so cursors and icons can be transparent.
QImage ImageOf(const PixelPicture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            image.setPixel(x, y, picture.pixels[static_cast<size_t>(y) * picture.width + x]);
    return image;
}

/// The cursor drawn from the picture registered for the shape, or `fallback` when there is none.
QCursor PictureCursor(CursorShape shape, Qt::CursorShape fallback) {
    const PixelPicture* picture = CursorPicture(shape);
    // The hot spot counts in the picture's own pixels. A registered picture of width 0 is treated
    // like a missing one.
    if (picture == nullptr || picture->width == 0) return QCursor(fallback);
    return QCursor(QPixmap::fromImage(ImageOf(*picture)), picture->hotSpot.x, picture->hotSpot.y);
}

}  // namespace

QString FromCp1252(std::string_view text) { return QString::fromStdString(Cp1252ToUtf8(text)); }

std::string ToCp1252(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

Key KeyOf(const QKeyEvent& event) {
    const int key = event.key();
    // Qt numbers digits, letters and function keys in unbroken runs, so an offset is enough:
    // Key_F5 lies 4 after Key_F1 and gives 5. Letters have the same code with or without Shift,
    // which ModifiersOf reports separately.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return DigitKey(key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return LetterKey(static_cast<char>('A' + key - Qt::Key_A));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return FunctionKey(key - Qt::Key_F1 + 1);
    switch (key) {
        case Qt::Key_Backspace:
            return Key::Backspace;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as Backtab; both become Tab, and the modifiers tell them apart.
        case Qt::Key_Backtab:
            return Key::Tab;
        case Qt::Key_Return:
        // Enter is the key on the number pad and Return the main one; the editor does not
        // distinguish them.
        case Qt::Key_Enter:
            return Key::Enter;
        case Qt::Key_Shift:
            return Key::Shift;
        case Qt::Key_Control:
            return Key::Ctrl;
        case Qt::Key_Alt:
            return Key::Alt;
        case Qt::Key_Escape:
            return Key::Escape;
        case Qt::Key_Space:
            return Key::Space;
        case Qt::Key_PageUp:
            return Key::PageUp;
        case Qt::Key_PageDown:
            return Key::PageDown;
        case Qt::Key_End:
            return Key::End;
        case Qt::Key_Home:
            return Key::Home;
        case Qt::Key_Left:
            return Key::Left;
        case Qt::Key_Up:
            return Key::Up;
        case Qt::Key_Right:
            return Key::Right;
        case Qt::Key_Down:
            return Key::Down;
        case Qt::Key_Insert:
            return Key::Insert;
        case Qt::Key_Delete:
            return Key::Delete;
        default:
            return Key::None;
    }
}

Modifiers ModifiersOf(Qt::KeyboardModifiers modifiers) {
    return {.shift = modifiers.testFlag(Qt::ShiftModifier),
            .ctrl = modifiers.testFlag(Qt::ControlModifier),
            .alt = modifiers.testFlag(Qt::AltModifier)};
}

// Shapes with a picture of their own name a system cursor that stands in when none is registered,
// so a cursor is returned in any case.
QCursor CursorOf(CursorShape shape) {
    switch (shape) {
        case CursorShape::Wait:
            return QCursor(Qt::WaitCursor);
        case CursorShape::Arrow:
            return QCursor(Qt::ArrowCursor);
        case CursorShape::Pencil:
            return PictureCursor(CursorShape::Pencil, Qt::CrossCursor);
        case CursorShape::Cross:
            return QCursor(Qt::CrossCursor);
        case CursorShape::Pen:
            return PictureCursor(CursorShape::Pen, Qt::CrossCursor);
        case CursorShape::ZoomIn:
            return PictureCursor(CursorShape::ZoomIn, Qt::CrossCursor);
        case CursorShape::ZoomOut:
            return PictureCursor(CursorShape::ZoomOut, Qt::CrossCursor);
        case CursorShape::ZoomLimit:
            return PictureCursor(CursorShape::ZoomLimit, Qt::ForbiddenCursor);
        case CursorShape::Help:
            return PictureCursor(CursorShape::Help, Qt::WhatsThisCursor);
        case CursorShape::Hand:
            return PictureCursor(CursorShape::Hand, Qt::OpenHandCursor);
    }
    // Reached only by a value outside the cases above.
    return QCursor(Qt::ArrowCursor);
}

QIcon IconOf(const PixelPicture& picture) {
    // An empty picture gives a null icon.
    return picture.width > 0 ? QIcon(QPixmap::fromImage(ImageOf(picture))) : QIcon();
}

}  // namespace vm::qt
