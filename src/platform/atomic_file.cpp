#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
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

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
    // A hidden name beside the target keeps the rename on one file system.
    std::string pattern =
        (target_.parent_path() / ("." + target_.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0) return;
    temporary_ = name.data();
    ::fchmod(descriptor, PermissionsFor(target_));
    file_ = ::fdopen(descriptor, "wb");
    if (!file_) {
        ::close(descriptor);
        discard();
        return;
    }
    ok_ = true;
}

AtomicFile::~AtomicFile() {
    if (!committed_) discard();
}

bool AtomicFile::write(std::span<const uint8_t> bytes) {
    if (!ok_) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        ok_ = false;
        return false;
    }
    size_ += bytes.size();
    return true;
}

bool AtomicFile::write(std::string_view text) {
    return write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool AtomicFile::commit() {
    if (!ok_ || committed_) return false;
    bool written = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    written = (std::fclose(file_) == 0) && written;
    file_ = nullptr;
    if (!written || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        ok_ = false;
        discard();
        return false;
    }
    committed_ = true;
    return true;
}

void AtomicFile::discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    ok_ = false;
}

}  // namespace vm
