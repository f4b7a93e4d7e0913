/*
 * Reverses paths and keeps the current item in step. One command works on the selected paths of
 * the active plane and maps the current point to its new index; the other reworks the whole
 * foreground, whichever plane is active, and drops the current item if the foreground is the
 * active one. Both save undo before the first change and announce after the last.
 */
#include "outlinewin/edit/path_commands.h"

#include "fontdb/geometry/correct_direction.h"
#include "fontdb/geometry/path_direction.h"
#include "fontdb/geometry/path_edit.h"
#include "fontdb/undo.h"
#include "foundation/wait_cursor.h"

namespace vm {

int16_t IndexAfterReverse(ElementKind kind, uint16_t count, int16_t index) {
    // An index outside the path, such as -1, comes back unchanged. In a path of five points,
    // closed point 2 becomes 3 and 0 stays 0; open point 1 becomes 3 and 0 becomes 4.
    if (index < 0 || index >= count) return index;
    if (kind == ElementKind::ClosedPath)
        return index == 0 ? int16_t{0} : static_cast<int16_t>(count - index);
    return static_cast<int16_t>(count - 1 - index);
}

void SetPathDirectionCmd(EditTarget& target, bool clockwise) {
    const CharHandle plane = target.plane;
    if (!plane) return;
    const PathDirection wanted =
        clockwise ? PathDirection::Clockwise : PathDirection::CounterClockwise;
    bool saved = false;
    for (int32_t i = plane->elementCount - 1; i >= 0; --i) {
        const MemHandle element = CharElement(plane, static_cast<uint16_t>(i));
        if (!IsPathElement(element) || !GetElementFlags(element).has(ElementFlag::Selected))
            continue;
        if (IsPathClockwise(element) == wanted) continue;
        if (!saved) SaveCharUndo(plane, UndoKind::SetInfo);
        saved = true;
        ReversePath(element);
        // Reversal changes neither kind nor point count, so both can be read after it.
        if (element == target.current.element)
            target.current.point = IndexAfterReverse(GetElementKind(element),
                                                     PathPointCount(element), target.current.point);
    }
    if (!saved) return;
    MarkWindowCharChanged(plane);
    AnnounceWholeChar(target, plane, ChangeFlag::Outline);
}

void CorrectDirectionCmd(EditTarget& target, bool reverseAll) {
    const CharHandle foreground = target.foreground;
    if (!foreground || !target.font) return;
    const WaitCursor wait;
    // Saved without testing whether a path needs correcting, unlike in SetPathDirectionCmd, so an
    // undo step is left even when the paths were already in order.
    SaveCharUndo(foreground, UndoKind::CorrectPathDirection);
    CorrectPathDirections(target.font, foreground);
    if (reverseAll) {
        ReverseAllPaths(foreground);
        ReverseElementOrder(foreground);
    }
    // The paths were restarted and reordered: the current point may name another one now.
    if (foreground == target.plane) ClearCurrentItem(target);
    MarkWindowCharChanged(foreground);
    AnnounceWholeChar(target, foreground, ChangeFlag::AdvanceWidth);
}

}  // namespace vm
