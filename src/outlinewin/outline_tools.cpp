// Tool dispatch, zoom and hand, the point tools and the point drag they share.
#include "outlinewin/outline_tools.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "fontdb/geometry/circle_geometry.h"
#include "fontdb/geometry/cubic_analytics.h"
#include "fontdb/geometry/element_iterator.h"
#include "fontdb/geometry/path_edit.h"
#include "foundation/failure.h"
#include "foundation/geometry.h"
#include "foundation/preferences.h"
#include "outlinewin/edit/glue_loose_ends.h"
#include "outlinewin/freehand_tool.h"
#include "outlinewin/hint_tools.h"
#include "outlinewin/outline_drawing.h"
#include "outlinewin/outline_selection.h"
#include "outlinewin/outline_tracking.h"
#include "outlinewin/outline_window.h"
#include "outlinewin/tool_support.h"

namespace vm {
namespace {

/// Hand positions count in steps of 8 pixels.
constexpr int32_t kHandStepShift = 3;
/// Curved segments are tested for a hit in this many straight pieces.
constexpr int kHitPieces = 16;

void DrawPointFeedback(OutlineWindow& window, MemHandle path, int16_t i, Mix mix) {
    const MixScope scope(mix);
    SelectPlanePen(window);
    const PathPoint& p = PointAt(path, i);
    if (!p.flags.has(kPointNotDrawn)) {
        DrawSegmentFrom(path, PrevPointIndex(path, i), i);
        DrawSegmentFrom(path, i, NextPointIndex(path, i));
    }
    if (window.viewFlags.has(ViewFlag::PointMarkers)) {
        const MixScope markerMix(Prefs().showBCPLines != 0 ? mix : Mix::XorPen);
        DrawPointHandles(path, i);
    }
}

bool SegmentHits(MemHandle path, int16_t i, const FontRect& hit) {
    const int16_t next = NextPointIndex(path, i);
    if (next < 0) return false;
    SegmentPoints seg{};
    const SegmentShape shape = GetSegmentPoints(path, i, next, seg);
    const IntRect r{hit.left, hit.top, hit.right, hit.bottom};
    if (shape == SegmentShape::Straight) {
        IntPoint a = seg[kSegStart];
        IntPoint b = seg[kSegEnd];
        return ClipSegmentToRect(r, a, b);
    }
    if (shape != SegmentShape::Curve) return false;
    auto at = [&](double t) {
        const double u = 1 - t;
        const double x = u * u * u * seg[kSegStart].x + 3 * u * u * t * seg[kSegStartOut].x +
                         3 * u * t * t * seg[kSegEndIn].x + t * t * t * seg[kSegEnd].x;
        const double y = u * u * u * seg[kSegStart].y + 3 * u * u * t * seg[kSegStartOut].y +
                         3 * u * t * t * seg[kSegEndIn].y + t * t * t * seg[kSegEnd].y;
        return IntPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    };
    IntPoint previous = seg[kSegStart];
    for (int k = 1; k <= kHitPieces; ++k) {
        IntPoint a = previous;
        IntPoint b = at(static_cast<double>(k) / kHitPieces);
        previous = b;
        if (ClipSegmentToRect(r, a, b)) return true;
    }
    return false;
}

bool Within(const FontRect& r, FontPoint p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

/// Where a point tool's press puts its point.
struct Insertion {
    MemHandle element;
    int16_t index = 0;
    /// The point goes after this one (−1: it starts a path or goes before the first point).
    int16_t after = -1;
    /// Inserted into the segment that starts at `after`.
    bool intoSegment = false;
};

Insertion FindInsertion(OutlineWindow& window) {
    const CharHandle plane = window.activePlane;
    // A lone selected end of an open path continues that path.
    if (CountSelectedItems(plane) == 1) {
        ElementIterator it{
            .character = plane, .elementMask = kVisitSelected, .pointMask = kVisitSelected};
        if (NextElementItem(it) && it.kind == ElementKind::OpenPath) {
            const auto count = static_cast<int16_t>(PathPointCount(it.element));
            if (it.pointIndex == count - 1) return {it.element, count, it.pointIndex, false};
            if (it.pointIndex == 0) return {it.element, 0, -1, false};
        }
    }
    const FontRect hit = window.track.hitRect;
    for (uint16_t e = 0; e < plane->elementCount; ++e) {
        const MemHandle element = CharElement(plane, e);
        if (GetElementKind(element) != ElementKind::OpenPath) continue;
        const auto count = static_cast<int16_t>(PathPointCount(element));
        if (count == 0) continue;
        if (Within(hit, PointAt(element, 0).pos)) return {element, 0, -1, false};
        if (count > 1 && Within(hit, PointAt(element, count - 1).pos))
            return {element, count, static_cast<int16_t>(count - 1), false};
    }
    for (uint16_t e = 0; e < plane->elementCount; ++e) {
        const MemHandle element = CharElement(plane, e);
        if (!IsPathElement(element)) continue;
        for (int16_t i = 0; i < PathPointCount(element); ++i)
            if (SegmentHits(element, i, hit))
                return {element, static_cast<int16_t>(i + 1), i, true};
    }
    return {};
}

void AltMakesCorner(OutlineWindow& window) {
    const MemHandle element = window.currentElement;
    PathPoint& p = PointAt(element, window.currentPoint);
    p.type = PointType::Corner;
    p.out = p.pos;
    RedrawAroundPoint(window, element, window.currentPoint, ChangeFlag::Outline);
}

bool AltHitsCurrentEnd(OutlineWindow& window) {
    const MemHandle element = window.currentElement;
    if (!window.keys().alt || !ValidPoint(element, window.currentPoint) ||
        GetElementKind(element) != ElementKind::OpenPath)
        return false;
    const FontPoint pos = PointAt(element, window.currentPoint).pos;
    const FontPoint s = window.track.snapped;
    return std::abs(UnitsToPixels(window.view, pos.x - s.x)) <= Prefs().hysteresisX &&
           std::abs(UnitsToPixels(window.view, pos.y - s.y)) <= Prefs().hysteresisY;
}

void PressWithPointTool(OutlineWindow& window, PointType type) {
    const CharHandle plane = window.activePlane;
    TrackingState& t = window.track;
    SaveCharUndo(plane, UndoKind::AddPoint);
    t.hitRect = GetHitRect(window, {t.raw.x, t.raw.y});
    if (AltHitsCurrentEnd(window)) {
        AltMakesCorner(window);
        t.dragArmed = false;
        return;
    }
    Insertion at = FindInsertion(window);
    DeselectAll(window, plane, DeselectHow::Redraw);
    // The deselection is painted before the new point's feedback, which it would cover.
    window.paintPending();
    const bool pen = window.currentTool == Tool::Pen;
    if (!at.element) {
        at.element = AddNewElement(plane, ElementKind::OpenPath);
        at.index = 0;
        at.after = -1;
    }
    const MemHandle path = at.element;
    if (at.after < 0 || pen) {
        t.anchorB = t.snapped;
    } else {
        t.anchorB = PointAt(path, at.after).pos;
    }
    t.axisAnchor = t.anchorB;
    if (at.after >= 0 && !pen && t.constraint != 0 && window.keys().shift) SnapPointer(window);

    bool curved = false;
    if (at.intoSegment) {
        SegmentPoints seg{};
        const int16_t next = NextPointIndex(path, at.after);
        curved = GetSegmentPoints(path, at.after, next, seg) == SegmentShape::Curve;
        {
            const MixScope white(Mix::White);
            DrawSegmentFrom(path, at.after, next);
        }
        if (curved) {
            for (int16_t k : {at.after, next})
                if (PointAt(path, k).type == PointType::Curve)
                    PointAt(path, k).flags.clear(PointFlag::AutomaticControls);
            InsertPointOnSegment(path, at.after, type, t.snapped.x, t.snapped.y);
            PointAt(path, at.index).flags.set(kPointNotDrawn);
        }
    }
    if (!curved) {
        PathPoint point{};
        point.type = type;
        point.flags = kPointNotDrawn;
        if (!pen) point.flags.set(PointFlag::AutomaticControls);
        point.pos = point.in = point.out = t.snapped;
        InsertPoint(path, at.index, &point);
    }
    const int16_t prev = PrevPointIndex(path, at.index);
    const int16_t next = NextPointIndex(path, at.index);
    if (prev >= 0) PointAt(path, prev).flags.clear(PointFlag::LongOutArm);
    if (next >= 0) PointAt(path, next).flags.clear(PointFlag::LongInArm);
    UpdatePointBCPs(path, at.index);
    SetCurrentItem(window, plane, path, at.index);
    t.pendingUndo = UndoKind::None;
    t.dragArmed = true;
}

void PlaceByPen(OutlineWindow& window, PathPoint& p) {
    const FontPoint s = window.track.snapped;
    p.flags.set(PointFlag::Selected);
    p.flags.clear(PointFlag::AutomaticControls);
    p.out = s;
    if (window.keys().alt) {
        p.type = PointType::Corner;
        return;
    }
    p.type = PointType::Curve;
    const IntPoint in = ReflectPoint({s.x, s.y}, {p.pos.x, p.pos.y});
    p.in = {in.x, in.y};
}

}  // namespace

void ToolMouse(OutlineWindow& window) {
    const Tool tool = window.currentTool;
    const MouseMessage message = window.mouseMessage;
    if ((tool == Tool::ZoomIn || tool == Tool::ZoomOut) && message == MouseMessage::Press) {
        ZoomAt(window, tool == Tool::ZoomIn);
        return;
    }
    if (tool == Tool::Hand) {
        HandScroll(window);
        return;
    }
    TrackingState& t = window.track;
    if (message == MouseMessage::Press) {
        t.anchorA = t.snapped;
        t.anchorB = t.snapped;
        BeginTracking(window);
    }
    switch (tool) {
        case Tool::Pointer:
            if (window.activePlane && window.activePlane == window.guideline &&
                message != MouseMessage::DoubleClick && DragGuide(window))
                break;
            PointerMouse(window);
            break;
        case Tool::Pen:
        case Tool::CornerPoint:
            AddPathPoint(window, PointType::Corner);
            break;
        case Tool::TangentPoint:
            AddPathPoint(window, PointType::Tangent);
            break;
        case Tool::CurvePoint:
            AddPathPoint(window, PointType::Curve);
            break;
        case Tool::Circle:
            AddCircle(window);
            break;
        case Tool::Basepoint:
            DragBasepoint(window);
            break;
        case Tool::WidthLine:
            DragWidthLine(window);
            break;
        case Tool::Freehand:
            FreehandMouse(window);
            break;
        case Tool::HintSelect:
        case Tool::AddVerticalHint:
        case Tool::AddHorizontalHint:
        case Tool::ReverseHint:
        case Tool::DeleteHint:
            HintToolMouse(window);
            break;
        default:
            break;
    }
}

void ZoomAt(OutlineWindow& window, bool in) {
    const ScaleFraction old = window.view.scale;
    const int32_t s = ScaleFixed(old);
    int32_t n = old.numerator;
    int32_t d = old.denominator;
    if (in && s < kMaxScaleTestFixed) {
        n *= 3;
        d *= 2;
    } else if (!in && s > kMinScaleFixed) {
        n *= 2;
        d *= 3;
    } else {
        return;
    }
    const FontPoint centre{static_cast<int16_t>(PixelsToUnits(window.view, window.track.raw.x)),
                           static_cast<int16_t>(PixelsToUnits(window.view, window.track.raw.y))};
    SetView(window, n, d, centre);
    window.setToolCursor();
}

void HandScroll(OutlineWindow& window) {
    TrackingState& t = window.track;
    const Point step{(t.raw.x + window.view.origin.x) >> kHandStepShift,
                     (t.raw.y + window.view.origin.y) >> kHandStepShift};
    if (window.mouseMessage == MouseMessage::Press) {
        t.handStep = step;
        t.trackingActive = false;
        return;
    }
    if (window.mouseMessage != MouseMessage::Move) return;
    const int32_t dx = step.x - t.handStep.x;
    const int32_t dy = step.y - t.handStep.y;
    bool moved = false;
    auto move = [&](ScrollBarControl* bar, int32_t by) {
        if (!bar || by == 0) return;
        const int32_t old = bar->position();
        bar->setPosition(std::clamp(old - by, bar->minimum(), bar->maximum()));
        moved = moved || bar->position() != old;
    };
    move(window.hScroll(), dx);
    move(window.vScroll(), dy);
    t.handStep = step;
    if (moved) ScrollToBars(window);
}

void AddPathPoint(OutlineWindow& window, PointType type) {
    if (!window.activePlane) return;
    const MouseMessage message = window.mouseMessage;
    if (message == MouseMessage::DoubleClick) {
        SetCurrentItem(window, window.activePlane, {}, -1);
        DeselectAll(window, window.activePlane, DeselectHow::Redraw);
        return;
    }
    try {
        if (message == MouseMessage::Press) PressWithPointTool(window, type);
        if (!window.track.dragArmed) return;
        DragPathPoint(window);
        window.track.moved = true;
        if (message == MouseMessage::Release) {
            window.track.dragArmed = false;
            SelectItem(window, window.currentElement, window.currentPoint);
        }
    } catch (const FailureError& failure) {
        window.track.dragArmed = false;
        if (failure.code() == Message::Silent) throw;
        Failure(Message::CannotAddPoint);
    }
}

namespace {

/// Recomputes the automatic control points of the point's two neighbours.
void UpdateNeighbourControls(MemHandle path, int16_t i) {
    if (const int16_t prev = PrevPointIndex(path, i); prev >= 0) UpdatePointBCPs(path, prev);
    if (const int16_t next = NextPointIndex(path, i); next >= 0) UpdatePointBCPs(path, next);
}

/// Notes the point and its neighbours as they are at the press, for the undo snapshot.
void PressPathPoint(TrackingState& t, MemHandle path, int16_t i) {
    PointAt(path, i).flags.set(kPointBeingMoved);
    t.savedPoint = PointAt(path, i);
    t.savedPrevIndex = PrevPointIndex(path, i);
    t.savedNextIndex = NextPointIndex(path, i);
    if (t.savedPrevIndex >= 0) t.savedPrev = PointAt(path, t.savedPrevIndex);
    if (t.savedNextIndex >= 0) t.savedNext = PointAt(path, t.savedNextIndex);
    t.moved = false;
    t.rasterOp = Mix::White;
    // The press differs from the last position, so that it is drawn at once.
    ++t.anchorA.x;
}

/// Puts the point where the pointer is, its arms going along unless they are automatic (after
/// the press the pen shapes the arms instead), and draws its feedback there.
void FollowPathPoint(OutlineWindow& window, MemHandle path, int16_t i, bool press) {
    TrackingState& t = window.track;
    if (t.snapped == t.anchorA) return;
    // The scroll paints the strips it uncovers with the point as it is, in the colours the
    // feedback draws it in: the next erase takes it away like the rest of the feedback. (Drawn
    // by exclusive-or instead, its control-point lines would leave black trails.)
    if (AutoScroll(window)) return;
    DrawPointFeedback(window, path, i, t.rasterOp);
    PointAt(path, i).flags.clear(kPointNotDrawn);
    t.rasterOp = Mix::NotXorPen;
    if (!press) t.moved = true;
    t.anchorA = t.snapped;
    PathPoint& p = PointAt(path, i);
    if (window.currentTool == Tool::Pen && !press) {
        PlaceByPen(window, p);
    } else {
        const int32_t dx = t.snapped.x - p.pos.x;
        const int32_t dy = t.snapped.y - p.pos.y;
        p.pos = t.snapped;
        if (!p.flags.has(PointFlag::AutomaticControls)) {
            p.in = {static_cast<int16_t>(p.in.x + dx), static_cast<int16_t>(p.in.y + dy)};
            p.out = {static_cast<int16_t>(p.out.x + dx), static_cast<int16_t>(p.out.y + dy)};
        }
    }
    const bool neighbours =
        PointAt(path, i).flags.hasAny(PointFlag::LongInArm | PointFlag::LongOutArm);
    UpdatePointBCPs(path, i);
    if (neighbours) UpdateNeighbourControls(path, i);
    DrawPointFeedback(window, path, i, Mix::NotXorPen);
}

/// Repaints around the point's place at the press, where the drag's feedback may still show,
/// and takes the pending undo snapshot of the point and its neighbours as they were there.
void RepaintPressPlace(OutlineWindow& window, MemHandle path, int16_t i) {
    const TrackingState& t = window.track;
    if (t.pendingUndo != UndoKind::None) {
        struct Kept {
            int16_t index;
            PathPoint now;
            PathPoint before;
        };
        std::vector<Kept> kept{{i, PointAt(path, i), t.savedPoint}};
        if (t.savedPrevIndex >= 0 && t.savedPrevIndex == PrevPointIndex(path, i))
            kept.push_back({t.savedPrevIndex, PointAt(path, t.savedPrevIndex), t.savedPrev});
        if (t.savedNextIndex >= 0 && t.savedNextIndex == NextPointIndex(path, i))
            kept.push_back({t.savedNextIndex, PointAt(path, t.savedNextIndex), t.savedNext});
        for (const Kept& k : kept) {
            PathPoint before = k.before;
            before.flags = k.now.flags;
            PointAt(path, k.index) = before;
        }
        RedrawAroundPoint(window, path, i, ChangeFlag::Outline);
        SaveCharUndo(window.activePlane, t.pendingUndo);
        for (const Kept& k : kept) PointAt(path, k.index) = k.now;
    } else {
        PathPoint now = PointAt(path, i);
        PathPoint before = t.savedPoint;
        before.flags = now.flags;
        PointAt(path, i) = before;
        RedrawAroundPoint(window, path, i, ChangeFlag::Outline);
        PointAt(path, i) = now;
    }
}

/// A press that never moved leaves the point and its neighbours as they were, though the press
/// placed the point afresh and recomputed its arms (a tangent point read from a font may not lie
/// quite in line, and must not be straightened by a click).
void PutBackPressedPoint(OutlineWindow& window, MemHandle path, int16_t i) {
    const TrackingState& t = window.track;
    auto putBack = [&](int16_t index, const PathPoint& saved) {
        if (index < 0 || index >= PathPointCount(path)) return;
        PathPoint& p = PointAt(path, index);
        p.pos = saved.pos;
        p.in = saved.in;
        p.out = saved.out;
        p.type = saved.type;
    };
    putBack(i, t.savedPoint);
    if (t.savedPrevIndex == PrevPointIndex(path, i)) putBack(t.savedPrevIndex, t.savedPrev);
    if (t.savedNextIndex == NextPointIndex(path, i)) putBack(t.savedNextIndex, t.savedNext);
    // Nothing was announced at the press: only this pane shows the press's picture, whose first
    // erase in white may have taken pixels of what crosses the point's segments.
    window.invalidatePane();
}

/// Ends a drag that moved the point: one undo step, loose ends glued, and the point redrawn.
void ReleasePathPoint(OutlineWindow& window, MemHandle path, int16_t i) {
    const CharHandle plane = window.activePlane;
    RepaintPressPlace(window, path, i);
    MarkCharChanged(plane);
    const uint16_t countBefore = PathPointCount(path);
    const ElementKind kindBefore = GetElementKind(path);
    MemHandle glued = path;
    int16_t at = i;
    window.withEditTarget([&](EditTarget& target) { GlueLooseEnds(target, plane, glued, at); });
    // Whether or not the end was glued, the point and its neighbours take the arms their new
    // places give them: a new end point of an open path is looked at by the glue every time.
    if (ValidPoint(glued, at)) {
        UpdatePointBCPs(glued, at);
        UpdateNeighbourControls(glued, at);
    }
    const bool reshaped = glued != path || at != i || PathPointCount(path) != countBefore ||
                          GetElementKind(path) != kindBefore;
    if (reshaped) {
        // The path may be another one now, and the point another index.
        SetCurrentItem(window, plane, glued, at);
        window.recheckCurrentItem();
        window.invalidatePane();
        AnnouncePlane(window, plane, ChangeFlag::Outline, kWholeCharArea);
        return;
    }
    RedrawAroundPoint(window, path, i, ChangeFlag::Outline);
}

}  // namespace

void DragPathPoint(OutlineWindow& window) {
    const MemHandle path = window.currentElement;
    const int16_t i = window.currentPoint;
    if (!ValidPoint(path, i)) return;
    struct CopyPenAfter {
        ~CopyPenAfter() {
            if (DeviceContext* dc = CurrentDrawDC()) dc->setMix(Mix::CopyPen);
        }
    } copyPen;
    const MouseMessage message = window.mouseMessage;
    const bool press = message == MouseMessage::Press;
    if (press) PressPathPoint(window.track, path, i);
    if (press || message == MouseMessage::Move) {
        FollowPathPoint(window, path, i, press);
        return;
    }
    if (message != MouseMessage::Release) return;
    PointAt(path, i).flags.clear(kPointBeingMoved | kPointXorMarker | kPointNotDrawn);
    if (window.track.moved)
        ReleasePathPoint(window, path, i);
    else
        PutBackPressedPoint(window, path, i);
}

void DrawVerticalFeedback(OutlineWindow& window, int16_t x) {
    const FontRect& c = window.view.canvas;
    RenderNewPath();
    SetRenderLineWidth(0);
    RenderMoveTo(x, c.top);
    RenderLineTo(x, c.bottom);
    StrokeRenderPath();
}

}  // namespace vm
