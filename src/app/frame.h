// The frame's own behaviour: it turns each command into a (menu, item) pair, runs the few that
// need no document (New font, Open, Printer setup, Exit, the Window and Help menus) and hands the
// others to the active document window; it greys the menus each time one opens, keeps
// context-help mode, and reports every failure that reaches it.
#pragma once

#include "docwin/doc_window.h"
#include "foundation/failure.h"
#include "platform/frame.h"

namespace vm {

class AppFrame : public FrameHandler {
public:
    AppFrame() = default;
    /// The frame window this handler drives, once it exists.
    void attach(FrameWindow& window) { window_ = &window; }

    void command(CommandNumber command) override;
    void menusOpening() override;
    bool closeRequested() override;
    bool mayEndSession() override;
    void filesDropped(const std::vector<std::filesystem::path>& paths) override;

    /// The document window on top of the workspace, or null when the top window is none.
    DocWindow* activeDocWindow() const;

private:
    void runCommand(CommandNumber command);
    void runFrameCommand(CommandId id, MenuCommand pair);
    /// The beep and the "System Error" box of a failure that reached the frame.
    void report(const FailureError& failure);
    /// Every open font is asked to close; false when one stays open.
    bool closeEveryFont();

    FrameWindow* window_ = nullptr;
};

}  // namespace vm
