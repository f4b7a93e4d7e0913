// The wait cursor around long work, put back to the arrow on every way out.
#pragma once

#include "foundation/app_cursor.h"

namespace vm {

class WaitCursor {
public:
    WaitCursor() { SetAppCursor(CursorShape::Wait); }
    ~WaitCursor() { SetAppCursor(CursorShape::Arrow); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace vm
