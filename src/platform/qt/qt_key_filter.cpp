/*
 * Sees the application's events before their receivers do and decides which are swallowed.
 * eventFilter sends key events to filterKey, holds back clicks during a long operation and drops
 * held keys and drags when the program is deactivated. The noted Escape and the busy window are
 * kept at file level, so QtHost reaches them through static methods without a filter object.
 */
#include "platform/qt/qt_key_filter.h"

#include <QApplication>
#include <QKeyEvent>

#include "platform/deferred_actions.h"
#include "platform/key_state.h"
#include "platform/qt/qt_client_area.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_frame.h"

namespace vm::qt {
namespace {

bool g_escapeSeen = false;
QPointer<QWidget> g_busyWindow;

bool IsKeyEvent(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::KeyRelease ||
           type == QEvent::ShortcutOverride;
}

bool IsClick(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
           type == QEvent::MouseButtonRelease || type == QEvent::Wheel;
}

/// Ends every drag and lets go of every key: the editor is no longer the active program.
void ForgetInput() {
    // A key or button let go in another program sends no release here, so it would otherwise still
    // count as held.
    ReleaseHeldKeys();
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* area = dynamic_cast<ClientArea*>(widget)) area->breakCaptures();
}

}  // namespace

KeyFilter::KeyFilter(QtFrame& frame) : QObject(&frame), frame_(frame) { reinstall(); }

void KeyFilter::reinstall() {
    qApp->removeEventFilter(this);
    // Qt runs the filter installed last first.
    qApp->installEventFilter(this);
}

bool KeyFilter::TakeEscape() { return std::exchange(g_escapeSeen, false); }

void KeyFilter::SetBusyWindow(QWidget* window) { g_busyWindow = window; }

bool KeyFilter::inFrame(QObject* watched) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget != nullptr && widget->window() == &frame_;
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ApplicationDeactivate) ForgetInput();
    if (IsKeyEvent(type)) return filterKey(watched, event);
    // Returning true swallows the click. Native window objects are not widgets and must pass, or
    // Qt could not hand the click on to the progress dialog; with no busy window set, clicks on
    // every widget are swallowed.
    if (IsClick(type) && KeyPollBusy() && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        return g_busyWindow == nullptr || widget->window() != g_busyWindow;
    }
    return false;
}

bool KeyFilter::filterKey(QObject* watched, QEvent* event) {
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const Key key = KeyOf(*keyEvent);
    if (key == Key::Alt && AnyPaneHasCapture()) return true;
    // The override comes ahead of the KeyPress of the same stroke; noting both would count it
    // twice.
    if (event->type() == QEvent::ShortcutOverride) return false;

    // A key event travels from the focus widget up to its window; it is looked at once, where
    // it starts.
    QWidget* focus = QApplication::focusWidget();
    const bool start =
        watched == focus || (focus == nullptr && watched == QApplication::activeWindow());
    if (!start) return false;
    const bool press = event->type() == QEvent::KeyPress;
    // Noted before the frame check, so that keys typed into dialogs are recorded too.
    NoteKeyEvent(key, press, keyEvent->isAutoRepeat());

    const bool busy = KeyPollBusy();
    if (busy && press && key == Key::Escape) g_escapeSeen = true;
    const bool frameKey =
        inFrame(watched) && (QApplication::activeModalWidget() == nullptr || busy);
    if (!frameKey) return false;
    if (press) {
        const std::optional<CommandNumber> command =
            frame_.acceleratorFor(key, ModifiersOf(keyEvent->modifiers()));
        if (command) {
            frame_.handler().menusOpening();
            // A greyed command is not sent; its key goes on to the focus widget, or is swallowed
            // when busy.
            if (frame_.isCommandEnabled(*command)) {
                frame_.sendCommand(*command);
                return true;
            }
        }
    }
    // While a long operation lets events through, the windows get no keys.
    return busy;
}

}  // namespace vm::qt
