/*
 * Edits the active plane of an outline window in a fixed order: the undo snapshot is saved first,
 * then elements are changed, and last the plane is marked changed and announced. Undo and Redo run
 * through one helper that differs only in the history call it is given. Delete and Duplicate work
 * from the Selected flags on elements and points, which must agree with each other. Duplicate goes
 * through a scratch character, so that its copies can be moved before they enter the plane. Select
 * all touches flags and the current item alone, so it saves no snapshot and does not mark the
 * plane changed.
 */
#include "outlinewin/edit/edit_commands.h"

#include <vector>

#include "fontdb/geometry/element_iterator.h"
#include "fontdb/geometry/path_edit.h"
#include "fontdb/undo.h"
#include "foundation/failure.h"
#include "foundation/matrix.h"
#include "outlinewin/edit/clipboard_commands.h"

namespace vm {
namespace {

constexpr int32_t kDuplicateOffsetPixels = 8;

/// Undo or Redo through `step`. Hints have no history of their own: whether they were edited by
/// hand stays as it is now, so that the change that follows does not drop them.
void UndoStep(EditTarget& target, uint16_t (*step)(CharHandle)) {
    // Read before the step runs, because the step may bring back the flags of the stored
    // character.
    const bool hintsByHand = target.plane->flags.has(CharFlag::HintsByHand);
    const uint16_t changeFlags = step(target.plane);
    target.plane->flags.set(CharFlag::HintsByHand, hintsByHand);
    ClearCurrentItem(target);
    MarkWindowCharChanged(target.plane);
    AnnounceWholeChar(target, target.plane, ChangeFlags::FromBits(changeFlags));
}

bool IsSelected(const PathPoint& point) { return point.flags.has(PointFlag::Selected); }

// Also gives -1 for a path without points, so callers need no separate check for an empty one.
int16_t FirstSelectedPoint(MemHandle path) {
    const std::span<PathPoint> points = PathPoints(path);
    for (size_t i = 0; i < points.size(); ++i)
        if (IsSelected(points[i])) return static_cast<int16_t>(i);
    return -1;
}

/// Rebuilds a path without its selected points: each run of unselected points becomes an open
/// path of its own. False when the path has no selected point.
bool DeleteSelectedPoints(EditTarget& target, CharHandle ch, MemHandle path) {
    // The walk starts at a selected point so that a run across point 0 of a closed path is not cut
    // in two. With points 0 to 5 and 2 and 4 selected, the visiting order is 2, 3, 4, 5, 0, 1: a
    // closed path gives the runs {3} and {5, 0, 1}, an open one {3}, {5} and {0, 1}.
    const int16_t start = FirstSelectedPoint(path);
    // Past this line the path has at least one point, which the modulo by count below relies on.
    if (start < 0) return false;
    const bool open = GetElementKind(path) == ElementKind::OpenPath;
    const int16_t count = static_cast<int16_t>(PathPointCount(path));
    // Starts with one empty run so that back() is valid from the first step. Neighbouring selected
    // points add no further empty runs, and one left over at the end is skipped when the paths are
    // built.
    std::vector<std::vector<PathPoint>> runs(1);
    for (int16_t step = 0; step < count; ++step) {
        const auto i = static_cast<int16_t>((start + step) % count);
        // An open path does not run on from its last point to its first.
        if (open && i == 0 && step > 0 && !runs.back().empty()) runs.emplace_back();
        if (IsSelected(PathPoints(path)[i])) {
            if (ch == target.plane) RedrawAroundPoint(target, path, i);
            const int16_t prev = PrevPointIndex(path, i);
            const int16_t next = NextPointIndex(path, i);
            if (prev >= 0) UpdatePointBCPs(path, prev);
            if (next >= 0) UpdatePointBCPs(path, next);
            if (!runs.back().empty()) runs.emplace_back();
            continue;
        }
        PathPoint point = PathPoints(path)[i];
        runs.back().push_back(point);
    }
    for (const std::vector<PathPoint>& run : runs) {
        if (run.empty()) continue;
        const MemHandle rest = AddNewElement(ch, ElementKind::OpenPath);
        for (const PathPoint& point : run) InsertPoint(rest, PathPointCount(rest), &point);
    }
    // The old path goes last, since the loop above still reads its points and redraws around them.
    // When all its points were selected there are no runs, and the path disappears without a
    // replacement.
    DeleteElementByHandle(ch, path);
    return true;
}

void OffsetPoint(FontPoint& p, int16_t offset) {
    p.x = static_cast<int16_t>(p.x + offset);
    p.y = static_cast<int16_t>(p.y + offset);
}

/// Moves every item of a character by (offset, offset): points with both control points, image
/// rectangles, and part matrices by a translation after them.
void OffsetItems(CharHandle ch, int16_t offset) {
    AffineMatrix shift;
    SetTranslateMatrix(shift, offset, offset);
    for (MemHandle element : CharElements(ch)) {
        switch (GetElementKind(element)) {
            case ElementKind::OpenPath:
            case ElementKind::ClosedPath:
                // The control points are stored as positions, not as distances from the point, so
                // all three move by the same amount and the curve keeps its shape.
                for (PathPoint& point : PathPoints(element)) {
                    OffsetPoint(point.pos, offset);
                    OffsetPoint(point.in, offset);
                    OffsetPoint(point.out, offset);
                }
                break;
            case ElementKind::Image: {
                FontRect& r = Handle<ImageElement>(element)->placement;
                r = {static_cast<int16_t>(r.left + offset), static_cast<int16_t>(r.top + offset),
                     static_cast<int16_t>(r.right + offset),
                     static_cast<int16_t>(r.bottom + offset)};
                break;
            }
            case ElementKind::Part: {
                AffineMatrix m = LoadElementMatrix<PartElement>(element);
                // ConcatMatrix leaves its result in the second argument, so each part gets a fresh
                // copy of the shift and the shift itself stays unchanged for the next part.
                AffineMatrix moved = shift;
                ConcatMatrix(m, moved);
                StoreElementMatrix<PartElement>(element, moved);
                break;
            }
        }
    }
}

}  // namespace

void UndoCmd(EditTarget& target) {
    // With nothing to undo the command ends here, and the current item is kept.
    if (!target.plane || GetCharUndoOps(target.plane).undo == UndoKind::None) return;
    UndoStep(target, UndoCharCmd);
}

void RedoCmd(EditTarget& target) {
    if (!target.plane || GetCharUndoOps(target.plane).redo == UndoKind::None) return;
    UndoStep(target, RedoCharCmd);
}

// Saves no snapshot itself: DeleteCmd and CutCmd save one beforehand, each under its own undo
// kind.
void DeleteSelectedItems(EditTarget& target, CharHandle ch) {
    bool deleted = false;
    // Going from the last index down keeps the lower indices valid while elements are removed. The
    // signed 32-bit counter can reach -1, which ends the loop and also covers a character without
    // elements.
    for (int32_t i = ch->elementCount - 1; i >= 0; --i) {
        const MemHandle element = CharElement(ch, static_cast<uint16_t>(i));
        // The element's flag is tested first, so selected points in a path that is not itself
        // flagged are left alone.
        if (!GetElementFlags(element).has(ElementFlag::Selected)) continue;
        if (IsPathElement(element)) {
            deleted |= DeleteSelectedPoints(target, ch, element);
        } else {
            DeleteElement(ch, static_cast<uint16_t>(i));
            deleted = true;
        }
    }
    // A flagged path without selected points does not count as a deletion, so the character may
    // come through unmarked and unannounced.
    if (!deleted) return;
    if (ch == target.plane) ClearCurrentItem(target);
    MarkWindowCharChanged(ch);
    AnnounceWholeChar(target, ch, ChangeFlag::Outline);
}

void DeleteCmd(EditTarget& target) {
    if (!target.plane) return;
    SaveCharUndo(target.plane, UndoKind::Delete);
    DeleteSelectedItems(target, target.plane);
}

int16_t DuplicateOffset(ScaleFraction scale) {
    // The division comes last to keep precision, and the numerator must not be zero. A scale of 1
    // to 4 gives 8 * 4 / 1 = 32 font units; 3 to 1 gives 8 / 3, truncated to 2.
    return static_cast<int16_t>(kDuplicateOffsetPixels * scale.denominator / scale.numerator);
}

void DuplicateCmd(EditTarget& target) {
    if (!target.plane) return;
    const CharHandle copy = NewChar({}, 0);
    // Frees the scratch character on every way out, including the early return and a raised
    // failure.
    struct FreeCopy {
        CharHandle ch;
        ~FreeCopy() { UnlinkAndFreeChar({}, ch); }
    } const freeCopy{copy};
    try {
        // Runs before the snapshot, so an empty selection ends the command without leaving an undo
        // step.
        CopySelectedItems(target, target.plane, copy, false);
    } catch (const FailureError&) {
        return;
    }
    SaveCharUndo(target.plane, UndoKind::Duplicate);
    try {
        OffsetItems(copy, DuplicateOffset(target.scale));
        // The originals are deselected before the copies arrive. The copies carry their Selected
        // flags with them, which the second CopySelectedItems needs to find them and which leaves
        // them as the new selection.
        DeselectAllFlags(target, target.plane);
        CopySelectedItems(target, copy, target.plane, false);
        AfterCharEdit(target, target.plane);
    } catch (const FailureError&) {
        RevalidateCurrentItem(target);
        Failure(Message::CannotCopyCharacter);
    }
}

void SelectAllCmd(EditTarget& target) {
    const CharHandle plane = target.plane;
    if (!plane) return;
    SelectAllInChar(plane);
    const uint16_t count = plane->elementCount;
    // Element 0 may be fetched only when the plane has one, so the empty plane is handled apart.
    if (count == 0) {
        ClearCurrentItem(target);
    } else {
        const MemHandle first = CharElement(plane, 0);
        const bool singlePoint = count == 1 && IsPathElement(first) && PathPointCount(first) == 1;
        target.current = {first, singlePoint ? int16_t{0} : int16_t{-1}};
    }
    AnnounceWholeChar(target, plane, ChangeFlag::Outline);
}

}  // namespace vm
