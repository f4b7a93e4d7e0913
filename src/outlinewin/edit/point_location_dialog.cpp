/*
 * Lets one path point be edited live: the field and box callbacks write straight into the path
 * data of the plane, and one undo snapshot, taken before the dialog opens, is what Cancel goes
 * back to. PointLocationDialog keeps a PointLocationState on its stack; the callbacks that
 * AddFields registers refer to it, so it has to outlive RunDialog. Prev and Next only change which
 * point that state names, and the same callbacks then act on the new one. The y axis is negated
 * wherever a value passes between the fields and the path.
 */
#include "outlinewin/edit/point_location_dialog.h"

#include <algorithm>
#include <string>

#include "docwin/documents.h"
#include "fontdb/geometry/path_edit.h"
#include "fontdb/undo.h"
#include "foundation/dialog/dialog_engine.h"
#include "foundation/dialog/dialog_fields.h"
#include "resources/dialogs/location_dialog_ids.h"

namespace vm {
namespace {

using namespace point_location_items;

/// Which of the point's three places a pair of fields shows.
enum class Place : uint8_t { Point, In, Out };

// The callbacks share this one record. When element changes, count and pathNumber have to change
// with it, and index has to stay from 0 to count - 1, because point() indexes with it unchecked.
struct PointLocationState {
    EditTarget& target;
    MemHandle element;
    int16_t index = 0;
    uint16_t count = 0;
    int16_t pathNumber = 0;  // from 0
    int16_t pathCount = 0;
    /// The control points as last typed, or as the point had them when it was shown.
    FontPoint rememberedIn;
    FontPoint rememberedOut;

    // Looked up again on each call, so it follows element and index; a reference taken before a
    // step or a rotation no longer means the point being edited.
    PathPoint& point() const { return PathPoints(element)[index]; }
};

// Walks the plane's list in the direction of step (1 or -1) and stops at the first path. k ends at
// n - 1, so the starting element is never given back as its own neighbour, and out is written only
// on success.
bool StepPath(CharHandle plane, MemHandle element, MemHandle& out, int step) {
    const int32_t at = FindElementIndex(plane, element);
    if (at < 0) return false;
    const int32_t n = plane->elementCount;
    for (int32_t k = 1; k < n; ++k) {
        // The remainder of a negative number is negative in C++, hence the added n: with 4
        // elements, at 0 and step -1, -1 % 4 is -1, and (-1 + 4) % 4 gives 3, the last element.
        const MemHandle candidate =
            CharElement(plane, static_cast<uint16_t>(((at + step * k) % n + n) % n));
        if (IsPathElement(candidate)) {
            out = candidate;
            return true;
        }
    }
    return false;
}

struct PathPosition {
    int16_t number = 0;
    int16_t count = 0;
};

// Numbers the element among the paths alone. In a list of path, image, path, the second path gets
// number 1 of count 2; an element that is not found keeps number 0.
PathPosition FindPathPosition(CharHandle plane, MemHandle element) {
    PathPosition position;
    for (MemHandle candidate : CharElements(plane)) {
        if (!IsPathElement(candidate)) continue;
        if (candidate == element) position.number = position.count;
        ++position.count;
    }
    return position;
}

// Gives the id of the x field of a place; the y field has the id after it, which ShowPlace and
// AddFields count on.
ControlId FirstField(Place place) {
    switch (place) {
        case Place::Point:
            return kPointX;
        case Place::In:
            return kInX;
        case Place::Out:
            return kOutX;
    }
    return kPointX;
}

FontPoint PlaceOf(const PathPoint& point, Place place) {
    return place == Place::Point ? point.pos : place == Place::In ? point.in : point.out;
}

void ShowPlace(DialogWindow& dialog, const PathPoint& point, Place place) {
    const FontPoint p = PlaceOf(point, place);
    SetDlgItemLong(dialog, FirstField(place), p.x);
    SetDlgItemLong(dialog, static_cast<ControlId>(FirstField(place) + 1), -p.y);
}

void Check(DialogWindow& dialog, ControlId id, bool on) {
    SetDlgButtonCheck(dialog, id, on ? CheckState::Checked : CheckState::Clear);
}

std::string Counter(int32_t number, int32_t total) {
    return std::to_string(number) + "/" + std::to_string(total);
}

// Both numbers are kept from 0 and shown from 1: index 0 of 5 points reads 1/5.
void ShowCounters(DialogWindow& dialog, const PointLocationState& s) {
    SetDialogItemText(dialog, kPointNumber, Counter(s.index + 1, s.count));
    SetDialogItemText(dialog, kPathNumber, Counter(s.pathNumber + 1, s.pathCount));
}

/// Fields, boxes and counters from the point as it is now.
void ShowPoint(DialogWindow& dialog, const PointLocationState& s) {
    const PathPoint point = s.point();
    for (Place place : {Place::Point, Place::In, Place::Out}) ShowPlace(dialog, point, place);
    Check(dialog, kOrigin, s.index == 0);
    Check(dialog, kInOnPoint, point.in == point.pos);
    Check(dialog, kOutOnPoint, point.out == point.pos);
    ShowCounters(dialog, s);
}

// Has to run whenever the state comes to another point. Otherwise clearing an "on point" box would
// give this point the control point of the one before it.
void RememberPoint(PointLocationState& s) {
    const PathPoint point = s.point();
    s.rememberedIn = point.in;
    s.rememberedOut = point.out;
}

void Redraw(PointLocationState& s) { RedrawAroundPoint(s.target, s.element, s.index); }

/// The point becomes the only selected item of the plane and the window's current point.
void SelectOnly(PointLocationState& s) {
    // Clears the old selection first, then sets the flag on both the element and its point, so
    // that the two levels agree.
    DeselectAllFlags(s.target, s.target.plane);
    Handle<ElementHead>(s.element)->flags.set(ElementFlag::Selected);
    s.point().flags.set(PointFlag::Selected);
    s.target.current = {s.element, s.index};
}

// Takes 64 bits so that a negated int32_t always fits, and narrows only after clamping: 70000
// against a high of 8000 gives 8000 instead of wrapping. std::clamp needs low <= high, so an
// inverted range collapses to low.
int16_t Clamp(int64_t value, int16_t low, int16_t high) {
    return static_cast<int16_t>(std::clamp<int64_t>(value, low, std::max(low, high)));
}

/// A live edit of one field: the value goes into the point at once, within the canvas.
void EditField(PointLocationState& s, DialogWindow& dialog, ControlId id) {
    int32_t value = 0;
    if (!ParseDlgItemLong(dialog, id, value)) {
        ShowDlgItemError(&dialog, id, Message::InvalidValue);
        return;
    }
    const FontRect& canvas = s.target.canvas;
    // The six field ids run on from kPointX as x, y for Point, In and Out. Offset 3 is odd, so it
    // is a y field, and 3 / 2 = 1 makes it that of Place::In.
    const bool vertical = (id - kPointX) % 2 == 1;
    // The dialog's y points up and the path's points down, so a typed 700 is stored as -700.
    const int16_t coordinate = vertical ? Clamp(-int64_t{value}, canvas.top, canvas.bottom)
                                        : Clamp(value, canvas.left, canvas.right);
    PathPoint& point = s.point();
    const auto place = static_cast<Place>((id - kPointX) / 2);
    FontPoint& p = place == Place::Point ? point.pos : place == Place::In ? point.in : point.out;
    (vertical ? p.y : p.x) = coordinate;
    if (place == Place::Point) return;
    const bool onPoint = p == point.pos;
    // A typed control point also becomes the one that clearing its "on point" box restores. If it
    // was typed exactly onto the point, there is nothing to restore and ToggleOnPoint keeps the
    // box checked.
    if (place == Place::In) s.rememberedIn = p;
    if (place == Place::Out) s.rememberedOut = p;
    Check(dialog, place == Place::In ? kInOnPoint : kOutOnPoint, onPoint);
}

// Makes the shown point the first of its path. In an open path only the last point gets past the
// test below; in a closed path any point but the first does.
void ToggleOrigin(PointLocationState& s, DialogWindow& dialog) {
    const bool open = GetElementKind(s.element) == ElementKind::OpenPath;
    const bool innerOfOpen = open && s.index > 0 && s.index < s.count - 1;
    // Only a point that can start its path becomes its origin: the first point cannot be
    // unmade, and an inner point of an open path cannot start it.
    if (!IsDlgButtonOn(dialog, kOrigin) || innerOfOpen || s.index == 0) {
        // The click has already changed the box, so a refusal sets it back to what the point is.
        Check(dialog, kOrigin, s.index == 0);
        return;
    }
    // Repaints round the old start while index 0 still names it.
    RedrawAroundPoint(s.target, s.element, 0);
    RotatePathStart(s.element, s.index);
    // The rotated path starts with the edited point, so the index follows it there: point 3 of a
    // closed path becomes point 0. Its control points are then read again from the new place.
    s.index = 0;
    RememberPoint(s);
    ShowPoint(dialog, s);
    SelectOnly(s);
    Redraw(s);
}

/// "On point": on retracts the control point, off gives back the one it had.
void ToggleOnPoint(PointLocationState& s, DialogWindow& dialog, Place place) {
    const ControlId box = place == Place::In ? kInOnPoint : kOutOnPoint;
    PathPoint& point = s.point();
    FontPoint& control = place == Place::In ? point.in : point.out;
    const FontPoint remembered = place == Place::In ? s.rememberedIn : s.rememberedOut;
    bool on = IsDlgButtonOn(dialog, box);
    // With nothing else to go back to, the control point stays on the point.
    if (!on && remembered == point.pos) on = true;
    // The remembered place is left untouched, so the box can be switched on and off repeatedly
    // without losing it.
    control = on ? point.pos : remembered;
    const PathPoint now = point;
    Check(dialog, box, on);
    ShowPlace(dialog, now, place);
    Redraw(s);
}

// Tries three moves in turn: to a neighbour within the path, into the next or previous path, and,
// when there is no other path, round the ends of a closed one. A lone open path stops at its ends.
void Step(PointLocationState& s, DialogWindow& dialog, int step) {
    // Repaints round the point being left, before the state forgets which one it was.
    Redraw(s);
    const bool closed = GetElementKind(s.element) == ElementKind::ClosedPath;
    const int32_t wanted = s.index + step;
    bool moved = true;
    if (wanted >= 0 && wanted < s.count) {
        s.index = static_cast<int16_t>(wanted);
    } else if (MemHandle other; StepPath(s.target.plane, s.element, other, step)) {
        s.element = other;
        s.count = PathPointCount(other);
        // Next enters a path at its first point and Prev at its last, so stepping back retraces
        // the way forward.
        s.index = step > 0 ? int16_t{0} : static_cast<int16_t>(s.count - 1);
        // Wraps like StepPath: from path 0 of 3, a step of -1 gives (-1 + 3) % 3 = 2. The count is
        // at least 1, as the dialog opens only on a path.
        s.pathNumber =
            static_cast<int16_t>(((s.pathNumber + step) % s.pathCount + s.pathCount) % s.pathCount);
    } else if (closed) {
        s.index = step > 0 ? int16_t{0} : static_cast<int16_t>(s.count - 1);
    } else {
        moved = false;
    }
    if (moved) {
        RememberPoint(s);
        ShowPoint(dialog, s);
    }
    SelectOnly(s);
    Redraw(s);
}

// Registers the items with their first values. The callbacks capture s by reference and look the
// point up when they run, so they need no renewal after a step.
void AddFields(PointLocationState& s) {
    const FontRect& canvas = s.target.canvas;
    const PathPoint point = s.point();
    for (Place place : {Place::Point, Place::In, Place::Out}) {
        const ControlId x = FirstField(place);
        const FontPoint p = PlaceOf(point, place);
        const auto edit = [&s](DialogWindow& dialog, int32_t id) {
            EditField(s, dialog, static_cast<ControlId>(id));
            return true;
        };
        AddDialogIntItem(x, p.x, canvas.left, canvas.right, edit);
        // Negating the range also swaps its ends: a canvas from -2000 to 1000 allows -1000 to 2000
        // in the field.
        AddDialogIntItem(static_cast<ControlId>(x + 1), -p.y, -canvas.bottom, -canvas.top, edit);
    }
    const auto box = [](bool on) { return CheckBoxValue(on); };
    AddDialogItem(kOrigin, DialogItemKind::CheckBox, DialogItemFlag::HasInitialValue,
                  box(s.index == 0), 0, 0, [&s](DialogWindow& dialog, int32_t) {
                      ToggleOrigin(s, dialog);
                      return true;
                  });
    AddDialogItem(kInOnPoint, DialogItemKind::CheckBox, DialogItemFlag::HasInitialValue,
                  box(point.in == point.pos), 0, 0, [&s](DialogWindow& dialog, int32_t) {
                      ToggleOnPoint(s, dialog, Place::In);
                      return true;
                  });
    AddDialogItem(kOutOnPoint, DialogItemKind::CheckBox, DialogItemFlag::HasInitialValue,
                  box(point.out == point.pos), 0, 0, [&s](DialogWindow& dialog, int32_t) {
                      ToggleOnPoint(s, dialog, Place::Out);
                      return true;
                  });
    // This callback writes both counters, so the one for the path number has nothing left to do.
    AddDialogStaticText(kPointNumber, [&s](DialogWindow& dialog, int32_t) {
        ShowCounters(dialog, s);
        return true;
    });
    AddDialogStaticText(kPathNumber, [](DialogWindow&, int32_t) { return true; });
    AddDialogButton(kPrev, [&s](DialogWindow& dialog, int32_t) {
        Step(s, dialog, -1);
        return true;
    });
    AddDialogButton(kNext, [&s](DialogWindow& dialog, int32_t) {
        Step(s, dialog, 1);
        return true;
    });
}

}  // namespace

bool NextPathElement(CharHandle plane, MemHandle element, MemHandle& out) {
    return StepPath(plane, element, out, 1);
}

bool PrevPathElement(CharHandle plane, MemHandle element, MemHandle& out) {
    return StepPath(plane, element, out, -1);
}

void PointLocationDialog(EditTarget& target, MemHandle element, int16_t pointIndex) {
    const CharHandle plane = target.plane;
    if (!plane || !IsPathElement(element) || pointIndex < 0 ||
        pointIndex >= PathPointCount(element))
        return;
    // Taken before the dialog runs, since its first edit already changes the plane.
    SaveCharUndo(plane, UndoKind::SetInfo);
    const PathPosition position = FindPathPosition(plane, element);
    PointLocationState state{.target = target,
                             .element = element,
                             .index = pointIndex,
                             .count = PathPointCount(element),
                             .pathNumber = position.number,
                             .pathCount = position.count};
    RememberPoint(state);
    bool ok = false;
    {
        const DialogItemsScope table;
        AddFields(state);
        SetDialogFocusItem(kPointX);
        ok = RunDialog(kPointLocationDialog);
    }
    if (ok) {
        MarkWindowCharChanged(plane);
    } else {
        // Everything done in the dialog goes back, and there is nothing to redo.
        DropCharUndo(plane, true);
        RevalidateCurrentItem(target);
    }
    // Needed after Cancel too: the live edits were painted and the restored outline has to replace
    // them.
    AnnounceWholeChar(target, plane, ChangeFlag::Outline);
}

}  // namespace vm
