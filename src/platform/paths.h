// Where the editor keeps its files, and how it compares file names.
//
// Paths are absolute and never cut. Extensions and sibling files (the metrics file beside a
// font) match in any case, because fonts arrive from systems that do not keep case.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace vm {

/// The editor's folder in the user's configuration folder: $XDG_CONFIG_HOME/vellumetrica when
/// that variable holds an absolute path, otherwise ~/.config/vellumetrica; empty when the user
/// has no home folder. Not created here.
std::filesystem::path UserConfigDirectory();

/// True when `path` ends in `extension` (".VLM"), in any case.
bool HasExtension(const std::filesystem::path& path, std::string_view extension);

/// The existing file beside `path` with the same stem and the extension `extension`, matched in
/// any case ("Font.pfb" finds "font.AFM"); the exact spelling wins when there are several.
std::optional<std::filesystem::path> FindSiblingFile(const std::filesystem::path& path,
                                                     std::string_view extension);

/// `path` made absolute against the current folder, with "." and ".." resolved lexically.
std::filesystem::path AbsolutePath(const std::filesystem::path& path);

}  // namespace vm
