// The outline window's point tools and drags as a user meets them: the arms that curve and
// tangent points get, clicks that change nothing, and drag feedback that shows what moves and
// leaves nothing behind.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fontdb/geometry/element_iterator.h"
#include "fontdb/geometry/path_edit.h"
#include "fontdb/guide_list.h"
#include "fontdb/undo.h"
#include "outline_window_fixture.h"
#include "outlinewin/freehand_tool.h"
#include "outlinewin/guide_edit.h"
#include "outlinewin/outline_drawing.h"
#include "outlinewin/outline_selection.h"
#include "outlinewin/outline_tools.h"
#include "outlinewin/template_import.h"
#include "platform/draw/device_context.h"
#include "render/render_state.h"

namespace vm {
namespace {

class ToolFeedbackTest : public testing_support::OutlineWindowFixture {
protected:
    /// A picture of the pane's size, white, with `draw` drawn on it at the window's view: the
    /// feedback of a drag as it should show on an empty pane.
    template <class Draw>
    static Surface Drawn(OutlineWindow& w, Draw draw) {
        Surface image = w.paneSurface()->clone();
        DeviceContext dc(image);
        dc.fillRect(image.bounds(), Brush::solid(kWhite));
        DeviceContext* previous = CurrentDrawDC();
        SetCurrentDrawDC(&dc);
        ApplyWindowScale(w);
        dc.setMix(Mix::NotXorPen);
        draw(dc);
        SetCurrentDrawDC(previous);
        return image;
    }

    /// Mid-drag, the pane is `under` (a fresh repaint of what the drag leaves in place) with the
    /// drag's `feedback` drawn over it. Where the feedback at the press or now crosses ink of
    /// `under`, the exclusive-or modes show neither, so those pixels are not compared. Gives the
    /// count of pixels that differ, and keeps the pane as a picture when asked.
    static int32_t StrayPixels(OutlineWindow& w, const Surface& under, const Surface& feedback,
                               const Surface& pressed, const char* name) {
        const Surface& shown = *w.paneSurface();
        const uint32_t white = Drawn(w, [](DeviceContext&) {}).pixel(0, 0);
        int32_t stray = 0;
        for (int32_t y = 0; y < shown.height(); ++y)
            for (int32_t x = 0; x < shown.width(); ++x) {
                const bool now = feedback.pixel(x, y) != white;
                const bool before = pressed.pixel(x, y) != white;
                if ((now || before) && under.pixel(x, y) != white) continue;
                const uint32_t expected = now ? feedback.pixel(x, y) : under.pixel(x, y);
                if (shown.pixel(x, y) != expected) ++stray;
            }
        if (const char* kept = std::getenv("VM_SCREENSHOTS"))
            SavePng(shown, std::filesystem::path(kept) / (std::string(name) + ".png"));
        return stray;
    }

    /// The feedback of one point being dragged: its two segments, then its handles.
    static Surface PointFeedback(OutlineWindow& w, MemHandle path, int16_t i) {
        return Drawn(w, [&](DeviceContext&) {
            SelectPlanePen(w);
            DrawSegmentFrom(path, PrevPointIndex(path, i), i);
            DrawSegmentFrom(path, i, NextPointIndex(path, i));
            DrawPointHandles(path, i);
        });
    }

    /// A fresh repaint with point i of the path left out, segments, marker and handles.
    static Surface WithoutPoint(OutlineWindow& w, MemHandle path, int16_t i) {
        PathPoints(path)[i].flags.set(kPointNotDrawn);
        Surface image = w.freshPaneImage();
        PathPoints(path)[i].flags.clear(kPointNotDrawn);
        return image;
    }

    static void Press(OutlineWindow& w, Point at, Modifiers keys = {}) {
        w.handleEvent(kOutlinePaneId, MouseDown{at, MouseButton::Left, keys, false});
    }
    static void MoveTo(OutlineWindow& w, Point at, Modifiers keys = {}) {
        w.handleEvent(kOutlinePaneId, MouseMove{at, {1}, keys});
    }
    static void Release(OutlineWindow& w, Point at, Modifiers keys = {}) {
        w.handleEvent(kOutlinePaneId, MouseUp{at, MouseButton::Left, keys, false});
    }

    /// An arch of three curve points, clear of the metric lines; the tool left on the pointer.
    MemHandle Arch(OutlineWindow& w) {
        w.foreground->width = 0;
        Choose(w, Tool::CurvePoint);
        for (const FontPoint p : {FontPoint{100, -120}, FontPoint{200, -320}, FontPoint{300, -120}})
            Click(w, At(w, p.x, p.y));
        Choose(w, Tool::Pointer);
        w.invalidatePane();
        w.paintPending();
        return CharElement(w.foreground, 0);
    }

    /// The points of element e, arms and all.
    static std::vector<PathPoint> PointsOf(CharHandle plane, uint16_t e) {
        const std::span<PathPoint> points = PathPoints(CharElement(plane, e));
        return {points.begin(), points.end()};
    }

    struct ElementDrag {
        const char* name;
        int corner;  // the corner pressed, counted from the top left; −1 for the body
        FontPoint by;
        // Two thirds of the way, the pointer leaves the pane by its right edge and the view
        // scrolls under the drag; a body drag that has taken the element over that edge by then
        // shows it in the strips uncovered.
        bool pastTheEdge;
    };

    /// Drags picture or part `index` of the active plane with the pointer, each drag in turn:
    /// mid-drag its frame shows over the element as it was pressed, and the info bar measures
    /// the element's origin from the basepoint; after the release the pane is a fresh repaint,
    /// and Undo gives back the plane as it was before the drag (Redo the drag's result).
    static void DragElement(OutlineWindow& w, uint16_t index,
                            std::initializer_list<ElementDrag> drags);
};

/// What a click must leave as it was: every point with its arms, the modified marks and the undo
/// ring.
struct CharState {
    std::vector<std::vector<PathPoint>> paths;
    std::vector<AffineMatrix> matrices;
    std::vector<FontRect> rects;
    uint32_t flags = 0;
    bool fontModified = false;
    UndoKind undo = UndoKind::None;
    uint16_t undoSlot = 0;

    static CharState Of(CharHandle ch) {
        CharState state;
        for (const MemHandle element : CharElements(ch)) {
            std::vector<PathPoint> points;
            if (IsPathElement(element)) {
                for (PathPoint p : PathPoints(element)) {
                    p.flags.clear(PointFlag::Selected);  // selecting is no change
                    points.push_back(p);
                }
            } else {
                state.matrices.push_back(ElementMatrix(element));
                state.rects.push_back(ElementRect(element));
            }
            state.paths.push_back(points);
        }
        state.flags = ch->flags.bits();
        state.fontModified = ch->font->flags.has(FontFlag::Modified);
        state.undo = GetCharUndoOps(ch).undo;
        if (ch->undo) state.undoSlot = Handle<UndoRing>(ch->undo)->current;
        return state;
    }
    bool operator==(const CharState& o) const {
        return sameElements(o) && flags == o.flags && fontModified == o.fontModified &&
               undo == o.undo && undoSlot == o.undoSlot;
    }
    /// The same points, arms, matrices and rectangles, whatever the marks and the undo ring say.
    bool sameElements(const CharState& o) const {
        if (paths.size() != o.paths.size() || matrices.size() != o.matrices.size()) return false;
        for (size_t e = 0; e < paths.size(); ++e) {
            if (paths[e].size() != o.paths[e].size()) return false;
            for (size_t i = 0; i < paths[e].size(); ++i)
                if (std::memcmp(&paths[e][i], &o.paths[e][i], sizeof(PathPoint)) != 0) return false;
        }
        for (size_t i = 0; i < matrices.size(); ++i)
            if (std::memcmp(&matrices[i], &o.matrices[i], sizeof(AffineMatrix)) != 0) return false;
        return rects == o.rects;
    }
};

void ToolFeedbackTest::DragElement(OutlineWindow& w, uint16_t index,
                                   std::initializer_list<ElementDrag> drags) {
    Choose(w, Tool::Pointer);
    const CharHandle plane = w.activePlane;
    for (const ElementDrag& c : drags) {
        SCOPED_TRACE(c.name);
        // Undo and Redo replace the elements: the handle is fetched anew for each drag.
        const MemHandle element = CharElement(plane, index);
        // What the drag leaves in place: the element where it was pressed, without its frame.
        auto underTheDrag = [&] {
            const AffineMatrix m = ElementMatrix(element);
            const FontRect r = ElementRect(element);
            SetElementMatrixOf(element, w.track.pressMatrix);
            SetElementRect(element, w.track.pressRect);
            Handle<ElementHead>(element)->flags.clear(ElementFlag::Selected);
            Surface image = w.freshPaneImage();
            Handle<ElementHead>(element)->flags.set(ElementFlag::Selected);
            SetElementMatrixOf(element, m);
            SetElementRect(element, r);
            return image;
        };
        auto frame = [&] {
            return Drawn(w, [&](DeviceContext&) { DrawElementFrame(element, kFrameOutline); });
        };
        const IntPoint corner = ElementCorners(element)[c.corner < 0 ? 0 : c.corner];
        const FontPoint from = c.corner < 0 ? FontPoint{static_cast<int16_t>(corner.x + 20),
                                                        static_cast<int16_t>(corner.y + 30)}
                                            : FontPoint{corner.x, corner.y};
        Click(w, At(w, from.x, from.y));  // selects it
        ASSERT_TRUE(GetElementFlags(element).has(ElementFlag::Selected));
        const CharState before = CharState::Of(plane);
        const Surface atPress = frame();
        const FontPoint basepoint = UnpackPoint(GetCharBasepoint(plane));
        const IntPoint elementOrigin = TransformPointRounded(ElementMatrix(element), {0, 0});
        const Point viewOrigin = w.view.origin;
        Press(w, At(w, from.x, from.y));
        auto towards = [&](int step) {
            return At(w, static_cast<int16_t>(from.x + c.by.x * step / 3),
                      static_cast<int16_t>(from.y + c.by.y * step / 3));
        };
        for (int step = 1; step <= 3; ++step) {
            if (c.pastTheEdge && step == 3)
                for (int k = 0; k < 3; ++k) MoveTo(w, {w.view.paneWidth + 15, towards(2).y - k});
            MoveTo(w, towards(step));
        }
        EXPECT_EQ(w.view.origin.x != viewOrigin.x, c.pastTheEdge);
        EXPECT_EQ(StrayPixels(w, underTheDrag(), frame(), atPress, c.name), 0);
        if (c.corner < 0) {
            const auto dx = std::to_string(elementOrigin.x + c.by.x - basepoint.x);
            const auto dy = std::to_string(basepoint.y - elementOrigin.y - c.by.y);
            EXPECT_NE(w.infoText().find("dx: " + dx + " "), std::string::npos) << w.infoText();
            EXPECT_NE(w.infoText().find("dy: " + dy + " "), std::string::npos) << w.infoText();
        }
        Release(w, At(w, from.x + c.by.x, from.y + c.by.y));
        EXPECT_EQ(UnpackPoint(GetCharBasepoint(plane)), basepoint);
        EXPECT_EQ(GetCharUndoOps(plane).undo,
                  c.corner < 0 ? UndoKind::MovePart : UndoKind::SizePart);
        ExpectPaneIsFresh(w);
        const CharState after = CharState::Of(plane);
        EXPECT_FALSE(after.sameElements(before));
        w.runEditCommand(CommandId::Undo);
        EXPECT_TRUE(CharState::Of(plane).sameElements(before));
        ExpectPaneIsFresh(w);
        w.runEditCommand(CommandId::Redo);
        EXPECT_TRUE(CharState::Of(plane).sameElements(after));
        ExpectPaneIsFresh(w);
    }
}

bool SameArms(const PathPoint& a, const PathPoint& b) {
    return a.pos == b.pos && a.in == b.in && a.out == b.out && a.type == b.type;
}

/// Runs the automatic arm rule once more over every point of a copy of the path: arms that
/// already follow the rule do not change.
std::vector<PathPoint> RuleApplied(MemHandle path) {
    const std::span<PathPoint> points = PathPoints(path);
    const std::vector<PathPoint> kept(points.begin(), points.end());
    for (int16_t i = 0; i < PathPointCount(path); ++i) UpdatePointBCPs(path, i);
    std::vector<PathPoint> ruled(points.begin(), points.end());
    std::copy(kept.begin(), kept.end(), PathPoints(path).begin());
    return ruled;
}

TEST_F(ToolFeedbackTest, CurveAndTangentPointsGetTheArmsOfTheRule) {
    OutlineWindow& w = OpenA();
    Choose(w, Tool::CurvePoint);
    for (const FontPoint p : {FontPoint{0, 0}, FontPoint{150, -300}, FontPoint{300, 0}})
        Click(w, At(w, p.x, p.y));
    ASSERT_EQ(w.foreground->elementCount, 1);
    std::vector<PathPoint> arch = PointsOf(w.foreground, 0);
    ASSERT_EQ(arch.size(), 3u);
    // An arch, not an apex: the top point's arms lie level, one to each side.
    EXPECT_EQ(arch[1].in.y, -300);
    EXPECT_EQ(arch[1].out.y, -300);
    EXPECT_LT(arch[1].in.x, 150);
    EXPECT_GT(arch[1].out.x, 150);
    EXPECT_EQ(arch[1].out.x - 150, 150 - arch[1].in.x);
    // The ends reach up towards the top; an open path's outer ends have no arm.
    EXPECT_LT(arch[0].out.y, 0);
    EXPECT_LT(arch[2].in.y, 0);
    EXPECT_EQ(arch[0].in, arch[0].pos);
    EXPECT_EQ(arch[2].out, arch[2].pos);
    const std::vector<PathPoint> ruled = RuleApplied(CharElement(w.foreground, 0));
    for (size_t i = 0; i < arch.size(); ++i) EXPECT_TRUE(SameArms(arch[i], ruled[i])) << i;
    ExpectPaneIsFresh(w);

    // An O of four curve points, closed on its first: every point has both arms. The point it
    // was closed on becomes a corner that keeps the arms of both ends; the others lie smooth,
    // their arms opposite.
    w.runEditCommand(CommandId::SelectAll);
    w.runEditCommand(CommandId::Delete);
    ASSERT_EQ(w.foreground->elementCount, 0);
    for (const FontPoint p : {FontPoint{200, 0}, FontPoint{400, -200}, FontPoint{200, -400},
                              FontPoint{0, -200}, FontPoint{200, 0}})
        Click(w, At(w, p.x, p.y));
    ASSERT_EQ(w.foreground->elementCount, 1);
    const MemHandle o = CharElement(w.foreground, 0);
    EXPECT_EQ(GetElementKind(o), ElementKind::ClosedPath);
    const std::vector<PathPoint> ring = PointsOf(w.foreground, 0);
    ASSERT_EQ(ring.size(), 4u);
    EXPECT_EQ(ring[0].type, PointType::Corner);
    const std::vector<PathPoint> ringRuled = RuleApplied(o);
    for (size_t i = 0; i < ring.size(); ++i) {
        const PathPoint& p = ring[i];
        EXPECT_NE(p.in, p.pos) << i;
        EXPECT_NE(p.out, p.pos) << i;
        EXPECT_TRUE(SameArms(p, ringRuled[i])) << i;
        if (i == 0) continue;
        EXPECT_EQ(p.type, PointType::Curve) << i;
        const int32_t cross =
            (p.in.x - p.pos.x) * (p.out.y - p.pos.y) - (p.in.y - p.pos.y) * (p.out.x - p.pos.x);
        EXPECT_EQ(cross, 0) << i;
        EXPECT_EQ(p.in.x - p.pos.x, p.pos.x - p.out.x) << i;
        EXPECT_EQ(p.in.y - p.pos.y, p.pos.y - p.out.y) << i;
    }
    ExpectPaneIsFresh(w);

    // A tangent point between a straight run and a curve lines its curve arm up with the run.
    w.runEditCommand(CommandId::SelectAll);
    w.runEditCommand(CommandId::Delete);
    Choose(w, Tool::CornerPoint);
    Click(w, At(w, 0, 0));
    Choose(w, Tool::TangentPoint);
    Click(w, At(w, 200, 0));
    Choose(w, Tool::CurvePoint);
    Click(w, At(w, 300, -100));
    const std::vector<PathPoint> run = PointsOf(w.foreground, 0);
    ASSERT_EQ(run.size(), 3u);
    EXPECT_EQ(run[1].type, PointType::Tangent);
    EXPECT_EQ(run[1].in, run[1].pos);
    EXPECT_EQ(run[1].out.y, 0);
    EXPECT_GT(run[1].out.x, 200);
    const std::vector<PathPoint> runRuled = RuleApplied(CharElement(w.foreground, 0));
    for (size_t i = 0; i < run.size(); ++i) EXPECT_TRUE(SameArms(run[i], runRuled[i])) << i;
}

// Points moved together leave every automatic arm where the rule puts it, the arms of the points
// beside them included.
TEST_F(ToolFeedbackTest, MovedPointsAndTheirNeighboursKeepTheArmsOfTheRule) {
    OutlineWindow& w = OpenA();
    const MemHandle arch = Arch(w);
    Drag(w, At(w, 60, -360), At(w, 240, -100));  // a band round the first two points
    ASSERT_EQ(CountSelectedPathPoints(w.foreground), 2);
    Drag(w, At(w, 200, -320), At(w, 160, -380));
    ASSERT_EQ(PathPoints(arch)[1].pos, (FontPoint{160, -380}));
    const std::vector<PathPoint> moved = PointsOf(w.foreground, 0);
    const std::vector<PathPoint> ruled = RuleApplied(arch);
    for (size_t i = 0; i < moved.size(); ++i) EXPECT_TRUE(SameArms(moved[i], ruled[i])) << i;
    ExpectPaneIsFresh(w);
}

// The arrow keys move a selection as the pointer does: the automatic arms beside it follow the
// points they lean on, and one Undo gives back the character as it was.
TEST_F(ToolFeedbackTest, PointsMovedByTheArrowKeysLeaveTheArmsOfTheRule) {
    OutlineWindow& w = OpenA();
    Arch(w);
    struct Case {
        const char* name;
        FontPoint bandFrom, bandTo;  // a band round the points to move
        Key key;
        Modifiers keys;
    };
    for (const Case& c : {Case{"the apex alone", {180, -340}, {220, -300}, Key::Right, {}},
                          Case{"the apex and a foot", {60, -360}, {240, -100}, Key::Up, {}},
                          Case{"a foot by one unit", {280, -140}, {320, -100}, Key::Left, kCtrl}}) {
        SCOPED_TRACE(c.name);
        Drag(w, At(w, c.bandFrom.x, c.bandFrom.y), At(w, c.bandTo.x, c.bandTo.y));
        ASSERT_GT(CountSelectedPathPoints(w.foreground), 0);
        const std::vector<PathPoint> before = PointsOf(w.foreground, 0);
        for (int press = 0; press < 3; ++press)
            w.handleEvent(kOutlinePaneId, KeyDown{c.key, c.keys, false});
        const std::vector<PathPoint> moved = PointsOf(w.foreground, 0);
        ASSERT_TRUE(moved[1].pos != before[1].pos || moved[2].pos != before[2].pos);
        const std::vector<PathPoint> ruled = RuleApplied(CharElement(w.foreground, 0));
        for (size_t i = 0; i < moved.size(); ++i) EXPECT_TRUE(SameArms(moved[i], ruled[i])) << i;
        ExpectPaneIsFresh(w);
        // Each press is one step; three Undos give back the points, arms and all.
        for (int press = 0; press < 3; ++press) w.runEditCommand(CommandId::Undo);
        const std::vector<PathPoint> undone = PointsOf(w.foreground, 0);
        for (size_t i = 0; i < undone.size(); ++i) EXPECT_TRUE(SameArms(undone[i], before[i])) << i;
        ExpectPaneIsFresh(w);
    }
}

// One Undo after a drag of any tool that changes a path gives back the plane exactly as it was,
// arms and flags and all; a Redo gives back the drag's result.
TEST_F(ToolFeedbackTest, UndoAfterEachDragGivesBackThePlaneAsItWas) {
    OutlineWindow& w = OpenA();
    Arch(w);
    enum class Start { Given, Apex, ApexArm };  // where the drag starts
    struct Case {
        const char* name;
        Tool tool;
        Start start;
        FontPoint from, by;
        Modifiers keys;
        bool selectAllFirst;
    };
    for (const Case& c : {
             Case{"a point dragged", Tool::Pointer, Start::Apex, {}, {30, 40}, {}, false},
             Case{"a control point dragged",
                  Tool::Pointer,
                  Start::ApexArm,
                  {},
                  {30, 40},
                  kAlt,
                  true},
             Case{"the selection moved", Tool::Pointer, Start::Apex, {}, {-30, -30}, {}, true},
             Case{"a corner point added",
                  Tool::CornerPoint,
                  Start::Given,
                  {380, -200},
                  {20, 20},
                  {},
                  false},
             Case{"a curve point put into a segment",
                  Tool::CurvePoint,
                  Start::Given,
                  {150, -250},
                  {},
                  {},
                  false},
             Case{"a tangent point added",
                  Tool::TangentPoint,
                  Start::Given,
                  {420, -300},
                  {20, -20},
                  {},
                  false},
             Case{"a pen point pulled out",
                  Tool::Pen,
                  Start::Given,
                  {450, -100},
                  {50, 40},
                  {},
                  false},
             Case{"a circle", Tool::Circle, Start::Given, {150, 100}, {100, 0}, {}, false},
             Case{"a freehand stroke",
                  Tool::Freehand,
                  Start::Given,
                  {60, 150},
                  {240, -60},
                  {},
                  false},
         }) {
        SCOPED_TRACE(c.name);
        Choose(w, c.tool);
        if (c.selectAllFirst) w.runEditCommand(CommandId::SelectAll);
        const PathPoint apex = PathPoints(CharElement(w.foreground, 0))[1];
        const FontPoint from = c.start == Start::Apex      ? apex.pos
                               : c.start == Start::ApexArm ? apex.out
                                                           : c.from;
        const FontPoint to{static_cast<int16_t>(from.x + c.by.x),
                           static_cast<int16_t>(from.y + c.by.y)};
        const CharState before = CharState::Of(w.foreground);
        Drag(w, At(w, from.x, from.y), At(w, to.x, to.y), c.keys);
        const CharState after = CharState::Of(w.foreground);
        EXPECT_FALSE(after.sameElements(before));
        ExpectPaneIsFresh(w);
        w.runEditCommand(CommandId::Undo);
        EXPECT_TRUE(CharState::Of(w.foreground).sameElements(before));
        ExpectPaneIsFresh(w);
        w.runEditCommand(CommandId::Redo);
        EXPECT_TRUE(CharState::Of(w.foreground).sameElements(after));
        ExpectPaneIsFresh(w);
        DeselectAll(w, w.foreground, DeselectHow::Redraw);
        w.paintPending();
    }
}

// A press and release in one place, with any tool that drags something that is already there,
// changes nothing: no point, no arm, no modified mark and no undo step.
TEST_F(ToolFeedbackTest, APressAndReleaseWithoutAMoveChangesNothing) {
    OutlineWindow& w = OpenA();
    Choose(w, Tool::CurvePoint);
    for (const FontPoint p : {FontPoint{0, 0}, FontPoint{150, -300}, FontPoint{300, 0}})
        Click(w, At(w, p.x, p.y));
    Choose(w, Tool::CornerPoint);
    w.handleEvent(kOutlinePaneId, MouseDown{At(w, 300, 0), MouseButton::Left, {}, true});
    w.handleEvent(kOutlinePaneId, MouseUp{At(w, 300, 0), MouseButton::Left, {}, false});
    for (const FontPoint p : {FontPoint{350, -100}, FontPoint{400, -150}})
        Click(w, At(w, p.x, p.y));
    ASSERT_EQ(w.foreground->elementCount, 2);
    // A tangent point as a font may bring it: arms of its own, not quite in line.
    PathPoint& tangent = PathPoints(CharElement(w.foreground, 1))[1];
    tangent.type = PointType::Tangent;
    tangent.flags.clear(PointFlag::AutomaticControls);
    ASSERT_EQ(tangent.pos, (FontPoint{400, -150}));
    tangent.in = {370, -130};
    tangent.out = {420, -160};
    constexpr int16_t kWidth = 380;  // inside the pane, so that pressing it does not scroll
    w.foreground->width = kWidth;
    w.invalidatePane();
    ExpectPaneIsFresh(w);
    const PathPoint apex = PathPoints(CharElement(w.foreground, 0))[1];
    struct Case {
        const char* what;
        Tool tool;
        bool selectAllFirst;
        FontPoint at;
        Modifiers keys;
    };
    for (const Case& c : {
             Case{"the apex, alone", Tool::Pointer, false, {150, -300}, {}},
             Case{"a tangent point out of line", Tool::Pointer, false, {400, -150}, {}},
             Case{"an end point", Tool::Pointer, false, {0, 0}, {}},
             Case{"one of several selected", Tool::Pointer, true, {150, -300}, {}},
             Case{"a control point", Tool::Pointer, true, apex.out, kAlt},
             Case{"empty canvas", Tool::Pointer, false, {250, -600}, {}},
             Case{"the basepoint", Tool::Basepoint, false, {0, 0}, {}},
             Case{"the width line", Tool::WidthLine, false, {kWidth, -200}, {}},
         }) {
        SCOPED_TRACE(c.what);
        Choose(w, c.tool);
        if (c.selectAllFirst) w.runEditCommand(CommandId::SelectAll);
        MarkCharChanged(w.foreground);
        w.foreground->flags.clear(CharFlag::Modified);
        font->flags.clear(FontFlag::Modified);
        const CharState before = CharState::Of(w.foreground);
        Click(w, At(w, c.at.x, c.at.y), c.keys);
        EXPECT_TRUE(CharState::Of(w.foreground) == before);
        ExpectPaneIsFresh(w);
    }
}

// Each drag's feedback mid-way is a fresh repaint of what stays with the feedback over it, and
// after the release the pane is a fresh repaint.
TEST_F(ToolFeedbackTest, AControlPointDragShowsTheArmItMovesAndLeavesNoTrail) {
    OutlineWindow& w = OpenA();
    const MemHandle arch = Arch(w);
    Click(w, At(w, 200, -320));
    const PathPoint pressed = PathPoints(arch)[1];
    const Surface atPress = PointFeedback(w, arch, 1);
    Press(w, At(w, pressed.out.x, pressed.out.y));
    for (int step = 1; step <= 3; ++step)
        MoveTo(w, At(w, pressed.out.x + 10 * step, pressed.out.y + 15 * step));
    EXPECT_NE(PathPoints(arch)[1].out, pressed.out);
    EXPECT_EQ(StrayPixels(w, WithoutPoint(w, arch, 1), PointFeedback(w, arch, 1), atPress,
                          "control-point-drag"),
              0);
    Release(w, At(w, pressed.out.x + 30, pressed.out.y + 45));
    EXPECT_EQ(GetCharUndoOps(w.foreground).undo, UndoKind::Reshape);
    ExpectPaneIsFresh(w);
}

TEST_F(ToolFeedbackTest, SeveralSelectedPointsMoveWithoutTrails) {
    OutlineWindow& w = OpenA();
    const MemHandle arch = Arch(w);
    // Each selected point draws its marker, handles and the segment from the point before it.
    auto selection = [&] {
        return Drawn(w, [&](DeviceContext&) {
            SelectPlanePen(w);
            for (int16_t i = 0; i < PathPointCount(arch); ++i) {
                DrawPointHandles(arch, i);
                DrawSegmentFrom(arch, PrevPointIndex(arch, i), i);
            }
        });
    };
    auto withoutSelection = [&] {
        for (PathPoint& p : PathPoints(arch)) p.flags.set(kPointNotDrawn);
        Surface image = w.freshPaneImage();
        for (PathPoint& p : PathPoints(arch)) p.flags.clear(kPointNotDrawn);
        return image;
    };
    // Within the pane, and on past its edge while the view scrolls.
    const int32_t beyond = w.view.paneWidth + 15;
    struct Case {
        const char* name;
        std::vector<Point> moves;
    };
    // Moves by pixels from the apex, or to a column of the pane when dx is `beyond`.
    for (const Case& c :
         {Case{"several-points-drag", {{12, 20}, {36, 60}}},
          Case{"several-points-scrolled", {{140, 0}, {beyond, 0}, {beyond, 10}, {100, 20}}}}) {
        SCOPED_TRACE(c.name);
        const Point apex = At(w, PathPoints(arch)[1].pos.x, PathPoints(arch)[1].pos.y);
        std::vector<Point> moves;
        for (const Point by : c.moves)
            moves.push_back({by.x == beyond ? beyond : apex.x + by.x, apex.y + by.y});
        w.runEditCommand(CommandId::SelectAll);
        w.paintPending();
        const Surface atPress = selection();
        const FontPoint before = PathPoints(arch)[1].pos;
        const Point origin = w.view.origin;
        Press(w, apex);
        for (const Point p : moves) MoveTo(w, p);
        EXPECT_NE(PathPoints(arch)[1].pos, before);
        // The second drag takes the arch's right foot off the pane and scrolls it back in.
        EXPECT_EQ(w.view.origin.x != origin.x, moves.size() > 2);
        EXPECT_EQ(StrayPixels(w, withoutSelection(), selection(), atPress, c.name), 0);
        Release(w, moves.back());
        EXPECT_EQ(GetCharUndoOps(w.foreground).undo, UndoKind::MovePoints);
        ExpectPaneIsFresh(w);
    }
}

TEST_F(ToolFeedbackTest, AGuideDragShowsTheGuideOnlyWhereItIsNow) {
    OutlineWindow& w = OpenA();
    w.foreground->width = 0;
    w.handleEvent(kOutlinePaneId, KeyDown{LetterKey('G'), {}, false});
    Choose(w, Tool::Pointer);
    Drag(w, At(w, 0, -300), At(w, 150, -300));
    ASSERT_EQ(GuideCount(font->guides), 1);
    ExpectPaneIsFresh(w);
    // The guide as the paint draws it, on an empty pane, at x.
    auto guideAt = [&](int16_t x) {
        SetGuide(font->guides, 0, {x, kNoCoordinate});
        Surface image = Drawn(w, [&](DeviceContext&) { DrawGuides(font->guides, w.view.canvas); });
        SetGuide(font->guides, 0, {150, kNoCoordinate});
        return image;
    };
    const Surface atPress = guideAt(150);
    Press(w, At(w, 150, -300));
    for (int step = 1; step <= 3; ++step) MoveTo(w, At(w, 150 + 40 * step, -300));
    DeleteGuide(font->guides, 0);
    const Surface under = w.freshPaneImage();
    AddGuide(font->guides, {150, kNoCoordinate});
    EXPECT_EQ(StrayPixels(w, under, guideAt(270), atPress, "guide-drag"), 0);
    Release(w, At(w, 270, -300));
    EXPECT_EQ(GetGuide(font->guides, 0), (FontPoint{270, kNoCoordinate}));
    ExpectPaneIsFresh(w);
}

// The band follows the pointer past the pane's edge while the view scrolls under it.
TEST_F(ToolFeedbackTest, ARubberBandStaysWholeWhileTheViewScrolls) {
    OutlineWindow& w = OpenA();
    Arch(w);
    const Point from = At(w, 60, -380);
    const Point origin = w.view.origin;
    Press(w, from);
    const int32_t beyond = w.view.paneWidth + 20;
    for (const int32_t x : {from.x + 100, beyond, beyond, beyond, from.x + 300})
        MoveTo(w, {x, from.y + 300});
    ASSERT_NE(w.view.origin.x, origin.x);  // it scrolled
    const FontRect band = w.track.hitRect;
    const Surface none = Drawn(w, [](DeviceContext&) {});
    const Surface feedback = Drawn(w, [&](DeviceContext& dc) {
        dc.setPen(Pens().selection);
        DrawRectOutline({std::min(band.left, band.right), std::min(band.top, band.bottom),
                         std::max(band.left, band.right), std::max(band.top, band.bottom)});
    });
    EXPECT_EQ(StrayPixels(w, w.freshPaneImage(), feedback, none, "rubber-band-scrolled"), 0);
    Release(w, {from.x + 300, from.y + 300});
    ExpectPaneIsFresh(w);
}

// A point tool's new point and a point the pointer picks out of a selection follow the pointer
// with their segments and handles alone.
TEST_F(ToolFeedbackTest, PointDragsOfTheToolsAndThePointerLeaveNoStrayPixels) {
    OutlineWindow& w = OpenA();
    const MemHandle arch = Arch(w);
    struct Case {
        const char* name;
        Tool tool;
        FontPoint from;
        int16_t point;  // the point dragged, once pressed
    };
    for (const Case& c : {Case{"corner-tool-drag", Tool::CornerPoint, {380, -200}, 3},
                          Case{"curve-tool-drag", Tool::CurvePoint, {250, -400}, 4},
                          Case{"pen-tool-drag", Tool::Pen, {150, -420}, 5},
                          Case{"tangent-tool-drag", Tool::TangentPoint, {60, -380}, 6},
                          Case{"pointer-point-drag", Tool::Pointer, {200, -320}, 1}}) {
        SCOPED_TRACE(c.name);
        Choose(w, c.tool);
        w.runEditCommand(CommandId::SelectAll);
        if (c.tool != Tool::Pointer) {
            // The last point alone is selected, so that the tool carries the path on.
            DeselectAll(w, w.foreground, DeselectHow::Redraw);
            const auto last = static_cast<int16_t>(PathPointCount(arch) - 1);
            SelectItem(w, arch, last);
            SetCurrentItem(w, w.foreground, arch, last);
        } else {
            DeselectAll(w, w.foreground, DeselectHow::Redraw);
            SelectItem(w, arch, 0);
        }
        w.paintPending();
        // The pressed point is drawn selected, with its handles, from the press on.
        Surface atPress = Drawn(w, [](DeviceContext&) {});
        if (c.tool == Tool::Pointer) {
            PathPoints(arch)[c.point].flags.set(PointFlag::Selected);
            atPress = PointFeedback(w, arch, c.point);
            PathPoints(arch)[c.point].flags.clear(PointFlag::Selected);
        }
        Press(w, At(w, c.from.x, c.from.y));
        ASSERT_EQ(w.currentElement, arch);
        ASSERT_EQ(w.currentPoint, c.point);
        for (int step = 1; step <= 3; ++step)
            MoveTo(w, At(w, static_cast<int16_t>(c.from.x - 15 * step),
                         static_cast<int16_t>(c.from.y + 25 * step)));
        EXPECT_EQ(StrayPixels(w, WithoutPoint(w, arch, c.point), PointFeedback(w, arch, c.point),
                              atPress, c.name),
                  0);
        Release(w, At(w, static_cast<int16_t>(c.from.x - 45), static_cast<int16_t>(c.from.y + 75)));
        ExpectPaneIsFresh(w);
    }
}

// A point dragged past the pane's edge scrolls the view and keeps its handles whole.
TEST_F(ToolFeedbackTest, APointDraggedPastTheEdgeKeepsItsFeedbackThroughTheScroll) {
    OutlineWindow& w = OpenA();
    const MemHandle arch = Arch(w);
    Click(w, At(w, 300, -120));
    const Surface atPress = PointFeedback(w, arch, 2);
    const Point origin = w.view.origin;
    Press(w, At(w, 300, -120));
    const int32_t beyond = w.view.paneWidth + 15;
    const Point inside = At(w, 300, -200);
    for (const Point p : {inside, Point{beyond, inside.y}, Point{beyond, inside.y - 10},
                          Point{inside.x - 60, inside.y - 20}, Point{inside.x - 80, inside.y - 30}})
        MoveTo(w, p);
    ASSERT_NE(w.view.origin.x, origin.x);  // it scrolled
    EXPECT_EQ(StrayPixels(w, WithoutPoint(w, arch, 2), PointFeedback(w, arch, 2), atPress,
                          "point-drag-scrolled"),
              0);
    Release(w, {inside.x - 80, inside.y - 30});
    ExpectPaneIsFresh(w);
}

// The width line and the basepoint dragged past the pane's bottom edge: the view scrolls under
// the line or the marker, which shows only where it is now. The basepoint starts just below the
// pane, so that the scroll uncovers where it was.
TEST_F(ToolFeedbackTest, TheWidthLineAndTheBasepointKeepTheirFeedbackThroughAScroll) {
    constexpr int16_t kWidth = 200;
    OutlineWindow& w = OpenA();
    w.foreground->width = kWidth;
    // At the scale 1/1, twenty pixels below the pane's bottom edge.
    const FontPoint belowThePane{0, static_cast<int16_t>(w.view.paneHeight + 20 - At(w, 0, 0).y)};
    SetCharBasepoint(w.foreground, PackPoint(belowThePane));
    const OutlineView view = w.view;
    auto widthLineAt = [&](int16_t x) {
        return Drawn(w, [&](DeviceContext& dc) {
            dc.setPen(Pens().metrics);
            DrawVerticalFeedback(w, x);
        });
    };
    auto basepointAt = [&](FontPoint p) {
        return Drawn(w, [&](DeviceContext&) {
            DrawPointMarker(static_cast<int16_t>(Marker::Basepoint), p);
        });
    };
    struct Case {
        const char* name;
        Tool tool;
        FontPoint from;
        ViewFlag painted;  // what the view paints of its own, and the drag draws instead
        bool hidden;       // the view does not paint it
    };
    for (const Case& c :
         {Case{
              "basepoint-scrolled", Tool::Basepoint, {100, -200}, ViewFlag::BasepointMarker, false},
          Case{"width-line-scrolled", Tool::WidthLine, {kWidth, -200}, ViewFlag::WidthLine, false},
          Case{"width-line-hidden", Tool::WidthLine, {kWidth, -200}, ViewFlag::WidthLine, true}}) {
        SCOPED_TRACE(c.name);
        Choose(w, c.tool);
        w.view = view;  // as the test began, whatever the last case scrolled to
        UpdateEditScrollBars(w);
        w.viewFlags.set(c.painted, !c.hidden);
        w.invalidatePane();
        w.paintPending();
        const bool width = c.tool == Tool::WidthLine;
        auto feedback = [&] {
            return width ? widthLineAt(w.track.anchorA.x) : basepointAt(w.track.anchorA);
        };
        const Surface atPress = c.hidden ? Drawn(w, [](DeviceContext&) {})
                                : width  ? widthLineAt(kWidth)
                                         : basepointAt(belowThePane);
        const CharState before = CharState::Of(w.foreground);
        const Point origin = w.view.origin;
        const Point from = At(w, c.from.x, c.from.y);
        Press(w, from);
        const int32_t beyond = w.view.paneHeight + 15;
        for (const Point p : {Point{from.x + 30, beyond}, Point{from.x + 35, beyond},
                              Point{from.x + 40, from.y - 60}})
            MoveTo(w, p);
        ASSERT_NE(w.view.origin.y, origin.y);  // it scrolled
        w.viewFlags.clear(c.painted);
        const Surface under = w.freshPaneImage();
        w.viewFlags.set(c.painted, !c.hidden);
        EXPECT_EQ(StrayPixels(w, under, feedback(), atPress, c.name), 0);
        Release(w, {from.x + 40, from.y - 60});
        ExpectPaneIsFresh(w);
        EXPECT_EQ(GetCharUndoOps(w.foreground).undo,
                  width ? UndoKind::SetWidth : UndoKind::MovePoint);
        w.runEditCommand(CommandId::Undo);
        EXPECT_TRUE(CharState::Of(w.foreground).sameElements(before));
        EXPECT_EQ(w.foreground->width, kWidth);
        EXPECT_EQ(UnpackPoint(GetCharBasepoint(w.foreground)), belowThePane);
        ExpectPaneIsFresh(w);
    }
}

// The circle tool pulls a circle out of a selection's deselection without stray pixels.
TEST_F(ToolFeedbackTest, ACircleDrawnAfterASelectionLeavesNoStrayPixels) {
    OutlineWindow& w = OpenA();
    Arch(w);
    w.runEditCommand(CommandId::SelectAll);
    w.paintPending();
    Choose(w, Tool::Circle);
    const FontPoint from{150, -250};
    Press(w, At(w, from.x, from.y));
    for (int step = 1; step <= 3; ++step)
        MoveTo(w, At(w, static_cast<int16_t>(from.x + 40 * step), from.y));
    const MemHandle circle = w.currentElement;
    ASSERT_TRUE(circle);
    const Surface none = Drawn(w, [](DeviceContext&) {});
    EXPECT_EQ(StrayPixels(w, WithoutPoint(w, circle, 1), PointFeedback(w, circle, 1), none,
                          "circle-drag"),
              0);
    Release(w, At(w, from.x + 120, from.y));
    ExpectPaneIsFresh(w);
}

// A part dragged by its body or a corner: its frame follows the pointer over the part as it was
// pressed, and the info bar measures the part's origin from the basepoint.
TEST_F(ToolFeedbackTest, APartDraggedByItsBodyOrACornerShowsItsFrameOnly) {
    OutlineWindow* b = TrianglePartPastedIntoB();
    ASSERT_NE(b, nullptr);
    OutlineWindow& w = *b;
    ASSERT_EQ(GetElementKind(CharElement(w.foreground, 0)), ElementKind::Part);
    DragElement(w, 0,
                {{"part-body-drag", -1, {120, -60}, false},
                 {"part-corner-drag", 2, {60, 40}, false},
                 {"part-body-scrolled", -1, {200, -40}, true},
                 {"part-corner-scrolled", 2, {200, 30}, true}});
}

// A template dragged in the background plane, by its body or a corner: the same frame over the
// picture as it was pressed.
TEST_F(ToolFeedbackTest, ATemplateDraggedByItsBodyOrACornerShowsItsFrameOnly) {
    OutlineWindow& w = OpenA();
    // A picture at its pixel size: one unit a pixel, its bottom left on the origin.
    Surface picture(PixelFormat::Argb32, 120, 160, RowAlignment::Word32, 0xFFFFFFFF);
    for (int32_t y = 5; y < 155; ++y)
        for (int32_t x = 5; x < 115; ++x)
            if ((x + y) % 3 != 0) picture.setPixel(x, y, 0xFF000000);
    ASSERT_TRUE(App().desktop->clipboard().setImage(picture));
    w.withEditTarget([](EditTarget& t) { PasteClipboardTemplate(t, {.pixelSize = true}); });
    ASSERT_EQ(w.background->elementCount, 1);
    w.handleEvent(kOutlinePaneId, KeyDown{LetterKey('B'), {}, false});
    ASSERT_EQ(w.activePlane, w.background);
    w.invalidatePane();
    w.paintPending();
    DragElement(w, 0,
                {{"template-body-drag", -1, {300, -50}, false},
                 {"template-corner-drag", 2, {-40, 30}, false},
                 {"template-body-scrolled", -1, {200, -40}, true},
                 {"template-corner-scrolled", 2, {160, 30}, true}});
}

// A selected part shows a frame whatever the selection colour.
TEST_F(ToolFeedbackTest, ASelectedPartShowsAFrameInAnyColour) {
    OutlineWindow* b = TrianglePartPastedIntoB();
    ASSERT_NE(b, nullptr);
    OutlineWindow& w = *b;
    const MemHandle part = CharElement(w.foreground, 0);
    const std::array<IntPoint, 4> corners = ElementCorners(part);
    const Rect box =
        UnitsRectToPane(w.view, FontRect{corners[0].x, corners[0].y, corners[2].x, corners[2].y});
    const int32_t perimeter = 2 * (std::abs(box.right - box.left) + std::abs(box.bottom - box.top));
    for (const PrefRgb colour : {PrefRgb{0, 0, 0}, PrefRgb{255, 255, 255}, PrefRgb{160, 50, 50}}) {
        SCOPED_TRACE(testing::Message() << int(colour.red) << "," << int(colour.green));
        Prefs().colour(PrefColour::Selection) = colour;
        CreateDrawPens();
        Handle<ElementHead>(part)->flags.clear(ElementFlag::Selected);
        const Surface plain = w.freshPaneImage();
        Handle<ElementHead>(part)->flags.set(ElementFlag::Selected);
        const Surface framed = w.freshPaneImage();
        int32_t changed = 0;
        for (int32_t y = 0; y < plain.height(); ++y)
            for (int32_t x = 0; x < plain.width(); ++x)
                if (plain.pixel(x, y) != framed.pixel(x, y)) ++changed;
        // A dotted frame changes every other pixel of its edges, and the origin's marker more.
        EXPECT_GT(changed, perimeter / 3);
    }
    Prefs() = DefaultPreferences("");
    CreateDrawPens();
}

// The freehand preview keeps to the pointer while the view scrolls under the stroke.
TEST_F(ToolFeedbackTest, TheFreehandPreviewFollowsThePointerThroughAScroll) {
    OutlineWindow& w = OpenA();
    w.foreground->width = 0;
    w.invalidatePane();
    w.paintPending();
    Choose(w, Tool::Freehand);
    const Point origin = w.view.origin;
    std::vector<FontPoint> samples;
    auto sampled = [&] {
        if (samples.empty() || samples.back() != w.track.snapped)
            samples.push_back(w.track.snapped);
    };
    const Point start = At(w, 100, -150);
    Press(w, start);
    sampled();
    const int32_t beyond = w.view.paneWidth + 15;
    for (const Point p : {Point{start.x + 150, start.y - 40}, Point{beyond, start.y - 80},
                          Point{beyond, start.y - 100}, Point{start.x + 200, start.y - 140},
                          Point{start.x + 60, start.y - 200}}) {
        MoveTo(w, p);
        sampled();
    }
    ASSERT_NE(w.view.origin.x, origin.x);  // it scrolled
    // A stroke without a pen width previews as plain lines from sample to sample.
    const Surface feedback = Drawn(w, [&](DeviceContext& dc) {
        dc.setPen(Pen::solid(kBlack));
        dc.setMix(Mix::CopyPen);
        dc.setOrigin({0, 0});
        for (size_t i = 1; i < samples.size(); ++i) {
            const IntPoint a = TransformToDevice(samples[i - 1].x, samples[i - 1].y);
            const IntPoint b = TransformToDevice(samples[i].x, samples[i].y);
            dc.moveTo({a.x, a.y});
            dc.lineTo({b.x, b.y});
        }
    });
    const Surface none = Drawn(w, [](DeviceContext&) {});
    EXPECT_EQ(StrayPixels(w, w.freshPaneImage(), feedback, none, "freehand-scrolled"), 0);
    Release(w, {start.x + 60, start.y - 200});
    EXPECT_EQ(GetCharUndoOps(w.foreground).undo, UndoKind::Freehand);
    ExpectPaneIsFresh(w);
}

// The preview of a wide pen is the nib's sweep: a calligraphic nib lying flat draws a hairline
// along its own direction and its full breadth across it; a round pen leaves discs at the ends.
TEST_F(ToolFeedbackTest, TheFreehandPreviewIsTheShapeThePenLays) {
    constexpr int16_t kBreadth = 40;  // font units, and pixels at the scale 1/1
    OutlineWindow& w = OpenA();
    w.foreground->width = 0;
    w.invalidatePane();
    w.paintPending();
    Choose(w, Tool::Freehand);
    const uint32_t white = Drawn(w, [](DeviceContext&) {}).pixel(0, 0);
    // Inked pixels of the pane on the line through `at` along (dx, dy), within `reach` of it.
    auto inkAcross = [&](FontPoint at, int dx, int dy, int reach) {
        const Point c = At(w, at.x, at.y);
        int32_t ink = 0;
        for (int k = -reach; k <= reach; ++k)
            if (w.paneSurface()->pixel(c.x + k * dx, c.y + k * dy) != white) ++ink;
        return ink;
    };
    auto stroke = [&](FontPoint from, FontPoint to) {
        Press(w, At(w, from.x, from.y));
        MoveTo(w, At(w, to.x, to.y));
    };
    auto lift = [&](FontPoint at) {
        Release(w, At(w, at.x, at.y));
        ExpectPaneIsFresh(w);
    };

    Prefs().pressureOn = 2;  // calligraphic, no pressure
    Prefs().caliPenWid = kBreadth;
    Prefs().caliPenAngle = 0;
    stroke({60, -300}, {260, -300});
    EXPECT_LE(inkAcross({160, -300}, 0, 1, kBreadth), 2) << "a flat nib drawn along itself";
    lift({260, -300});
    stroke({60, -380}, {60, -180});
    EXPECT_NEAR(inkAcross({60, -280}, 1, 0, kBreadth), kBreadth, 2) << "a flat nib drawn across";
    lift({60, -180});

    Prefs().pressureOn = 1;  // round pen, pressure from the keys
    Prefs().minVariPenWid = Prefs().maxVariPenWid = kBreadth;
    SetSimulatedPressure(0);
    stroke({300, -350}, {300, -150});
    if (const char* kept = std::getenv("VM_SCREENSHOTS"))
        SavePng(*w.paneSurface(), std::filesystem::path(kept) / "freehand-pens.png");
    constexpr int16_t kInside = kBreadth / 2 - 3;
    // Behind the start of the stroke the disc reaches out, but not into its corners.
    EXPECT_GT(inkAcross({300, static_cast<int16_t>(-350 - kInside)}, 0, 0, 0), 0);
    EXPECT_EQ(inkAcross({static_cast<int16_t>(300 - kInside), static_cast<int16_t>(-350 - kInside)},
                        0, 0, 0),
              0);
    EXPECT_NEAR(inkAcross({300, -250}, 1, 0, kBreadth), kBreadth, 2);
    lift({300, -150});
}

}  // namespace
}  // namespace vm
