// Help: where the help file is, the Help menu's calls, context-help mode and the help of
// dialogs (F1).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "resources/command_ids.h"

namespace vm {

inline constexpr const char* kHelpFileName = "VELMET35.HLP";
/// The topic of Help > Using help.
inline constexpr int32_t kUsingHelpContext = 69;
/// The one topic of every entry of the Window menu's list of open windows, whose numbers run on
/// from the last command without bound.
inline constexpr int32_t kWindowListContext = kFirstWindowListId;

/// The context number of a command's topic: its id, or the window list's topic for an entry of
/// that list.
constexpr int32_t CommandHelpContext(uint16_t command) {
    return command >= kFirstWindowListId ? kWindowListContext : command;
}

/// The help file, looked for in the folder the settings file names now (read afresh each
/// time). When it cannot be read, help mode ends and, unless `quiet`, the user is told.
std::optional<std::filesystem::path> GetHelpFilePath(bool quiet);

/// Shows the topic of that context number; nothing when the help file is missing.
void ShowHelpContext(int32_t context);
void ShowHelpIndex();
/// Help > Topic search: the next command shows its topic instead of running.
void ToggleHelpMode();

}  // namespace vm
