// The wait cursor around long hinting work, put back to the arrow on every way out.
#pragma once

#include "platform/host.h"

namespace vm {

class WaitCursor {
public:
    WaitCursor() { CurrentHost().setCursor(CursorKind::Wait); }
    ~WaitCursor() { CurrentHost().setCursor(CursorKind::Arrow); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace vm
