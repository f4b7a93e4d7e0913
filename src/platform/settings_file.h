// The settings file: sections of "key=value" lines, as the preferences are kept.
//
//     [GeneralPrefs]
//     CurveTightness=1
//
// Sections and keys match in any case, as they always have; the file keeps the spelling it was
// given, and lines the editor does not know (comments, other keys) survive a rewrite. Values
// are stored byte for byte. Numbers are read and written the same in every locale. The file is
// replaced whole on saving, so a failed save leaves the old one as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

class SettingsFile {
public:
    /// An empty file that will be saved to `path`.
    explicit SettingsFile(std::filesystem::path path) : path_(std::move(path)) {}
    /// The settings kept at `path`; empty when there is no such file or it cannot be read.
    static SettingsFile Load(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return path_; }

    std::optional<std::string> getString(std::string_view section, std::string_view key) const;
    std::string getString(std::string_view section, std::string_view key,
                          std::string_view fallback) const;
    /// `fallback` unless the value is a whole number that fits.
    int32_t getInt(std::string_view section, std::string_view key, int32_t fallback) const;
    /// `fallback` unless the value is a finite decimal number.
    double getReal(std::string_view section, std::string_view key, double fallback) const;

    /// Line breaks in `value` become spaces: a value is one line, and cannot add keys.
    void setString(std::string_view section, std::string_view key, std::string_view value);
    void setInt(std::string_view section, std::string_view key, int32_t value);
    /// Written in the shortest form that reads back as the same number.
    void setReal(std::string_view section, std::string_view key, double value);
    void remove(std::string_view section, std::string_view key);

    /// The whole file as it would be saved.
    std::string text() const;
    /// Creates the folder when needed and replaces the file; false when that fails.
    [[nodiscard]] bool save() const;

private:
    struct Line {
        std::string key;    // empty for a line that is not a setting
        std::string value;  // the setting's value, or the whole line kept verbatim
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    void parse(std::string_view text);
    const Line* find(std::string_view section, std::string_view key) const;
    Section& sectionNamed(std::string_view name);

    std::filesystem::path path_;
    /// Lines before the first section header come first, in a section without a name.
    std::vector<Section> sections_;
};

}  // namespace vm
