#include "platform/qt/qt_file_dialog.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeView>

#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_dialog_text.h"

namespace vm {
namespace {

constexpr const char* kOpenCaption = "Open";
constexpr const char* kSaveCaption = "Save As";

QString PathToQt(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }

std::filesystem::path PathFromQt(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

/// Room for the file list's name, size, type and date columns without cutting them, in the
/// dialog font's average characters and lines.
constexpr int kDialogColumns = 110;
constexpr int kDialogLines = 28;

QWidget* OwnerOf(const FileDialogRequest& request) {
    // A table-driven dialog on the desktop is a QtDialogWindow; whatever else, the top window.
    if (auto* window = dynamic_cast<QtDialogWindow*>(request.owner)) return &window->dialog();
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

FileDialogAnswer Run(const FileDialogRequest& request, bool save) {
    QFileDialog dialog(OwnerOf(request));
    PrepareFileDialog(dialog, request, save);
    FileDialogAnswer answer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
    answer.outcome = FileDialogOutcome::Chosen;
    answer.path = PathFromQt(dialog.selectedFiles().front());
    answer.filterIndex =
        static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1;
    if (answer.filterIndex < 1) answer.filterIndex = request.filterIndex;
    return answer;
}

}  // namespace

QStringList QtNameFilters(const std::vector<FileFilter>& filters) {
    QStringList names;
    for (const FileFilter& filter : filters) {
        QString patterns = DialogTextToQt(filter.patterns);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        names << DialogTextToQt(filter.description) + QStringLiteral(" (") + patterns +
                     QStringLiteral(")");
    }
    return names;
}

void PrepareFileDialog(QFileDialog& dialog, const FileDialogRequest& request, bool save) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(QString::fromLatin1(save ? kSaveCaption : kOpenCaption));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Patterns match in any case: FONT.VLM is a font as much as font.vlm.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setDirectory(PathToQt(request.folder));
    const QStringList filters = QtNameFilters(request.filters);
    dialog.setNameFilters(filters);
    const int index = request.filterIndex - 1;
    if (index >= 0 && index < filters.size()) dialog.selectNameFilter(filters[index]);
    if (save && !request.proposedName.empty()) dialog.selectFile(PathToQt(request.proposedName));
    const QFontMetrics text(dialog.font());
    dialog.resize(dialog.sizeHint().expandedTo(
        QSize(text.averageCharWidth() * kDialogColumns, text.height() * kDialogLines)));
    // The detailed list's size, type and date columns take the width of what they show, and
    // the name the rest, so that no date or size is cut to an ellipsis.
    for (QTreeView* list : dialog.findChildren<QTreeView*>()) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}

FileDialogAnswer QtFileDialogBackend::openFile(const FileDialogRequest& request) {
    return Run(request, false);
}

FileDialogAnswer QtFileDialogBackend::saveFile(const FileDialogRequest& request) {
    return Run(request, true);
}

void QtFileDialogBackend::beep() { QApplication::beep(); }

}  // namespace vm
