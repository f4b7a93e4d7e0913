// Walking a character's items: the points of its paths and its images and parts, all of them or
// a masked subset such as the selection, and the neighbours of a point inside its path.
//
// Almost every outline operation is a loop over this cursor. It holds no lock and allocates
// nothing, so the caller may change the current point or the current element's matrix between
// steps, and may abandon the walk at any time.
#pragma once

#include <array>
#include <cstdint>

#include "fontdb/geometry/db_records.h"

namespace vm {

/// Masks for ElementIterator: 0 visits everything.
inline constexpr uint16_t kVisitAll = 0;
/// Elements or points whose selection bit is set.
inline constexpr uint16_t kVisitSelected = static_cast<uint16_t>(ElementFlag::Selected);
/// Points that carry automatic control points.
inline constexpr uint16_t kVisitAutomaticPoints =
    static_cast<uint16_t>(PointFlag::AutomaticControls);

/// Cursor over a character's items. Fill `character` and the masks, leave the indices at their
/// start values, then call NextElementItem until it returns false.
struct ElementIterator {
    CharHandle character;
    /// The current element, set by each step.
    MemHandle element;
    uint16_t elementIndex = 0;
    /// The current point of a path; for an image or part, its element index once delivered.
    int16_t pointIndex = -1;
    /// Only elements whose flags share a bit with it (0: all).
    uint16_t elementMask = kVisitAll;
    /// Only points whose flags share a bit with it (0: all).
    uint16_t pointMask = kVisitAll;
    ElementKind kind{};
};

/// Advances to the next item; false at the end, with elementIndex at the element count.
bool NextElementItem(ElementIterator& it);

/// index + 1 inside the path; past the last point 0 for a closed path, -1 for an open one.
/// -1 gives -1.
int16_t NextPointIndex(MemHandle path, int16_t index);
/// index - 1 when that is 0 or more; otherwise count - 1 for a closed path, -1 for an open one.
int16_t PrevPointIndex(MemHandle path, int16_t index);

/// The four control points of a segment: start, end, the start's out and the end's in control.
using SegmentPoints = std::array<IntPoint, 4>;
enum SegmentPoint : uint8_t { kSegStart, kSegEnd, kSegStartOut, kSegEndIn };

/// What GetSegmentPoints found, which is also how many of its points describe the shape.
enum class SegmentShape : int16_t { BadIndex = -1, Straight = 1, Curve = 4 };

/// Fetches segment a -> b. BadIndex (nothing written) when an index lies outside the path;
/// Straight when both inner control points are retracted.
SegmentShape GetSegmentPoints(MemHandle path, int16_t a, int16_t b, SegmentPoints& out);

/// Items that a walk of the selection delivers: selected points of selected paths, plus selected
/// images and parts.
uint16_t CountSelectedItems(CharHandle ch);
/// The same walk, counting only path points.
uint16_t CountSelectedPathPoints(CharHandle ch);
/// Selected points of one path, whatever the element's own bit; 0 for images and parts.
uint16_t CountSelectedPointsInPath(MemHandle element);

/// Records a path into the current render state; images and parts record nothing.
void EmitPathElement(MemHandle element);
/// Records one segment; nothing when either index is -1.
void EmitPathSegment(MemHandle path, int16_t a, int16_t b);

}  // namespace vm
