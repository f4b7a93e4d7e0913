// The pointer tool: selecting, moving and reshaping what the active plane holds, and on the
// guideline plane creating, moving and deleting guides. A press chooses a tracker, which then
// receives the press, every move and the release.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "docwin/documents.h"
#include "fontdb/geometry/element_iterator.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/geometry/path_edit.h"
#include "foundation/fixed.h"
#include "foundation/preferences.h"
#include "outlinewin/edit/glue_loose_ends.h"
#include "outlinewin/edit/point_commands.h"
#include "outlinewin/guide_edit.h"
#include "outlinewin/outline_drawing.h"
#include "outlinewin/outline_selection.h"
#include "outlinewin/outline_tools.h"
#include "outlinewin/outline_tracking.h"
#include "outlinewin/outline_window.h"
#include "outlinewin/tool_support.h"

namespace vm {
namespace {

bool InRect(const FontRect& r, FontPoint p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

struct ControlHit {
    MemHandle element;
    int16_t point = -1;
    ControlSide side = ControlSide::In;
};

/// A control point of a selected point inside the hit rectangle, front elements first. A
/// retracted control point lies on its point and is found there, so that Alt pulls it out.
ControlHit FindControlPointHit(OutlineWindow& window) {
    const CharHandle plane = window.activePlane;
    const FontRect hit = window.track.hitRect;
    for (int32_t e = plane->elementCount - 1; e >= 0; --e) {
        const MemHandle element = CharElement(plane, static_cast<uint16_t>(e));
        if (!IsPathElement(element)) continue;
        for (int16_t i = 0; i < PathPointCount(element); ++i) {
            const PathPoint p = PointAt(element, i);
            if (!p.flags.has(PointFlag::Selected)) continue;
            if (InRect(hit, p.in)) return {element, i, ControlSide::In};
            if (InRect(hit, p.out)) return {element, i, ControlSide::Out};
        }
    }
    return {};
}

void DrawSelectionXor(OutlineWindow& window, Mix mix) {
    const CharHandle plane = window.activePlane;
    const MixScope scope(mix);
    SelectPlanePen(window);
    const bool markers = window.viewFlags.has(ViewFlag::PointMarkers);
    for (uint16_t e = 0; e < plane->elementCount; ++e) {
        const MemHandle element = CharElement(plane, e);
        if (!GetElementFlags(element).has(ElementFlag::Selected)) continue;
        if (!IsPathElement(element)) {
            DrawElementFrame(element, kFrameOutline);
            continue;
        }
        for (int16_t i = 0; i < PathPointCount(element); ++i) {
            const PathPoint p = PointAt(element, i);
            if (!p.flags.has(PointFlag::Selected)) continue;
            // The handles follow the mix of the drag like the segments: a control-point line
            // drawn by exclusive-or would turn black where it is erased.
            if (markers) DrawPointHandles(element, i);
            DrawSegmentFrom(element, PrevPointIndex(element, i), i);
            const int16_t next = NextPointIndex(element, i);
            if (next >= 0 && !PointAt(element, next).flags.has(PointFlag::Selected))
                DrawSegmentFrom(element, i, next);
        }
    }
}

/// A guide line across the canvas drawn as the paint draws guides, so that drawing it twice
/// takes it away.
void DrawGuideLine(OutlineWindow& window, int16_t kind, FontPoint at) {
    DeviceContext* dc = CurrentDrawDC();
    if (!dc) return;
    const FontRect& c = window.view.canvas;
    const Point origin = dc->setOrigin({0, 0});
    const bool vertical = kind == kVerticalGuide;
    const IntPoint a = vertical ? TransformToDevice(at.x, c.top) : TransformToDevice(c.left, at.y);
    const IntPoint b =
        vertical ? TransformToDevice(at.x, c.bottom) : TransformToDevice(c.right, at.y);
    dc->moveTo({a.x, a.y});
    dc->lineTo({b.x, b.y});
    dc->setOrigin(origin);
}

/// The corners of an element's rectangle by the number its handles go by: dragging one sizes the
/// element, a press anywhere else moves it.
enum ElementCorner : int16_t { kTopLeft = 1, kTopRight = 2, kBottomRight = 3, kBottomLeft = 4 };

bool IsCornerHandle(int16_t h) { return h >= kTopLeft && h <= kBottomLeft; }

// --- Control points ---------------------------------------------------------------------------

/// The point's two segments and, when markers show, its handles, drawn in `mix`.
void DrawArmFeedback(OutlineWindow& window, MemHandle path, int16_t i, Mix mix) {
    const MixScope scope(mix);
    SelectPlanePen(window);
    DrawSegmentFrom(path, PrevPointIndex(path, i), i);
    DrawSegmentFrom(path, i, NextPointIndex(path, i));
    if (window.viewFlags.has(ViewFlag::PointMarkers)) DrawPointHandles(path, i);
}

/// The direction of the arm being pressed: its tangent, or when it has none, the way to the
/// next point (or from the previous one).
IntVector PressedArmDirection(const TrackingState& t, MemHandle path, int16_t i) {
    const ArmSide side = t.side == ControlSide::In ? ArmSide::In : ArmSide::Out;
    const IntVector tangent = GetPointTangent(path, i, side);
    if (tangent.dx != 0 || tangent.dy != 0) return tangent;
    const int16_t next = NextPointIndex(path, i);
    const int16_t prev = PrevPointIndex(path, i);
    const FontPoint p = PointAt(path, i).pos;
    if (next >= 0) {
        const FontPoint n = PointAt(path, next).pos;
        return {static_cast<int16_t>(n.x - p.x), static_cast<int16_t>(n.y - p.y)};
    }
    if (prev >= 0) {
        const FontPoint q = PointAt(path, prev).pos;
        return {static_cast<int16_t>(p.x - q.x), static_cast<int16_t>(p.y - q.y)};
    }
    return tangent;
}

void PressControlPoint(OutlineWindow& window, MemHandle path, int16_t i) {
    TrackingState& t = window.track;
    t.savedPoint = PointAt(path, i);
    t.tangent = PressedArmDirection(t, path, i);
    const PathPoint& p = PointAt(path, i);
    t.anchorA = t.side == ControlSide::In ? p.in : p.out;
    t.anchorB = p.pos;
    BeginTracking(window);
    t.rasterOp = Mix::White;
    t.moved = false;
    t.inLength = GetInBCPLength(p);
    t.outLength = GetOutBCPLength(p);
}

/// Puts the pressed control point under the pointer. The arm keeps its tangent on a tangent
/// point and while moving freely; otherwise it turns towards the pointer.
void MoveControlPoint(OutlineWindow& window, MemHandle path, int16_t i, bool freeMove) {
    TrackingState& t = window.track;
    if (t.snapped == t.anchorA || AutoScroll(window)) return;
    DrawArmFeedback(window, path, i, t.rasterOp);
    t.rasterOp = Mix::NotXorPen;
    PathPoint& p = PointAt(path, i);
    IntVector v{static_cast<int16_t>(p.pos.x - t.snapped.x),
                static_cast<int16_t>(p.pos.y - t.snapped.y)};
    const int16_t length = HypotShort(v.dx, v.dy);
    // The arm takes its new length first: with the pointer on the point itself there is no
    // direction to place it along, and it must still shrink to nothing.
    if (t.side == ControlSide::In) {
        t.inLength = length;
        SetInBCPLength(path, i, length);
    } else {
        t.outLength = length;
        SetOutBCPLength(path, i, length);
        v = {static_cast<int16_t>(-v.dx), static_cast<int16_t>(-v.dy)};
    }
    const IntVector direction = (freeMove || p.type == PointType::Tangent) ? t.tangent : v;
    SetBCPsAlong(p, direction, t.side == ControlSide::In ? ArmSide::In : ArmSide::Out, t.inLength,
                 t.outLength);
    p.flags.clear(PointFlag::AutomaticControls);
    DrawArmFeedback(window, path, i, Mix::NotXorPen);
    t.anchorA = t.snapped;
    t.moved = true;
}

/// One undo step for the drag. Without Alt, a control point let go within the hit tolerance of
/// its point is retracted onto it.
void ReleaseControlPoint(OutlineWindow& window, MemHandle path, int16_t i) {
    const TrackingState& t = window.track;
    const FontPoint tolerance = HitTolerance(window);
    PathPoint now = PointAt(path, i);
    PathPoint before = t.savedPoint;
    // The snapshot holds the point's own flags as they were at the press, the automatic arms
    // the drag turned off among them; the selection and the drag's marks are as they are now.
    before.flags = Flags<PointFlag>(now.flags).clear(kStoredPointFlags) |
                   (t.savedPoint.flags & kStoredPointFlags);
    PointAt(path, i) = before;
    RedrawAroundPoint(window, path, i, ChangeFlag::Outline);
    SaveCharUndo(window.activePlane, UndoKind::Reshape);
    if (!window.keys().alt) {
        FontPoint& control = t.side == ControlSide::In ? now.in : now.out;
        if (std::abs(control.x - now.pos.x) < tolerance.x &&
            std::abs(control.y - now.pos.y) < tolerance.y)
            control = now.pos;
    }
    PointAt(path, i) = now;
    MarkCharChanged(window.activePlane);
    RedrawAroundPoint(window, path, i, ChangeFlag::Outline);
}

void DragControlPoint(OutlineWindow& window) {
    TrackingState& t = window.track;
    const MemHandle path = window.currentElement;
    const int16_t i = window.currentPoint;
    if (!ValidPoint(path, i)) return;
    // Shift with Alt moves the control point off the snapping constraint.
    const bool freeMove = window.keys().shift && window.keys().alt;
    if (freeMove) {
        const int16_t constraint = t.constraint;
        t.constraint = 0;
        SnapPointer(window);
        t.constraint = constraint;
    }
    switch (window.mouseMessage) {
        case MouseMessage::Press:
            PressControlPoint(window, path, i);
            return;
        case MouseMessage::Move:
            MoveControlPoint(window, path, i, freeMove);
            return;
        case MouseMessage::Release:
            if (t.moved) ReleaseControlPoint(window, path, i);
            return;
        default:
            return;
    }
}

// --- Moving the selection ---------------------------------------------------------------------

/// Notes where the drag starts: on the pressed point or frame corner, so that snapping moves it
/// onto the grid. With snapping to points, the selected points are marked as moving, so that
/// they do not snap to themselves.
void PressSelection(OutlineWindow& window) {
    TrackingState& t = window.track;
    t.rasterOp = Mix::White;
    t.moved = false;
    if (window.currentElement) {
        FontPoint at = t.snapped;
        if (IsPathElement(window.currentElement)) {
            if (ValidPoint(window.currentElement, window.currentPoint))
                at = PointAt(window.currentElement, window.currentPoint).pos;
        } else if (IsCornerHandle(window.currentPoint)) {
            const IntPoint c =
                ElementCorners(window.currentElement)[window.currentPoint - kTopLeft];
            at = {c.x, c.y};
        }
        t.snapped = t.anchorA = t.anchorB = t.fineBase = at;
    }
    if (Prefs().snapToPoints != 0) {
        ElementIterator it{.character = window.activePlane,
                           .elementMask = kVisitSelected,
                           .pointMask = kVisitSelected};
        while (NextElementItem(it))
            if (IsPathKind(it.kind) && it.pointIndex >= 0)
                PointAt(it.element, it.pointIndex).flags.set(kPointBeingMoved);
    }
    BeginTracking(window);
}

/// Moves every selected point, picture and part of the plane by (dx, dy).
void OffsetSelection(CharHandle plane, int16_t dx, int16_t dy) {
    AffineMatrix move;
    SetTranslateMatrix(move, dx, dy);
    for (uint16_t e = 0; e < plane->elementCount; ++e) {
        const MemHandle element = CharElement(plane, e);
        if (!GetElementFlags(element).has(ElementFlag::Selected)) continue;
        if (IsPathElement(element)) {
            for (PathPoint& p : PathPoints(element)) {
                if (!p.flags.has(PointFlag::Selected)) continue;
                for (FontPoint* q : {&p.pos, &p.in, &p.out})
                    *q = {static_cast<int16_t>(q->x + dx), static_cast<int16_t>(q->y + dy)};
            }
        } else {
            AffineMatrix m = ElementMatrix(element);
            ConcatMatrix(m, move);
            SetElementMatrixOf(element, move);
            SetTranslateMatrix(move, dx, dy);
        }
    }
}

/// Leaves the selection of a plane out of drawing while it lives: its points are not drawn and
/// its pictures and parts lose their frames.
class SelectionLeftOut {
public:
    explicit SelectionLeftOut(CharHandle plane) : plane_(plane) {
        for (uint16_t e = 0; e < plane_->elementCount; ++e) {
            const MemHandle element = CharElement(plane_, e);
            if (!GetElementFlags(element).has(ElementFlag::Selected)) continue;
            if (!IsPathElement(element)) {
                pictures_.push_back(element);
                Handle<ElementHead>(element)->flags.clear(ElementFlag::Selected);
                continue;
            }
            for (PathPoint& p : PathPoints(element))
                if (p.flags.has(PointFlag::Selected)) p.flags.set(kPointNotDrawn);
        }
    }
    ~SelectionLeftOut() {
        for (uint16_t e = 0; e < plane_->elementCount; ++e) {
            const MemHandle element = CharElement(plane_, e);
            if (IsPathElement(element))
                for (PathPoint& p : PathPoints(element)) p.flags.clear(kPointNotDrawn);
        }
        for (const MemHandle element : pictures_)
            Handle<ElementHead>(element)->flags.set(ElementFlag::Selected);
    }
    SelectionLeftOut(const SelectionLeftOut&) = delete;
    SelectionLeftOut& operator=(const SelectionLeftOut&) = delete;

private:
    CharHandle plane_;
    std::vector<MemHandle> pictures_;
};

/// Follows the pointer with the selection; the first step takes the undo snapshot.
void MoveSelectionStep(OutlineWindow& window) {
    TrackingState& t = window.track;
    if (t.autoscroll.x != 0 || t.autoscroll.y != 0) {
        if (!t.moved) {
            AutoScroll(window);
            return;
        }
        // The erased selection is left out of the strips the scroll uncovers as well, so that
        // it can be drawn again over the whole pane.
        DrawSelectionXor(window, Mix::NotXorPen);
        {
            const SelectionLeftOut hidden(window.activePlane);
            AutoScroll(window);
        }
        DrawSelectionXor(window, t.rasterOp);
        return;
    }
    if (t.snapped == t.anchorA) return;
    if (!t.moved) {
        SaveCharUndo(window.activePlane, UndoKind::MovePoints);
        t.moved = true;
    }
    DrawSelectionXor(window, t.rasterOp);
    t.rasterOp = Mix::NotXorPen;
    const auto dx = static_cast<int16_t>(t.snapped.x - t.anchorA.x);
    const auto dy = static_cast<int16_t>(t.snapped.y - t.anchorA.y);
    t.anchorA = t.snapped;
    OffsetSelection(window.activePlane, dx, dy);
    DrawSelectionXor(window, Mix::NotXorPen);
}

/// Joins each open path's two ends to any end they were dropped on.
void GlueMovedEnds(OutlineWindow& window, CharHandle plane) {
    window.withEditTarget([&](EditTarget& target) {
        // Each join may close a path or delete another: the counts are taken anew each time.
        for (uint16_t e = 0; e < plane->elementCount; ++e) {
            MemHandle element = CharElement(plane, e);
            if (GetElementKind(element) != ElementKind::OpenPath) continue;
            int16_t first = 0;
            GlueLooseEnds(target, plane, element, first);
            if (e >= plane->elementCount) break;
            element = CharElement(plane, e);
            if (GetElementKind(element) != ElementKind::OpenPath || PathPointCount(element) == 0)
                continue;
            auto last = static_cast<int16_t>(PathPointCount(element) - 1);
            GlueLooseEnds(target, plane, element, last);
        }
    });
}

void ReleaseSelection(OutlineWindow& window) {
    const CharHandle plane = window.activePlane;
    for (uint16_t e = 0; e < plane->elementCount; ++e) {
        const MemHandle element = CharElement(plane, e);
        if (!IsPathElement(element)) continue;
        for (PathPoint& p : PathPoints(element)) p.flags.clear(kPointBeingMoved);
    }
    if (!window.track.moved) return;
    MarkCharChanged(plane);
    GlueMovedEnds(window, plane);
    UpdateArmsAroundSelection(plane);
    window.recheckCurrentItem();
    window.invalidatePane();
    AnnouncePlane(window, plane, ChangeFlag::Outline, kWholeCharArea);
}

void MoveSelection(OutlineWindow& window) {
    switch (window.mouseMessage) {
        case MouseMessage::Press:
            PressSelection(window);
            return;
        case MouseMessage::Move:
            MoveSelectionStep(window);
            return;
        case MouseMessage::Release:
            ReleaseSelection(window);
            return;
        default:
            return;
    }
}

// --- The rubber band --------------------------------------------------------------------------

void DrawBand(OutlineWindow& window) {
    DeviceContext* dc = CurrentDrawDC();
    if (!dc) return;
    const MixScope scope(Mix::NotXorPen);
    const Pen old = dc->setPen(Pens().selection);
    FontRect r = window.track.hitRect;
    DrawRectOutline({std::min(r.left, r.right), std::min(r.top, r.bottom),
                     std::max(r.left, r.right), std::max(r.top, r.bottom)});
    dc->setPen(old);
}

void RubberBand(OutlineWindow& window) {
    TrackingState& t = window.track;
    FontRect& band = t.hitRect;
    switch (window.mouseMessage) {
        case MouseMessage::Press:
            band = {t.snapped.x, t.snapped.y, t.snapped.x, t.snapped.y};
            t.constraint = 0;
            DrawBand(window);
            return;
        case MouseMessage::Move:
            if (t.snapped == FontPoint{band.right, band.bottom}) return;
            DrawBand(window);
            if (t.autoscroll.x != 0 || t.autoscroll.y != 0) AutoScroll(window);
            band.right = t.snapped.x;
            band.bottom = t.snapped.y;
            DrawBand(window);
            return;
        case MouseMessage::Release:
            DrawBand(window);
            band = {std::min(band.left, band.right), std::min(band.top, band.bottom),
                    std::max(band.left, band.right), std::max(band.top, band.bottom)};
            return;
        default:
            return;
    }
}

// --- Images and parts -------------------------------------------------------------------------

FontPoint Corner(const FontRect& r, int16_t k) {
    switch (k) {
        case kTopLeft:
            return {r.left, r.top};
        case kTopRight:
            return {r.right, r.top};
        case kBottomRight:
            return {r.right, r.bottom};
        default:
            return {r.left, r.bottom};
    }
}

FontPoint Map(const AffineMatrix& m, FontPoint p) {
    const IntPoint q = TransformPointRounded(m, {p.x, p.y});
    return {q.x, q.y};
}

FontRect BoundsWithOrigin(MemHandle element) {
    FontRect b = kEmptyFontRect;
    GetElementBounds(element, b, BoundsFlag::EmptyFirst);
    RectAddPoint(b, Map(ElementMatrix(element), {0, 0}));
    return b;
}

/// Notes where the element stands at the press, and which point of it the pointer holds.
void PressElementMatrix(OutlineWindow& window, MemHandle element, int16_t h) {
    TrackingState& t = window.track;
    t.savedBasepoint = UnpackPoint(GetCharBasepoint(window.activePlane));
    t.pressMatrix = ElementMatrix(element);
    t.currentMatrix = t.pressMatrix;
    t.pressRect = ElementRect(element);
    if (!InvertMatrix(t.pressMatrix, t.pressInverse)) t.pressInverse = AffineMatrix{};
    t.pressBounds = BoundsWithOrigin(element);
    t.elementWidth = static_cast<int16_t>(t.pressRect.right - t.pressRect.left);
    t.elementHeight = static_cast<int16_t>(t.pressRect.top - t.pressRect.bottom);
    if (!IsCornerHandle(h)) {
        t.anchorA = {static_cast<int16_t>(PixelsToUnits(window.view, t.raw.x)),
                     static_cast<int16_t>(PixelsToUnits(window.view, t.raw.y))};
        t.handlePosition = Map(t.pressInverse, t.anchorA);
        const FontPoint origin = Map(t.pressMatrix, {0, 0});
        t.infoBasepoint =
            FontPoint{static_cast<int16_t>(t.anchorA.x + t.savedBasepoint.x - origin.x),
                      static_cast<int16_t>(t.anchorA.y + t.savedBasepoint.y - origin.y)};
        window.invalidateInfoBar();
    } else {
        t.handlePosition = Corner(t.pressRect, h);
        t.constraint = 0;
    }
    t.lastHandlePosition = t.handlePosition;
    t.anchorA = Map(t.pressMatrix, t.handlePosition);
    t.pendingUndo = UndoKind::None;
}

/// Puts a dragged picture or part back where it was pressed, without its frame, while it lives:
/// what the pane shows under the drag's frame.
class ElementAtPress {
public:
    ElementAtPress(MemHandle element, const TrackingState& t)
        : element_(element), matrix_(ElementMatrix(element)), rect_(ElementRect(element)) {
        SetElementMatrixOf(element_, t.pressMatrix);
        SetElementRect(element_, t.pressRect);
        Handle<ElementHead>(element_)->flags.clear(ElementFlag::Selected);
    }
    ~ElementAtPress() {
        Handle<ElementHead>(element_)->flags.set(ElementFlag::Selected);
        SetElementMatrixOf(element_, matrix_);
        SetElementRect(element_, rect_);
    }
    ElementAtPress(const ElementAtPress&) = delete;
    ElementAtPress& operator=(const ElementAtPress&) = delete;

private:
    MemHandle element_;
    AffineMatrix matrix_;
    FontRect rect_;
};

/// Scrolls the view under a dragged picture or part. The strips the scroll uncovers show the
/// element where it was pressed, as the rest of the pane does, and the frame is drawn again over
/// the whole pane.
bool AutoScrollUnderElement(OutlineWindow& window, MemHandle element) {
    const TrackingState& t = window.track;
    if (t.autoscroll.x == 0 && t.autoscroll.y == 0) return false;
    DrawElementFrame(element, kFrameOutline);
    bool scrolled = false;
    {
        const ElementAtPress atPress(element, t);
        scrolled = AutoScroll(window);
    }
    DrawElementFrame(element, kFrameOutline);
    return scrolled;
}

/// Follows the pointer with the element's frame: a corner sizes its rectangle (Shift keeps the
/// proportions), any other point moves it.
void MoveElementMatrix(OutlineWindow& window, MemHandle element, int16_t h) {
    TrackingState& t = window.track;
    if (AutoScrollUnderElement(window, element)) return;
    FontPoint p = Map(t.pressInverse, t.snapped);
    if (IsCornerHandle(h) && window.keys().shift && t.elementWidth != 0) {
        const auto c = static_cast<int16_t>(p.x - t.handlePosition.x);
        const int16_t dy = MulDiv16(c, t.elementHeight, t.elementWidth);
        p.y = static_cast<int16_t>((h == kTopLeft || h == kBottomRight) ? t.handlePosition.y - dy
                                                                        : t.handlePosition.y + dy);
    }
    if (p == t.lastHandlePosition) return;
    t.pendingUndo = IsCornerHandle(h) ? UndoKind::SizePart : UndoKind::MovePart;
    DrawElementFrame(element, kFrameOutline);
    if (IsCornerHandle(h)) {
        FontRect r = ElementRect(element);
        if (h == kTopLeft || h == kBottomLeft)
            r.left = p.x;
        else
            r.right = p.x;
        if (h == kTopLeft || h == kTopRight)
            r.top = p.y;
        else
            r.bottom = p.y;
        SetElementRect(element, r);
    } else {
        AffineMatrix move;
        SetTranslateMatrix(move, static_cast<int16_t>(t.snapped.x - t.anchorA.x),
                           static_cast<int16_t>(t.snapped.y - t.anchorA.y));
        AffineMatrix m = t.currentMatrix;
        ConcatMatrix(m, move);
        t.currentMatrix = move;
        SetElementMatrixOf(element, t.currentMatrix);
    }
    t.lastHandlePosition = p;
    t.anchorA = t.snapped;
    DrawElementFrame(element, kFrameOutline);
}

/// The press matrix scaled so that the press rectangle becomes `now`, with the dragged corner
/// `h` where the pointer left it; none when either rectangle has no width or height.
std::optional<AffineMatrix> SizedMatrix(const TrackingState& t, const FontRect& now, int16_t h) {
    const int32_t oldWidth = t.pressRect.right - t.pressRect.left;
    const int32_t oldHeight = t.pressRect.bottom - t.pressRect.top;
    const int32_t newWidth = now.right - now.left;
    const int32_t newHeight = now.bottom - now.top;
    if (oldWidth == 0 || oldHeight == 0 || newWidth == 0 || newHeight == 0) return std::nullopt;
    const Fixed sx = Fixed::FromRaw(static_cast<int32_t>((int64_t{newWidth} << 16) / oldWidth));
    const Fixed sy = Fixed::FromRaw(static_cast<int32_t>((int64_t{newHeight} << 16) / oldHeight));
    const FontPoint q = Map(t.pressMatrix, Corner(now, h));
    AffineMatrix scale;
    SetScaleMatrix(scale, sx, sy);
    AffineMatrix result = t.pressMatrix;
    ConcatMatrix(scale, result);
    const FontPoint mapped = Map(result, Corner(t.pressRect, h));
    AffineMatrix shift;
    SetTranslateMatrix(shift, static_cast<int16_t>(q.x - mapped.x),
                       static_cast<int16_t>(q.y - mapped.y));
    ConcatMatrix(result, shift);
    return shift;
}

/// Makes the drag one undoable step: the element goes back to where it was pressed for the undo
/// snapshot, and then takes the matrix the drag arrived at.
void ReleaseElementMatrix(OutlineWindow& window, MemHandle element, int16_t h) {
    TrackingState& t = window.track;
    const CharHandle plane = window.activePlane;
    Handle<ElementHead>(element)->flags.clear(kElementBeingDragged);
    if (t.pendingUndo == UndoKind::None) {
        window.invalidatePane();
        return;
    }
    const FontRect now = ElementRect(element);
    SetElementRect(element, t.pressRect);
    SetElementMatrixOf(element, t.pressMatrix);
    SaveCharUndo(plane, t.pendingUndo);
    uint16_t flags = static_cast<uint16_t>(ChangeFlag::Outline);
    AffineMatrix result = t.currentMatrix;
    if (IsCornerHandle(h)) {
        // A rectangle of no width or height cannot be scaled from, and none is scaled to.
        const std::optional<AffineMatrix> sized = SizedMatrix(t, now, h);
        if (!sized) {
            window.invalidatePane();
            DropCharUndo(plane, false);
            return;
        }
        result = *sized;
        flags |= static_cast<uint16_t>(ChangeFlag::WholeTransform);
    }
    SetElementMatrixOf(element, result);
    MarkCharChanged(plane);
    FontRect area = BoundsWithOrigin(element);
    RectAddPoint(area, {t.pressBounds.left, t.pressBounds.top});
    RectAddPoint(area, {t.pressBounds.right, t.pressBounds.bottom});
    window.invalidatePane();
    AnnouncePlane(window, plane, ChangeFlags::FromBits(flags),
                  {area.left, area.top, area.right, area.bottom});
}

/// Moves or sizes a picture or a part by its frame.
void TrackElementMatrix(OutlineWindow& window) {
    const MemHandle element = window.currentElement;
    const int16_t h = window.currentPoint;
    if (!element || IsPathElement(element)) return;
    const MouseMessage message = window.mouseMessage;
    if (message == MouseMessage::Press) {
        PressElementMatrix(window, element, h);
        return;
    }
    // Moving and releasing leave the plane's basepoint as it was at the press.
    struct RestoreBasepoint {
        CharHandle plane;
        uint32_t saved;
        ~RestoreBasepoint() { SetCharBasepoint(plane, saved); }
    };
    const RestoreBasepoint restore{window.activePlane, PackPoint(window.track.savedBasepoint)};
    if (message == MouseMessage::Move) {
        MoveElementMatrix(window, element, h);
    } else if (message == MouseMessage::Release) {
        ReleaseElementMatrix(window, element, h);
    }
}

void DragClickedItem(OutlineWindow& window) {
    const MemHandle element = window.currentElement;
    if (!element) return;
    if (!IsPathElement(element)) {
        TrackElementMatrix(window);
        return;
    }
    if (!ValidPoint(element, window.currentPoint)) return;
    TrackingState& t = window.track;
    const FontPoint pos = PointAt(element, window.currentPoint).pos;
    t.anchorB = pos;
    t.pendingUndo = UndoKind::MovePoint;
    if (window.mouseMessage == MouseMessage::Press) {
        t.snapped = t.anchorA = pos;
        BeginTracking(window);
    }
    DragPathPoint(window);
}

void CallTracker(OutlineWindow& window) {
    switch (window.track.tracker) {
        case Tracker::ClickedItem:
            DragClickedItem(window);
            break;
        case Tracker::MoveSelection:
            MoveSelection(window);
            break;
        case Tracker::RubberBand:
            RubberBand(window);
            break;
        case Tracker::ControlPoint:
            DragControlPoint(window);
            break;
        case Tracker::None:
            break;
    }
}

void StartControlPointDrag(OutlineWindow& window, const ControlHit& hit) {
    window.track.tracker = Tracker::ControlPoint;
    window.track.side = hit.side;
    SetCurrentItem(window, window.activePlane, hit.element, hit.point);
}

}  // namespace

void PointerMouse(OutlineWindow& window) {
    if (!window.activePlane) return;
    TrackingState& t = window.track;
    switch (window.mouseMessage) {
        case MouseMessage::Move:
            CallTracker(window);
            return;
        case MouseMessage::Press: {
            t.hitRect = GetHitRect(window, {t.raw.x, t.raw.y});
            if (window.keys().alt) {
                const ControlHit hit = FindControlPointHit(window);
                if (hit.element) {
                    StartControlPointDrag(window, hit);
                    CallTracker(window);
                    return;
                }
            }
            const int32_t count = HitTestSelect(window, false, false);
            t.tracker = Tracker::RubberBand;
            if (count <= 0) {
                const ControlHit hit = FindControlPointHit(window);
                if (hit.element) StartControlPointDrag(window, hit);
            } else if (count == 1) {
                t.tracker = Tracker::ClickedItem;
            } else if (!window.keys().shift) {
                t.tracker = Tracker::MoveSelection;
            }
            // What the click's selection change repaints is painted before the tracker draws
            // its first feedback: painted later, it would cover that feedback, and the drag's
            // erases by exclusive-or would leave stray pixels behind.
            window.paintPending();
            CallTracker(window);
            return;
        }
        case MouseMessage::DoubleClick:
            if (window.currentElement && IsPathElement(window.currentElement)) {
                for (int16_t i = 0; i < PathPointCount(window.currentElement); ++i)
                    if (!PointAt(window.currentElement, i).flags.has(PointFlag::Selected))
                        SelectItem(window, window.currentElement, i);
            }
            return;
        case MouseMessage::Release: {
            const Tracker tracker = t.tracker;
            CallTracker(window);
            if (tracker == Tracker::RubberBand && HitTestSelect(window, true, true) == 0) {
                DeselectAll(window, window.activePlane, DeselectHow::Redraw);
                SetCurrentItem(window, window.activePlane, {}, -1);
            }
            t.tracker = Tracker::None;
            return;
        }
    }
}

bool DragGuide(OutlineWindow& window) {
    TrackingState& t = window.track;
    const FontHandle font = window.fontHandle();
    const MemHandle guides = font->guides;
    if (!guides) return false;
    DeviceContext* dc = CurrentDrawDC();
    const MouseMessage message = window.mouseMessage;
    if (message == MouseMessage::Press) {
        t.guideIndex = -1;
        t.guideKind = kNoGuide;
        const FontPoint tolerance = HitTolerance(window);
        int16_t index = HitTestGuide(guides, t.snapped, {tolerance.x, tolerance.x});
        if (index < 0) {
            if (-tolerance.x < t.snapped.x && t.snapped.x < tolerance.x)
                index = AddGuide(guides, {t.snapped.x, kNoCoordinate});
            else if (-tolerance.y < t.snapped.y && t.snapped.y < tolerance.y)
                index = AddGuide(guides, {kNoCoordinate, t.snapped.y});
            else
                return false;
            // Guides are kept with the font: a new one changes it.
            font->flags.set(FontFlag::Modified);
            window.invalidatePane();
        }
        const FontPoint g = GetGuide(guides, index);
        t.guideIndex = index;
        t.guideKind = g.x == kNoCoordinate ? kHorizontalGuide : kVerticalGuide;
        // The guide as painted is where the drag starts from.
        t.anchorA = {g.x == kNoCoordinate ? int16_t{0} : g.x,
                     g.y == kNoCoordinate ? int16_t{0} : g.y};
        t.snapped = t.anchorA;
        t.moved = true;  // the line at anchor A shows
        t.constraint = 0;
        t.trackingActive = false;
        t.pixelOffset = {};
        t.unitOffset = {};
        return true;
    }
    if (t.guideIndex < 0) return false;
    if (message == MouseMessage::Move) {
        if (t.snapped == t.anchorA) return true;
        const Pen old = dc ? dc->setPen(Pens().guideline) : Pen{};
        {
            const MixScope scope(Mix::NotXorPen);
            if (t.moved) DrawGuideLine(window, t.guideKind, t.anchorA);
            if (window.insideCanvas) DrawGuideLine(window, t.guideKind, t.snapped);
        }
        if (dc) dc->setPen(old);
        t.moved = window.insideCanvas;
        t.anchorA = t.snapped;
        return true;
    }
    if (message != MouseMessage::Release) return true;
    if (window.insideCanvas)
        SetGuide(guides, t.guideIndex, t.snapped);
    else
        DeleteGuide(guides, t.guideIndex);
    t.guideIndex = -1;
    font->flags.set(FontFlag::Modified);
    window.invalidatePane();
    AnnouncePlane(window, window.guideline, ChangeFlag::Guides,
                  {window.view.canvas.left, window.view.canvas.top, window.view.canvas.right,
                   window.view.canvas.bottom});
    return true;
}

}  // namespace vm
