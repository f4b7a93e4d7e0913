// The Open and Save As routines over the desktop's file dialogs.
#include "foundation/dialog/file_dialogs.h"

#include <system_error>

#include "foundation/dialog/dialog_engine.h"
#include "platform/cp1252.h"
#include "platform/host.h"

namespace vm {
namespace {

/// The filter of the last Open dialog, shared by all of them.
int g_openFilterIndex = 1;

constexpr std::string_view kSaveAsCaption = "Save As";
constexpr std::string_view kReplaceQuestion =
    "\nThis file already exists.\n\n Replace existing file?";

// A list without a specification gives no filters, since the parser returns nothing for empty
// text.
std::vector<FileFilter> FiltersOf(FileFilterList list) {
    return ParseFileFilterSpec(FileFilterSpec(list).value_or(""));
}

// The error-code form doesn't throw: when the current folder can't be read, the dialog gets an
// empty path.
std::filesystem::path CurrentFolder() {
    std::error_code error;
    return std::filesystem::current_path(error);
}

/// A dot in the file name itself, not in a folder above it, counts as an extension.
bool HasExtension(const std::filesystem::path& path) {
    return path.filename().native().find('.') != std::string::npos;
}

// Only Yes allows the replacement. The second button, No, is the default, so a reflexive Enter
// keeps the existing file.
bool MayReplace(const std::filesystem::path& path) {
    const MessageBoxRequest question{.text = PathToCp1252(path) + std::string(kReplaceQuestion),
                                     .caption = std::string(kSaveAsCaption),
                                     .style = Box::YesNo | Box::IconWarning | Box::DefaultSecond};
    return CurrentHost().showMessageBox(question) == BoxButton::Yes;
}

// A failed dialog and a dismissed one both reach the caller as Cancelled; only the beep tells them
// apart.
FileChoice Unchosen(const FileDialogAnswer& answer) {
    if (answer.outcome == FileDialogOutcome::Failed) CurrentFileDialogBackend().beep();
    return FileChoice::Cancelled;
}

}  // namespace

// Fields alternate between the two members of a FileFilter. With "Fonts|*.VLM|" the separator is
// '|', the fields end at 5 and 11, and one filter results.
std::vector<FileFilter> ParseFileFilterSpec(std::string_view spec) {
    std::vector<FileFilter> filters;
    if (spec.empty()) return filters;
    const char separator = spec.back();
    std::vector<std::string_view> fields;
    for (size_t at = 0; at < spec.size();) {
        // The search can't miss, because the last character of the specification is itself a
        // separator.
        const size_t end = spec.find(separator, at);
        fields.push_back(spec.substr(at, end - at));
        at = end + 1;
    }
    // A last field without a partner is dropped.
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
        filters.push_back({std::string(fields[i]), std::string(fields[i + 1])});
    }
    return filters;
}

FileChoice RunOpenFileDialog(std::filesystem::path& path, FileFilterList list) {
    const FileDialogRequest request{.filters = FiltersOf(list),
                                    .filterIndex = g_openFilterIndex,
                                    .folder = CurrentFolder(),
                                    .owner = CurrentDialog()};
    const FileDialogAnswer answer = CurrentFileDialogBackend().openFile(request);
    if (answer.outcome != FileDialogOutcome::Chosen) return Unchosen(answer);
    // Stored only after a choice, so a cancelled dialog leaves the shared filter and the caller's
    // path as they were.
    g_openFilterIndex = answer.filterIndex;
    path = answer.path;
    return FileChoice::Chosen;
}

FileChoice RunSaveFontAsDialog(std::filesystem::path& path) {
    // Saving starts at filter 1 and leaves the filter remembered for Open alone.
    const FileDialogRequest request{.filters = FiltersOf(FileFilterList::SaveFont),
                                    .filterIndex = 1,
                                    .folder = CurrentFolder(),
                                    .proposedName = path};
    const FileDialogAnswer answer = CurrentFileDialogBackend().saveFile(request);
    if (answer.outcome != FileDialogOutcome::Chosen) return Unchosen(answer);
    path = answer.path;
    if (HasExtension(path)) return FileChoice::Chosen;

    // Appends to the name itself, so "Sans" becomes "Sans.VLM"; the operator / would make the
    // extension a separate path component.
    path += kFontFileExtension;
    std::error_code error;
    // The dialog returned the name without its extension, so the extended name needs its own check
    // for an existing file.
    if (!std::filesystem::exists(path, error)) return FileChoice::Chosen;
    return MayReplace(path) ? FileChoice::Chosen : FileChoice::Cancelled;
}

}  // namespace vm
