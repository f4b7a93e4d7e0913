// The installed file-dialog backend.
#include "platform/file_dialog.h"

#include <utility>

namespace vm {
namespace {

/// Shows nothing: with no desktop there is no one to choose a file.
class NoFileDialogBackend : public FileDialogBackend {
public:
    FileDialogAnswer openFile(const FileDialogRequest&) override {
        return {.outcome = FileDialogOutcome::Failed};
    }
    FileDialogAnswer saveFile(const FileDialogRequest&) override {
        return {.outcome = FileDialogOutcome::Failed};
    }
    void beep() override {}
};

NoFileDialogBackend g_noBackend;
FileDialogBackend* g_backend = nullptr;

}  // namespace

FileDialogBackend& CurrentFileDialogBackend() { return g_backend ? *g_backend : g_noBackend; }

FileDialogBackend* InstallFileDialogBackend(FileDialogBackend* backend) {
    return std::exchange(g_backend, backend);
}

}  // namespace vm
