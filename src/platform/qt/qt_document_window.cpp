#include "platform/qt/qt_document_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QMdiArea>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <algorithm>

#include "platform/deferred_actions.h"
#include "platform/qt/qt_convert.h"

namespace vm::qt {

DocumentSubWindow::DocumentSubWindow(WindowHandler& handler) : area_(new ClientArea(this)) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    area_->setHandler(&handler);
    setWidget(area_);
}

void DocumentSubWindow::forget() { area_->setHandler(nullptr); }

void DocumentSubWindow::closeEvent(QCloseEvent* event) {
    WindowHandler* handler = this->handler();
    if (handler == nullptr) {
        event->accept();
        return;
    }
    // Closing waits for a long operation that is letting events through.
    if (KeyPollBusy()) {
        event->ignore();
        RunOrDefer([window = QPointer(this)] {
            if (window) window->close();
        });
        return;
    }
    area_->breakCaptures();
    if (handler->closeRequested()) {
        event->accept();
    } else {
        event->ignore();
    }
}

QtDocumentWindow::~QtDocumentWindow() {
    if (!window_) return;
    window_->forget();
    window_->hide();
    window_->deleteLater();
}

void QtDocumentWindow::setTitle(std::string_view title) {
    if (window_) window_->setWindowTitle(FromCp1252(title));
}

std::string QtDocumentWindow::title() const {
    return window_ ? ToCp1252(window_->windowTitle()) : std::string();
}

void QtDocumentWindow::activate() {
    if (!window_) return;
    if (QMdiArea* workspace = window_->mdiArea()) workspace->setActiveSubWindow(window_);
    window_->raise();
}

bool QtDocumentWindow::isMinimized() const { return window_ && window_->isMinimized(); }

bool QtDocumentWindow::isMaximized() const { return window_ && window_->isMaximized(); }

void KeepInsideWorkspace(QMdiSubWindow& window, const QSize& workspace) {
    QRect box = window.geometry();
    box.moveLeft(std::max(0, std::min(box.left(), workspace.width() - box.width())));
    box.moveTop(std::max(0, std::min(box.top(), workspace.height() - box.height())));
    if (box != window.geometry()) window.move(box.topLeft());
}

void QtDocumentWindow::setClientSize(int32_t width, int32_t height) {
    if (!window_ || window_->isMaximized() || window_->isMinimized()) return;
    const QSize wanted = ToQt({0, 0, width, height}, area()).size();
    const QSize frame = window_->size() - area().size();
    if (wanted + frame == window_->size()) return;
    const QWidget* workspace = window_->parentWidget();
    const bool inSight = workspace && workspace->rect().contains(window_->geometry());
    window_->resize(wanted + frame);
    // A window wholly in sight stays so as it grows; one the user moved partly away stays put.
    if (inSight) KeepInsideWorkspace(*window_, workspace->size());
}

void QtDocumentWindow::acceptDrops(bool accept) {
    if (window_) window_->area().setAcceptDrops(accept);
}

int32_t QtDocumentWindow::clientWidthForTitle() const {
    if (!window_) return 0;
    QStyle* style = window_->style();
    QStyleOptionTitleBar bar;
    bar.initFrom(window_);
    bar.text = window_->windowTitle();
    bar.titleBarFlags = window_->windowFlags();
    bar.titleBarState = window_->windowState();
    bar.subControls = QStyle::SC_All;
    bar.rect =
        QRect(0, 0, window_->width(), style->pixelMetric(QStyle::PM_TitleBarHeight, &bar, window_));
    const int label =
        style->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, window_).width();
    // Measured in the bold face, which some styles use, so that no style cuts the text.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(bar.text);
    // The buttons and icon keep their room; only the label grows to the text's width.
    const int client = area().width() + std::max(0, text - label);
    return FromQt(QRect(0, 0, client, 1), area()).width();
}

bool QtDocumentWindow::close() {
    // The engine may destroy this object while the window closes: keep only the widget.
    const QPointer<DocumentSubWindow> window = window_;
    return !window || window->close();
}

}  // namespace vm::qt
