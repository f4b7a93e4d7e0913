// The file that a failure is about.
//
// Code that fails on a file (it cannot be opened, created or understood) names the file here
// before it raises the failure; the outermost report puts it in the message for "^1".
#pragma once

#include <filesystem>
#include <string>

namespace vm {

void SetFailureFileName(const std::filesystem::path& path);
const std::string& FailureFileName();

}  // namespace vm
