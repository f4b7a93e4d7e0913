/*
 * Runs the engine's message boxes and progress dialog on Qt and tells long operations when the
 * user wants to stop. A message box blocks until it is answered and maps Qt's button back to the
 * engine's. The progress dialog does not block: after openProgress() the engine paints the bar and
 * pumps events in turn, until closeProgress(). The Cancel button and the dialog's reject() set
 * cancelled_, while Escape also arrives through KeyFilter, which must know the dialog as its busy
 * window to let its clicks through.
 */
#include "platform/qt/qt_host.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <array>

#include "platform/key_state.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_frame.h"
#include "platform/qt/qt_key_filter.h"

namespace vm::qt {
namespace {

constexpr int kBarWidth = 240;
constexpr int kBarHeight = 20;

struct ButtonMap {
    BoxButton button;
    QMessageBox::StandardButton standard;
};

constexpr std::array kButtons{
    ButtonMap{BoxButton::Ok, QMessageBox::Ok},
    ButtonMap{BoxButton::Cancel, QMessageBox::Cancel},
    ButtonMap{BoxButton::Abort, QMessageBox::Abort},
    ButtonMap{BoxButton::Retry, QMessageBox::Retry},
    ButtonMap{BoxButton::Ignore, QMessageBox::Ignore},
    ButtonMap{BoxButton::Yes, QMessageBox::Yes},
    ButtonMap{BoxButton::No, QMessageBox::No},
};

/// The buttons of a style, in the order they stand.
std::vector<BoxButton> ButtonsOf(Box style) {
    // The order carries meaning: the default index of a style counts along it, and the last entry
    // is the answer of a box closed without a button when there is no Cancel. The list is never
    // empty, which buttons.back() relies on.
    switch (BoxButtons(style)) {
        case Box::OkCancel:
            return {BoxButton::Ok, BoxButton::Cancel};
        case Box::AbortRetryIgnore:
            return {BoxButton::Abort, BoxButton::Retry, BoxButton::Ignore};
        case Box::YesNoCancel:
            return {BoxButton::Yes, BoxButton::No, BoxButton::Cancel};
        case Box::YesNo:
            return {BoxButton::Yes, BoxButton::No};
        case Box::RetryCancel:
            return {BoxButton::Retry, BoxButton::Cancel};
        default:
            return {BoxButton::Ok};
    }
}

QMessageBox::StandardButton StandardOf(BoxButton button) {
    for (const ButtonMap& map : kButtons)
        if (map.button == button) return map.standard;
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(Box style) {
    switch (BoxIcon(style)) {
        case Box::IconStop:
            return QMessageBox::Critical;
        case Box::IconQuestion:
            return QMessageBox::Question;
        case Box::IconWarning:
            return QMessageBox::Warning;
        case Box::IconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

}  // namespace

/// The bar of the progress dialog: the engine says which part is done.
class ProgressBarWidget : public QWidget {
public:
    explicit ProgressBarWidget(QWidget* parent) : QWidget(parent) {
        setFixedSize(kBarWidth, kBarHeight);
    }
    void setParts(const QRect& done, const QRect& remaining) {
        done_ = done;
        remaining_ = remaining;
        // repaint() draws at once, so the bar moves without waiting for the next
        // pumpProgressEvents().
        repaint();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(Qt::black);
        painter.fillRect(rect(), Qt::white);
        if (!done_.isEmpty()) {
            painter.setBrush(Qt::black);
            // A one-pixel pen makes drawRect cover one pixel more than the rectangle each way, so
            // a part 120 wide is drawn as 119 to ink 120 columns.
            painter.drawRect(done_.adjusted(0, 0, -1, -1));
        }
        if (!remaining_.isEmpty()) {
            painter.setBrush(Qt::white);
            painter.drawRect(remaining_.adjusted(0, 0, -1, -1));
        }
    }

private:
    QRect done_;
    QRect remaining_;
};

namespace {

/// The progress dialog: Escape counts as its Cancel button.
class ProgressDialog : public QDialog {
public:
    ProgressDialog(QWidget* owner, bool& cancelled) : QDialog(owner), cancelled_(cancelled) {}

protected:
    // QDialog::reject() is not called, so the dialog stays open until the engine notices the flag
    // and calls closeProgress().
    void reject() override { cancelled_ = true; }

private:
    bool& cancelled_;
};

}  // namespace

BoxButton QtHost::showMessageBox(const MessageBoxRequest& request) {
    QWidget* owner = QApplication::activeWindow();
    if (owner == nullptr) owner = frame_;
    QMessageBox box(IconOf(request.style), FromCp1252(request.caption), FromCp1252(request.text),
                    QMessageBox::NoButton, owner);
    const std::vector<BoxButton> buttons = ButtonsOf(request.style);
    for (BoxButton button : buttons) box.addButton(StandardOf(button));
    const size_t defaultIndex = static_cast<size_t>(BoxDefaultIndex(request.style));
    // An index past the list leaves the choice to Qt: index 1 of Yes and No makes No the default,
    // index 2 sets none.
    if (defaultIndex < buttons.size()) box.setDefaultButton(StandardOf(buttons[defaultIndex]));
    box.setWindowModality(Qt::ApplicationModal);
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const ButtonMap& map : kButtons)
        if (map.standard == pressed) return map.button;
    // Closed without a button: the answer of Escape.
    return std::ranges::find(buttons, BoxButton::Cancel) != buttons.end() ? BoxButton::Cancel
                                                                          : buttons.back();
}

bool QtHost::openProgress() {
    if (progress_) return true;
    cancelled_ = false;
    auto* dialog = new ProgressDialog(frame_, cancelled_);
    dialog->setWindowTitle(QObject::tr("Progress"));
    auto* layout = new QGridLayout(dialog);
    bar_ = new ProgressBarWidget(dialog);
    layout->addWidget(bar_, 0, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("0%"), dialog), 1, 0, Qt::AlignLeft);
    layout->addWidget(new QLabel(QObject::tr("Percent complete"), dialog), 1, 1, Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("100%"), dialog), 1, 2, Qt::AlignRight);
    auto* cancel = new QPushButton(QObject::tr("&Cancel"), dialog);
    QObject::connect(cancel, &QPushButton::clicked, dialog, [this] { cancelled_ = true; });
    layout->addWidget(cancel, 2, 1, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    progress_ = dialog;
    // Set before show(), since KeyFilter swallows clicks on other windows while an operation runs.
    KeyFilter::SetBusyWindow(dialog);
    dialog->show();
    cancel->setFocus();
    QApplication::processEvents();
    return true;
}

void QtHost::closeProgress() {
    KeyFilter::SetBusyWindow(nullptr);
    // Deletion waits for the event loop, so the dialog is not destroyed inside one of its own
    // handlers; the bar goes with it as its child.
    if (progress_) progress_->deleteLater();
    progress_ = nullptr;
    bar_ = nullptr;
}

void QtHost::setProgressTitle(const std::string& title) {
    if (progress_) progress_->setWindowTitle(FromCp1252(title));
}

HostRect QtHost::progressBarFrame() {
    if (bar_ == nullptr) return {};
    return {0, 0, bar_->width(), bar_->height()};
}

void QtHost::paintProgressBar(const HostRect& done, const HostRect& remaining) {
    if (bar_ == nullptr) return;
    // HostRect ends before right and bottom, while this QRect constructor includes its second
    // corner. Left 0 and right 120 give columns 0 to 119; equal left and right give an empty part,
    // which paintEvent skips.
    auto toQt = [](const HostRect& r) {
        return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    };
    bar_->setParts(toQt(done), toQt(remaining));
}

bool QtHost::pumpProgressEvents() {
    QApplication::processEvents();
    // cancelled_ stays set until the next openProgress(), but TakeEscape() reports a press once.
    return cancelled_ || KeyFilter::TakeEscape();
}

void QtHost::setCursor(CursorShape shape) {
    if (frame_) frame_->setCursor(shape);
}

bool QtHost::pollCancelKeys() {
    // Waiting key events must reach KeyFilter before the poll. TakeEscape() finds a press already
    // released again, IsKeyHeld() one that is still down.
    QApplication::processEvents();
    return KeyFilter::TakeEscape() || IsKeyHeld(Key::Escape);
}

}  // namespace vm::qt
