// Writing a file so that it is either wholly replaced or left as it was.
//
// The data goes to a temporary file in the target's folder that has no name until Commit() (where
// the system allows it; elsewhere a uniquely named one); Commit() flushes it to the disk, names it
// and renames it over the target. Destroying an AtomicFile that was not committed (after a failure
// or a cancel) removes the temporary file, so nothing is left over and the old file is intact. A
// program killed midway leaves the old file, or the new one, and no unnamed temporary behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace vm {

class AtomicFile {
public:
    /// Creates the temporary file; check ok() before writing.
    explicit AtomicFile(std::filesystem::path target);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    const std::filesystem::path& target() const { return target_; }
    /// False once anything has failed: creating, writing or committing.
    bool ok() const { return ok_; }

    /// Appends bytes; false (and ok() false from then on) when the write fails.
    [[nodiscard]] bool write(std::span<const uint8_t> bytes);
    [[nodiscard]] bool write(std::string_view text);
    /// Bytes written so far.
    uint64_t size() const { return size_; }

    /// Hands what is written so far to the system and has it start writing that to the disk,
    /// without waiting. Files committed one after another start theirs first, so that the
    /// disk writes them together rather than one commit's wait after the other's.
    void startFlush();
    /// Flushes, closes and renames over the target. False when any step failed; the target is
    /// then as it was.
    [[nodiscard]] bool commit();

private:
    /// Hands the buffer to the file; false, and ok() false, when that fails.
    bool writeBuffer();
    bool fail();
    void discard();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int descriptor_ = -1;
    /// What is written but not yet handed to the file: the first `buffered_` bytes of a
    /// buffer that is left uninitialised, since every byte of it is written before it is read.
    std::unique_ptr<uint8_t[]> buffer_;
    size_t buffered_ = 0;
    uint64_t size_ = 0;
    bool ok_ = false;
    bool committed_ = false;
};

}  // namespace vm
