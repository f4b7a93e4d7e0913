// Closing an open path whose end is dropped onto its other end, and joining two open paths whose
// ends meet. The point drags of the tools, the move of a selection and the copy of selected
// points all end here.
//
// A point counts as dropped onto another when the other lies in the hit rectangle around it
// (HitRectAround, at the window's scale).
#pragma once

#include <cstdint>

#include "outlinewin/edit/edit_target.h"

namespace vm {

/// Looks at point `pointIndex` of `element` in `plane`: when it is an end of an open path, the
/// path is closed or joined to the paths whose ends lie under it, and true is returned; any other
/// point returns false. On return `element` and `pointIndex` name the path and point that carry
/// the joint. Any failure is raised as CannotGlueEnds. Redraws go through the window only when
/// `plane` is its active plane.
bool GlueLooseEnds(EditTarget& target, CharHandle plane, MemHandle& element, int16_t& pointIndex);

/// Joins open path `dropped` into open path `joined` at the given ends: `droppedEnd` of the one
/// lies on `joinedEnd` of the other. The dropped end itself is not kept, and only the joint's
/// outer control point comes from the dropped path, when the joint is a corner point.
/// `joinedEnd` becomes the joint's index in the result. The dropped path is deleted from `plane`.
void JoinPaths(CharHandle plane, MemHandle joined, int16_t& joinedEnd, MemHandle dropped,
               int16_t droppedEnd);

/// The index of the first point of a path element in the rectangle, -1 when none is.
int16_t FindPointInRect(const FontRect& rect, MemHandle element);

}  // namespace vm
