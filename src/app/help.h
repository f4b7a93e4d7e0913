// Help: where the help file is, the Help menu's calls, context-help mode and the help of
// dialogs (F1).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vm {

inline constexpr const char* kHelpFileName = "VELMET35.HLP";
/// The topic of Help > Using help.
inline constexpr int32_t kUsingHelpContext = 69;

/// The help file, looked for in the folder the settings file names now (read afresh each
/// time). When it cannot be read, help mode ends and, unless `quiet`, the user is told.
std::optional<std::filesystem::path> GetHelpFilePath(bool quiet);

/// Shows the topic of that context number; nothing when the help file is missing.
void ShowHelpContext(int32_t context);
void ShowHelpIndex();
/// Help > Topic search: the next command shows its topic instead of running.
void ToggleHelpMode();

}  // namespace vm
