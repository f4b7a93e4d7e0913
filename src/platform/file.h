// An open file: a binary byte stream that closes itself.
//
// Documents are written through AtomicFile; File is for reading, and for the few files that are
// written as they go and thrown away on failure (the report log, partial output removed with
// CloseAndDeleteFile).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vm {

enum class FileMode : uint8_t {
    Read,
    /// Creates the file, or empties an existing one.
    CreateWrite,
    /// Reads and writes an existing file.
    ReadWrite,
};

class File {
public:
    File() = default;
    /// An open file, or nothing when it cannot be opened.
    static std::optional<File> Open(const std::filesystem::path& path, FileMode mode);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    bool isOpen() const { return file_ != nullptr; }
    /// Closes; true when everything written reached the file. Closing a closed file is true.
    bool close();

    /// Bytes read into `buffer` (fewer at the end of the file).
    size_t read(std::span<uint8_t> buffer);
    /// False unless every byte was written.
    [[nodiscard]] bool write(std::span<const uint8_t> bytes);
    [[nodiscard]] bool write(std::string_view text);
    bool flush();

    /// The read and write position, in bytes from the start.
    int64_t position();
    bool seek(int64_t offset);
    bool seekBy(int64_t delta);
    /// The length in bytes; the position is left where it was.
    int64_t length();

    /// The next line, its line feed included, but at most `maxLength` bytes of it (the rest is
    /// the next line). Empty at the end of the file.
    std::string readLine(size_t maxLength);

private:
    File(std::FILE* file, FileMode mode) : file_(file), mode_(mode) {}
    std::FILE* file_ = nullptr;
    FileMode mode_ = FileMode::Read;
};

/// The length of an open file; its position does not move.
inline int64_t GetFileLength(File& file) { return file.length(); }

/// Removes partly written output: when `file` is open, closes it and deletes the file at `path`.
/// A closed `file` deletes nothing.
void CloseAndDeleteFile(File& file, const std::filesystem::path& path);

}  // namespace vm
