/*
 * Builds the path of the editor's configuration folder and compares file names without regard to
 * ASCII case. The sibling search first tries the exact spelling, then scans the folder with the
 * same comparison that the extension test uses. Failures come back as an empty path, no value or
 * the unchanged input.
 */
#include "platform/paths.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace vm {
namespace {

constexpr std::string_view kAppFolder = "vellumetrica";

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds A to Z alone, whatever the locale; other bytes must match exactly.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, AsciiLower, AsciiLower);
}

}  // namespace

std::filesystem::path UserConfigDirectory() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / kAppFolder;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        // The passwd record belongs to the C library and a later lookup may overwrite it, so its
        // text goes into a path before this function returns.
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    // With no home at all there is nowhere private to keep settings: an empty path makes
    // loading find nothing and saving fail.
    if (!home || home[0] != '/') return {};
    return std::filesystem::path(home) / ".config" / kAppFolder;
}

// The extension includes its dot, so "VLM" without one never matches.
bool HasExtension(const std::filesystem::path& path, std::string_view extension) {
    return EqualIgnoringCase(path.extension().string(), extension);
}

std::optional<std::filesystem::path> FindSiblingFile(const std::filesystem::path& path,
                                                     std::string_view extension) {
    std::filesystem::path exact = path;
    exact.replace_extension(extension);
    std::error_code error;
    if (std::filesystem::is_regular_file(exact, error)) return exact;

    // A bare file name has an empty parent, which cannot be listed, so "." stands in.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::string wanted = exact.filename().string();
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (EqualIgnoringCase(entry.path().filename().string(), wanted) &&
            entry.is_regular_file(error))
            return entry.path();
    }
    return std::nullopt;
}

std::filesystem::path AbsolutePath(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return (error ? path : absolute).lexically_normal();
}

}  // namespace vm
