// The one filter that every key event of the editor passes first.
//
// It keeps the held-key record up to date (Space and the modifiers are tracked by the editor
// itself, see key_state.h), turns accelerator keys into commands, after letting the engine set
// which commands are greyed, and keeps Alt alone from opening the menu bar during a drag. While
// a long operation lets events through it also swallows keys and clicks meant for the windows,
// noting Escape.
#pragma once

#include <QObject>
#include <QPointer>

namespace vm::qt {

class QtFrame;

class KeyFilter : public QObject {
public:
    explicit KeyFilter(QtFrame& frame);
    /// Moves the filter in front of every other application filter (the menu bar installs one
    /// of its own).
    void reinstall();

    /// Escape was pressed since the last call (while a long operation let events through).
    static bool TakeEscape();
    /// The window whose clicks still count while a long operation runs (its progress dialog).
    static void SetBusyWindow(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool filterKey(QObject* watched, QEvent* event);
    bool inFrame(QObject* watched) const;

    QtFrame& frame_;
};

}  // namespace vm::qt
