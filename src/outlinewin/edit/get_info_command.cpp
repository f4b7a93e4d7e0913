/*
 * Chooses a dialog from the kind of the current element and the number of selected path points,
 * and opens at most one. Each specific dialog returns at once, so whatever falls out of the switch
 * ends at the character dialog, provided the window passed an opener.
 */
#include "outlinewin/edit/get_info_command.h"

#include "fontdb/geometry/element_iterator.h"
#include "foundation/app_cursor.h"
#include "outlinewin/edit/location_dialogs.h"
#include "outlinewin/edit/point_location_dialog.h"

namespace vm {

void GetInfoCmd(EditTarget& target, const CharInfoOpener& charInfo) {
    const CharHandle plane = target.plane;
    if (!plane) return;
    SetAppCursor(CursorShape::Arrow);
    // Done before the copy below, which would not follow a later change of the current item.
    RevalidateCurrentItem(target);
    const CurrentItem current = target.current;
    if (current.element) {
        switch (GetElementKind(current.element)) {
            case ElementKind::Image:
                PictureLocationDialog(target, current.element);
                return;
            case ElementKind::Part:
                CompositeInfoDialog(target, current.element);
                return;
            case ElementKind::OpenPath:
            case ElementKind::ClosedPath:
                if (CountSelectedPathPoints(plane) == 1) {
                    // The count covers the whole plane, so the point may lie on another path than
                    // the current element; the loop steps over other selected items until it
                    // reaches it.
                    ElementIterator it{.character = plane,
                                       .elementMask = kVisitSelected,
                                       .pointMask = kVisitSelected};
                    while (NextElementItem(it) && !IsPathKind(it.kind)) {
                    }
                    PointLocationDialog(target, it.element, it.pointIndex);
                    return;
                }
                break;
        }
    }
    if (charInfo) charInfo(target.font, plane);
}

}  // namespace vm
