// Table-driven dialogs on the desktop: a QDialog built from the template, run modally.
//
// Keyboard alone works: Tab follows the template, mnemonics reach buttons and (through their
// labels) fields, Enter presses the default button, Escape and the close button press the
// Cancel button, F1 asks for help. Only the user's doings are reported, never changes made by
// code.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

#include "platform/dialog.h"
#include "platform/qt/qt_dialog_builder.h"

namespace vm {

class QtDialogWindow final : public DialogWindow {
public:
    QtDialogWindow(const DialogTemplate& source, DialogEvents& events, QWidget* owner);
    ~QtDialogWindow() override;

    QDialog& dialog();
    bool ended() const { return ended_; }
    int endResult() const { return result_; }
    bool wantsCentring() const { return centre_; }
    /// The widget of a control, or null (for tests and the file dialogs' owner).
    QWidget* widgetOf(ControlId id) const;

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
    void centre() override { centre_ = true; }
    void end(int result) override;

    /// Passes an event on unless the dialog has ended.
    void deliver(const std::function<void()>& report);
    void pressCancel();
    void reportFocus(QObject* watched, bool focused);
    DialogEvents& events() { return events_; }

private:
    class Widget;

    const BuiltControl* find(ControlId id) const;
    void ConnectControls();

    std::unique_ptr<Widget> dialog_;
    DialogTemplateId templateId_;
    DialogEvents& events_;
    BuiltDialog built_;
    bool ended_ = false;
    bool centre_ = false;
    int result_ = 0;
};

class QtDialogBackend : public DialogBackend {
public:
    std::optional<int> runModal(const DialogTemplate& source, DialogEvents& events) override;
};

}  // namespace vm
