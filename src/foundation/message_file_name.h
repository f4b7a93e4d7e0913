// The name of the file an operation was working on when it failed. An operation sets it before
// it raises a failure about a file; the outermost frame shows it in the failure's box.
#pragma once

#include <string>

namespace vm {

/// Code page 1252.
std::string& MessageFileName();

}  // namespace vm
