// A dialog backend for tests: it runs each dialog against a script instead of a user.
//
// Each dialog that opens takes the next script from the queue. The script plays the user: it
// types, clicks, chooses and presses keys through the ScriptedDialog, and looks at the controls
// as the user would see them. Nothing is shown and nothing waits. A dialog that opens with no
// script left, or that the script leaves open, cannot be made (runModal answers nothing), so a
// test that forgot a step fails at once instead of hanging.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace vm {

class ScriptedDialog : public DialogWindow {
public:
    struct Control {
        ControlKind kind = ControlKind::Label;
        ButtonRole role = ButtonRole::Plain;
        int group = 0;  // radio buttons with the same non-zero group exclude each other
        std::string text;
        int selectionStart = 0;
        int selectionEnd = 0;
        CheckState check = CheckState::Clear;
        bool threeState = false;
        bool enabled = true;
        bool visible = true;
        bool tabStop = true;
        int redraws = 0;
        std::vector<std::string> entries;
        int selection = -1;
    };

    ScriptedDialog(const DialogTemplate& dialog, DialogEvents& events);

    // What the user does. Each delivers the notifications a real dialog would.
    /// Puts the focus on a field and replaces its text, as typing would.
    void type(ControlId id, std::string_view text);
    /// Clicks a button; check boxes and radio buttons change their state first.
    void click(ControlId id);
    /// Chooses entry `index` of a list.
    void choose(ControlId id, int index);
    /// Moves the focus (Tab or a mnemonic); an owner-drawn control is drawn focused.
    void focus(ControlId id);
    void scroll(ControlId id, ScrollArrow arrow);
    void pressEnter();
    void pressEscape();
    void pressHelp();

    // What the user sees.
    const Control& control(ControlId id) const;
    ControlId focusedControl() const { return focus_; }
    bool ended() const { return ended_; }
    int result() const { return result_; }
    int centred() const { return centred_; }

    // DialogWindow
    DialogTemplateId templateId() const override { return templateId_; }
    bool hasControl(ControlId id) const override;
    ControlKind controlKind(ControlId id) const override;
    std::string text(ControlId id) const override;
    void setText(ControlId id, std::string_view text) override;
    void selectText(ControlId id, int start, int end) override;
    CheckState checkState(ControlId id) const override;
    void setCheckState(ControlId id, CheckState state) override;
    void setThreeState(ControlId id, bool threeState) override;
    void setEnabled(ControlId id, bool enabled) override;
    void setVisible(ControlId id, bool visible) override;
    void setFocus(ControlId id) override;
    void setTabStop(ControlId id, bool tabStop) override;
    void redraw(ControlId id) override;
    void clearList(ControlId id) override;
    void addListEntry(ControlId id, std::string_view entry) override;
    int listCount(ControlId id) const override;
    std::string listEntry(ControlId id, int index) const override;
    int listSelection(ControlId id) const override;
    void setListSelection(ControlId id, int index) override;
    void centre() override { ++centred_; }
    void end(int result) override;

    /// Gives the focus to the first control that takes it, as a dialog does when it opens.
    void focusFirstControl();

private:
    Control* find(ControlId id);
    /// The control the user acts on. A script that acts on a missing, hidden or disabled
    /// control, or on an ended dialog, is broken: std::logic_error.
    Control& usable(ControlId id);
    ControlId buttonWithRole(ButtonRole role) const;

    DialogTemplateId templateId_;
    DialogEvents& events_;
    std::map<ControlId, Control> controls_;
    std::vector<ControlId> order_;
    ControlId focus_ = kUnnamedControl;
    bool ended_ = false;
    int result_ = 0;
    int centred_ = 0;
};

class ScriptedDialogBackend : public DialogBackend {
public:
    using Script = std::function<void(ScriptedDialog&)>;

    /// Queues the script of the next dialog that opens.
    void then(Script script) { scripts_.push_back(std::move(script)); }
    bool allScriptsRun() const { return scripts_.empty(); }
    /// The templates of the dialogs run so far, in the order they opened.
    const std::vector<DialogTemplateId>& opened() const { return opened_; }

    std::optional<int> runModal(const DialogTemplate& dialog, DialogEvents& events) override;

private:
    std::deque<Script> scripts_;
    std::vector<DialogTemplateId> opened_;
};

}  // namespace vm
