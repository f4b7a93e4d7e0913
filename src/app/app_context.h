// What the application's parts share while it runs: the desktop, the frame and the file that
// keeps the settings.
#pragma once

#include <filesystem>

namespace vm {

class Desktop;
class FrameWindow;

struct AppContext {
    Desktop* desktop = nullptr;
    FrameWindow* frame = nullptr;
    /// The settings file: the user's configuration folder holds it.
    std::filesystem::path settingsPath;
    /// The help file's folder when the settings name none: the program's data folder.
    std::filesystem::path dataDirectory;
};

/// The context of this run (empty until start-up fills it).
AppContext& App();

}  // namespace vm
