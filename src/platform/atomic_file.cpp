#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vm {
namespace {

/// The permissions a new file would get: those of the file it replaces, else the usual ones.
mode_t PermissionsFor(const std::filesystem::path& target) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

/// A hidden name beside the target, which keeps the rename on one file system.
std::string HiddenSibling(const std::filesystem::path& target, std::string_view suffix) {
    return (target.parent_path() / ("." + target.filename().string() + "." + std::string(suffix)))
        .string();
}

/// The folder where the file is made: unnamed files need a folder, even for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

/// Where an unnamed file is reached by name, so that it can be linked into its folder.
constexpr const char* kOwnDescriptors = "/proc/self/fd/";
/// Names tried for the moment between linking and renaming before giving up.
constexpr int kLinkAttempts = 100;
/// The write buffer: a generated font is a few hundred kilobytes, which then reach the system
/// in a few calls.
constexpr size_t kWriteBufferBytes = size_t{64} * 1024;

/// An unnamed file in the target's folder, or -1 where the system or the file system has none.
/// A program killed while it writes one leaves nothing behind.
int OpenUnnamedFile(const std::filesystem::path& target) {
    if (::access(kOwnDescriptors, X_OK) != 0) return -1;
    return ::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

/// Links the unnamed file into the folder under a fresh hidden name; empty when it cannot. Each
/// name is made before the link, so that nothing can fail between linking and returning.
std::filesystem::path NameUnnamedFile(int descriptor, const std::filesystem::path& target) {
    static uint32_t serial = 0;
    const std::string source = kOwnDescriptors + std::to_string(descriptor);
    for (int attempt = 0; attempt < kLinkAttempts; ++attempt) {
        std::filesystem::path name =
            HiddenSibling(target, std::to_string(::getpid()) + "-" + std::to_string(++serial));
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return name;
        if (errno != EEXIST) break;
    }
    return {};
}

/// Writes all of `bytes`, going on after a write cut short or interrupted by a signal.
bool WriteAll(int descriptor, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return true;
}

/// A named temporary file made by mkstemp, for file systems without unnamed files.
int OpenNamedTemporary(const std::filesystem::path& target, std::filesystem::path& name) {
    const std::string pattern = HiddenSibling(target, "XXXXXX");
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int descriptor = ::mkstemp(buffer.data());
    if (descriptor < 0) return descriptor;
    try {
        name = buffer.data();
    } catch (...) {
        // Without its name the file could not be removed later.
        ::unlink(buffer.data());
        ::close(descriptor);
        throw;
    }
    return descriptor;
}

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
    // The file stays unnamed until commit() where it can, so that only a crash in the instant
    // between naming and renaming leaves a temporary behind.
    int descriptor = OpenUnnamedFile(target_);
    if (descriptor < 0) descriptor = OpenNamedTemporary(target_, temporary_);
    if (descriptor < 0) return;
    ::fchmod(descriptor, PermissionsFor(target_));
    descriptor_ = descriptor;
    buffer_ = std::make_unique_for_overwrite<uint8_t[]>(kWriteBufferBytes);
    ok_ = true;
}

AtomicFile::~AtomicFile() {
    if (!committed_) discard();
}

bool AtomicFile::write(std::span<const uint8_t> bytes) {
    if (!ok_) return false;
    if (bytes.empty()) return true;
    if (bytes.size() > kWriteBufferBytes - buffered_) {
        // What does not fit goes after what the buffer holds; a run longer than the buffer
        // goes straight to the file.
        if (!writeBuffer()) return false;
        if (bytes.size() >= kWriteBufferBytes) {
            if (!WriteAll(descriptor_, bytes)) return fail();
            size_ += bytes.size();
            return true;
        }
    }
    std::memcpy(buffer_.get() + buffered_, bytes.data(), bytes.size());
    buffered_ += bytes.size();
    size_ += bytes.size();
    return true;
}

bool AtomicFile::write(std::string_view text) {
    return write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void AtomicFile::startFlush() {
    if (committed_ || !writeBuffer()) return;
    // Only a hint: commit() waits for the disk whatever this answers.
    ::sync_file_range(descriptor_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool AtomicFile::commit() {
    if (!ok_ || committed_) return false;
    bool written = writeBuffer() && ::fsync(descriptor_) == 0;
    if (written && temporary_.empty()) {
        temporary_ = NameUnnamedFile(descriptor_, target_);
        written = !temporary_.empty();
    }
    written = ::close(std::exchange(descriptor_, -1)) == 0 && written;
    if (!written || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        discard();
        return false;
    }
    committed_ = true;
    return true;
}

bool AtomicFile::writeBuffer() {
    if (!ok_) return false;
    if (!WriteAll(descriptor_, std::span(buffer_.get(), buffered_))) return fail();
    buffered_ = 0;
    return true;
}

bool AtomicFile::fail() {
    ok_ = false;
    return false;
}

void AtomicFile::discard() {
    if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    ok_ = false;
}

}  // namespace vm
