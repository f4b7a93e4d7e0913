/*
 * Holds the block locked during the write, so its span stays valid.
 */
#include "foundation/handle_file.h"

#include "foundation/failure.h"

namespace vm {

void AppendHandleToFile(AtomicFile& file, MemHandle handle) {
    const HandleLock lock(handle);
    if (!file.write(lock.bytes())) Failure(Message::CannotWriteDisk);
}

}  // namespace vm
