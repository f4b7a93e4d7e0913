// Modal dialogs, as the editor sees them: a template that names the controls, a window that the
// dialog engine reads and writes through, and a backend that runs one.
//
// A template lists controls (with their ids and labels) in rows, columns and titled groups; it
// never gives a position or a size. The backend lays the controls out with the toolkit's own
// layouts, so that every label gets the room it needs at any scale. Tab order is template order.
//
// Everything here is toolkit-free. The desktop backend lives in platform/qt; the engine tests use
// a scripted backend that never shows a window and never waits. Texts are code page 1252 bytes;
// the backend converts at its edge.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace vm {

/// The id of a control within its dialog, as the dialog engine's items name it.
using ControlId = int16_t;
/// The id of a control that nothing refers to (a plain label).
inline constexpr ControlId kUnnamedControl = -1;

/// The id of a dialog template; also the context number of the dialog's help topic.
using DialogTemplateId = int16_t;

// --- Templates ------------------------------------------------------------------------------

enum class ControlKind : uint8_t {
    /// Static text. A label placed just before a field names that field: its mnemonic focuses it.
    Label,
    /// An empty framed box (the bar of a progress dialog, a picture well).
    Frame,
    PushButton,
    CheckBox,
    /// Consecutive radio buttons in one container form one group: one of them is checked at most.
    RadioButton,
    /// A radio button that shows the picture named by its label instead of text.
    IconRadioButton,
    Edit,
    MultiLineEdit,
    /// A list with an edit field of its own.
    ComboBox,
    /// A list that drops down and can only be chosen from.
    DropDownList,
    ListBox,
    /// Its arrows step a value; only the arrows are reported.
    ScrollBar,
};

enum class ButtonRole : uint8_t {
    Plain,
    /// Enter presses it.
    Default,
    /// Escape and the window's close button press it.
    Cancel,
};

/// One control. `width` is a minimum in average character widths (0: the toolkit's choice);
/// `lines` is the visible line count of multi-line fields and list boxes (0: the toolkit's).
struct DialogControl {
    ControlId id = kUnnamedControl;
    ControlKind kind = ControlKind::Label;
    std::string label;  // "&" marks the mnemonic, "&&" is an ampersand
    ButtonRole role = ButtonRole::Plain;
    int16_t width = 0;
    int16_t lines = 0;
    /// What an icon radio button shows; a button without one shows its label as text.
    PixelPicture picture;
};

enum class DialogNodeKind : uint8_t {
    Control,
    /// Children side by side.
    Row,
    /// Children one below the other.
    Column,
    /// A titled frame around a column of children.
    Group,
    /// Empty room that takes up the slack of its row or column.
    Stretch,
};

struct DialogNode {
    DialogNodeKind kind = DialogNodeKind::Column;
    DialogControl control;  // for Control
    std::string title;      // for Group
    std::vector<DialogNode> children;
};

struct DialogTemplate {
    DialogTemplateId id = 0;
    std::string caption;
    DialogNode root;  // a column
};

// Builders, so that a template reads like the dialog it describes.
DialogNode Row(std::vector<DialogNode> children);
DialogNode Column(std::vector<DialogNode> children);
DialogNode Group(std::string title, std::vector<DialogNode> children);
DialogNode Stretch();
DialogNode Label(std::string text, ControlId id = kUnnamedControl);
DialogNode Frame(ControlId id, int16_t width = 0, int16_t lines = 0);
DialogNode Button(ControlId id, std::string label, ButtonRole role = ButtonRole::Plain);
DialogNode CheckBox(ControlId id, std::string label);
DialogNode RadioButton(ControlId id, std::string label);
DialogNode IconRadioButton(ControlId id, std::string pictureName, PixelPicture picture = {});
DialogNode Edit(ControlId id, int16_t width = 0);
DialogNode MultiLineEdit(ControlId id, int16_t width, int16_t lines);
DialogNode ComboBox(ControlId id, int16_t width = 0);
DialogNode DropDownList(ControlId id, int16_t width = 0);
DialogNode ListBox(ControlId id, int16_t width, int16_t lines);
DialogNode ScrollBar(ControlId id);

/// Calls `visit` for every control of the template, in template (and tab) order.
template <class Visit>
void ForEachControl(const DialogNode& node, Visit&& visit) {
    if (node.kind == DialogNodeKind::Control) visit(node.control);
    for (const DialogNode& child : node.children) ForEachControl(child, visit);
}

// --- An open dialog -------------------------------------------------------------------------

enum class CheckState : uint8_t { Clear = 0, Checked = 1, Grey = 2 };

/// What a control reports of the user's doing. Changes made by code are never reported.
enum class Notification : uint8_t {
    /// A button was pressed (by mouse, Space, Enter or its mnemonic).
    Clicked,
    /// The user changed the text of an edit field that has the focus.
    EditChanged,
    /// The user changed the text of a combo box's edit field.
    ComboEditChanged,
    /// The user chose another entry of a list.
    SelectionChanged,
};

enum class ScrollArrow : uint8_t { UpOrLeft, DownOrRight };

/// What the picture of an owner-drawn control must show.
struct OwnerDrawState {
    bool focused = false;
    bool pressed = false;
};

/// The window of an open dialog. Every call names a control by id; a call for an id the dialog
/// does not have does nothing and reads as empty.
class DialogWindow {
public:
    virtual ~DialogWindow() = default;

    virtual DialogTemplateId templateId() const = 0;
    virtual bool hasControl(ControlId id) const = 0;
    /// The kind of that control; Label when there is none.
    virtual ControlKind controlKind(ControlId id) const = 0;

    virtual std::string text(ControlId id) const = 0;
    virtual void setText(ControlId id, std::string_view text) = 0;
    /// Selects the characters [start, end) of an edit field (cut to its length).
    virtual void selectText(ControlId id, int start, int end) = 0;

    virtual CheckState checkState(ControlId id) const = 0;
    virtual void setCheckState(ControlId id, CheckState state) = 0;
    /// A three-state box cycles through Grey when clicked; a two-state box never shows it.
    virtual void setThreeState(ControlId id, bool threeState) = 0;

    virtual void setEnabled(ControlId id, bool enabled) = 0;
    virtual void setVisible(ControlId id, bool visible) = 0;
    virtual void setFocus(ControlId id) = 0;
    /// Whether Tab stops at the control. Of a radio group, Tab stops at the one that has it.
    virtual void setTabStop(ControlId id, bool tabStop) = 0;
    /// Has an owner-drawn control drawn again.
    virtual void redraw(ControlId id) = 0;

    // Combo boxes, drop-down lists and list boxes.
    virtual void clearList(ControlId id) = 0;
    virtual void addListEntry(ControlId id, std::string_view entry) = 0;
    virtual int listCount(ControlId id) const = 0;
    virtual std::string listEntry(ControlId id, int index) const = 0;
    /// The index of the chosen entry, or -1.
    virtual int listSelection(ControlId id) const = 0;
    /// -1 chooses none.
    virtual void setListSelection(ControlId id, int index) = 0;

    /// Centres the dialog on the screen.
    virtual void centre() = 0;
    /// Closes the dialog; the backend's run returns `result`. Further events are not delivered.
    virtual void end(int result) = 0;
};

/// What a running dialog reports. The backend delivers nothing after the dialog has ended.
class DialogEvents {
public:
    virtual ~DialogEvents() = default;
    /// Once, before the dialog is shown. Returns true when the backend should give the focus to
    /// the first control that takes it (false: the handler has placed the focus itself).
    virtual bool onInit(DialogWindow& dialog) = 0;
    virtual void onCommand(DialogWindow& dialog, ControlId id, Notification code) = 0;
    virtual void onScroll(DialogWindow& dialog, ControlId id, ScrollArrow arrow) = 0;
    /// An owner-drawn control is to be drawn (it was pressed, or it gained or lost the focus).
    virtual void onOwnerDraw(DialogWindow& dialog, ControlId id, const OwnerDrawState& state) = 0;
    /// The user asked for help (F1).
    virtual void onHelp(DialogWindow& dialog) = 0;
};

class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    /// Runs the dialog modally, owned by the active window, and returns what it ended with;
    /// nothing when the dialog could not be made.
    virtual std::optional<int> runModal(const DialogTemplate& dialog, DialogEvents& events) = 0;
};

/// The backend in use. With none installed no dialog can be made.
DialogBackend& CurrentDialogBackend();
/// Installs `backend` (null: none) and returns the one it replaces. The caller keeps it alive.
DialogBackend* InstallDialogBackend(DialogBackend* backend);

}  // namespace vm
