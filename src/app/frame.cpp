/*
 * Commands arrive as numbers and run under a failure frame, so a failure raised below ends in
 * report(). A number passes the help mode test first, then becomes a menu pair and from that a
 * command id. One without an id is taken as an entry of the window list, and an id without a case
 * of its own goes to the active document window. Exit and the two closing requests act on the
 * answer of closeEveryFont(), so one font left open keeps the frame.
 */
#include "app/frame.h"

#include "app/about_box.h"
#include "app/app_context.h"
#include "app/help.h"
#include "app/open_file.h"
#include "docwin/documents.h"
#include "docwin/dropped_files.h"
#include "foundation/app_cursor.h"
#include "foundation/failure.h"
#include "foundation/message_file_name.h"
#include "foundation/show_message.h"
#include "output/proof/printer_device.h"

namespace vm {

DocWindow* AppFrame::activeDocWindow() const {
    // The cast gives null for a null pointer too, so an empty workspace and a top window of
    // another kind look the same to callers. menusOpening() asks topDocument() again to tell them
    // apart.
    return window_ == nullptr ? nullptr : dynamic_cast<DocWindow*>(window_->topDocument());
}

void AppFrame::report(const FailureError& failure) {
    if (window_ != nullptr) window_->beep();
    ShowFailure(failure, Caption::SystemError, MessageFileName());
}

void AppFrame::command(CommandNumber command) {
    RunUnderFailureFrame([&] { runCommand(command); },
                         [&](const FailureError& failure) { report(failure); });
}

void AppFrame::runCommand(CommandNumber command) {
    // In help mode a command only shows its topic (the window list's entries share one).
    if (InHelpMode()) {
        // When the file is missing, GetHelpFilePath() has already told the user and ended help
        // mode, so nothing is left to do here. In both cases the command itself does not run.
        if (GetHelpFilePath(false)) {
            LeaveHelpMode();
            SetAppCursor(CurrentCursorShape());
            ShowHelpContext(CommandHelpContext(command));
        }
        return;
    }
    const MenuCommand pair = CommandToMenuItem(command);
    const std::optional<CommandId> id = MenuItemToCommand(pair);
    if (!id) {
        if (window_ != nullptr) window_->activateListedDocument(command);
        return;
    }
    runFrameCommand(*id, pair);
}

void AppFrame::runFrameCommand(CommandId id, MenuCommand pair) {
    DocWindow* active = activeDocWindow();
    switch (id) {
        case CommandId::NewFont:
            NewFontCommand();
            return;
        case CommandId::OpenFont:
            OpenFileByType(std::nullopt);
            return;
        case CommandId::PrinterSetup:
            PrinterSetupDialog();
            return;
        case CommandId::Exit:
            if (closeEveryFont() && window_ != nullptr) window_->destroy();
            return;
        case CommandId::Tile:
            window_->tileDocuments();
            return;
        case CommandId::Cascade:
            window_->cascadeDocuments();
            return;
        case CommandId::ArrangeIcons:
            window_->arrangeIcons();
            return;
        case CommandId::CloseAll:
            closeEveryFont();
            return;
        case CommandId::HelpIndex:
            ShowHelpIndex();
            return;
        case CommandId::TopicSearch:
            // This case is reached only outside help mode. Chosen again within it, the command
            // shows its own topic in runCommand() and the mode ends.
            ToggleHelpMode();
            return;
        case CommandId::UsingHelp:
            ShowHelpContext(kUsingHelpContext);
            return;
        case CommandId::About: {
            AboutBox box(*App().desktop);
            box.runModal();
            return;
        }
        default:
            if (active != nullptr) active->runCommand(pair);
            return;
    }
}

void AppFrame::menusOpening() {
    if (window_ == nullptr) return;
    MenuState state;
    const bool updated = RunUnderFailureFrame(
        [&] {
            if (InHelpMode()) {
                // A command that is grey at other times must still be selectable here, since
                // choosing it is how its topic is reached.
                state.enableAll();
            } else if (DocWindow* active = activeDocWindow()) {
                active->enableMenus(state);
            } else if (window_->topDocument() != nullptr) {
                state.enableWindowCommands();
            }
        },
        [&](const FailureError& failure) { report(failure); });
    // A failure can leave the state half filled, so it is replaced by a fresh one before the menus
    // are set from it.
    if (!updated) state = MenuState();
    for (uint16_t command = kFirstCommandId; command <= kLastCommandId; ++command)
        window_->setCommandEnabled(command, state.isEnabled(static_cast<CommandId>(command)));
    for (const MenuState::TextChange& change : state.textChanges())
        window_->setCommandText(CommandNumberOf(change.id), change.text);
    for (const MenuState::CheckChange& change : state.checkChanges())
        window_->setCommandChecked(CommandNumberOf(change.id), change.checked);
}

bool AppFrame::closeEveryFont() {
    const DocWindow* active = activeDocWindow();
    return CloseAllFonts(active != nullptr ? active->font() : MemHandle{});
}

bool AppFrame::closeRequested() {
    // A close that failed is not carried out: the frame stays, with what is still open.
    bool closed = false;
    RunUnderFailureFrame([&] { closed = closeEveryFont(); },
                         [&](const FailureError& failure) { report(failure); });
    return closed;
}

bool AppFrame::mayEndSession() { return closeRequested(); }

void AppFrame::filesDropped(const std::vector<std::filesystem::path>& paths) {
    HandleDroppedFiles(nullptr, paths,
                       [](const std::filesystem::path& path) { OpenFileByType(path); });
}

}  // namespace vm
