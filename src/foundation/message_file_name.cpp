/*
 * Holds one program-wide string, empty until an operation sets it.
 */
#include "foundation/message_file_name.h"

namespace vm {

std::string& MessageFileName() {
    static std::string name;
    return name;
}

}  // namespace vm
