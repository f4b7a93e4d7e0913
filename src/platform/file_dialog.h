// The desktop's Open and Save As dialogs.
//
// The editor hands over the filters and the starting folder and gets back a path. The backend
// matches patterns in any case, so that "*.vlm" also shows FONT.VLM. Like platform/dialog.h this
// is toolkit-free; the desktop backend lives in platform/qt.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vm {

class DialogWindow;

struct FileFilter {
    std::string description;  // code page 1252
    std::string patterns;     // "*.vlm;*.pfb"
};

struct FileDialogRequest {
    std::vector<FileFilter> filters;
    /// The filter shown first, counted from 1.
    int filterIndex = 1;
    std::filesystem::path folder;
    /// The name proposed (Save As only).
    std::filesystem::path proposedName;
    /// The open table-driven dialog that owns the file dialog; null: the frame's document area.
    DialogWindow* owner = nullptr;
};

enum class FileDialogOutcome : uint8_t {
    Chosen,
    Cancelled,
    /// The dialog could not be shown or reported an error.
    Failed,
};

struct FileDialogAnswer {
    FileDialogOutcome outcome = FileDialogOutcome::Cancelled;
    std::filesystem::path path;  // absolute, when chosen
    /// The filter the user ended with, counted from 1.
    int filterIndex = 1;
};

class FileDialogBackend {
public:
    virtual ~FileDialogBackend() = default;
    /// Lets the user choose a file that exists.
    virtual FileDialogAnswer openFile(const FileDialogRequest& request) = 0;
    /// Lets the user choose a name to save under; the backend asks itself before the user picks
    /// a file that exists.
    virtual FileDialogAnswer saveFile(const FileDialogRequest& request) = 0;
    /// The desktop's default beep.
    virtual void beep() = 0;
};

/// The backend in use. With none installed every dialog fails.
FileDialogBackend& CurrentFileDialogBackend();
/// Installs `backend` (null: none) and returns the one it replaces. The caller keeps it alive.
FileDialogBackend* InstallFileDialogBackend(FileDialogBackend* backend);

}  // namespace vm
