// Choosing a file: the Open dialog of every command that reads one, and Save As for fonts.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/file_dialog.h"
#include "resources/file_filters.h"

namespace vm {

enum class FileChoice : uint8_t { Chosen = 1, Cancelled = 2 };

/// The extension Save As gives a name that has none.
inline constexpr std::string_view kFontFileExtension = ".VLM";

/// Lets the user pick a file that exists, under the filters of `list`, starting in the current
/// folder with the filter last used by any Open dialog. Beeps when the dialog fails.
FileChoice RunOpenFileDialog(std::filesystem::path& path, FileFilterList list);

/// Lets the user pick the name to save a font under, proposing `path`. A name without an
/// extension gets kFontFileExtension, and when a file of that name exists the user is asked
/// whether to replace it. Beeps when the dialog fails.
FileChoice RunSaveFontAsDialog(std::filesystem::path& path);

/// The filters of a specification, whose last character ends each of its fields.
std::vector<FileFilter> ParseFileFilterSpec(std::string_view spec);

}  // namespace vm
