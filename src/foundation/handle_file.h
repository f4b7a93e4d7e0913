// Writing the contents of a handle to a file.
#pragma once

#include "foundation/handle.h"
#include "platform/atomic_file.h"

namespace vm {

/// Writes the handle's data at the end of the file. Failure(Message::CannotWriteDisk) when the
/// write fails.
void AppendHandleToFile(AtomicFile& file, MemHandle handle);

}  // namespace vm
