// Paths as plain vectors while an outline algorithm rebuilds them.
#include "outline/path_scratch.h"

#include <algorithm>
#include <cstring>

namespace vm {

// An index out of range, -1 included, gives -1, so a result can be passed straight back in. On a
// closed path of one point, 0 is its own neighbour.
int ScratchPath::Next(int i) const {
    if (i < 0 || i >= size()) return -1;
    if (i + 1 < size()) return i + 1;
    return closed ? 0 : -1;
}

int ScratchPath::Prev(int i) const {
    if (i < 0 || i >= size()) return -1;
    if (i > 0) return i - 1;
    return closed ? size() - 1 : -1;
}

ScratchPath ReadScratchPath(MemHandle path) {
    ScratchPath scratch;
    scratch.closed = GetElementKind(path) == ElementKind::ClosedPath;
    const std::span<const PathPoint> points = PathPoints(path);
    scratch.points.assign(points.begin(), points.end());
    return scratch;
}

void WriteScratchPath(MemHandle path, const ScratchPath& scratch) {
    const auto count = static_cast<uint32_t>(scratch.points.size());
    // Resizing comes before any write, so a failure here leaves the header and points untouched.
    SetHandleSize(path, kPathHeaderSize + count * kPathPointSize);
    {
        const Handle<PathHeader> header(path);
        header->pointCount = static_cast<uint16_t>(count);
        header->kind = scratch.closed ? ElementKind::ClosedPath : ElementKind::OpenPath;
    }
    // An empty vector may return a null data pointer, which memcpy must not receive even for zero
    // bytes.
    if (count > 0) {
        std::memcpy(PathPoints(path).data(), scratch.points.data(), size_t{count} * kPathPointSize);
    }
    InvalidatePathDirection(path);
}

MemHandle AppendScratchPath(CharHandle ch, const ScratchPath& scratch) {
    const ElementKind kind = scratch.closed ? ElementKind::ClosedPath : ElementKind::OpenPath;
    // The new element stays owned here until release, so an exception while writing it frees it.
    OwnedHandle<PathHeader> element(NewElement(kind));
    WriteScratchPath(element.get().raw(), scratch);
    AppendElement(ch, element.get().raw());
    return element.release();
}

void ReverseScratchPath(ScratchPath& path) {
    if (path.points.empty()) return;
    // Closed A B C D becomes A D C B; open becomes D C B A.
    std::reverse(path.points.begin() + (path.closed ? 1 : 0), path.points.end());
    for (PathPoint& p : path.points) std::swap(p.in, p.out);
}

int CrossSign32(int64_t ux, int64_t uy, int64_t vx, int64_t vy) {
    // With 32-bit components the difference stays below 2^63 in magnitude, so int64_t cannot
    // overflow.
    const int64_t cross = ux * vy - uy * vx;
    return (cross > 0) - (cross < 0);
}

}  // namespace vm
