// The scripted dialog backend of the tests.
#include "platform/dialog_script.h"

#include <algorithm>
#include <stdexcept>

namespace vm {
namespace {

bool IsRadio(ControlKind kind) {
    return kind == ControlKind::RadioButton || kind == ControlKind::IconRadioButton;
}

// Only focusFirstControl asks this; focus() accepts any control that is enabled and visible.
bool TakesFocus(ControlKind kind) {
    return kind != ControlKind::Label && kind != ControlKind::Frame;
}

// For these kinds the text is what the user edits, not a label, so the constructor leaves it
// empty.
bool HasEditText(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::MultiLineEdit ||
           kind == ControlKind::ComboBox;
}

// Reports a step that a user could not have taken, so that a test stops there instead of going on
// with a wrong state.
[[noreturn]] void BrokenScript(const std::string& what) { throw std::logic_error(what); }

}  // namespace

// Flattens the template into controls_, for lookup by id, and order_, which keeps template order
// for the searches that want the first match. Ids other than kUnnamedControl must be unique, since
// both are keyed by them.
ScriptedDialog::ScriptedDialog(const DialogTemplate& dialog, DialogEvents& events)
    : templateId_(dialog.id), events_(events) {
    // Radio buttons that follow each other within one container form a group.
    int groups = 0;
    // A lambda cannot name itself, so it receives itself as `self` in order to recurse. It looks
    // only at children, so the root must be a container.
    auto walk = [&](auto& self, const DialogNode& node) -> void {
        // Local to one container, so a nested container starts its own run. Radio, radio, label,
        // radio in one row gives groups 1, 1 and 2.
        bool inRun = false;
        for (const DialogNode& child : node.children) {
            if (child.kind != DialogNodeKind::Control) {
                inRun = false;
                self(self, child);
                continue;
            }
            const DialogControl& control = child.control;
            const bool radio = IsRadio(control.kind);
            if (radio && !inRun) ++groups;
            inRun = radio;
            // Skipped only after the run is updated: an unnamed label is not stored but still
            // separates two radio groups.
            if (control.id == kUnnamedControl) continue;
            Control state{.kind = control.kind, .role = control.role, .group = radio ? groups : 0};
            if (!HasEditText(control.kind)) state.text = control.label;
            controls_[control.id] = state;
            order_.push_back(control.id);
        }
    };
    walk(walk, dialog.root);
}

// The lenient lookup behind the DialogWindow setters, where an unknown id must do nothing;
// control() and usable() throw instead.
ScriptedDialog::Control* ScriptedDialog::find(ControlId id) {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
}

const ScriptedDialog::Control& ScriptedDialog::control(ControlId id) const {
    auto it = controls_.find(id);
    if (it == controls_.end()) BrokenScript("no control " + std::to_string(id));
    return it->second;
}

// The gate for simulated user actions. Nothing here adds or removes controls after construction,
// so the reference stays good while event handlers run.
ScriptedDialog::Control& ScriptedDialog::usable(ControlId id) {
    if (ended_) BrokenScript("the dialog has ended");
    Control* control = find(id);
    if (!control) BrokenScript("no control " + std::to_string(id));
    if (!control->enabled || !control->visible) {
        BrokenScript("control " + std::to_string(id) + " cannot be used");
    }
    return *control;
}

ControlId ScriptedDialog::buttonWithRole(ButtonRole role) const {
    for (ControlId id : order_) {
        const Control& control = controls_.at(id);
        if (control.kind == ControlKind::PushButton && control.role == role) return id;
    }
    return kUnnamedControl;
}

void ScriptedDialog::type(ControlId id, std::string_view text) {
    Control& control = usable(id);
    focus(id);
    // Moving the focus can call onOwnerDraw, and that handler may end the dialog; nothing more may
    // be reported then.
    if (ended_) return;
    control.text = text;
    if (control.kind == ControlKind::ComboBox) {
        // Typed text no longer stands for a list entry, even if it happens to equal one.
        control.selection = -1;
        events_.onCommand(*this, id, Notification::ComboEditChanged);
    } else {
        events_.onCommand(*this, id, Notification::EditChanged);
    }
}

void ScriptedDialog::click(ControlId id) {
    Control& control = usable(id);
    if (control.kind == ControlKind::CheckBox) {
        // An automatic box goes clear, checked, (grey,) clear.
        if (control.check == CheckState::Clear) {
            control.check = CheckState::Checked;
        } else if (control.check == CheckState::Checked && control.threeState) {
            control.check = CheckState::Grey;
        } else {
            // Grey also ends here, so a two-state box that code has set to Grey becomes clear on a
            // click.
            control.check = CheckState::Clear;
        }
    } else if (IsRadio(control.kind)) {
        // Group numbers of radio buttons start at 1 and all other controls have 0, so only this
        // group is cleared. The clicked button is cleared too, hence the line after the loop.
        for (auto& [otherId, other] : controls_) {
            if (other.group == control.group) other.check = CheckState::Clear;
        }
        control.check = CheckState::Checked;
    }
    // The check state is already final here, so handlers called from focus() or by the click read
    // the new value.
    focus(id);
    if (!ended_) events_.onCommand(*this, id, Notification::Clicked);
}

void ScriptedDialog::choose(ControlId id, int index) {
    Control& control = usable(id);
    // Checked before the focus moves, so a bad index leaves the dialog as it was.
    if (index < 0 || index >= static_cast<int>(control.entries.size())) {
        BrokenScript("no entry " + std::to_string(index));
    }
    focus(id);
    if (ended_) return;
    control.selection = index;
    // Text and selection are both set before the notification, because the handler may read
    // either.
    if (control.kind == ControlKind::ComboBox) control.text = control.entries[index];
    events_.onCommand(*this, id, Notification::SelectionChanged);
}

void ScriptedDialog::focus(ControlId id) {
    Control& control = usable(id);
    // Focusing the same control again must not cause another draw.
    if (focus_ == id) return;
    const ControlId previous = focus_;
    focus_ = id;
    if (Control* old = find(previous); old && old->kind == ControlKind::IconRadioButton) {
        events_.onOwnerDraw(*this, previous, {.focused = false});
    }
    // The control losing the focus is drawn first, and its handler may have ended the dialog.
    if (!ended_ && control.kind == ControlKind::IconRadioButton) {
        events_.onOwnerDraw(*this, id, {.focused = true});
    }
}

void ScriptedDialog::scroll(ControlId id, ScrollArrow arrow) {
    // Called only for its checks; scrolling leaves the focus where it is.
    usable(id);
    events_.onScroll(*this, id, arrow);
}

void ScriptedDialog::pressEnter() {
    const ControlId id = buttonWithRole(ButtonRole::Default);
    if (id == kUnnamedControl) BrokenScript("no default button");
    // Goes through click(), so the button takes the focus and a disabled default button is a
    // script error.
    click(id);
}

void ScriptedDialog::pressEscape() {
    const ControlId id = buttonWithRole(ButtonRole::Cancel);
    if (id == kUnnamedControl) BrokenScript("no cancel button");
    // Needed here because this path bypasses usable(), which makes the same test for the other
    // actions.
    if (ended_) BrokenScript("the dialog has ended");
    // Escape presses the button wherever the focus is, even when the button is disabled.
    events_.onCommand(*this, id, Notification::Clicked);
}

void ScriptedDialog::pressHelp() {
    if (ended_) BrokenScript("the dialog has ended");
    events_.onHelp(*this);
}

bool ScriptedDialog::hasControl(ControlId id) const { return controls_.contains(id); }

ControlKind ScriptedDialog::controlKind(ControlId id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? ControlKind::Label : it->second.kind;
}

std::string ScriptedDialog::text(ControlId id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? std::string() : it->second.text;
}

void ScriptedDialog::setText(ControlId id, std::string_view text) {
    if (Control* control = find(id)) {
        control->text = text;
        // An old selection could reach past the end of a shorter text.
        control->selectionStart = control->selectionEnd = 0;
    }
}

void ScriptedDialog::selectText(ControlId id, int start, int end) {
    if (Control* control = find(id)) {
        const int length = static_cast<int>(control->text.size());
        control->selectionStart = std::clamp(start, 0, length);
        // The lower bound is the clamped start, so the range never runs backwards: with five
        // characters, (0, 99) selects 0 to 5 and (4, 2) selects the empty range 4 to 4.
        control->selectionEnd = std::clamp(end, control->selectionStart, length);
    }
}

CheckState ScriptedDialog::checkState(ControlId id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? CheckState::Clear : it->second.check;
}

void ScriptedDialog::setCheckState(ControlId id, CheckState state) {
    if (Control* control = find(id)) control->check = state;
}

void ScriptedDialog::setThreeState(ControlId id, bool threeState) {
    if (Control* control = find(id)) control->threeState = threeState;
}

void ScriptedDialog::setEnabled(ControlId id, bool enabled) {
    if (Control* control = find(id)) control->enabled = enabled;
}

void ScriptedDialog::setVisible(ControlId id, bool visible) {
    if (Control* control = find(id)) control->visible = visible;
}

void ScriptedDialog::setFocus(ControlId id) {
    // Unlike focus(), this causes no owner draw and accepts a disabled or hidden control.
    if (find(id)) focus_ = id;
}

void ScriptedDialog::setTabStop(ControlId id, bool tabStop) {
    if (Control* control = find(id)) control->tabStop = tabStop;
}

void ScriptedDialog::redraw(ControlId id) {
    if (Control* control = find(id)) ++control->redraws;
}

void ScriptedDialog::clearList(ControlId id) {
    if (Control* control = find(id)) {
        control->entries.clear();
        control->selection = -1;
    }
}

void ScriptedDialog::addListEntry(ControlId id, std::string_view entry) {
    if (Control* control = find(id)) control->entries.emplace_back(entry);
}

int ScriptedDialog::listCount(ControlId id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? 0 : static_cast<int>(it->second.entries.size());
}

std::string ScriptedDialog::listEntry(ControlId id, int index) const {
    auto it = controls_.find(id);
    if (it == controls_.end() || index < 0 || index >= listCount(id)) return {};
    return it->second.entries[index];
}

int ScriptedDialog::listSelection(ControlId id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? -1 : it->second.selection;
}

void ScriptedDialog::setListSelection(ControlId id, int index) {
    Control* control = find(id);
    if (!control) return;
    // An index out of range chooses none: with three entries, 3 gives -1. A combo box then keeps
    // its text.
    control->selection = index >= 0 && index < listCount(id) ? index : -1;
    if (control->kind == ControlKind::ComboBox && control->selection >= 0) {
        control->text = control->entries[control->selection];
    }
}

void ScriptedDialog::end(int result) {
    // The first result stands: end(1) followed by end(2) yields 1.
    if (ended_) return;
    ended_ = true;
    result_ = result;
}

// Sets focus_ directly, so no draw is reported. When no control qualifies, focus_ is left alone.
void ScriptedDialog::focusFirstControl() {
    for (ControlId id : order_) {
        const Control& control = controls_.at(id);
        if (TakesFocus(control.kind) && control.enabled && control.visible) {
            focus_ = id;
            return;
        }
    }
}

std::optional<int> ScriptedDialogBackend::runModal(const DialogTemplate& dialog,
                                                   DialogEvents& events) {
    // Recorded before the script is looked for, so a dialog that had no script is listed too.
    opened_.push_back(dialog.id);
    if (scripts_.empty()) return std::nullopt;
    Script script = std::move(scripts_.front());
    // Removed before it runs, so a dialog opened from within this one takes the next script in the
    // queue.
    scripts_.pop_front();

    ScriptedDialog window(dialog, events);
    if (events.onInit(window)) window.focusFirstControl();
    // onInit may already have ended the dialog; its script is then used up without running.
    if (!window.ended()) script(window);
    // A script that returns with the dialog still open gives an empty result, since no further
    // input could come to close it.
    if (!window.ended()) return std::nullopt;
    return window.result();
}

}  // namespace vm
