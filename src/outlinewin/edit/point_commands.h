// The outline window's Point menu: point types, Merge point and Set basepoint, and the arms
// recomputed round a selection that moved.
#pragma once

#include "outlinewin/edit/edit_target.h"

namespace vm {

/// Gives every selected path point of the active plane the type; corner points lose their
/// automatic control points, tangent and curve points get them, and the control points of each
/// changed point and its neighbours are recomputed.
void SetPointTypeCmd(EditTarget& target, PointType type);

/// Recomputes the control points of point i, then of the previous point, the next one and the
/// one after that, repainting around each.
void UpdatePointAndNeighbours(EditTarget& target, MemHandle path, int16_t i);

/// Recomputes the arms of every selected point of the plane and then of the points beside them
/// that stayed where they were: after the selection moved, each automatic arm follows its
/// neighbours again, moved or not.
void UpdateArmsAroundSelection(CharHandle plane);

/// Removes the selected points of the selected paths, keeping the shape of their curves roughly
/// (RemovePointKeepShape); a path left with no point is deleted. Selected images and parts are
/// only deselected.
void MergePointsCmd(EditTarget& target);

/// Moves the basepoint of the active plane: with no current element to the place typed in the
/// Location dialog, with several selected items to their centroid, otherwise to the current
/// image's or part's origin, or to the current point (the origin when the path has none).
void SetBasepointCmd(EditTarget& target);

}  // namespace vm
