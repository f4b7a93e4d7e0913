/*
 * Looks the help file up afresh for each request, reads it into a book and has the desktop's
 * viewer show one context of it. Without a file or a desktop nothing is shown.
 */
#include "app/help.h"

#include <fstream>

#include "app/app_context.h"
#include "foundation/app_cursor.h"
#include "foundation/help_file.h"
#include "foundation/preferences.h"
#include "foundation/show_message.h"
#include "platform/desktop.h"
#include "platform/settings_file.h"

namespace vm {

std::optional<std::filesystem::path> GetHelpFilePath(bool quiet) {
    const SettingsFile settings = SettingsFile::Load(App().settingsPath);
    const std::filesystem::path folder =
        settings.getString(kProgramSection, kDefaultDirKey, App().dataDirectory.string());
    std::filesystem::path path = folder / kHelpFileName;
    if (std::ifstream(path, std::ios::binary).good()) return path;
    if (!quiet) ShowMessage(Message::HelpFileNotFound, Caption::Open, Box::OkStop, kHelpFileName);
    // Quiet calls come through here too, so a missing file ends help mode even when no message
    // appears.
    LeaveHelpMode();
    return std::nullopt;
}

void ShowHelpContext(int32_t context) {
    const std::optional<std::filesystem::path> path = GetHelpFilePath(false);
    if (!path || App().desktop == nullptr) return;
    App().desktop->helpViewer().showContext(ReadHelpFile(*path), context);
}

void ShowHelpIndex() {
    const std::optional<std::filesystem::path> path = GetHelpFilePath(false);
    if (!path || App().desktop == nullptr) return;
    const HelpBook book = ReadHelpFile(*path);
    App().desktop->helpViewer().showContext(book, book.indexContext);
}

// This only turns the mode on; AppFrame::runCommand() ends it at the next command.
void ToggleHelpMode() { EnterHelpMode(); }

}  // namespace vm
