/*
 * Keeps one file name for the whole program; setting a name replaces the previous one.
 */
#include "foundation/failure_file_name.h"

namespace vm {
namespace {

std::string& Name() {
    static std::string name;
    return name;
}

}  // namespace

void SetFailureFileName(const std::filesystem::path& path) { Name() = path.string(); }

const std::string& FailureFileName() { return Name(); }

}  // namespace vm
