/*
 * Walks a template's tree and creates the matching Qt widgets and layouts. AddChildren calls
 * itself for each nested row, column or group box and hands single controls to AddControl, which
 * makes the widget, places it, ties it to a label or radio group and records it under its id. The
 * widgets are created in template order, and Qt's default Tab order follows creation, so
 * reordering the walk would change the keyboard path. The returned BuiltDialog only points at the
 * widgets; the dialog owns them.
 */
#include "platform/qt/qt_dialog_builder.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>

#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_dialog_text.h"

namespace vm {
namespace {

/// Room around the text of a field, in average character widths: its frame and caret.
constexpr int kFieldPaddingChars = 2;
/// The visible lines of a list or multi-line field that names none.
constexpr int kDefaultLines = 4;

// Serves a single BuildDialog call and holds references to its dialog and result.
class Builder {
public:
    Builder(QDialog& dialog, BuiltDialog& built) : dialog_(dialog), built_(built) {}

    // The radio group is local to one call, so buttons in a nested container never join a group
    // outside it.
    void AddChildren(const DialogNode& node, QBoxLayout& layout) {
        QButtonGroup* radios = nullptr;  // the group the next radio button joins
        for (const DialogNode& child : node.children) {
            switch (child.kind) {
                case DialogNodeKind::Control: {
                    const bool radio = child.control.kind == ControlKind::RadioButton ||
                                       child.control.kind == ControlKind::IconRadioButton;
                    // Any control but a radio button closes the current group. Radio, radio,
                    // label, radio gives two groups: the first two buttons, then the last one
                    // alone.
                    if (!radio) radios = nullptr;
                    // A QButtonGroup is exclusive from the start, and the dialog owns it as its
                    // parent.
                    if (radio && !radios) radios = new QButtonGroup(&dialog_);
                    AddControl(child.control, layout, radio ? radios : nullptr);
                    break;
                }
                case DialogNodeKind::Row: {
                    radios = nullptr;
                    auto* row = new QHBoxLayout;
                    // Attached before it is filled, so the parent layout owns the row and its
                    // widgets land in the dialog.
                    layout.addLayout(row);
                    AddChildren(child, *row);
                    break;
                }
                case DialogNodeKind::Column: {
                    radios = nullptr;
                    auto* column = new QVBoxLayout;
                    layout.addLayout(column);
                    AddChildren(child, *column);
                    break;
                }
                case DialogNodeKind::Group: {
                    radios = nullptr;
                    auto* box = new QGroupBox(DialogTextToQt(child.title), &dialog_);
                    // Becomes the layout of the box itself, so controls added to it are moved from
                    // the dialog into the box.
                    auto* column = new QVBoxLayout(box);
                    layout.addWidget(box);
                    AddChildren(child, *column);
                    break;
                }
                // Leaves the radio group open: buttons on both sides of a stretch still exclude
                // each other.
                case DialogNodeKind::Stretch:
                    layout.addStretch();
                    break;
            }
        }
    }

private:
    // With an average character of 7 pixels, a field of 20 characters gets 7 * 22 = 154 pixels,
    // and a width of 0 still gets 14.
    int CharsWide(int chars) const {
        return QFontMetrics(dialog_.font()).averageCharWidth() * (chars + kFieldPaddingChars);
    }
    // With a line spacing of 16 pixels, 3 lines give 48, while 0 falls back to four lines and 64.
    int LinesHigh(int lines) const {
        return QFontMetrics(dialog_.font()).lineSpacing() * (lines > 0 ? lines : kDefaultLines);
    }

    // Creates the widget without placing it, and notes the default and Cancel buttons on the way.
    // If several buttons carry the same role, the last one is kept.
    QWidget* MakeWidget(const DialogControl& control) {
        const QString label = DialogTextToQt(control.label);
        switch (control.kind) {
            case ControlKind::Label:
                return new QLabel(label, &dialog_);
            case ControlKind::Frame: {
                auto* frame = new QFrame(&dialog_);
                frame->setFrameStyle(QFrame::Box | QFrame::Plain);
                frame->setMinimumSize(CharsWide(control.width), LinesHigh(control.lines));
                return frame;
            }
            case ControlKind::PushButton: {
                auto* button = new QPushButton(label, &dialog_);
                if (control.role == ButtonRole::Default) {
                    button->setDefault(true);
                    built_.defaultButton = button;
                }
                if (control.role == ButtonRole::Cancel) built_.cancelButton = button;
                return button;
            }
            case ControlKind::CheckBox:
                return new QCheckBox(label, &dialog_);
            case ControlKind::RadioButton:
                return new QRadioButton(label, &dialog_);
            case ControlKind::IconRadioButton: {
                // Without pixels the button shows its label; with a picture it has no text at all.
                if (control.picture.pixels.empty()) return new QRadioButton(label, &dialog_);
                auto* button = new QRadioButton(&dialog_);
                button->setIcon(qt::IconOf(control.picture));
                button->setIconSize(QSize(control.picture.width, control.picture.height));
                return button;
            }
            case ControlKind::Edit: {
                auto* edit = new QLineEdit(&dialog_);
                // A width of 0 leaves the field at Qt's own size.
                if (control.width > 0) edit->setMinimumWidth(CharsWide(control.width));
                return edit;
            }
            case ControlKind::MultiLineEdit: {
                auto* edit = new QPlainTextEdit(&dialog_);
                // Otherwise Tab would type a tab character and the keyboard could not leave the
                // field with it.
                edit->setTabChangesFocus(true);
                edit->setMinimumSize(CharsWide(control.width), LinesHigh(control.lines));
                return edit;
            }
            case ControlKind::ComboBox:
            case ControlKind::DropDownList: {
                auto* combo = new QComboBox(&dialog_);
                combo->setEditable(control.kind == ControlKind::ComboBox);
                // By default, Enter in an editable box would add the typed text to the list and
                // upset the engine's indexes.
                combo->setInsertPolicy(QComboBox::NoInsert);
                if (control.width > 0) combo->setMinimumWidth(CharsWide(control.width));
                return combo;
            }
            case ControlKind::ListBox: {
                auto* list = new QListWidget(&dialog_);
                list->setMinimumSize(CharsWide(control.width), LinesHigh(control.lines));
                return list;
            }
            case ControlKind::ScrollBar: {
                // Only the arrows count: the bar rests in the middle so that both work.
                auto* bar = new QScrollBar(Qt::Vertical, &dialog_);
                // Leaves one step on either side of the middle; at an end of the range one arrow
                // would have nowhere to go. The handler in QtDialogWindow puts the bar back to 1,
                // so both numbers must change together.
                bar->setRange(0, 2);
                bar->setValue(1);
                bar->setFixedHeight(QFontMetrics(dialog_.font()).height() * 2);
                return bar;
            }
        }
        // Reached only by a kind that no case handles, which is shown as its label.
        return new QLabel(label, &dialog_);
    }

    void AddControl(const DialogControl& control, QBoxLayout& layout, QButtonGroup* group) {
        // A hidden control gives up its room: a dialog that shows only some of its controls
        // fits what shows, and the fixed-size layout shrinks or grows it when that changes.
        QWidget* widget = MakeWidget(control);
        layout.addWidget(widget);

        // A label with a mnemonic waits for the next widget that can take focus, even in a later
        // container. For "&Name", a frame and a field, the frame is passed over and the field
        // becomes the buddy. A second such label before any field replaces the first.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (control.label.find('&') != std::string::npos) pendingLabel_ = label;
        } else if (widget->focusPolicy() != Qt::NoFocus && pendingLabel_) {
            pendingLabel_->setBuddy(widget);
            pendingLabel_ = nullptr;
        }
        // The cast holds because AddChildren passes a group only for the two radio kinds, and both
        // are made as QRadioButton.
        if (group) group->addButton(qobject_cast<QAbstractButton*>(widget));
        // Controls without an id are shown but cannot be looked up. A repeated id keeps the last
        // control.
        if (control.id != kUnnamedControl) {
            built_.controls[control.id] = {.kind = control.kind, .widget = widget, .group = group};
        }
    }

    QDialog& dialog_;
    BuiltDialog& built_;
    QLabel* pendingLabel_ = nullptr;
};

}  // namespace

BuiltDialog BuildDialog(QDialog& dialog, const DialogTemplate& source) {
    BuiltDialog built;
    dialog.setWindowTitle(DialogTextToQt(source.caption));
    auto* root = new QVBoxLayout(&dialog);
    // Holds the dialog at its size hint, so the user cannot resize it.
    root->setSizeConstraint(QLayout::SetFixedSize);
    DialogNode whole;  // the root may be a row as well as a column
    // Wrapping the root as a child lets the switch in AddChildren handle its kind. The tree is
    // copied, so the template stays untouched.
    whole.children = {source.root};
    Builder(dialog, built).AddChildren(whole, *root);
    return built;
}

}  // namespace vm
