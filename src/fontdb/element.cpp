// Making, copying and deleting elements, and inserting and deleting path points.
#include "fontdb/element.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "foundation/failure.h"

namespace vm {
namespace {

// Builds, copies and frees the elements of a character and edits the points of its paths, all
// stored as raw records in resizable memory handles. A character's handle ends in an array of
// element handles, and a path's handle ends in an array of points, so both grow and shrink by
// resizing the handle and adjusting a count. Growth comes before the count is raised, so a failed
// allocation leaves the old contents consistent. Allocation can move handle contents, so pointers
// and spans are fetched again after each step that may allocate.
constexpr uint32_t kElementsOffset = sizeof(Character);

// Byte offset of a point within its path handle; an index equal to the point count gives the size
// of the whole path. With 3 points that is 24 + 3 * 16 = 72.
uint32_t PointOffset(uint32_t index) { return kPathHeaderSize + index * kPathPointSize; }

AffineMatrix IdentityMatrix() {
    AffineMatrix m;
    SetScaleMatrix(m, kFixedOne, kFixedOne);
    return m;
}

/// Fails unless the element is a path.
void RequirePath(MemHandle element) {
    if (!IsPathElement(element)) Failure(Message::BadItemType);
}

/// Gives an image copy its own bits and no cached rendering.
void DetachImageCopy(MemHandle copy) {
    const Handle<ImageElement> image(copy);
    image->rendering = {};
    image->flags.clear(ElementFlag::RenderingValid);
    const MemHandle bits = image->bits;
    // A byte copy still names the source's bits. The field is cleared before duplicating, so if
    // that fails the copy does not refer to bits the source owns.
    image->bits = {};
    if (bits) {
        const MemHandle own = DuplicateHandle(bits);
        image->bits = own;
    }
}

}  // namespace

ElementKind GetElementKind(MemHandle element) { return Handle<ElementHead>(element)->kind; }
bool HasParts(CharHandle ch) {
    for (const MemHandle element : CharElements(ch))
        if (GetElementKind(element) == ElementKind::Part) return true;
    return false;
}
Flags<ElementFlag> GetElementFlags(MemHandle element) {
    return Handle<ElementHead>(element)->flags;
}
bool IsPathElement(MemHandle element) { return IsPathKind(GetElementKind(element)); }

namespace {

/// The point count of the element whose data starts at `data`: 0 unless it is a path.
uint16_t PointCountAt(const uint8_t* data) {
    // Reading through PathHeader is fine for other kinds too, since the kind byte comes first in
    // each element and pointCount is read only once the kind proves to be a path.
    const auto* header = reinterpret_cast<const PathHeader*>(data);
    return IsPathKind(header->kind) ? header->pointCount : 0;
}

}  // namespace

// These two run in the inner loops of every outline algorithm: each finds the handle once.
uint16_t PathPointCount(MemHandle path) { return PointCountAt(DerefHandle(path)); }

std::span<PathPoint> PathPoints(MemHandle path) {
    uint8_t* data = DerefHandle(path);
    return {reinterpret_cast<PathPoint*>(data + kPathHeaderSize), PointCountAt(data)};
}

MemHandle NewPathElement(ElementKind kind, std::span<const PathPoint> points) {
    if (!IsPathKind(kind)) Failure(Message::BadItemType);
    if (points.size() > size_t{std::numeric_limits<uint16_t>::max()})
        Failure(Message::BadPointIndex);
    const auto count = static_cast<uint16_t>(points.size());
    // This is the one allocation here, which is why the points must lie outside any handle: it
    // could move them before they are copied below.
    const Handle<PathHeader> path(NewHandleClear(PointOffset(count)));
    path->kind = kind;
    std::memcpy(path->words, kNewPathWords, sizeof path->words);
    path->pointCount = count;
    std::ranges::copy(points, PathPoints(path.raw()).begin());
    return path.raw();
}

MemHandle NewElement(ElementKind kind) {
    switch (kind) {
        case ElementKind::OpenPath:
        case ElementKind::ClosedPath:
            return NewPathElement(kind, {});
        case ElementKind::Image: {
            // The cleared record starts with null bits and rendering and no flags, so
            // DisposeElement can free a new image that was never filled in.
            const Handle<ImageElement> image(NewHandleClear(kImageElementSize));
            image->kind = kind;
            SetElementMatrix(*image, IdentityMatrix());
            return image.raw();
        }
        case ElementKind::Part: {
            const Handle<PartElement> part(NewHandleClear(kPartElementSize));
            part->kind = kind;
            part->cachedBounds = kNewPartBounds;
            SetElementMatrix(*part, IdentityMatrix());
            return part.raw();
        }
    }
    return {};
}

void AppendElement(CharHandle ch, MemHandle element) {
    const uint16_t count = ch->elementCount;
    // The handle grows first and the count follows, so a failure here leaves the list as it was.
    // With 2 elements held, the new size has room for 3 handles, and the new one goes to index 2.
    SetHandleSize(ch.raw(), kElementsOffset + (uint32_t{count} + 1) * sizeof(MemHandle));
    ch->elementCount = static_cast<uint16_t>(count + 1);
    CharElements(ch)[count] = element;
}

void AppendElements(CharHandle ch, std::span<OwnedHandle<>> elements) {
    if (elements.empty()) return;
    const uint16_t count = ch->elementCount;
    // Measured before anything is cut to the count's width: a handle holds far fewer elements
    // than the count could name, so a list too long for it is refused whole.
    const uint64_t bytes =
        kElementsOffset + (uint64_t{count} + elements.size()) * sizeof(MemHandle);
    if (bytes > kMaxHandleSize) Failure(Message::OutOfMemory);
    SetHandleSize(ch.raw(), static_cast<uint32_t>(bytes));
    ch->elementCount = static_cast<uint16_t>(count + elements.size());
    const std::span<MemHandle> held = CharElements(ch);
    // Ownership passes only now, after the last step that can fail; until then the caller's
    // OwnedHandles still free the elements.
    for (size_t i = 0; i < elements.size(); ++i) held[count + i] = elements[i].release();
}

MemHandle AddNewElement(CharHandle ch, ElementKind kind) {
    // Owned until the character has taken it, so a failing append does not leak the element.
    OwnedHandle<> element(NewElement(kind));
    if (!element) Failure(Message::BadItemType);
    AppendElement(ch, element.raw());
    return element.release();
}

MemHandle CopyElementClearSelection(MemHandle element) {
    OwnedHandle<> copy(DuplicateHandle(element));
    const Handle<ElementHead> head(copy.raw());
    if (head->kind == ElementKind::Image) {
        // The copy must not share (and later free) the source's bits or rendering.
        DetachImageCopy(copy.raw());
    } else if (IsPathKind(head->kind) && head->flags.has(ElementFlag::Selected)) {
        head->flags.clear(ElementFlag::Selected);
        for (PathPoint& point : PathPoints(copy.raw())) point.flags.clear(PointFlag::Selected);
    }
    return copy.release();
}

MemHandle AddElementCopy(CharHandle ch, ElementKind kind, MemHandle element) {
    OwnedHandle<> copy(CopyElementClearSelection(element));
    Handle<ElementHead>(copy.raw())->kind = kind;
    try {
        AppendElement(ch, copy.raw());
    } catch (...) {
        // The owner of the copy frees only the element's handle, so the duplicated bits are freed
        // here first. The rendering needs no such step because the copy was made without one.
        if (kind == ElementKind::Image) {
            const Handle<ImageElement> image(copy.raw());
            DisposeHandleAndClear(image->bits);
        }
        throw;
    }
    return copy.release();
}

void DisposeElement(MemHandle element) {
    if (GetElementKind(element) == ElementKind::Image) {
        const Handle<ImageElement> image(element);
        // The rendering handle means something only while its flag is set, so it is not touched
        // otherwise.
        if (image->flags.has(ElementFlag::RenderingValid) && image->rendering)
            DisposeHandleAndClear(image->rendering);
        if (image->bits) DisposeHandleAndClear(image->bits);
    }
    DisposeHandle(element);
}

void DeleteElement(CharHandle ch, uint16_t index) {
    const uint16_t count = ch->elementCount;
    // Read before the bytes are removed, since afterwards this index holds the next element.
    // Deleting index 1 of 3 moves the third handle to index 1, and the element is freed once the
    // character no longer lists it.
    const MemHandle element = CharElements(ch)[index];
    DeleteHandleBytes(ch.raw(), kElementsOffset + uint32_t{index} * sizeof(MemHandle),
                      sizeof(MemHandle));
    ch->elementCount = static_cast<uint16_t>(count - 1);
    DisposeElement(element);
}

void DeleteElementByHandle(CharHandle ch, MemHandle element) {
    const std::span<MemHandle> elements = CharElements(ch);
    for (size_t i = 0; i < elements.size(); ++i) {
        if (elements[i] == element) {
            DeleteElement(ch, static_cast<uint16_t>(i));
            return;
        }
    }
}

void InsertPoint(MemHandle path, int32_t index, const PathPoint* point) {
    RequirePath(path);
    const uint16_t count = Handle<PathHeader>(path)->pointCount;
    // An index equal to the count is allowed and appends. A path of 65535 points is refused
    // because the 16-bit count would wrap to 0.
    if (index < 0 || index > count || count == std::numeric_limits<uint16_t>::max())
        Failure(Message::BadPointIndex);
    // The point may lie in a handle, even in this one: copy it before anything moves.
    const PathPoint copy = point ? *point : PathPoint{};
    InsertHandleSpace(path, PointOffset(static_cast<uint32_t>(index)), kPathPointSize);
    Handle<PathHeader>(path)->pointCount = static_cast<uint16_t>(count + 1);
    PathPoints(path)[static_cast<size_t>(index)] = copy;
}

void AppendPathPoints(MemHandle path, std::span<const PathPoint> points) {
    RequirePath(path);
    const uint16_t count = Handle<PathHeader>(path)->pointCount;
    // Subtracting from the limit avoids an overflowing sum: a path of 65530 points takes at most 5
    // more.
    if (points.size() > size_t{std::numeric_limits<uint16_t>::max()} - count)
        Failure(Message::BadPointIndex);
    if (points.empty()) return;
    const auto added = static_cast<uint32_t>(points.size());
    InsertHandleSpace(path, PointOffset(count), added * kPathPointSize);
    Handle<PathHeader>(path)->pointCount = static_cast<uint16_t>(count + added);
    std::ranges::copy(points, PathPoints(path).begin() + count);
}

void DeletePoint(MemHandle path, int32_t index) {
    RequirePath(path);
    const uint16_t count = Handle<PathHeader>(path)->pointCount;
    // Unlike in InsertPoint, an index equal to the count is refused, as no point lies there.
    // Deleting the last remaining point leaves a bare header, which PurgeEmptyPaths would remove.
    if (index < 0 || index >= count) Failure(Message::BadPointIndex);
    DeleteHandleBytes(path, PointOffset(static_cast<uint32_t>(index)), kPathPointSize);
    Handle<PathHeader>(path)->pointCount = static_cast<uint16_t>(count - 1);
}

void InvalidatePathDirection(MemHandle element) {
    const Handle<ElementHead> head(element);
    // DirectionClockwise may stay set, because it has meaning only together with DirectionKnown.
    if (head->kind == ElementKind::ClosedPath) head->flags.clear(ElementFlag::DirectionKnown);
}

void PurgeEmptyPaths(CharHandle ch) {
    // Deleting shifts the later handles down, so the index stays put after a deletion.
    for (uint16_t i = 0; i < ch->elementCount;) {
        const MemHandle element = CharElement(ch, i);
        // The kind is tested as well because PathPointCount also returns 0 for images and parts,
        // which must be kept.
        if (IsPathElement(element) && PathPointCount(element) == 0) {
            DeleteElement(ch, i);
        } else {
            ++i;
        }
    }
}

CharHandle CopyChar(CharHandle source, bool withImages) {
    // Made without a font so that it is not linked into a slot chain; the font field is filled in
    // afterwards. The undo ring stays null and the use count starts at 1.
    const CharHandle copy = NewChar({}, source->code);
    try {
        // Taken by value because the allocations in the loop may move the source's record. The
        // reference to the copy's record is likewise used only before the loop.
        const Character head = *source;
        Character& c = *copy;
        c.font = head.font;
        c.bounds = head.bounds;
        c.flags = head.flags;
        c.width = head.width;
        c.strokeWidth = head.strokeWidth;
        c.fillGray = head.fillGray;
        c.strokeGray = head.strokeGray;
        c.sourceEm = head.sourceEm;
        c.basepoint = head.basepoint;
        for (uint16_t i = 0; i < head.elementCount; ++i) {
            const MemHandle element = CharElement(source, i);
            const ElementKind kind = GetElementKind(element);
            if (kind == ElementKind::Image && !withImages) continue;
            if (IsPathKind(kind)) {
                // A fresh header: selection and direction bits are not copied.
                const MemHandle path = AddNewElement(copy, kind);
                const uint16_t count = PathPointCount(element);
                // Resized before either address is taken, so both pointers stay valid during the
                // copy. The point count is set last, when the points are in place.
                SetHandleSize(path, PointOffset(count));
                std::memcpy(DerefHandle(path) + kPathHeaderSize,
                            DerefHandle(element) + kPathHeaderSize, size_t{count} * kPathPointSize);
                Handle<PathHeader>(path)->pointCount = count;
            } else {
                AddElementCopy(copy, kind, element);
            }
        }
    } catch (...) {
        // The null font skips the search of the slot chains, where the copy was never linked, and
        // frees it with the elements added so far.
        UnlinkAndFreeChar({}, copy);
        throw;
    }
    return copy;
}

}  // namespace vm
