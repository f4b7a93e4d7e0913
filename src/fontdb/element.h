// The elements of a character and the points of its paths.
//
// A character's drawing is a list of elements: open and closed paths of PathPoints, template
// images and parts (transformed references to other characters of the font). Each element lives
// in a handle of its own. These layouts are also the stored form: a serialised character carries
// every element as its raw bytes, so the records below keep their field widths and offsets
// (little-endian, fields back to back). Handle fields inside an element are written as zero and
// ignored when an element is read back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "fontdb/character.h"
#include "fontdb/font_units.h"
#include "foundation/flags.h"
#include "foundation/handle.h"
#include "foundation/matrix.h"

namespace vm {

enum class ElementKind : uint8_t {
    OpenPath = 20,
    ClosedPath = 21,
    Image = 22,
    Part = 23,
};

constexpr bool IsPathKind(ElementKind kind) {
    return kind == ElementKind::OpenPath || kind == ElementKind::ClosedPath;
}
constexpr bool IsKnownElementKind(uint8_t kind) {
    return kind >= static_cast<uint8_t>(ElementKind::OpenPath) &&
           kind <= static_cast<uint8_t>(ElementKind::Part);
}

enum class ElementFlag : uint8_t {
    /// For a path: some of its points are selected.
    Selected = 1,
    /// Images: the cached rendering is valid.
    RenderingValid = 1 << 3,
    /// Only inside a serialised copy: the cached rendering was valid.
    RenderingWasValid = 1 << 4,
    /// Closed paths: the direction is known, and then DirectionClockwise tells it.
    DirectionKnown = 1 << 5,
    DirectionClockwise = 1 << 6,
};

/// The first two bytes of every element.
struct ElementHead {
    ElementKind kind;
    Flags<ElementFlag> flags;
};

enum class PointType : uint8_t {
    Corner = 1,
    Tangent = 2,
    Curve = 3,
    /// One quadratic piece, only in contours made for TrueType output.
    QuadraticPiece = 5,
};

enum class PointFlag : uint8_t {
    Selected = 1,
    AutomaticControls = 1 << 1,
    LongInArm = 1 << 3,
    LongOutArm = 1 << 4,
};

/// The point flags a stored path keeps: the selection is dropped on reading.
inline constexpr Flags<PointFlag> kStoredPointFlags =
    PointFlag::AutomaticControls | PointFlag::LongInArm | PointFlag::LongOutArm;

/// One point of a path, 16 bytes. A control point equal to its point is retracted.
struct PathPoint {
    PointType type;
    Flags<PointFlag> flags;
    /// Pen width recorded by freehand drawing, or scratch for some operations.
    int16_t work;
    FontPoint pos;
    FontPoint in;   // incoming control point
    FontPoint out;  // outgoing control point
};

/// The 24-byte head of a path element; pointCount PathPoints follow.
struct PathHeader {
    ElementKind kind;
    Flags<ElementFlag> flags;
    /// Set to kNewPathWords when the path is made; kept by whoever uses them.
    int16_t words[4];
    uint8_t reserved[12];
    uint16_t pointCount;
};

inline constexpr int16_t kNewPathWords[4] = {-32768, 32767, 32767, -32768};

/// The six words of an element's matrix (a, b, c, d, tx, ty). An element holds its matrix as the
/// stored record: the flags word at element offset 10, the words from offset 12, where an
/// AffineMatrix (whose words are 4-aligned after its flags) would not fit; GetElementMatrix and
/// SetElementMatrix move between the two.
using MatrixWords = std::array<uint32_t, kMatrixElementCount>;

/// The description of an image's bits, as the 16-bit platform's BITMAP record: 14 bytes.
struct StoredBitmap {
    int16_t type;
    int16_t width;  // pixels
    int16_t height;
    int16_t bytesPerRow;
    uint8_t planes;
    uint8_t bitsPerPixel;
    uint8_t bitsPointer[4];  // a pointer of the old platform: written as zero, never read
};

/// A template image, 72 bytes.
struct ImageElement {
    ElementKind kind;
    Flags<ElementFlag> flags;
    /// Where the image lies, in element units.
    FontRect placement;
    MatrixFlags matrixFlags;
    MatrixWords matrixWords;  // element units to font units
    /// The image bits, owned by the element.
    MemHandle bits;
    /// The cached rendering, owned; meaningful only while RenderingValid is set.
    MemHandle rendering;
    StoredBitmap bitmap;
    uint8_t reserved[14];
};

/// A part: another character of the font drawn through a matrix, 40 bytes.
struct PartElement {
    ElementKind kind;
    Flags<ElementFlag> flags;
    /// The referenced character's bounds, as last seen.
    FontRect cachedBounds;
    MatrixFlags matrixFlags;
    MatrixWords matrixWords;
    /// 0 for every part this editor makes; a part with another value here is not followed as a
    /// reference by the composite operations.
    uint16_t notReference;
    /// The referenced code (kBackgroundBit set for a background character).
    uint16_t code;
};

inline constexpr FontRect kNewPartBounds{0, -1, 1, 0};

inline constexpr uint32_t kPathHeaderSize = 24;
inline constexpr uint32_t kPathPointSize = 16;
inline constexpr uint32_t kImageElementSize = 72;
inline constexpr uint32_t kPartElementSize = 40;

static_assert(sizeof(PathPoint) == kPathPointSize);
static_assert(sizeof(PathHeader) == kPathHeaderSize);
static_assert(sizeof(ImageElement) == kImageElementSize);
static_assert(sizeof(PartElement) == kPartElementSize);
static_assert(offsetof(ImageElement, matrixFlags) == 10 &&
              offsetof(ImageElement, matrixWords) == 12);
static_assert(offsetof(ImageElement, bits) == 36 && offsetof(ImageElement, bitmap) == 44);
static_assert(offsetof(PartElement, matrixWords) == 12 && offsetof(PartElement, code) == 38);

/// The matrix of an image or a part.
template <class E>
requires std::is_same_v<E, ImageElement> || std::is_same_v<E, PartElement> AffineMatrix
GetElementMatrix(const E& element) {
    AffineMatrix m;
    m.flags = element.matrixFlags;
    m.words = element.matrixWords;
    return m;
}

template <class E>
requires std::is_same_v<E, ImageElement> || std::is_same_v<E, PartElement>
void SetElementMatrix(E& element, const AffineMatrix& m) {
    element.matrixFlags = m.flags;
    element.matrixWords = m.words;
}

// --- Looking at elements ----------------------------------------------------------------------

ElementKind GetElementKind(MemHandle element);
/// Whether the character holds a part of another character (a composite).
bool HasParts(CharHandle ch);
Flags<ElementFlag> GetElementFlags(MemHandle element);
bool IsPathElement(MemHandle element);
/// The number of points of a path element (0 for other kinds).
uint16_t PathPointCount(MemHandle path);
/// The points of a path element. Valid until the next allocation.
std::span<PathPoint> PathPoints(MemHandle path);

// --- Making and deleting elements -------------------------------------------------------------

/// A new element of the kind, as a fresh one is made; null for an unknown kind.
MemHandle NewElement(ElementKind kind);
/// A new path element of the kind holding copies of `points`, which lie outside any handle,
/// made at its full size at once. Failure BadItemType for a kind that is not a path,
/// BadPointIndex for more points than a path's count can say.
MemHandle NewPathElement(ElementKind kind, std::span<const PathPoint> points);
/// Makes the element the character's last one. The character owns it from then on.
void AppendElement(CharHandle ch, MemHandle element);
/// Makes the elements the character's last ones, in their order, growing it once; the character
/// takes them over and the handles are left empty. On a failure nothing is changed.
void AppendElements(CharHandle ch, std::span<OwnedHandle<>> elements);
/// NewElement, then AppendElement; the character is unchanged on a failure.
MemHandle AddNewElement(CharHandle ch, ElementKind kind);
/// A duplicate; for a path marked selected, the copy and its points are unselected. An image's
/// copy gets its own bits and no cached rendering.
MemHandle CopyElementClearSelection(MemHandle element);
/// Appends a copy of the element with the given kind (which turns an open path into a closed one
/// and back). The character is unchanged on a failure.
MemHandle AddElementCopy(CharHandle ch, ElementKind kind, MemHandle element);
/// Frees element `index` with whatever it owns and closes the gap.
void DeleteElement(CharHandle ch, uint16_t index);
/// DeleteElement at the index holding the handle; nothing when the character does not hold it.
void DeleteElementByHandle(CharHandle ch, MemHandle element);
/// Frees an element that belongs to no character, with what it owns.
void DisposeElement(MemHandle element);

// --- Points -----------------------------------------------------------------------------------

/// Inserts a copy of `point` (zeros when null) at index 0..n. Failure BadItemType for an element
/// that is not a path, BadPointIndex for an index out of range or a path whose count is full;
/// the path is then unchanged.
void InsertPoint(MemHandle path, int32_t index, const PathPoint* point);
/// Adds copies of `points`, which lie outside any handle, after the path's last point in one
/// step. Failure BadItemType for an element that is not a path, BadPointIndex when the path
/// would hold more points than its count can say; the path is then unchanged.
void AppendPathPoints(MemHandle path, std::span<const PathPoint> points);
/// Deletes point 0..n-1, with the same failures as InsertPoint.
void DeletePoint(MemHandle path, int32_t index);

/// For a closed path: its direction is no longer known.
void InvalidatePathDirection(MemHandle element);
/// Deletes every path without points.
void PurgeEmptyPaths(CharHandle ch);

/// A copy of the character that belongs to no font's slots (its `font` still names the source's
/// font), without undo ring, selection or direction bits; images only when asked for.
CharHandle CopyChar(CharHandle source, bool withImages);

}  // namespace vm
