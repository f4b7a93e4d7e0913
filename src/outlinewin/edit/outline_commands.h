// The outline window's commands that run the outline algorithms on a plane: trace the
// background's templates, remove overlap, expand stroke, change weight and decompose parts.
//
// Each takes an undo snapshot (or lets its algorithm take one), and a failure of the algorithm
// leaves the plane as valid as before; where the command restores its snapshot, nothing of the
// half-made result stays.
#pragma once

#include "outlinewin/edit/edit_target.h"

namespace vm {

/// The Trace Tool dialog, then TraceImagesCmd when it is confirmed.
void TraceBackgroundCmd(EditTarget& target);
/// Traces every template of the background into paths of the foreground, under the progress
/// dialog. Without a template nothing is traced and no snapshot taken; the foreground is marked
/// changed and announced in every case, a failure (Escape among them) then passed on.
void TraceImagesCmd(EditTarget& target);

/// Remove overlap over the selected elements, or all of them when none is selected.
void RemoveOverlapCmd(EditTarget& target);
/// The Expand Stroke dialog, then the stroke of the selected paths, or all when nothing is
/// selected. A failure restores the plane.
void ExpandStrokeCmd(EditTarget& target);
/// The Change Weight dialog with the remembered amount, then the weight change. A failure
/// restores the plane.
void ChangeWeightCmd(EditTarget& target);
/// Decomposes the selected parts, or all parts when nothing is selected.
void DecomposeCmd(EditTarget& target);

}  // namespace vm
