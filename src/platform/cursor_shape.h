// The mouse cursors of the editor, by shape.
#pragma once

#include <cstdint>

namespace vm {

enum class CursorShape : uint8_t {
    Wait,
    Arrow,
    Pencil,
    Cross,
    Pen,
    ZoomIn,
    ZoomOut,
    ZoomLimit,
    /// The cursor of context-help mode.
    Help,
    Hand,
};

}  // namespace vm
