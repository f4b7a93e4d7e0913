/*
 * Wraps a C stdio stream in a move-only owner that closes it on destruction. A null handle means
 * never opened, closed or moved from, and the members test for it before they touch the stream.
 * Written bytes may wait in the stdio buffer, so a failed write can first show in the result of
 * flush or close.
 */
#include "platform/file.h"

#include <sys/stat.h>

#include <system_error>
#include <utility>

namespace vm {
namespace {

const char* ModeString(FileMode mode) {
    switch (mode) {
        case FileMode::CreateWrite:
            return "wb";
        case FileMode::ReadWrite:
            return "r+b";
        case FileMode::Read:
            break;
    }
    return "rb";
}

}  // namespace

std::optional<File> File::Open(const std::filesystem::path& path, FileMode mode) {
    std::FILE* file = std::fopen(path.c_str(), ModeString(mode));
    if (!file) return std::nullopt;
    return File(file, mode);
}

File::File(File&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), mode_(other.mode_) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        file_ = std::exchange(other.file_, nullptr);
        mode_ = other.mode_;
    }
    return *this;
}

File::~File() { close(); }

bool File::close() {
    if (!file_) return true;
    // The handle is cleared whatever fclose returns, because the stream is gone even after a
    // failure. A second close, or the destructor, then finds null and does nothing.
    return std::fclose(std::exchange(file_, nullptr)) == 0;
}

size_t File::read(std::span<uint8_t> buffer) {
    if (!file_ || buffer.empty()) return 0;
    return std::fread(buffer.data(), 1, buffer.size(), file_);
}

bool File::write(std::span<const uint8_t> bytes) {
    if (!file_) return false;
    if (bytes.empty()) return true;
    return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

bool File::write(std::string_view text) {
    return write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool File::flush() { return file_ && std::fflush(file_) == 0; }

int64_t File::position() { return file_ ? static_cast<int64_t>(ftello(file_)) : -1; }

bool File::seek(int64_t offset) {
    return file_ && fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool File::seekBy(int64_t delta) {
    return file_ && fseeko(file_, static_cast<off_t>(delta), SEEK_CUR) == 0;
}

int64_t File::length() {
    if (!file_) return -1;
    // A file open only for reading holds nothing in the stream that the system has not got, so
    // the system's own figure is its length: one call, where seeking to the end and back takes
    // four. A stream that writes may hold bytes past the end that the system has not seen yet.
    struct stat status {};
    if (mode_ == FileMode::Read && ::fstat(::fileno(file_), &status) == 0 &&
        S_ISREG(status.st_mode))
        return static_cast<int64_t>(status.st_size);
    const off_t here = ftello(file_);
    if (here < 0 || fseeko(file_, 0, SEEK_END) != 0) return -1;
    // Seeking to the end flushes pending writes first, so they count: 100 bytes on disk plus 20
    // appended but still buffered give 120.
    const off_t end = ftello(file_);
    fseeko(file_, here, SEEK_SET);
    return static_cast<int64_t>(end);
}

std::string File::readLine(size_t maxLength) {
    std::string line;
    if (!file_) return line;
    // With a maxLength of 4, "abcdef\n" comes back as "abcd" and then "ef\n". A maxLength of 0
    // reads nothing and looks like the end of the file.
    while (line.size() < maxLength) {
        const int c = std::fgetc(file_);
        if (c == EOF) break;
        line += static_cast<char>(c);
        if (c == '\n') break;
    }
    return line;
}

void CloseAndDeleteFile(File& file, const std::filesystem::path& path) {
    // When the open failed, whatever already lies at the path is kept.
    if (!file.isOpen()) return;
    file.close();
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

}  // namespace vm
