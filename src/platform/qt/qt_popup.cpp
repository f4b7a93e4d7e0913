/*
 * Shows a client area as a fixed-size dialog whose handler can refuse to close it. Escape, Enter
 * and the close box all lead to reject(), which asks the handler, whereas close() ends the dialog,
 * modal or not, without asking.
 */
#include "platform/qt/qt_popup.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/qt/qt_convert.h"

namespace vm::qt {

QtPopup::QtPopup(WindowHandler& handler, std::string_view title, int32_t width, int32_t height,
                 QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      area_(new ClientArea(this)) {
    setWindowTitle(FromCp1252(title));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area_);
    area_->setFixedSize(ToQt({0, 0, width, height}, *this).size());
    layout->setSizeConstraint(QLayout::SetFixedSize);
    area_->setHandler(&handler);
}

// The area is a child and is deleted after this body, so it is cut off from the handler first.
QtPopup::~QtPopup() { area_->setHandler(nullptr); }

void QtPopup::centre() {
    // The size must be settled first, as the position is worked out from rect().
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void QtPopup::show() {
    setModal(false);
    centre();
    QDialog::show();
}

void QtPopup::runModal() {
    centre();
    exec();
}

void QtPopup::close() {
    // Set first, so that a reject() arriving while done() runs does not ask the handler again.
    closing_ = true;
    done(QDialog::Accepted);
    hide();
}

void QtPopup::reject() {
    // Escape and the close box ask the handler, which closes the window when it agrees.
    if (closing_ || area_->handler() == nullptr || area_->handler()->closeRequested()) close();
}

void QtPopup::closeEvent(QCloseEvent* event) {
    event->ignore();
    reject();
}

void QtPopup::keyPressEvent(QKeyEvent* event) {
    const Key key = KeyOf(*event);
    if (key == Key::Enter || key == Key::Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace vm::qt
