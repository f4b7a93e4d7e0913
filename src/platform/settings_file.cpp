#include "platform/settings_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/file.h"

namespace vm {
namespace {

constexpr std::string_view kBlanks = " \t\r";
constexpr size_t kReadChunk = 4096;
/// Enough for the shortest round-trip form of any double.
constexpr size_t kRealTextSize = 32;

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, AsciiLower, AsciiLower);
}

std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string OneLine(std::string_view value) {
    std::string line(value);
    std::ranges::replace(line, '\n', ' ');
    std::ranges::replace(line, '\r', ' ');
    return line;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::optional<File> file = File::Open(path, FileMode::Read);
    if (!file) return std::nullopt;
    std::string text;
    uint8_t chunk[kReadChunk];
    while (const size_t got = file->read(chunk)) text.append(reinterpret_cast<char*>(chunk), got);
    return text;
}

}  // namespace

SettingsFile SettingsFile::Load(const std::filesystem::path& path) {
    SettingsFile settings(path);
    if (std::optional<std::string> text = ReadWholeFile(path)) settings.parse(*text);
    return settings;
}

void SettingsFile::parse(std::string_view text) {
    sections_.push_back({});
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

        const std::string_view line = Trim(raw);
        const size_t equals = line.find('=');
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            sections_.push_back({std::string(Trim(line.substr(1, line.size() - 2))), {}});
        } else if (equals != std::string_view::npos && equals > 0 && line.front() != ';' &&
                   line.front() != '#') {
            sections_.back().lines.push_back({std::string(Trim(line.substr(0, equals))),
                                              std::string(Trim(line.substr(equals + 1)))});
        } else {
            sections_.back().lines.push_back({{}, std::string(raw)});
        }
    }
}

const SettingsFile::Line* SettingsFile::find(std::string_view section, std::string_view key) const {
    for (const Section& candidate : sections_) {
        if (!SameName(candidate.name, section)) continue;
        for (const Line& line : candidate.lines)
            if (!line.key.empty() && SameName(line.key, key)) return &line;
    }
    return nullptr;
}

SettingsFile::Section& SettingsFile::sectionNamed(std::string_view name) {
    for (Section& section : sections_)
        if (!section.name.empty() && SameName(section.name, name)) return section;
    sections_.push_back({std::string(name), {}});
    return sections_.back();
}

std::optional<std::string> SettingsFile::getString(std::string_view section,
                                                   std::string_view key) const {
    if (const Line* line = find(section, key)) return line->value;
    return std::nullopt;
}

std::string SettingsFile::getString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const {
    return getString(section, key).value_or(std::string(fallback));
}

int32_t SettingsFile::getInt(std::string_view section, std::string_view key,
                             int32_t fallback) const {
    const std::optional<std::string> text = getString(section, key);
    if (!text) return fallback;
    int32_t value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    return error == std::errc() && stop == end ? value : fallback;
}

double SettingsFile::getReal(std::string_view section, std::string_view key,
                             double fallback) const {
    const std::optional<std::string> text = getString(section, key);
    if (!text) return fallback;
    double value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    return error == std::errc() && stop == end && std::isfinite(value) ? value : fallback;
}

void SettingsFile::setString(std::string_view section, std::string_view key,
                             std::string_view value) {
    Section& target = sectionNamed(section);
    for (Line& line : target.lines) {
        if (!line.key.empty() && SameName(line.key, key)) {
            line.value = OneLine(value);
            return;
        }
    }
    target.lines.push_back({OneLine(key), OneLine(value)});
}

void SettingsFile::setInt(std::string_view section, std::string_view key, int32_t value) {
    setString(section, key, std::to_string(value));
}

void SettingsFile::setReal(std::string_view section, std::string_view key, double value) {
    char text[kRealTextSize];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    setString(section, key, error == std::errc() ? std::string_view(text, end) : "0");
}

void SettingsFile::remove(std::string_view section, std::string_view key) {
    for (Section& candidate : sections_) {
        if (!SameName(candidate.name, section)) continue;
        std::erase_if(candidate.lines, [&](const Line& line) {
            return !line.key.empty() && SameName(line.key, key);
        });
    }
}

std::string SettingsFile::text() const {
    std::string out;
    for (const Section& section : sections_) {
        if (!section.name.empty()) out += "[" + section.name + "]\n";
        for (const Line& line : section.lines)
            out += line.key.empty() ? line.value + "\n" : line.key + "=" + line.value + "\n";
    }
    return out;
}

bool SettingsFile::save() const {
    if (path_.empty()) return false;
    std::error_code error;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), error);
    AtomicFile file(path_);
    return file.ok() && file.write(text()) && file.commit();
}

}  // namespace vm
