// Hint mode: the hint display, its drawing, hit testing and the five hint tools.
#include "outlinewin/hint_tools.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "fontdb/announcements.h"
#include "fontdb/character.h"
#include "fontdb/geometry/path_bounds.h"
#include "foundation/wait_cursor.h"
#include "hinting/hint_cleanup.h"
#include "outlinewin/outline_drawing.h"
#include "outlinewin/outline_selection.h"
#include "outlinewin/outline_window.h"
#include "platform/key_state.h"

namespace vm {
namespace {

// Shows the foreground character's stem hints as arrows and lets the mouse change them.
// BuildHintDisplay copies both hint lists and gives each hint a row, HitTestHint finds an arrow in
// that copy, the tools edit the copy, and StoreEditedHints writes it back whole. The select and
// add tools spread this over press, move and release and keep their copy in one static HintDrag
// between messages; reverse and delete do it all on the press. Stored edges of horizontal hints
// count upwards, so each step between an edge and a drawn y changes the sign.
constexpr int kVertical = 0;
constexpr int kHorizontal = 1;
/// Hint mode draws small markers.
constexpr int16_t kSmallMarkers = 1;
/// The lines across the plane at each edge reach this far (font units).
constexpr int16_t kEdgeLineReach = 8000;

/// Arrowheads of the marker strip, by the way the arrow points.
enum class Arrowhead : int16_t { Left = 10, Right = 11, Up = 12, Down = 13 };

HintList ListOf(int list) { return list == kVertical ? HintList::Vertical : HintList::Horizontal; }

/// The two ends of a hint's arrow, first edge to second edge.
std::pair<FontPoint, FontPoint> HintLine(const HintDisplay& d, int list, size_t i) {
    const StemHint& h = d.hints[list][i];
    const int16_t row = d.rows[list][i];
    if (list == kVertical) return {{h.edge1, row}, {h.edge2, row}};
    return {{row, static_cast<int16_t>(-h.edge1)}, {row, static_cast<int16_t>(-h.edge2)}};
}

// Rows depend on the index alone, not on the hint: with bounds.top = -700, vertical hint 2 lies at
// -700 - 60 - 40 = -800, and with bounds.right = 500, horizontal hint 1 lies at 580. Two hints
// that swap places in the list therefore swap rows as well.
int16_t RowOf(const FontRect& bounds, int list, size_t i) {
    const auto step = static_cast<int32_t>(i) * kHintRowStep;
    if (list == kVertical) return static_cast<int16_t>(bounds.top - kHintRowOffset - step);
    return static_cast<int16_t>(bounds.right + kHintRowOffset + step);
}

// Draws nothing without a current drawing context, and puts the previous mix back at the end, so
// callers can rely on their own mix afterwards.
void DrawHintLine(FontPoint from, FontPoint to, Mix mix) {
    DeviceContext* dc = CurrentDrawDC();
    if (!dc) return;
    const Mix old = dc->setMix(mix);
    RenderNewPath();
    SetRenderLineWidth(0);
    RenderMoveTo(from.x, from.y);
    RenderLineTo(to.x, to.y);
    StrokeRenderPath();
    // NotXorPen marks the reversible line of a drag, where drawing the same line a second time
    // restores what was under it; that line has no arrowhead. With other mixes the x direction
    // decides before the y direction, and a line of no length gets the Down head.
    if (mix != Mix::NotXorPen) {
        Arrowhead head = to.y < from.y ? Arrowhead::Up : Arrowhead::Down;
        if (to.x > from.x) head = Arrowhead::Right;
        if (to.x < from.x) head = Arrowhead::Left;
        DrawPointMarker(static_cast<int16_t>(head), to);
    }
    dc->setMix(old);
}

/// Takes the overlapping hints of the list out of use, so that hint `i` can be the one in use.
void MakeSoleInUse(std::vector<StemHint>& list, size_t i) {
    std::vector<StemHint> probe = list;
    probe.push_back(list[i]);
    probe.back().flags.set(StemHintFlag::InUse);
    const int last = static_cast<int>(probe.size() - 1);
    for (int m = FindOverlappingHint(probe, last); m >= 0; m = FindOverlappingHint(probe, last))
        probe[static_cast<size_t>(m)].flags.clear(StemHintFlag::InUse);
    probe.pop_back();
    list = std::move(probe);
    list[i].flags.set(StemHintFlag::InUse);
}

bool InRange(int16_t v, int16_t lo, int16_t hi) { return v >= lo && v <= hi; }

/// Where a hint line ends: on a point of the active plane under the pointer, or at the pointer.
FontPoint SnapHintEnd(OutlineWindow& window) {
    TrackingState& t = window.track;
    // The hit test works from the hit rectangle around the unsnapped pointer and leaves its
    // finding in the window's currentElement and currentPoint, so those two are read after it.
    t.hitRect = GetHitRect(window, {t.raw.x, t.raw.y});
    const int32_t hit = HitTestSelect(window, false, false);
    const MemHandle element = window.currentElement;
    const int16_t i = window.currentPoint;
    if ((hit == 1 || hit == -1) && element && IsPathElement(element) && i >= 0 &&
        i < PathPointCount(element)) {
        // The point serves just as a place to snap to, so it is not left selected.
        DeselectItem(window, element, i, DeselectHow::Redraw);
        return PathPoints(element)[i].pos;
    }
    return t.snapped;
}

/// The drag of a hint tool, from its press to its release. There is one pointer, so one drag.
struct HintDrag {
    OutlineWindow* window = nullptr;
    std::optional<HintDisplay> display;
    HintHit hit;
    FontPoint start;
    FontPoint end;
    Mix erase = Mix::White;
    bool moved = false;
};

HintDrag& Drag() {
    static HintDrag drag;
    return drag;
}

void EndDrag() { Drag() = {}; }

// Resets everything first, so nothing of a drag whose release never arrived carries over into the
// new one.
void StartDrag(OutlineWindow& window) {
    HintDrag& d = Drag();
    d = {};
    d.window = &window;
    d.display = BuildHintDisplay(window);
}

// Moves and releases pass only if the press started a drag in the same window; a press that hit
// nothing has ended its drag, so what follows it is ignored.
bool DragOwnedBy(const OutlineWindow& window) {
    return Drag().window == &window && Drag().display.has_value();
}

// Takes the old line away before drawing the new one. The first call removes the solid arrow of
// the last repaint by drawing it in White, head included; from then on the line on screen is a
// NotXorPen one, and drawing it again with the same mix removes it.
void MoveLine(FontPoint end) {
    HintDrag& d = Drag();
    DrawHintLine(d.start, d.end, d.erase);
    d.end = end;
    DrawHintLine(d.start, d.end, Mix::NotXorPen);
    d.erase = Mix::NotXorPen;
}

void PressOnHint(OutlineWindow& window) {
    HintDrag& d = Drag();
    const auto [first, second] = HintLine(*d.display, d.hit.list, d.hit.index);
    // The grabbed edge becomes the moving end: for edges 80 and 160 with the first one grabbed,
    // start is at 160 and end at 80. The line then runs from second to first edge.
    if (d.hit.grab == HintGrab::FirstEdge) {
        d.start = second;
        d.end = first;
    } else {
        d.start = first;
        d.end = second;
    }
    d.erase = Mix::White;
    (void)window;
}

bool DragEdge(OutlineWindow& window) {
    HintDrag& d = Drag();
    FontPoint end = SnapHintEnd(window);
    const bool vertical = d.hit.list == kVertical;
    // The line stays on its row; an edge dropped on the fixed one ends a unit beyond it.
    if (vertical) {
        end.y = d.start.y;
        // Keeps the two edges apart, so the width set below is at least 1: with the fixed edge at
        // 100, a drop on 100 becomes 101.
        if (end.x == d.start.x) ++end.x;
    } else {
        end.x = d.start.x;
        if (end.y == d.start.y) ++end.y;
    }
    // Without this, an unmoved pointer would redraw the line for nothing and count as a drag.
    if (end == d.end) return false;
    MoveLine(end);
    StemHint& h = d.display->hints[d.hit.list][d.hit.index];
    // The edge goes back from drawn to stored coordinates: a horizontal hint's end at y = -660 is
    // stored as 660.
    const int16_t edge = vertical ? end.x : static_cast<int16_t>(-end.y);
    (d.hit.grab == HintGrab::FirstEdge ? h.edge1 : h.edge2) = edge;
    h.width = static_cast<int16_t>(
        std::abs(vertical ? int32_t{d.start.x} - end.x : int32_t{d.start.y} - end.y));
    return true;
}

// Moves the grabbed hint by at most one place per mouse move, so a fast drag over several rows
// catches up over the following moves. Returns whether the order changed.
bool Reorder(OutlineWindow& window) {
    HintDrag& d = Drag();
    HintDisplay& display = *d.display;
    const int list = d.hit.list;
    const size_t i = d.hit.index;
    const size_t count = display.hints[list].size();
    const int16_t row = display.rows[list][i];
    const FontPoint s = window.track.snapped;
    const int32_t offset = list == kVertical ? int32_t{s.y} - row : int32_t{s.x} - row;
    // Rows of vertical hints go up with the index, columns of horizontal ones go right.
    const int32_t towardNext = list == kVertical ? -offset : offset;
    // The distance of 10 is half the row step of 20, which keeps the swap from flipping back. From
    // row -760, a pointer at y = -771 gives 11 and swaps with the next hint; measured from the new
    // row -780 it is 9 units off, so nothing more happens. At -770 neither row gives way.
    size_t to = i;
    if (towardNext > kHintReorderDistance && i + 1 < count) to = i + 1;
    if (towardNext < -kHintReorderDistance && i > 0) to = i - 1;
    if (to == i) return false;
    const auto [oldFrom, oldTo] = HintLine(display, list, i);
    DrawHintLine(oldFrom, oldTo, Mix::NotXorPen);
    std::swap(display.hints[list][i], display.hints[list][to]);
    const auto [newFrom, newTo] = HintLine(display, list, to);
    DrawHintLine(newFrom, newTo, Mix::NotXorPen);
    // The drag has to follow its hint to the new index, or the next move would shift the neighbour
    // instead.
    d.hit.index = to;
    return true;
}

// The repaint builds its display from the stored hints, so they are written before the pane is
// invalidated; it also clears away the lines left by the drag.
void FinishChange(OutlineWindow& window, const HintDisplay& display) {
    StoreEditedHints(window, display);
    window.invalidatePane();
}

void HintPointerMouse(OutlineWindow& window) {
    HintDrag& d = Drag();
    switch (window.mouseMessage) {
        case MouseMessage::Press:
        case MouseMessage::DoubleClick: {
            StartDrag(window);
            const std::optional<HintHit> hit = HitTestHint(window, *d.display);
            if (!hit) {
                EndDrag();
                return;
            }
            d.hit = *hit;
            d.moved = false;
            PressOnHint(window);
            return;
        }
        case MouseMessage::Move:
            if (!DragOwnedBy(window)) return;
            if (d.hit.grab == HintGrab::Whole ? Reorder(window) : DragEdge(window)) d.moved = true;
            return;
        case MouseMessage::Release: {
            if (!DragOwnedBy(window)) return;
            // What the release needs is taken out before EndDrag resets the shared drag, which `d`
            // still refers to.
            HintDisplay display = std::move(*d.display);
            const HintHit hit = d.hit;
            const bool moved = d.moved;
            EndDrag();
            // A click on the body of an arrow, without a reorder, toggles whether the hint is in
            // use. Switching it on takes the hints it overlaps out of use; switching it off leaves
            // the others alone.
            if (hit.grab == HintGrab::Whole && !moved) {
                std::vector<StemHint>& list = display.hints[hit.list];
                if (list[hit.index].flags.has(StemHintFlag::InUse))
                    list[hit.index].flags.clear(StemHintFlag::InUse);
                else
                    MakeSoleInUse(list, hit.index);
            }
            FinishChange(window, display);
            return;
        }
    }
}

void AddHintMouse(OutlineWindow& window, int list) {
    HintDrag& d = Drag();
    switch (window.mouseMessage) {
        case MouseMessage::Press:
        case MouseMessage::DoubleClick:
            StartDrag(window);
            // The size is the index the new hint would get: with 62 hints one more is accepted,
            // with 63 the press does nothing.
            if (d.display->hints[list].size() > kLastAddableHint) {
                EndDrag();
                return;
            }
            d.hit = {list, d.display->hints[list].size(), HintGrab::SecondEdge};
            d.start = d.end = SnapHintEnd(window);
            d.erase = Mix::White;
            return;
        case MouseMessage::Move:
            // The preview follows the snapped pointer; points of the path are looked up just at
            // the press and the release.
            if (DragOwnedBy(window) && window.track.snapped != d.end)
                MoveLine(window.track.snapped);
            return;
        case MouseMessage::Release: {
            if (!DragOwnedBy(window)) return;
            HintDisplay display = std::move(*d.display);
            const FontPoint start = d.start;
            EndDrag();
            const FontPoint end = SnapHintEnd(window);
            const bool vertical = list == kVertical;
            // Only the distance along the hint's direction counts, so a vertical hint pulled
            // straight up or down has no extent and is dropped. The repaint then removes the
            // preview.
            const int32_t extent =
                std::abs(vertical ? int32_t{start.x} - end.x : int32_t{start.y} - end.y);
            if (extent == 0) {
                window.invalidatePane();
                return;
            }
            StemHint hint;
            hint.flags = StemHintFlag::InUse;
            // A horizontal hint drawn from y = -700 to y = -660 gets edge1 = 700, edge2 = 660 and
            // width 40.
            hint.edge1 = vertical ? start.x : static_cast<int16_t>(-start.y);
            hint.edge2 = vertical ? end.x : static_cast<int16_t>(-end.y);
            hint.width = static_cast<int16_t>(extent);
            std::vector<StemHint>& hints = display.hints[list];
            hints.push_back(hint);
            // A new hint that overlaps another is still added but stays out of use, so hints
            // already there have priority, unlike after a click on an arrow.
            if (FindOverlappingHint(hints, static_cast<int>(hints.size() - 1)) >= 0)
                hints.back().flags.clear(StemHintFlag::InUse);
            FinishChange(window, display);
            return;
        }
    }
}

/// Reverse and delete act on a press alone.
void OneShotHintTool(OutlineWindow& window, bool reverse) {
    if (window.mouseMessage != MouseMessage::Press &&
        window.mouseMessage != MouseMessage::DoubleClick)
        return;
    // Needs no drag state, since the copy is built, changed and stored within one message.
    // Whichever part of the arrow was hit, the tool acts on the whole hint.
    HintDisplay display = BuildHintDisplay(window);
    const std::optional<HintHit> hit = HitTestHint(window, display);
    if (!hit) return;
    std::vector<StemHint>& list = display.hints[hit->list];
    if (reverse) {
        StemHint& h = list[hit->index];
        std::swap(h.edge1, h.edge2);
        h.width = static_cast<int16_t>(-h.width);
    } else {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(hit->index));
    }
    FinishChange(window, display);
}

}  // namespace

void SetHintMode(OutlineWindow& window, bool on) {
    // Entering twice would save the small marker size over the user's own, and leaving could no
    // longer restore it.
    if (window.hintMode == on) return;
    if (on) {
        window.savedPointMarkerSize = window.pointMarkerSize;
        window.pointMarkerSize = kSmallMarkers;
        window.currentTool = window.chosenTool = window.pressedTool = Tool::HintSelect;
    } else {
        window.pointMarkerSize = window.savedPointMarkerSize;
        window.currentTool = window.chosenTool = window.pressedTool = Tool::Pointer;
    }
    window.hintMode = on;
    // Alt on the way in asks for the automatic hints again; the font then differs from its file.
    if (on && IsKeyHeld(Key::Alt) && window.foreground) {
        // The flag that protects hand-edited hints is cleared before the hints are invalidated.
        window.foreground->flags.clear(CharFlag::HintsByHand);
        InvalidateCharHints(window.foreground);
        MarkFontChanged(window.fontHandle(), FontChangeReason::Hints);
    }
}

HintDisplay BuildHintDisplay(OutlineWindow& window) {
    HintDisplay display;
    const CharHandle ch = window.foreground;
    // Without a foreground the display stays empty: nothing can be hit, and StoreEditedHints
    // ignores a hint drawn in that state.
    if (!ch) return display;
    const FontHandle font = window.fontHandle();
    // Cleaning comes before the lists are read, so the copy holds the cleaned hints and its
    // indices match them.
    if (!ch->flags.has(CharFlag::HintsCleaned)) {
        const WaitCursor wait;
        CleanCharHints(ch);
    }
    display.hints[kVertical] = GetCharHints(font, ch, HintList::Vertical);
    display.hints[kHorizontal] = GetCharHints(font, ch, HintList::Horizontal);
    FontRect bounds{};
    GetCharBounds(ch, bounds, BoundsFlag::EmptyFirst);
    // Each list gets exactly one row per hint, which is what lets the callers use one index for
    // both arrays.
    for (const int list : {kVertical, kHorizontal})
        for (size_t i = 0; i < display.hints[list].size(); ++i)
            display.rows[list].push_back(RowOf(bounds, list, i));
    return display;
}

std::optional<HintHit> HitTestHint(const OutlineWindow& window, const HintDisplay& display) {
    const FontRect r = GetHitRect(window, {window.track.raw.x, window.track.raw.y});
    for (const int list : {kVertical, kHorizontal}) {
        // Along the hint and across it, as the hint is drawn.
        const bool vertical = list == kVertical;
        // Across is the direction in which the rows are stacked, along the one the arrow runs in.
        // A vertical hint's arrow is horizontal, so its row is compared with top and bottom and
        // its edges with left and right.
        const int16_t acrossLo = vertical ? r.top : r.left;
        const int16_t acrossHi = vertical ? r.bottom : r.right;
        const int16_t alongLo = vertical ? r.left : r.top;
        const int16_t alongHi = vertical ? r.right : r.bottom;
        for (size_t i = 0; i < display.hints[list].size(); ++i) {
            if (!InRange(display.rows[list][i], acrossLo, acrossHi)) continue;
            const StemHint& h = display.hints[list][i];
            const int16_t e1 = vertical ? h.edge1 : static_cast<int16_t>(-h.edge1);
            const int16_t e2 = vertical ? h.edge2 : static_cast<int16_t>(-h.edge2);
            // Ends are tested before the body, since they lie on it and could otherwise not be
            // grabbed. For edges 100 and 180, a hit range of 97 to 103 takes the first edge and
            // 130 to 136 the whole hint. If both ends are in range, the first edge wins.
            if (InRange(e1, alongLo, alongHi)) return HintHit{list, i, HintGrab::FirstEdge};
            if (InRange(e2, alongLo, alongHi)) return HintHit{list, i, HintGrab::SecondEdge};
            // Compares with the smaller and larger edge because a reversed hint has its first edge
            // beyond its second.
            if (alongHi >= std::min(e1, e2) && alongLo <= std::max(e1, e2))
                return HintHit{list, i, HintGrab::Whole};
        }
    }
    return std::nullopt;
}

void StoreEditedHints(OutlineWindow& window, const HintDisplay& display) {
    const CharHandle ch = window.foreground;
    if (!ch) return;
    const FontHandle font = window.fontHandle();
    // HintsCleaned is set as well, so the next BuildHintDisplay shows the edited hints as they are
    // instead of cleaning them first.
    ch->flags.set(CharFlag::HintsByHand).set(CharFlag::HintsCleaned);
    for (const int list : {kVertical, kHorizontal}) {
        // Edited by hand, none of them is the finder's any more: the table must keep them.
        std::vector<StemHint> hints = display.hints[list];
        for (StemHint& h : hints) h.flags.clear(StemHintFlag::Automatic);
        SetCharHints(font, ch, ListOf(list), hints);
    }
    MarkFontChanged(font, FontChangeReason::Hints);
    MarkCharChanged(ch);
}

// Draws an arrow for each hint, black when the hint is in use and in the hint pen otherwise. If
// the background is visible, it adds a line across the plane at both edges. The pen and mix found
// on entry are restored at the end.
void DrawHints(OutlineWindow& window) {
    DeviceContext* dc = CurrentDrawDC();
    if (!dc || !window.foreground) return;
    const Pen oldPen = dc->pen();
    const Mix oldMix = dc->setMix(Mix::MaskPen);
    const HintDisplay display = BuildHintDisplay(window);
    for (const int list : {kVertical, kHorizontal}) {
        for (size_t i = 0; i < display.hints[list].size(); ++i) {
            const StemHint& h = display.hints[list][i];
            dc->setPen(h.flags.has(StemHintFlag::InUse) ? Pen::solid(kBlack) : Pens().hint);
            const auto [from, to] = HintLine(display, list, i);
            DrawHintLine(from, to, Mix::CopyPen);
            if (!window.viewFlags.has(ViewFlag::BackgroundVisible)) continue;
            dc->setPen(Pens().hint);
            for (const int16_t edge : {h.edge1, h.edge2}) {
                RenderNewPath();
                SetRenderLineWidth(0);
                if (list == kVertical) {
                    RenderMoveTo(edge, kEdgeLineReach);
                    RenderLineTo(edge, -kEdgeLineReach);
                } else {
                    // A horizontal hint's edge line needs the same sign change as its arrow: edge
                    // 700 is drawn at y = -700.
                    RenderMoveTo(kEdgeLineReach, static_cast<int16_t>(-edge));
                    RenderLineTo(-kEdgeLineReach, static_cast<int16_t>(-edge));
                }
                dc->setMix(Mix::MaskPen);
                StrokeRenderPath();
            }
        }
    }
    dc->setMix(oldMix);
    dc->setPen(oldPen);
}

// Called for every mouse message of these tools; the handlers sort out press, move and release
// themselves. Any other tool is ignored.
void HintToolMouse(OutlineWindow& window) {
    switch (window.currentTool) {
        case Tool::HintSelect:
            HintPointerMouse(window);
            break;
        case Tool::AddVerticalHint:
            AddHintMouse(window, kVertical);
            break;
        case Tool::AddHorizontalHint:
            AddHintMouse(window, kHorizontal);
            break;
        case Tool::ReverseHint:
            OneShotHintTool(window, true);
            break;
        case Tool::DeleteHint:
            OneShotHintTool(window, false);
            break;
        default:
            break;
    }
}

}  // namespace vm
