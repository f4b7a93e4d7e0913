// The Open and Save As dialogs on the desktop, and its beep.
//
// The toolkit's own file dialog is used rather than the desktop environment's, so that it looks
// and behaves the same everywhere; its patterns match names in any case.
#pragma once

#include <QFileDialog>
#include <QStringList>

#include "platform/file_dialog.h"

namespace vm {

class QtFileDialogBackend : public FileDialogBackend {
public:
    FileDialogAnswer openFile(const FileDialogRequest& request) override;
    FileDialogAnswer saveFile(const FileDialogRequest& request) override;
    void beep() override;
};

/// The filters as the toolkit shows them: "Type 1 Fonts (*.pfb)".
QStringList QtNameFilters(const std::vector<FileFilter>& filters);

/// Sets up the toolkit's dialog for the request, without running it. Window tests use it to look
/// at the dialog while it is open.
void PrepareFileDialog(QFileDialog& dialog, const FileDialogRequest& request, bool save);

}  // namespace vm
