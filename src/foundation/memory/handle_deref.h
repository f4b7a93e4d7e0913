// The inline body of DerefHandle.
//
// Typed access finds a block's data anew on every use, so this is the hottest path of the
// program. The common case is a live handle whose zone is in memory, has its address cached and
// is one of the recent zones; it is answered here. Everything else (a zone on disk or not yet
// cached, another recent zone to note, a bad handle) goes through DerefHandleSlow, which does the
// whole work, so the answer and every side effect are the same either way.
#pragma once

#include <cstdint>

#include "foundation/memory/heap.h"
#include "foundation/memory/master_pointers.h"
#include "foundation/memory/mem_handle.h"

namespace vm {
namespace heap {

/// DerefHandle in full: initialises the heap, checks the handle, brings its zone in and notes it
/// among the recent zones.
uint8_t* DerefHandleSlow(MemHandle handle);

}  // namespace heap

inline uint8_t* DerefHandle(MemHandle handle) {
    // A live master pointer exists only once the heap is initialised.
    if (heap::MasterPointer* master = heap::FindLiveMaster(handle)) {
        // A zone's address is cached only while it is in memory.
        const heap::HeapZone& zone = heap::Zone(master->zone);
        if (zone.address && heap::IsRecentZone(master->zone)) {
            master->data = zone.address + master->offset;
            return master->data;
        }
    }
    return heap::DerefHandleSlow(handle);
}

}  // namespace vm
