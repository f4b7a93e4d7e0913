/*
 * Runs the outline algorithms as commands: a dialog where settings are needed, the choice between
 * selection and whole plane, the work under a wait cursor or progress dialog, then
 * FinishPlaneEdit. Expand Stroke and Change Weight work inside UnderSnapshot, which rolls the
 * plane back and rethrows. Tracing saves a snapshot but does not roll back on failure, and the
 * remaining two commands take no snapshot here.
 */
#include "outlinewin/edit/outline_commands.h"

#include "fontdb/geometry/correct_direction.h"
#include "fontdb/geometry/decompose.h"
#include "fontdb/geometry/element_iterator.h"
#include "fontdb/undo.h"
#include "foundation/failure.h"
#include "foundation/preferences.h"
#include "foundation/progress.h"
#include "foundation/wait_cursor.h"
#include "outline/calligraphic_stroke.h"
#include "outline/change_weight.h"
#include "outline/change_weight_dialog.h"
#include "outline/expand_stroke.h"
#include "outline/expand_stroke_dialog.h"
#include "outline/remove_overlap.h"
#include "outline/trace.h"
#include "outline/trace_dialog.h"

namespace vm {
namespace {

void FinishPlaneEdit(EditTarget& target, CharHandle plane) {
    RevalidateCurrentItem(target);
    MarkWindowCharChanged(plane);
    AnnounceWholeChar(target, plane, ChangeFlag::Outline);
}

/// Runs `change` after a snapshot of the plane; a failure takes the plane back to it.
template <class Change>
void UnderSnapshot(EditTarget& target, UndoKind kind, Change&& change) {
    const CharHandle plane = target.plane;
    SaveCharUndo(plane, kind);
    try {
        change();
    } catch (...) {
        // The plane is restored before the rethrow, which also skips the caller's FinishPlaneEdit,
        // so a failed change is not marked here.
        DropCharUndo(plane, true);
        RevalidateCurrentItem(target);
        throw;
    }
}

/// The width the Expand Stroke dialog opens with: the plane's own pen, else the font's.
int16_t StartingPenWidth(const EditTarget& target) {
    // A plane width of zero or less means it has none of its own; without a font the dialog then
    // starts at 0.
    const int16_t own = target.plane->strokeWidth;
    if (own > 0) return own;
    return target.font ? target.font->strokeWidth : int16_t{0};
}

}  // namespace

void TraceBackgroundCmd(EditTarget& target) {
    if (TraceToolDialog()) TraceImagesCmd(target);
}

void TraceImagesCmd(EditTarget& target) {
    const CharHandle foreground = target.foreground;
    const CharHandle background = target.background;
    if (!foreground) return;
    try {
        if (background && CountImageElements(background) > 0) {
            SaveCharUndo(foreground, UndoKind::TraceBackground);
            int32_t work = 0;
            {
                const WaitCursor wait;
                // The work is measured first because the progress scope needs the total on
                // opening; the inner block ends the wait cursor before that.
                work = CharTraceWorkSize(background);
            }
            const ProgressScope progress(false, work);
            SetProgressTitle(ProgressTitle::Autotracing);
            TraceCharImages(target.font, foreground, background);
        }
    } catch (...) {
        // This command takes back nothing that was traced before the failure, so the plane is
        // finished as after a success and the snapshot is kept.
        FinishPlaneEdit(target, foreground);
        throw;
    }
    FinishPlaneEdit(target, foreground);
}

void RemoveOverlapCmd(EditTarget& target) {
    const CharHandle plane = target.plane;
    if (!plane) return;
    const bool all = CountSelectedElements(plane) == 0;
    try {
        const WaitCursor wait;
        RemoveOverlap(plane, all);
    } catch (const FailureError& failure) {
        // The plane is announced here but not marked changed, whether the failure is silent or
        // passed on.
        RevalidateCurrentItem(target);
        AnnounceWholeChar(target, plane, ChangeFlag::Outline);
        // Nothing overlapped: there is nothing to tell.
        if (failure.code() != Message::Silent) throw;
        return;
    }
    FinishPlaneEdit(target, plane);
}

void ExpandStrokeCmd(EditTarget& target) {
    const CharHandle plane = target.plane;
    if (!plane) return;
    int16_t width = StartingPenWidth(target);
    const PenChoice pen = ExpandStrokeDialog(width);
    const Preferences& prefs = Prefs();
    // Read after the dialog has closed, so that pen settings changed by then are the ones used.
    const auto calligraphicWidth = static_cast<int16_t>(prefs.caliPenWid);
    if (pen == PenChoice::Cancelled || (pen == PenChoice::Normal && width == 0) ||
        (pen == PenChoice::Calligraphic && calligraphicWidth == 0))
        return;
    const bool all = CountSelectedItems(plane) == 0;
    const WaitCursor wait;
    // The snapshot comes first, so that Undo gives back the pen width the plane had.
    UnderSnapshot(target, UndoKind::ExpandStroke, [&] {
        plane->strokeWidth = width;
        if (pen == PenChoice::Normal) {
            ApplyExpandStroke(plane, Fixed::FromInt(width), all);
        } else {
            ExpandStrokeCalligraphic(plane, calligraphicWidth, Fixed::FromRaw(prefs.caliPenAngle),
                                     all);
        }
        DeselectAllFlags(target, plane);
        // Still under the snapshot, so a failure while correcting directions also takes back the
        // expanded strokes.
        if (target.font) CorrectPathDirections(target.font, plane);
    });
    FinishPlaneEdit(target, plane);
}

void ChangeWeightCmd(EditTarget& target) {
    const CharHandle plane = target.plane;
    if (!plane) return;
    Fixed amount = Fixed::FromRaw(Prefs().offsetBy);
    ExpandFlags flags = ChangeWeightDialog(amount);
    // The raw 16.16 value is kept, 163840 for 2.5. This comes before the cancel test, so whatever
    // the dialog left in the amount is remembered either way.
    Prefs().offsetBy = amount.raw();
    if (flags.empty()) return;
    // Has to follow the test above: set earlier, AllPaths would make a cancelled dialog look
    // confirmed.
    if (CountSelectedItems(plane) == 0) flags.set(ExpandFlag::AllPaths);
    const WaitCursor wait;
    UnderSnapshot(target, UndoKind::ChangeWeight, [&] {
        ChangeCharWeight(plane, flags, amount);
        DeselectAllFlags(target, plane);
    });
    FinishPlaneEdit(target, plane);
}

void DecomposeCmd(EditTarget& target) {
    const CharHandle plane = target.plane;
    if (!plane) return;
    const bool all = CountSelectedElements(plane) == 0;
    bool changed = false;
    {
        const WaitCursor wait;
        changed = DecomposeComposite(plane, all);
        if (changed && target.font) CorrectPathDirections(target.font, plane);
    }
    // When no part was decomposed, the plane is neither marked nor announced.
    if (changed) FinishPlaneEdit(target, plane);
}

}  // namespace vm
