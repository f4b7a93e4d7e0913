/*
 * Runs a dialog template as a modal Qt dialog and carries traffic both ways between its widgets
 * and the engine's DialogEvents. runModal builds the window, lets onInit fill it, executes it and
 * returns the result that end() stored. User input arrives through the signals connected in
 * ConnectControls or through the handlers of the inner Widget, and passes through deliver, which
 * drops it once ended_ is set. The engine's calls look a widget up by id and do nothing, or return
 * an empty value, when there is none. Setters whose change would emit a connected signal block it
 * first, so code never reports to itself.
 */
#include "platform/qt/qt_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

#include "platform/qt/qt_dialog_text.h"

namespace vm {
namespace {

// Clear leaves the switch for the final return, so a value outside the enum also comes out as
// unchecked.
Qt::CheckState ToQt(CheckState state) {
    switch (state) {
        case CheckState::Checked:
            return Qt::Checked;
        case CheckState::Grey:
            return Qt::PartiallyChecked;
        case CheckState::Clear:
            break;
    }
    return Qt::Unchecked;
}

/// The owner of a new dialog: the modal dialog on top, else the active window.
QWidget* ActiveOwner() {
    // A dialog opened from another dialog's event handler thus belongs to that dialog and stacks
    // above it.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

/// The index of an editable combo box's entry only while its text is still that entry's.
int ComboSelection(const QComboBox& combo) {
    // Typing into an editable box leaves currentIndex where it was. With entry 1 "12" chosen and
    // "14" typed, the index is still 1 but the texts differ, so the answer is -1.
    const int index = combo.currentIndex();
    if (index < 0 || !combo.isEditable()) return index;
    return combo.itemText(index) == combo.currentText() ? index : -1;
}

}  // namespace

/// The dialog's window: it turns F1, Escape, the close button and the focus of owner-drawn
/// controls into events of the table.
class QtDialogWindow::Widget : public QDialog {
public:
    // The window is still under construction when it passes itself here, so the reference may only
    // be stored, not used.
    Widget(QtDialogWindow& window, QWidget* owner) : QDialog(owner), window_(window) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
            window_.deliver([&] { window_.events().onHelp(window_); });
            return;
        }
        // Handled here and not by QDialog; other keys go on to the base class, which gives Enter
        // to the default button.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            window_.pressCancel();
            return;
        }
        QDialog::keyPressEvent(event);
    }

    // Sees only widgets that had the filter installed in ConnectControls. It watches without
    // consuming: the base class's answer lets the widget handle its focus event as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            window_.reportFocus(watched, event->type() == QEvent::FocusIn);
        }
        return QDialog::eventFilter(watched, event);
    }

    // Only the engine ends a dialog: closing it is a press of its Cancel button.
    void reject() override { window_.pressCancel(); }

private:
    QtDialogWindow& window_;
};

// Reads the template only while building, but keeps a reference to the events, which must outlive
// the window. Signals are connected last, because ConnectControls walks the controls that
// BuildDialog has just recorded.
QtDialogWindow::QtDialogWindow(const DialogTemplate& source, DialogEvents& events, QWidget* owner)
    : dialog_(std::make_unique<Widget>(*this, owner)), templateId_(source.id), events_(events) {
    built_ = BuildDialog(*dialog_, source);
    ConnectControls();
}

// Defined here because the header only declares Widget, and unique_ptr needs the complete type to
// delete it. The controls are children of the dialog and go with it.
QtDialogWindow::~QtDialogWindow() = default;

QDialog& QtDialogWindow::dialog() { return *dialog_; }

// The map is filled in the constructor and not changed afterwards, so the pointer stays good as
// long as the window does. Controls without an id are not in the map.
const BuiltControl* QtDialogWindow::find(ControlId id) const {
    const auto found = built_.controls.find(id);
    return found == built_.controls.end() ? nullptr : &found->second;
}

QWidget* QtDialogWindow::widgetOf(ControlId id) const {
    const BuiltControl* control = find(id);
    return control ? control->widget : nullptr;
}

// The flag is tested before each report, so a handler may call end() and whatever Qt sends while
// the dialog closes, such as a focus change, goes no further.
void QtDialogWindow::deliver(const std::function<void()>& report) {
    if (!ended_) report();
}

// Must run once per window, since a second pass would report each event twice. The casts choose
// the signal by widget class; labels and frames match no branch and stay silent. The dialog is the
// context object of the connections, so they end with it.
void QtDialogWindow::ConnectControls() {
    for (const auto& [id, control] : built_.controls) {
        const ControlId controlId = id;
        QWidget* widget = control.widget;
        // Copied by value into each slot, because the slots outlive this pass of the loop. The
        // inner lambda may capture by reference, as deliver runs it at once.
        const auto command = [this, controlId](Notification code) {
            deliver([&] { events_.onCommand(*this, controlId, code); });
        };
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            QObject::connect(button, &QAbstractButton::clicked, dialog_.get(),
                             [command] { command(Notification::Clicked); });
            // The only kind whose focus is watched; reportFocus turns the change into an
            // owner-draw event.
            if (control.kind == ControlKind::IconRadioButton) {
                button->installEventFilter(dialog_.get());
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // textEdited is silent for setText, so only typing, pasting and the like get here.
            QObject::connect(edit, &QLineEdit::textEdited, dialog_.get(), [edit, command] {
                if (edit->hasFocus()) command(Notification::EditChanged);
            });
        } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
            // Unlike textEdited, textChanged also fires for changes made by code. The signal block
            // in setText and the focus test keep those from being reported.
            QObject::connect(lines, &QPlainTextEdit::textChanged, dialog_.get(), [lines, command] {
                if (lines->hasFocus()) command(Notification::EditChanged);
            });
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // activated comes only from a user's choice, and also when the entry already chosen is
            // picked again.
            QObject::connect(combo, &QComboBox::activated, dialog_.get(),
                             [command] { command(Notification::SelectionChanged); });
            // Null for a drop-down list, which has no text to edit.
            if (QLineEdit* comboEdit = combo->lineEdit()) {
                QObject::connect(comboEdit, &QLineEdit::textEdited, dialog_.get(),
                                 [command] { command(Notification::ComboEditChanged); });
            }
        } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
            // Fires for changes by code as well, so clearList, addListEntry and setListSelection
            // block the list's signals.
            QObject::connect(list, &QListWidget::currentRowChanged, dialog_.get(),
                             [command] { command(Notification::SelectionChanged); });
        } else if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
            // Qt emits this after moving the slider position but before taking it over as the
            // value. The up arrow moves the position from 1 to 0, UpOrLeft is reported, and the
            // position returns to 1, so the value never leaves the middle. Page steps and drags
            // are reset the same way but not reported.
            QObject::connect(bar, &QAbstractSlider::actionTriggered, dialog_.get(),
                             [this, bar, controlId](int action) {
                                 const bool up = action == QAbstractSlider::SliderSingleStepSub;
                                 const bool down = action == QAbstractSlider::SliderSingleStepAdd;
                                 if (up || down) {
                                     deliver([&] {
                                         events_.onScroll(
                                             *this, controlId,
                                             up ? ScrollArrow::UpOrLeft : ScrollArrow::DownOrRight);
                                     });
                                 }
                                 // Back to the middle, so that both arrows stay live.
                                 bar->setSliderPosition(1);
                             });
        }
    }
}

void QtDialogWindow::reportFocus(QObject* watched, bool focused) {
    for (const auto& [id, control] : built_.controls) {
        if (control.widget != watched) continue;
        const ControlId controlId = id;
        // Gaining and losing focus are the same event with a different flag, so the engine can
        // redraw the control either way.
        deliver([&] { events_.onOwnerDraw(*this, controlId, {.focused = focused}); });
    }
}

// Reports a click and does not close anything itself: the dialog stays up unless the engine
// answers with end(). Without a Cancel button, or with one that has no id, nothing happens.
void QtDialogWindow::pressCancel() {
    // Escape presses Cancel wherever the focus is, as the close button does.
    if (built_.cancelButton) {
        const ControlId id = [&] {
            for (const auto& [controlId, control] : built_.controls) {
                if (control.widget == built_.cancelButton) return controlId;
            }
            return kUnnamedControl;
        }();
        if (id != kUnnamedControl)
            deliver([&] { events_.onCommand(*this, id, Notification::Clicked); });
    }
}

bool QtDialogWindow::hasControl(ControlId id) const { return find(id) != nullptr; }

// An unknown id also gives Label, so hasControl has to be asked to tell the two apart.
ControlKind QtDialogWindow::controlKind(ControlId id) const {
    const BuiltControl* control = find(id);
    return control ? control->kind : ControlKind::Label;
}

// Labels and buttons return their text with the '&' of the mnemonic still in it. Widgets without a
// single text, such as lists, give an empty string.
std::string QtDialogWindow::text(ControlId id) const {
    QWidget* widget = widgetOf(id);
    QString text;
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        text = edit->text();
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
        text = lines->toPlainText();
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        text = combo->currentText();
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        text = label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        text = button->text();
    }
    return DialogTextFromQt(text);
}

void QtDialogWindow::setText(ControlId id, std::string_view value) {
    QWidget* widget = widgetOf(id);
    if (!widget) return;
    const QSignalBlocker block(widget);
    const QString text = DialogTextToQt(value);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(text);
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
        lines->setPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        if (combo->isEditable()) {
            // The line edit is an object of its own, so blocking the combo box does not silence
            // it.
            const QSignalBlocker blockEdit(combo->lineEdit());
            combo->setEditText(text);
        } else {
            // The match is exact and case-sensitive. A text that is not in the list gives -1,
            // which leaves the box with no selection.
            combo->setCurrentIndex(combo->findText(text));
        }
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    }
}

// Works on single-line fields and editable combo boxes; for anything else edit stays null and the
// call does nothing.
void QtDialogWindow::selectText(ControlId id, int start, int end) {
    QWidget* widget = widgetOf(id);
    QLineEdit* edit = qobject_cast<QLineEdit*>(widget);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) edit = combo->lineEdit();
    if (!edit) return;
    const int length = static_cast<int>(edit->text().size());
    // Clamping start first keeps the bounds of the second clamp in order. For "hello", 2 to 99
    // selects three characters from 2, while 4 to 1 becomes 4 to 4 and selects nothing.
    const int from = std::clamp(start, 0, length);
    edit->setSelection(from, std::clamp(end, from, length) - from);
}

CheckState QtDialogWindow::checkState(ControlId id) const {
    QWidget* widget = widgetOf(id);
    // Tested before the general button, because a check box is one too and isChecked() has no way
    // to express Grey.
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        switch (box->checkState()) {
            case Qt::Checked:
                return CheckState::Checked;
            case Qt::PartiallyChecked:
                return CheckState::Grey;
            case Qt::Unchecked:
                break;
        }
        return CheckState::Clear;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->isChecked() ? CheckState::Checked : CheckState::Clear;
    }
    return CheckState::Clear;
}

void QtDialogWindow::setCheckState(ControlId id, CheckState state) {
    const BuiltControl* control = find(id);
    if (!control) return;
    const QSignalBlocker block(control->widget);
    if (auto* box = qobject_cast<QCheckBox*>(control->widget)) {
        box->setCheckState(ToQt(state));
    } else if (auto* button = qobject_cast<QAbstractButton*>(control->widget)) {
        // An exclusive group keeps one button checked; to clear it, lift the rule for a moment.
        const bool lift = control->group && control->group->exclusive() &&
                          state == CheckState::Clear && button->isChecked();
        if (lift) control->group->setExclusive(false);
        // A plain button knows two states, so Grey counts as checked here.
        button->setChecked(state != CheckState::Clear);
        if (lift) control->group->setExclusive(true);
    }
}

void QtDialogWindow::setThreeState(ControlId id, bool threeState) {
    if (auto* box = qobject_cast<QCheckBox*>(widgetOf(id))) box->setTristate(threeState);
}

void QtDialogWindow::setEnabled(ControlId id, bool enabled) {
    if (QWidget* widget = widgetOf(id)) widget->setEnabled(enabled);
}

void QtDialogWindow::setVisible(ControlId id, bool visible) {
    if (QWidget* widget = widgetOf(id)) widget->setVisible(visible);
}

void QtDialogWindow::setFocus(ControlId id) {
    if (QWidget* widget = widgetOf(id)) widget->setFocus(Qt::OtherFocusReason);
}

// Without a tab stop the control can still be focused by a click, but Tab and the first-focus
// search in runModal pass it by.
void QtDialogWindow::setTabStop(ControlId id, bool tabStop) {
    if (QWidget* widget = widgetOf(id))
        widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void QtDialogWindow::redraw(ControlId id) {
    // Schedules a repaint for when control returns to the event loop; nothing is painted during
    // the call.
    if (QWidget* widget = widgetOf(id)) widget->update();
}

void QtDialogWindow::clearList(ControlId id) {
    QWidget* widget = widgetOf(id);
    // The blocker accepts null, so an unknown id needs no separate test.
    const QSignalBlocker block(widget);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) combo->clear();
    if (auto* list = qobject_cast<QListWidget*>(widget)) list->clear();
}

void QtDialogWindow::addListEntry(ControlId id, std::string_view entry) {
    QWidget* widget = widgetOf(id);
    const QSignalBlocker block(widget);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // Adding to an empty editable box would choose the entry; the text stays as it was.
        const QString text = combo->currentText();
        // Text and index must be read before addItem, which may change both.
        const int index = combo->currentIndex();
        combo->addItem(DialogTextToQt(entry));
        if (combo->isEditable() && index < 0) {
            // This order matters: setting the index to -1 empties the edit field, so the saved
            // text has to go in afterwards. A box showing "14" with no entries still shows "14"
            // after "10" is added, with no entry chosen.
            combo->setCurrentIndex(-1);
            combo->setEditText(text);
        }
    }
    if (auto* list = qobject_cast<QListWidget*>(widget)) list->addItem(DialogTextToQt(entry));
}

int QtDialogWindow::listCount(ControlId id) const {
    QWidget* widget = widgetOf(id);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->count();
    if (auto* list = qobject_cast<QListWidget*>(widget)) return list->count();
    return 0;
}

std::string QtDialogWindow::listEntry(ControlId id, int index) const {
    QWidget* widget = widgetOf(id);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // Qt gives an empty string for an index out of range, whereas a list returns a null item,
        // which is tested below.
        return DialogTextFromQt(combo->itemText(index));
    }
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        if (QListWidgetItem* item = list->item(index)) return DialogTextFromQt(item->text());
    }
    return {};
}

int QtDialogWindow::listSelection(ControlId id) const {
    QWidget* widget = widgetOf(id);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return ComboSelection(*combo);
    if (auto* list = qobject_cast<QListWidget*>(widget)) return list->currentRow();
    return -1;
}

void QtDialogWindow::setListSelection(ControlId id, int index) {
    QWidget* widget = widgetOf(id);
    const QSignalBlocker block(widget);
    const int count = listCount(id);
    // An index out of range clears the selection: with three entries, 3 and -7 both become -1.
    const int chosen = index >= 0 && index < count ? index : -1;
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        const QSignalBlocker blockEdit(combo->lineEdit());
        combo->setCurrentIndex(chosen);
    }
    if (auto* list = qobject_cast<QListWidget*>(widget)) list->setCurrentRow(chosen);
}

// The first call wins; later ones change nothing. The flag is set before done(), so events caused
// by the closing are already dropped. A call from onInit finds the dialog not yet visible and only
// records the result, which runModal then picks up.
void QtDialogWindow::end(int result) {
    if (ended_) return;
    ended_ = true;
    result_ = result;
    if (dialog_->isVisible()) dialog_->done(result);
}

std::optional<int> QtDialogBackend::runModal(const DialogTemplate& source, DialogEvents& events) {
    QtDialogWindow window(source, events, ActiveOwner());
    QDialog& dialog = window.dialog();
    dialog.setModal(true);
    // Runs before the dialog is shown, so the engine fills the controls unseen. If it ends the
    // dialog here, exec() must not run, as nothing would close it again.
    const bool focusFirst = events.onInit(window);
    if (window.ended()) return window.endResult();
    // When onInit returns false, the focus stays where it left it.
    if (focusFirst) {
        for (QWidget* next = dialog.nextInFocusChain(); next != &dialog;
             next = next->nextInFocusChain()) {
            // Asks isHidden and not isVisible, because no child counts as visible until the dialog
            // is shown. The chain is circular, so coming back to the dialog means that no control
            // qualified.
            if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && !next->isHidden()) {
                next->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    if (window.wantsCentring()) {
        // The size must be final before it is used for centring. On a free area of 1920 by 1080 at
        // the origin, a 400 by 300 dialog goes to 959 - 199 = 760 and 539 - 149 = 390.
        dialog.adjustSize();
        if (QScreen* screen = dialog.screen()) {
            const QRect area = screen->availableGeometry();
            dialog.move(area.center() - dialog.rect().center());
        }
    }
    dialog.exec();
    // The dialog may have gone without the engine ending it (its owner was destroyed).
    return window.ended() ? window.endResult() : 0;
}

}  // namespace vm
