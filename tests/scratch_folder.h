// A private empty folder for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vm::testing_support {

// The folder lives exactly as long as the object: the constructor makes it and the destructor
// removes it. Copying is deleted because the first copy to go would remove the folder under the
// other.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp writes the final name over the six X's in place, so it needs a writable string.
        // If it fails, path_ stays empty.
        std::string pattern = (std::filesystem::temp_directory_path() / "vm-test-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The error code overload reports a failed removal without throwing from the destructor;
        // an empty path_ means no folder was made.
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A file that cannot be opened reads as an empty string, not as an error.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace vm::testing_support
