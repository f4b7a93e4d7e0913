// What an outline window hands to its edit, path and point commands, and the small steps that
// all of them share: making the first selected item current, marking and announcing a plane,
// counting and clearing the selection.
//
// The commands do not know the window's record. The window fills an EditTarget for each command:
// its font and planes, the plane that editing acts on, its current element and point (which the
// command may change, so the window passes its own fields by reference), its view scale and
// canvas, and an EditWindow that repaints around a point and answers for the window in
// announcements. The selection itself lives in the element and point flags of the plane.
#pragma once

#include <cstdint>

#include "docwin/doc_window.h"
#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/font.h"
#include "render/render_state.h"

namespace vm {

/// Which plane of the window is drawn on.
enum class DrawingPlane : int16_t {
    Foreground = 1,
    Background = 2,
    Guidelines = 3,
    Hints = 4,
};

/// The window's current item: the element of the last hit or selection, and in it the index of
/// a path point, or for an image or part the corner of its frame that was hit (-1 for its body).
struct CurrentItem {
    MemHandle element;
    int16_t point = -1;
};

/// What the window does for its commands.
class EditWindow {
public:
    virtual ~EditWindow() = default;
    /// Repaints the surroundings of point `point` of `element` in the window's active plane at
    /// once and announces the plane to the other windows, passing over this one.
    virtual void redrawAroundPoint(MemHandle element, int16_t point, ChangeFlags flags) = 0;
    /// The window as the sender of announcements (null when there is no window).
    virtual DocWindow* sender() = 0;
};

struct EditTarget {
    FontHandle font;
    /// The plane that editing acts on; null when the window has none.
    CharHandle plane;
    CharHandle foreground;
    CharHandle background;
    DrawingPlane drawingPlane = DrawingPlane::Foreground;
    /// The window's own current item, changed in place.
    CurrentItem& current;
    ScaleFraction scale;
    /// The drawable area in font units.
    FontRect canvas{-8000, -8000, 8000, 8000};
    /// Null in tests: nothing is repainted, and announcements name no sender.
    EditWindow* window = nullptr;
};

/// When the character is the active plane its first selected item becomes current; then the
/// character is marked changed and announced as a whole (Outline).
void AfterCharEdit(EditTarget& target, CharHandle ch);
/// MarkCharChanged, which every command calls after changing a plane.
void MarkWindowCharChanged(CharHandle ch);
/// Tells every window about the character (the whole of it).
void AnnounceWholeChar(const EditTarget& target, CharHandle ch, ChangeFlags flags);
/// The window's redraw around a point, when there is a window.
void RedrawAroundPoint(EditTarget& target, MemHandle element, int16_t point,
                       ChangeFlags flags = ChangeFlag::Outline);

/// The first selected item of the plane in element order (a selected point of a path, or a
/// selected image or part) becomes current; none leaves no current item.
void SetCurrentToFirstSelected(EditTarget& target, CharHandle plane);
/// Clears the current item unless its element still belongs to the active plane and its point
/// still lies in it: an undo, a restore or an announcement may have freed them.
void RevalidateCurrentItem(EditTarget& target);
void ClearCurrentItem(EditTarget& target);

/// Flags every element and every point of every path selected.
void SelectAllInChar(CharHandle ch);
/// Clears every selection flag of the character (nothing is drawn) and the current item.
void DeselectAllFlags(EditTarget& target, CharHandle ch);

uint16_t CountImageElements(CharHandle ch);
uint16_t CountSelectedElements(CharHandle ch);
/// The index of the element in the character, -1 when it holds none such.
int32_t FindElementIndex(CharHandle ch, MemHandle element);

/// The font-unit rectangle around a font-unit position in which a point counts as hit: the
/// pointer's tolerance in pixels scaled to font units at the view scale, right and bottom one
/// more.
FontRect HitRectAround(const EditTarget& target, FontPoint position);
bool PointInRect(FontPoint p, const FontRect& r);

}  // namespace vm
