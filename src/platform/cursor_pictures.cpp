// The pictures of the cursors that the desktop has no shape for.
#include <array>

#include "platform/window.h"

namespace vm {
namespace {

constexpr size_t kShapes = static_cast<size_t>(CursorShape::Hand) + 1;
std::array<PixelPicture, kShapes> g_pictures;

}  // namespace

void SetCursorPicture(CursorShape shape, PixelPicture picture) {
    g_pictures[static_cast<size_t>(shape)] = std::move(picture);
}

const PixelPicture* CursorPicture(CursorShape shape) {
    const PixelPicture& picture = g_pictures[static_cast<size_t>(shape)];
    return picture.width > 0 ? &picture : nullptr;
}

}  // namespace vm
