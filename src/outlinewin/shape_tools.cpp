// The circle, basepoint and width-line tools: one drag each.
#include <algorithm>

#include "fontdb/character.h"
#include "fontdb/geometry/circle_geometry.h"
#include "fontdb/geometry/element_iterator.h"
#include "foundation/failure.h"
#include "foundation/fixed.h"
#include "foundation/geometry.h"
#include "outlinewin/outline_drawing.h"
#include "outlinewin/outline_selection.h"
#include "outlinewin/outline_tools.h"
#include "outlinewin/outline_tracking.h"
#include "outlinewin/outline_window.h"
#include "outlinewin/tool_support.h"

namespace vm {
namespace {

/// The control length of a circle's quarter: the diameter × 552 / 2000, about 0.276.
constexpr int16_t kCircleArmNumerator = 552;
constexpr int16_t kCircleArmDenominator = 2000;
/// The width line's announcement reaches two pixels past both lines.
constexpr int16_t kWidthMarginPixels = 2;

FontPoint ToFont(IntPoint p) { return {p.x, p.y}; }
IntPoint ToInt(FontPoint p) { return {p.x, p.y}; }

PathPoint CurvePoint(FontPoint at, Flags<PointFlag> flags) {
    PathPoint p{};
    p.type = PointType::Curve;
    p.flags = flags;
    p.pos = p.in = p.out = at;
    return p;
}

// The two dragged points are the ends of a diameter; two more are added a quarter turn away, so
// that the path runs p0, p2, p1, p3. For p0 (0, 0) and p1 (100, 0) the centre is (50, 0), the arm
// 27.6 rounded to 28, p2 (50, -50) and p3 (50, 50).
void FinishCircle(OutlineWindow& window, MemHandle path) {
    const CharHandle plane = window.activePlane;
    const FontPoint p0 = PointAt(path, 0).pos;
    const FontPoint p1 = PointAt(path, 1).pos;
    // A click without a drag gives no diameter and no direction for the arms. The undo step from
    // the press is dropped, and the current item, which was set to a point of the new path, is
    // checked again.
    if (p0 == p1) {
        DropCharUndo(plane, true);
        window.recheckCurrentItem();
        window.invalidatePane();
        return;
    }
    PointAt(path, 0).flags = PointFlag::AutomaticControls;
    PointAt(path, 1).flags = PointFlag::AutomaticControls;
    const int32_t cx = (p0.x + p1.x) / 2;
    const int32_t cy = (p0.y + p1.y) / 2;
    const IntVector d{static_cast<int16_t>(p1.x - p0.x), static_cast<int16_t>(p1.y - p0.y)};
    const int16_t arm =
        MulDivRound16(HypotShort(d.dx, d.dy), kCircleArmNumerator, kCircleArmDenominator);
    // Each is p0 turned by a quarter about the centre, one either way, and so lies as far from it
    // as p0.
    const FontPoint p2{static_cast<int16_t>(cx + cy - p0.y), static_cast<int16_t>(cy + p0.x - cx)};
    const FontPoint p3{static_cast<int16_t>(cx + p0.y - cy), static_cast<int16_t>(cx + cy - p0.x)};
    // This is d turned by a quarter, from the centre towards p2: (100, 0) becomes (0, -100). The
    // arms at p0 and p1 lie along it, those at p2 and p3 along d.
    const IntVector across{d.dy, static_cast<int16_t>(-d.dx)};
    PathPoint& a = PointAt(path, 0);
    // The arm facing p2 is laid first and the other mirrored from it, which keeps them in line and
    // equal: in the example (0, -28) and (0, 28).
    a.out = ToFont(OffsetAlongDirection(across, arm, ToInt(p0)));
    a.in = ToFont(ReflectPoint(ToInt(a.out), ToInt(p0)));
    PathPoint& b = PointAt(path, 1);
    b.in = ToFont(OffsetAlongDirection(across, arm, ToInt(p1)));
    b.out = ToFont(ReflectPoint(ToInt(b.in), ToInt(p1)));
    PathPoint top = CurvePoint(p2, PointFlag::AutomaticControls);
    top.out = ToFont(OffsetAlongDirection(d, arm, ToInt(p2)));
    top.in = ToFont(ReflectPoint(ToInt(top.out), ToInt(p2)));
    PathPoint bottom = CurvePoint(p3, PointFlag::AutomaticControls);
    bottom.in = ToFont(OffsetAlongDirection(d, arm, ToInt(p3)));
    bottom.out = ToFont(ReflectPoint(ToInt(bottom.in), ToInt(p3)));
    // The first insertion moves p1 from index 1 to 2, so index 3 is then the end of the path. The
    // references a and b are tied to the old layout and must not be used from here on.
    InsertPoint(path, 1, &top);
    InsertPoint(path, 3, &bottom);
    InvalidatePathDirection(path);
    // The press made point 1 current, and that index now holds p2, so the current item is emptied.
    SetCurrentItem(window, plane, {}, -1);
    MarkCharChanged(plane);
    // The finished circle reaches the other windows as well as this one.
    window.invalidatePane();
    AnnouncePlane(window, plane, ChangeFlag::Outline, kWholeCharArea);
}

/// Scrolls the view under a drag whose feedback stands for something the view paints itself
/// (`painted`, the basepoint marker or the width line): the feedback, when `shown`, is taken
/// away, the strips the scroll uncovers are painted without that thing, and the feedback is
/// drawn again over the whole pane. True when the view scrolled.
template <class DrawFeedback>
bool ScrollUnderFeedback(OutlineWindow& window, ViewFlag painted, DrawFeedback drawFeedback,
                         bool shown) {
    const Point amount = window.track.autoscroll;
    // Decided once, before the scroll: a second drawing undoes the first, so the two calls must
    // come as a pair or a stray copy would stay.
    const bool redrawn = shown && (amount.x != 0 || amount.y != 0);
    if (redrawn) drawFeedback();
    const ViewFlags flags = window.viewFlags;
    window.viewFlags.clear(painted);
    const bool scrolled = AutoScroll(window);
    window.paintPending();
    window.viewFlags = flags;
    if (redrawn) drawFeedback();
    return scrolled;
}

}  // namespace

// One undo step covers the drag. Press lays down a closed path of two coincident points, Move
// drags the second through DragPathPoint, and Release hands both to FinishCircle. Move and Release
// do nothing unless dragArmed is set.
void AddCircle(OutlineWindow& window) {
    const CharHandle plane = window.activePlane;
    if (!plane) return;
    TrackingState& t = window.track;
    try {
        switch (window.mouseMessage) {
            case MouseMessage::Press: {
                SaveCharUndo(plane, UndoKind::Circle);
                DeselectAll(window, plane, DeselectHow::Redraw);
                const MemHandle path = AddNewElement(plane, ElementKind::ClosedPath);
                const FontPoint p = t.snapped;
                t.anchorA = t.anchorB = t.axisAnchor = t.fineBase = p;
                t.pendingUndo = UndoKind::None;
                const PathPoint first = CurvePoint(p, Flags<PointFlag>::FromBits(0x1A));
                const PathPoint second = CurvePoint(p, Flags<PointFlag>::FromBits(0x1E));
                InsertPoint(path, 0, &first);
                InsertPoint(path, 1, &second);
                SetCurrentItem(window, plane, path, 1);
                t.dragArmed = true;
                // The deselection and the circle's first point are painted before the dragged
                // point's feedback, which a later paint would cover.
                window.invalidatePane();
                window.paintPending();
                DragPathPoint(window);
                return;
            }
            case MouseMessage::Move:
                if (t.dragArmed) DragPathPoint(window);
                return;
            case MouseMessage::Release: {
                if (!t.dragArmed) return;
                t.dragArmed = false;
                // The path is found again through the current item; unless that is still a path of
                // exactly two points, there is no diameter to finish.
                const MemHandle path = window.currentElement;
                if (!path || !IsPathElement(path) || PathPointCount(path) != 2) return;
                PointAt(path, 1).flags.clear(kPointBeingMoved | kPointNotDrawn | kPointXorMarker);
                FinishCircle(window, path);
                return;
            }
            default:
                return;
        }
    } catch (const FailureError& failure) {
        // Disarmed first, so that later moves and the release leave a half-made circle alone.
        t.dragArmed = false;
        if (failure.code() == Message::Silent) throw;
        Failure(Message::CannotAddCircle);
    }
}

// The character keeps its basepoint until Release; until then only the marker moves, and anchorA
// holds the place where it was last drawn.
void DragBasepoint(OutlineWindow& window) {
    const CharHandle plane = window.activePlane;
    if (!plane) return;
    TrackingState& t = window.track;
    const MouseMessage message = window.mouseMessage;
    const bool press = message == MouseMessage::Press;
    if (press) {
        t.savedBasepoint = UnpackPoint(GetCharBasepoint(plane));
        t.anchorA = t.anchorB = t.axisAnchor = t.savedBasepoint;
        if (t.constraint != 0 && window.keys().shift) SnapPointer(window);
        // Here moved means that a marker stands at anchorA. It starts true when the view paints
        // its own, which the first step then has to take away.
        t.moved = window.viewFlags.has(ViewFlag::BasepointMarker);
    }
    if (press || message == MouseMessage::Move) {
        if (t.snapped == t.anchorA) return;
        const auto marker = static_cast<int16_t>(Marker::Basepoint);
        auto drawMarker = [&](FontPoint at) {
            const MixScope scope(Mix::NotXorPen);
            DrawPointMarker(marker, at);
        };
        if (ScrollUnderFeedback(
                window, ViewFlag::BasepointMarker, [&] { drawMarker(t.anchorA); }, t.moved))
            return;
        // Drawing again in the same place with NotXorPen takes the marker away; with none standing
        // there it would add one.
        if (t.moved) drawMarker(t.anchorA);
        drawMarker(t.snapped);
        t.moved = true;
        t.anchorA = t.snapped;
        return;
    }
    if (message != MouseMessage::Release) return;
    if (t.snapped == t.savedBasepoint) {
        window.invalidatePane();
        return;
    }
    SaveCharUndo(plane, UndoKind::MovePoint);
    SetCharBasepoint(plane, PackPoint(t.snapped));
    MarkCharChanged(plane);
    window.invalidatePane();
    AnnouncePlane(window, plane, ChangeFlag::Outline, kWholeCharArea);
}

void DragWidthLine(OutlineWindow& window) {
    const CharHandle fg = window.foreground;
    if (!fg) return;
    TrackingState& t = window.track;
    const MouseMessage message = window.mouseMessage;
    const bool press = message == MouseMessage::Press;
    if (press) {
        t.constraint = 0;
        t.anchorA = {fg->width, 0};
        t.moved = false;
    }
    if (press || message == MouseMessage::Move) {
        if (t.snapped.x == t.anchorA.x) return;
        auto drawLine = [&](int16_t at) {
            DeviceContext* dc = CurrentDrawDC();
            const Pen old = dc ? dc->setPen(Pens().metrics) : Pen{};
            {
                const MixScope scope(Mix::NotXorPen);
                DrawVerticalFeedback(window, at);
            }
            if (dc) dc->setPen(old);
        };
        // Until the first move the line at anchor A is the one the view painted, if it paints
        // the width line at all.
        const bool lineAtAnchor = t.moved || window.viewFlags.has(ViewFlag::WidthLine);
        if (ScrollUnderFeedback(
                window, ViewFlag::WidthLine, [&] { drawLine(t.anchorA.x); }, lineAtAnchor))
            return;
        // A width is not negative: a pointer at -40 leaves the line at 0, and Release then stores
        // 0.
        const int16_t x = std::max<int16_t>(t.snapped.x, 0);
        if (lineAtAnchor) drawLine(t.anchorA.x);
        drawLine(x);
        t.anchorA = {x, t.snapped.y};
        if (!t.moved) {
            // Saved at the first real movement, while the width is still the old one, so a click
            // that moves nothing leaves no undo step.
            SaveCharUndo(fg, UndoKind::SetWidth);
            t.moved = true;
        }
        return;
    }
    if (message != MouseMessage::Release || !t.moved) return;
    // Pixels become font units through the inverted scale: at 1/4 the margin is 2 × 4 / 1 = 8
    // units.
    const int16_t margin = MulDivRound16(kWidthMarginPixels, window.view.scale.denominator,
                                         window.view.scale.numerator);
    // Kept because the announced area must cover both lines: from 500 to 620 with a margin of 8 it
    // runs from 492 to 628.
    const int16_t old = fg->width;
    MarkCharChanged(fg);
    fg->width = t.anchorA.x;
    window.invalidatePane();
    AnnouncePlane(window, fg, ChangeFlag::AdvanceWidth,
                  {static_cast<int16_t>(std::min(old, fg->width) - margin), -8000,
                   static_cast<int16_t>(std::max(old, fg->width) + margin), 8000});
}

}  // namespace vm
