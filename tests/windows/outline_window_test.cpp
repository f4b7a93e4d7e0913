// The outline window on the real Qt backend: the tools driven by pointer and key events, the
// view, guides and snapping, and that the pane after every finished drag is what a fresh repaint
// draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

#include "app/app_context.h"
#include "app/font_joins.h"
#include "app/fontwin/font_window.h"
#include "app/frame.h"
#include "docwin/documents.h"
#include "docwin/menu_command.h"
#include "fontdb/character.h"
#include "fontdb/geometry/element_iterator.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/guide_list.h"
#include "fontdb/hint_table.h"
#include "fontdb/native_file/native_file.h"
#include "foundation/handle.h"
#include "foundation/preferences.h"
#include "import/type1/type1_import.h"
#include "outline_window_fixture.h"
#include "outlinewin/freehand_setup.h"
#include "outlinewin/freehand_tool.h"
#include "outlinewin/guide_edit.h"
#include "outlinewin/hint_tools.h"
#include "outlinewin/outline_drawing.h"
#include "outlinewin/outline_view.h"
#include "outlinewin/outline_window.h"
#include "output/type1/generate_type1.h"
#include "platform/desktop.h"
#include "platform/dialog_script.h"
#include "platform/draw/surface.h"
#include "platform/file_dialog.h"
#include "platform/key_state.h"
#include "platform/qt/qt_desktop.h"
#include "platform/recording_host.h"
#include "platform/tablet.h"
#include "resources/dialogs/freehand_setup_dialog_ids.h"
#include "resources/menu_resource.h"

// Qt's keywords would spoil the font record's names: its headers come last.
#include <QApplication>
#include <QImage>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QWidget>

#include "workspace_steps.h"

namespace vm {
namespace {

class OutlineWindowTest : public testing_support::OutlineWindowFixture {};

TEST_F(OutlineWindowTest, OpeningCreatesThePlanesAndTellsTheFontWindowOnly) {
    OutlineWindow& w = OpenA();
    EXPECT_TRUE(CharExists(font, 'A'));
    EXPECT_TRUE(CharExists(font, 'A' | kBackgroundBit));
    EXPECT_EQ(w.activePlane, w.foreground);
    EXPECT_NE(w.title().find("A [65]"), std::string::npos);
    // Next char moves the window on, and Previous char back.
    w.runCommand(CommandToMenuItem(CommandNumberOf(CommandId::NextChar)));
    EXPECT_NE(w.title().find("B [66]"), std::string::npos);
    EXPECT_EQ(w.foreground->code, 'B');
    w.runCommand(CommandToMenuItem(CommandNumberOf(CommandId::PreviousChar)));
    EXPECT_EQ(w.foreground->code, 'A');
    // A second window on the same character keeps working when the first closes.
    OutlineWindow* second = OutlineWindow::Open(font, 'A');
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(w.requestClose());
    QApplication::processEvents();
    Choose(*second, Tool::CornerPoint);
    Click(*second, At(*second, 10, -10));
    EXPECT_EQ(second->foreground->elementCount, 1);
}

TEST_F(OutlineWindowTest, PointToolsDrawATriangleAndEveryDragLeavesAFreshPane) {
    OutlineWindow& w = OpenA();
    Choose(w, Tool::CornerPoint);
    for (const FontPoint p : {FontPoint{0, 0}, FontPoint{200, -400}, FontPoint{400, 0}}) {
        Click(w, At(w, p.x, p.y));
        ExpectPaneIsFresh(w);
    }
    ASSERT_EQ(w.foreground->elementCount, 1);
    EXPECT_EQ(Points(w.foreground, 0), (std::vector<FontPoint>{{0, 0}, {200, -400}, {400, 0}}));
    EXPECT_EQ(GetCharUndoOps(w.foreground).undo, UndoKind::AddPoint);

    // The pointer drags the apex alone, with one undo step for it.
    Choose(w, Tool::Pointer);
    Drag(w, At(w, 200, -400), At(w, 220, -450));
    ExpectPaneIsFresh(w);
    EXPECT_EQ(Points(w.foreground, 0)[1], (FontPoint{220, -450}));
    EXPECT_EQ(GetCharUndoOps(w.foreground).undo, UndoKind::MovePoint);
    UndoCharCmd(w.foreground);
    BroadcastCharChanged(font.raw(), w.foreground.raw(), kWholeCharArea, ChangeFlag::Outline);
    EXPECT_EQ(Points(w.foreground, 0)[1], (FontPoint{200, -400}));

    // A point dropped into a segment splits it.
    Choose(w, Tool::CornerPoint);
    w.handleEvent(kOutlinePaneId, MouseDown{At(w, 0, 0), MouseButton::Left, {}, true});
    w.handleEvent(kOutlinePaneId, MouseUp{At(w, 0, 0), MouseButton::Left, {}, false});
    Click(w, At(w, 100, -200));
    EXPECT_EQ(PathPointCount(CharElement(w.foreground, 0)), 4);
    ExpectPaneIsFresh(w);
}

TEST_F(OutlineWindowTest, CircleOfADiameterAndAZeroCircleLeavesNothing) {
    OutlineWindow& w = OpenA();
    Choose(w, Tool::Circle);
    Drag(w, At(w, 0, 0), At(w, 200, 0));
    ExpectPaneIsFresh(w);
    ASSERT_EQ(w.foreground->elementCount, 1);
    const MemHandle circle = CharElement(w.foreground, 0);
    EXPECT_EQ(GetElementKind(circle), ElementKind::ClosedPath);
    EXPECT_EQ(Points(w.foreground, 0),
              (std::vector<FontPoint>{{0, 0}, {100, -100}, {200, 0}, {100, 100}}));
    const PathPoint first = PathPoints(circle)[0];
    EXPECT_EQ(first.out.y - first.pos.y, -55);
    EXPECT_EQ(GetCharUndoOps(w.foreground).undo, UndoKind::Circle);
    EXPECT_TRUE(IsFontModified(font));

    Click(w, At(w, 300, 300));
    EXPECT_EQ(w.foreground->elementCount, 1);
    EXPECT_EQ(GetCharUndoOps(w.foreground).undo, UndoKind::Circle);
    EXPECT_EQ(w.currentElement, MemHandle{});
}

TEST_F(OutlineWindowTest, RubberBandShiftAndArrowKeys) {
    OutlineWindow& w = OpenA();
    Choose(w, Tool::CornerPoint);
    for (const FontPoint p : {FontPoint{0, 0}, FontPoint{100, 0}, FontPoint{300, -100}})
        Click(w, At(w, p.x, p.y));
    Choose(w, Tool::Pointer);
    // A band round the first two points selects them; one that catches nothing clears it.
    Drag(w, At(w, -20, 20), At(w, 150, -20));
    ExpectPaneIsFresh(w);
    EXPECT_EQ(CountSelectedPathPoints(w.foreground), 2);
    // A drag of one of them moves both, held to the horizontal by Shift once it moves.
    w.handleEvent(kOutlinePaneId, MouseDown{At(w, 100, 0), MouseButton::Left, {}, false});
    w.handleEvent(kOutlinePaneId, MouseMove{At(w, 120, 6), {1}, kShift});
    w.handleEvent(kOutlinePaneId, MouseMove{At(w, 140, 12), {1}, kShift});
    w.handleEvent(kOutlinePaneId, MouseUp{At(w, 140, 12), MouseButton::Left, kShift, false});
    ExpectPaneIsFresh(w);
    EXPECT_EQ(Points(w.foreground, 0)[0], (FontPoint{40, 0}));
    EXPECT_EQ(Points(w.foreground, 0)[1], (FontPoint{140, 0}));
    EXPECT_EQ(GetCharUndoOps(w.foreground).undo, UndoKind::MovePoints);
    // Arrow keys: ten units, one with Ctrl.
    w.handleEvent(kOutlinePaneId, KeyDown{Key::Right, {}, false});
    w.handleEvent(kOutlinePaneId, KeyDown{Key::Up, kCtrl, false});
    EXPECT_EQ(Points(w.foreground, 0)[0], (FontPoint{50, -1}));
    EXPECT_EQ(Points(w.foreground, 0)[2], (FontPoint{300, -100}));
    ExpectPaneIsFresh(w);
    Drag(w, At(w, 500, -500), At(w, 520, -520));
    EXPECT_EQ(CountSelectedPathPoints(w.foreground), 0);
    EXPECT_EQ(w.currentElement, MemHandle{});
}

TEST_F(OutlineWindowTest, GuidesAreDraggedFromTheAxesSnapAndGoWhenDroppedOutside) {
    OutlineWindow& w = OpenA();
    w.handleEvent(kOutlinePaneId, KeyDown{LetterKey('G'), {}, false});
    EXPECT_EQ(w.activePlane, w.guideline);
    Choose(w, Tool::Pointer);
    font->flags.clear(FontFlag::Modified);
    Drag(w, At(w, 0, -300), At(w, 250, -300));
    ExpectPaneIsFresh(w);
    ASSERT_EQ(GuideCount(font->guides), 1);
    EXPECT_EQ(GetGuide(font->guides, 0), (FontPoint{250, kNoCoordinate}));
    EXPECT_TRUE(font->flags.has(FontFlag::Modified));
    // The pointer snaps to the guide on the foreground.
    w.handleEvent(kOutlinePaneId, KeyDown{LetterKey('F'), {}, false});
    Choose(w, Tool::CornerPoint);
    Click(w, At(w, 252, -100));
    EXPECT_EQ(Points(w.foreground, 0)[0], (FontPoint{250, -100}));
    // Dragged off the canvas, the guide goes.
    w.handleEvent(kOutlinePaneId, KeyDown{LetterKey('G'), {}, false});
    Choose(w, Tool::Pointer);
    Drag(w, At(w, 250, -300), {At(w, w.view.canvas.left, 0).x - 50, At(w, 0, -300).y});
    EXPECT_EQ(GuideCount(font->guides), 0);
    ExpectPaneIsFresh(w);
}

TEST_F(OutlineWindowTest, ZoomHandAndTheScaleLimits) {
    OutlineWindow& w = OpenA();
    struct Case {
        int32_t n, d;
        ScaleFraction expected;
    };
    for (const Case& c : {Case{3, 2, {2, 1}}, Case{3, 1, {4, 1}}, Case{2, 3, {1, 2}},
                          Case{1, 41, {1, 32}}, Case{2, 54, {1, 27}}, Case{0, 5, {1, 1}}}) {
        const ScaleFraction s = LimitViewScale(c.n, c.d);
        EXPECT_EQ(s.numerator, c.expected.numerator) << c.n << "/" << c.d;
        EXPECT_EQ(s.denominator, c.expected.denominator) << c.n << "/" << c.d;
    }
    Choose(w, Tool::ZoomIn);
    Click(w, At(w, 100, -100));
    EXPECT_EQ(w.view.scale.numerator, 2);
    Click(w, At(w, 100, -100));
    EXPECT_EQ(w.view.scale.numerator, 2);  // at 2.0 zoom in does nothing
    // The hand moves the view by whole steps and leaves the font alone.
    NoteKeyEvent(Key::Space, true, false);
    w.handleEvent(kOutlinePaneId, KeyDown{Key::Space, {}, false});
    EXPECT_EQ(w.currentTool, Tool::Hand);
    const Point before = w.view.origin;
    Drag(w, {200, 200}, {120, 120});
    NoteKeyEvent(Key::Space, false, false);
    EXPECT_EQ(w.view.origin.x - before.x, -80);
    EXPECT_EQ(w.view.origin.y - before.y, -80);
    EXPECT_EQ(w.foreground->elementCount, 0);
    ExpectPaneIsFresh(w);
    // Fit of an empty character.
    w.runCommand(CommandToMenuItem(CommandNumberOf(CommandId::Fit)));
    EXPECT_GE(w.view.scale.denominator, 1);
    EXPECT_EQ(w.view.origin.x % kScrollStepPixels, 0);
    ExpectPaneIsFresh(w);
}

TEST_F(OutlineWindowTest, WidthLineAndBasepoint) {
    OutlineWindow& w = OpenA();
    Choose(w, Tool::WidthLine);
    w.foreground->width = 200;
    w.invalidatePane();
    const int16_t width = w.foreground->width;
    Click(w, At(w, width, 0));
    EXPECT_EQ(GetCharUndoOps(w.foreground).undo, UndoKind::None);
    Drag(w, At(w, width, 0), At(w, 300, 0));
    EXPECT_EQ(w.foreground->width, 300);
    EXPECT_EQ(GetCharUndoOps(w.foreground).undo, UndoKind::SetWidth);
    ExpectPaneIsFresh(w);
    Drag(w, At(w, 300, 0), At(w, -40, 0));
    EXPECT_EQ(w.foreground->width, 0);
    ExpectPaneIsFresh(w);
    Choose(w, Tool::Basepoint);
    Drag(w, At(w, 0, 0), At(w, 50, -60));
    EXPECT_EQ(UnpackPoint(GetCharBasepoint(w.foreground)), (FontPoint{50, -60}));
    ExpectPaneIsFresh(w);
}

TEST_F(OutlineWindowTest, CommandsUndoRedoAndWhatTheMenusShow) {
    OutlineWindow& w = OpenA();
    auto run = [&](CommandId id) { w.runCommand(CommandToMenuItem(CommandNumberOf(id))); };
    Choose(w, Tool::CornerPoint);
    for (const FontPoint p : {FontPoint{0, 0}, FontPoint{200, -400}, FontPoint{400, 0}})
        Click(w, At(w, p.x, p.y));
    MenuState state;
    w.enableMenus(state);
    EXPECT_TRUE(state.isEnabled(CommandId::Undo));
    EXPECT_FALSE(state.isEnabled(CommandId::Redo));
    EXPECT_TRUE(state.isEnabled(CommandId::Cut));
    EXPECT_TRUE(state.isEnabled(CommandId::Location));
    EXPECT_FALSE(state.isEnabled(CommandId::Enlarge) && w.view.scale.numerator >= 2);
    bool undoNamed = false;
    for (const auto& change : state.textChanges())
        if (change.id == CommandId::Undo) undoNamed = change.text == "&Undo add point\t^Z";
    EXPECT_TRUE(undoNamed);
    run(CommandId::Undo);
    EXPECT_EQ(PathPointCount(CharElement(w.foreground, 0)), 2);
    ExpectPaneIsFresh(w);
    run(CommandId::Redo);
    EXPECT_EQ(PathPointCount(CharElement(w.foreground, 0)), 3);
    ExpectPaneIsFresh(w);
    // The backspace key deletes the selected point; the window forgets the freed item.
    Choose(w, Tool::Pointer);
    Click(w, At(w, 400, 0));
    w.handleEvent(kOutlinePaneId, KeyDown{Key::Backspace, {}, false});
    EXPECT_EQ(PathPointCount(CharElement(w.foreground, 0)), 2);
    EXPECT_EQ(w.currentElement, MemHandle{});
    ExpectPaneIsFresh(w);
    // Hint mode greys the edit menus.
    w.handleEvent(kOutlinePaneId, KeyDown{LetterKey('H'), {}, false});
    MenuState hints;
    w.enableMenus(hints);
    EXPECT_FALSE(hints.isEnabled(CommandId::Copy));
    EXPECT_FALSE(hints.isEnabled(CommandId::SnapToGuides));
    EXPECT_TRUE(hints.isEnabled(CommandId::Fit));
}

TEST_F(OutlineWindowTest, GetPartPastesAPartThatFollowsItsSource) {
    OutlineWindow& a = TrianglePartTakenFromA();
    OutlineWindow* b = OutlineWindow::Open(font, 'B');
    ASSERT_NE(b, nullptr);
    b->runCommand(CommandToMenuItem(CommandNumberOf(CommandId::Paste)));
    ASSERT_EQ(b->foreground->elementCount, 1);
    const MemHandle part = CharElement(b->foreground, 0);
    ASSERT_EQ(GetElementKind(part), ElementKind::Part);
    EXPECT_EQ(Handle<PartElement>(part)->code, 'A');
    // Dragging the apex of A higher moves the part's bounds in B.
    Choose(a, Tool::Pointer);
    a.activate();
    // The click that activates a window does not edit it: the guard goes once events run.
    QApplication::processEvents();
    Drag(a, At(a, 100, -300), At(a, 100, -360));
    EXPECT_EQ(Handle<PartElement>(part)->cachedBounds.top, -360);
    b->paintPending();
    ExpectPaneIsFresh(*b);
}

TEST_F(OutlineWindowTest, AControlPointDraggedBackOntoItsPointIsRetracted) {
    OutlineWindow& w = OpenA();
    Choose(w, Tool::Pen);
    Drag(w, At(w, 0, 0), At(w, 0, -100));
    Click(w, At(w, 300, 0));
    const MemHandle path = CharElement(w.foreground, 0);
    ASSERT_EQ(PathPointCount(path), 2);
    EXPECT_EQ(PathPoints(path)[0].out, (FontPoint{0, -100}));
    // Select the first point, then drag its outgoing control point back onto it.
    Choose(w, Tool::Pointer);
    Click(w, At(w, 0, 0));
    Drag(w, At(w, 0, -100), At(w, 1, -1), kAlt);
    EXPECT_EQ(PathPoints(path)[0].out, (FontPoint{1, -1}));  // Alt keeps it out
    EXPECT_EQ(GetCharUndoOps(w.foreground).undo, UndoKind::Reshape);
    Drag(w, At(w, 1, -1), At(w, 0, -60), kAlt);
    Drag(w, At(w, 0, -60), At(w, 1, 0));
    EXPECT_EQ(PathPoints(path)[0].out, PathPoints(path)[0].pos);
    ExpectPaneIsFresh(w);
}

TEST_F(OutlineWindowTest, AltPullsARetractedControlPointOutOfASelectedPoint) {
    OutlineWindow& w = OpenA();
    // Pen clicks without a drag leave corner points with both control points retracted.
    Choose(w, Tool::Pen);
    Click(w, At(w, 0, 0));
    Click(w, At(w, 300, 0));
    const MemHandle path = CharElement(w.foreground, 0);
    ASSERT_EQ(PathPointCount(path), 2);
    ASSERT_EQ(PathPoints(path)[1].in, PathPoints(path)[1].pos);
    Choose(w, Tool::Pointer);
    Click(w, At(w, 300, 0));
    // With Alt the press grabs the incoming control point lying on the point, not the point.
    Drag(w, At(w, 300, 0), At(w, 300, -120), kAlt);
    const PathPoint p = PathPoints(path)[1];
    EXPECT_EQ(p.pos, (FontPoint{300, 0}));
    EXPECT_EQ(p.in, (FontPoint{300, -120}));
    EXPECT_EQ(GetCharUndoOps(w.foreground).undo, UndoKind::Reshape);
    ExpectPaneIsFresh(w);
    // Without Alt the same press drags the point itself.
    Drag(w, At(w, 300, 0), At(w, 320, 10));
    EXPECT_EQ(PathPoints(path)[1].pos, (FontPoint{320, 10}));
    EXPECT_EQ(GetCharUndoOps(w.foreground).undo, UndoKind::MovePoint);
    ExpectPaneIsFresh(w);
}

TEST_F(OutlineWindowTest, AControlPointDraggedExactlyOntoItsPointFollowsEvenWithAlt) {
    OutlineWindow& w = OpenA();
    Choose(w, Tool::Pen);
    Drag(w, At(w, 0, 0), At(w, 0, -100));
    Click(w, At(w, 300, 0));
    const MemHandle path = CharElement(w.foreground, 0);
    Choose(w, Tool::Pointer);
    Click(w, At(w, 0, 0));
    // Alt turns off the retraction at release: the arm is on the point because it was dragged
    // there.
    Drag(w, At(w, 0, -100), At(w, 0, 0), kAlt);
    EXPECT_EQ(PathPoints(path)[0].out, PathPoints(path)[0].pos);
    ExpectPaneIsFresh(w);
}

TEST_F(OutlineWindowTest, ToolStripCells) {
    const int32_t row = OutlineJoins().toolCellSize + 1;
    struct Case {
        int32_t x, y;
        bool hints;
        int16_t cell;
    };
    for (const Case& c : {Case{5, -1, false, -1}, Case{27, 5, false, -1}, Case{5, 0, false, 0},
                          Case{5, 3 * row + 1, false, 3}, Case{5, 10 * row, false, 10},
                          Case{5, 11 * row, false, -1}, Case{5, 3 * row, true, 16},
                          Case{5, 0, true, 0}, Case{5, 6 * row, true, -1}})
        EXPECT_EQ(ToolStripHitTest(c.x, c.y, c.hints), c.cell) << c.x << "," << c.y;
    // A press above the strip's cells chooses nothing.
    OutlineWindow& w = OpenA();
    Choose(w, Tool::Circle);
    w.handleEvent(kOutlineToolsId, MouseDown{{5, -3}, MouseButton::Left, {}, false});
    w.handleEvent(kOutlineToolsId, MouseUp{{5, -3}, MouseButton::Left, {}, false});
    EXPECT_EQ(w.chosenTool, Tool::Circle);
    w.handleEvent(kOutlineToolsId, MouseDown{{5, 4 * row + 2}, MouseButton::Left, {}, false});
    w.handleEvent(kOutlineToolsId, MouseUp{{5, 4 * row + 2}, MouseButton::Left, {}, false});
    EXPECT_EQ(w.chosenTool, Tool::CornerPoint);
}

TEST_F(OutlineWindowTest, UndoOfADragGivesBackEveryPointAsItWas) {
    OutlineWindow& w = OpenA();
    Choose(w, Tool::CurvePoint);
    for (const FontPoint p :
         {FontPoint{0, 0}, FontPoint{100, -200}, FontPoint{300, -250}, FontPoint{400, 0}})
        Click(w, At(w, p.x, p.y));
    const MemHandle path = CharElement(w.foreground, 0);
    const std::vector<PathPoint> before(PathPoints(path).begin(), PathPoints(path).end());
    Choose(w, Tool::Pointer);
    Click(w, At(w, 600, -600));
    Drag(w, At(w, 100, -200), At(w, 160, -300));
    ASSERT_EQ(GetCharUndoOps(w.foreground).undo, UndoKind::MovePoint);
    w.runCommand(CommandToMenuItem(CommandNumberOf(CommandId::Undo)));
    const MemHandle restored = CharElement(w.foreground, 0);
    ASSERT_EQ(PathPointCount(restored), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        const PathPoint& p = PathPoints(restored)[i];
        EXPECT_EQ(p.pos, before[i].pos) << i;
        EXPECT_EQ(p.in, before[i].in) << i;
        EXPECT_EQ(p.out, before[i].out) << i;
    }
    ExpectPaneIsFresh(w);
    // Backspace with nothing selected leaves Redo as it was.
    w.handleEvent(kOutlinePaneId, KeyDown{Key::Backspace, {}, false});
    EXPECT_EQ(GetCharUndoOps(w.foreground).redo, UndoKind::MovePoint);
}

TEST_F(OutlineWindowTest, KeysAndCommandsDuringADragWaitForItsEnd) {
    OutlineWindow& w = OpenA();
    Choose(w, Tool::CornerPoint);
    for (const FontPoint p : {FontPoint{0, 0}, FontPoint{200, -300}}) Click(w, At(w, p.x, p.y));
    Choose(w, Tool::Pointer);
    const MemHandle path = CharElement(w.foreground, 0);
    w.handleEvent(kOutlinePaneId, MouseDown{At(w, 200, -300), MouseButton::Left, {}, false});
    w.handleEvent(kOutlinePaneId, MouseMove{At(w, 220, -320), {1}, {}});
    for (const Key key : {Key::Backspace, Key::Left, Key::Tab})
        w.handleEvent(kOutlinePaneId, KeyDown{key, {}, false});
    for (const CommandId id : {CommandId::Undo, CommandId::Delete, CommandId::SelectAll})
        w.runCommand(CommandToMenuItem(CommandNumberOf(id)));
    w.handleEvent(kOutlinePaneId, MouseMove{At(w, 240, -340), {1}, {}});
    w.handleEvent(kOutlinePaneId, MouseUp{At(w, 240, -340), MouseButton::Left, {}, false});
    ASSERT_EQ(CharElement(w.foreground, 0), path);
    EXPECT_EQ(Points(w.foreground, 0)[1], (FontPoint{240, -340}));
    EXPECT_EQ(GetCharUndoOps(w.foreground).undo, UndoKind::MovePoint);
    ExpectPaneIsFresh(w);
}

TEST_F(OutlineWindowTest, APartResizedToNothingIsRefused) {
    OutlineWindow* b = TrianglePartPastedIntoB();
    ASSERT_NE(b, nullptr);
    const MemHandle part = CharElement(b->foreground, 0);
    const AffineMatrix before = GetElementMatrix(*Handle<PartElement>(part));
    const FontRect box = Handle<PartElement>(part)->cachedBounds;
    Choose(*b, Tool::Pointer);
    // The right top corner dragged onto the left edge: no width is left to scale.
    Drag(*b, At(*b, box.right, box.top), At(*b, box.left, box.top - 40));
    EXPECT_EQ(GetElementMatrix(*Handle<PartElement>(part)).words, before.words);
    EXPECT_NE(GetCharUndoOps(b->foreground).undo, UndoKind::SizePart);
    ExpectPaneIsFresh(*b);
    // Moved by its body, it keeps its size and the basepoint stays.
    const uint32_t basepoint = b->foreground->basepoint;
    Drag(*b, At(*b, 50, -30), At(*b, 90, -30));
    EXPECT_EQ(GetCharUndoOps(b->foreground).undo, UndoKind::MovePart);
    EXPECT_EQ(b->foreground->basepoint, basepoint);
    ExpectPaneIsFresh(*b);
}

// A part moved without scaling keeps an identity matrix with a move in it: the pane draws it
// where it now is, as the font window and the generated fonts do.
TEST_F(OutlineWindowTest, AMovedPartIsDrawnWhereItWasMovedTo) {
    OutlineWindow* b = TrianglePartPastedIntoB();
    ASSERT_NE(b, nullptr);
    Choose(*b, Tool::Pointer);
    constexpr int16_t kShift = 150;
    Drag(*b, At(*b, 50, -30), At(*b, 50 + kShift, -30));
    ASSERT_EQ(GetCharUndoOps(b->foreground).undo, UndoKind::MovePart);
    const Surface pane = b->freshPaneImage();
    const Point empty = At(*b, 350, -400);
    const uint32_t blank = pane.pixel(empty.x, empty.y);
    // Ink anywhere in a small square round a point of the pane.
    const auto inked = [&](FontPoint p) {
        const Point at = At(*b, p.x, p.y);
        for (int32_t y = at.y - 3; y <= at.y + 3; ++y)
            for (int32_t x = at.x - 3; x <= at.x + 3; ++x)
                if (pane.pixel(x, y) != blank) return true;
        return false;
    };
    EXPECT_TRUE(inked({100 + kShift, -300}));  // the apex, moved
    EXPECT_FALSE(inked({100, -300}));          // nothing left where it was pasted
}

// Artwork dropped on the window comes into the foreground, which is marked changed only when
// artwork came in.
TEST_F(OutlineWindowTest, DroppedArtworkMarksTheForegroundOnlyWhenItCameIn) {
    OutlineWindow& w = OpenA();
    const auto folder = std::filesystem::temp_directory_path() / "outline drops";
    std::filesystem::create_directories(folder);
    struct Case {
        const char* name;
        const char* content;
        bool imported;
    };
    for (const Case& c :
         {Case{"nothing.eps", "not PostScript at all", false},
          Case{"square.eps",
               "%!PS-Adobe-2.0 EPSF-1.2\n%%Creator: Tavelkin\n%%EndProlog\n"
               "newpath 100 100 moveto 200 0 rlineto 0 200 rlineto -200 0 rlineto closepath "
               "fill\n",
               true}}) {
        const auto path = folder / c.name;
        { std::ofstream(path) << c.content; }
        w.foreground->flags.clear(CharFlag::Modified);
        host.answers.assign(4, BoxButton::Ok);
        EXPECT_TRUE(w.dropFile(DropFileKind::Eps, path)) << c.name;
        EXPECT_EQ(w.foreground->flags.has(CharFlag::Modified), c.imported) << c.name;
        EXPECT_EQ(w.foreground->elementCount > 0, c.imported)
            << c.name << ", messages shown: " << host.messages.size();
    }
    EXPECT_FALSE(w.dropFile(DropFileKind::Pfm, folder / "kerning.pfm"));
    std::filesystem::remove_all(folder);
}

/// An Open dialog in which the user picks one file.
class ChoosingFileDialogs : public FileDialogBackend {
public:
    explicit ChoosingFileDialogs(std::filesystem::path chosen) : chosen_(std::move(chosen)) {}
    FileDialogAnswer openFile(const FileDialogRequest&) override {
        return {.outcome = FileDialogOutcome::Chosen, .path = chosen_};
    }
    FileDialogAnswer saveFile(const FileDialogRequest&) override { return {}; }
    void beep() override {}

private:
    std::filesystem::path chosen_;
};

// Import EPS and an EPS dropped on the window bring the artwork into the plane being edited:
// the background when it is the active plane, and the other plane is left alone.
TEST_F(OutlineWindowTest, ArtworkComesIntoThePlaneBeingEdited) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("outline artwork " + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto square = folder / "square.eps";
    std::ofstream(square) << "%!PS-Adobe-2.0 EPSF-1.2\n%%Creator: Tavelkin\n%%EndProlog\n"
                             "newpath 100 100 moveto 200 0 rlineto 0 200 rlineto -200 0 rlineto "
                             "closepath fill\n";
    ChoosingFileDialogs dialogs(square);
    FileDialogBackend* previous = InstallFileDialogBackend(&dialogs);
    struct Case {
        const char* name;
        char planeKey;
        bool dropped;
    };
    for (const Case& c : {Case{"dropped on the foreground", 'F', true},
                          Case{"dropped on the background", 'B', true},
                          Case{"imported into the foreground", 'F', false},
                          Case{"imported into the background", 'B', false}}) {
        SCOPED_TRACE(c.name);
        OutlineWindow& w = OpenA();
        w.handleEvent(kOutlinePaneId, KeyDown{LetterKey(c.planeKey), {}, false});
        w.handleEvent(kOutlinePaneId, KeyUp{LetterKey(c.planeKey), {}});
        const bool background = c.planeKey == 'B';
        ASSERT_EQ(w.activePlane, background ? w.background : w.foreground);
        if (c.dropped) {
            EXPECT_TRUE(w.dropFile(DropFileKind::Eps, square));
        } else {
            w.runCommand(CommandToMenuItem(CommandNumberOf(CommandId::ImportEps)));
        }
        EXPECT_EQ(w.background->elementCount, background ? 1 : 0);
        EXPECT_EQ(w.foreground->elementCount, background ? 0 : 1);
        EXPECT_EQ(GetCharUndoOps(w.activePlane).undo, UndoKind::ImportEps);
        for (const MessageBoxRequest& message : host.messages) ADD_FAILURE() << message.text;
        host.answers.assign(kClosingAnswers, BoxButton::No);
        CloseAllFonts();
        QApplication::processEvents();
        host.messages.clear();  // the question of saving the font, answered No
    }
    InstallFileDialogBackend(previous);
    std::filesystem::remove_all(folder);
}

/// Sends a pen event to the window's pane as the desktop would, at a pane point.
void SendPen(OutlineWindow& w, QEvent::Type type, Point at, double pressure) {
    // Kept for the whole run: Qt's events only borrow their device.
    static const auto* pen = new QPointingDevice(
        "pen", 1, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 1);
    auto* widget = dynamic_cast<QWidget*>(w.pane());
    ASSERT_NE(widget, nullptr);
    const QPointF local(at.x, at.y);
    const bool pressed = type != QEvent::TabletRelease;
    const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
    QTabletEvent event(type, pen, local, widget->mapToGlobal(local), pressure, 0, 0, 0, 0, 0,
                       Qt::NoModifier, button, pressed ? Qt::LeftButton : Qt::NoButton);
    QApplication::sendEvent(widget, &event);
}

/// The widest the outlines reach from the line y = `y` over the x range, in font units.
int32_t ReachFrom(CharHandle plane, int16_t y, int16_t xFrom, int16_t xTo) {
    int32_t reach = 0;
    for (uint16_t e = 0; e < plane->elementCount; ++e) {
        const MemHandle element = CharElement(plane, e);
        if (!IsPathElement(element)) continue;
        for (const PathPoint& p : PathPoints(element))
            if (p.pos.x >= xFrom && p.pos.x <= xTo)
                reach = std::max(reach, std::abs(int32_t{p.pos.y} - y));
    }
    return reach;
}

// A pen pressed ever harder draws a stroke that widens along its way, with one undo step; a
// pen that only taps the pane adds nothing and leaves the undo as it was.
TEST_F(OutlineWindowTest, PenPressureWidensTheFreehandStrokeAndATapAddsNothing) {
    Prefs().pressureOn = 1;
    Prefs().minVariPenWid = 2;
    Prefs().maxVariPenWid = 100;
    OutlineWindow& w = OpenA();
    Choose(w, Tool::Freehand);

    SendPen(w, QEvent::TabletPress, At(w, 100, -200), 0.5);
    SendPen(w, QEvent::TabletRelease, At(w, 100, -200), 0.0);
    EXPECT_EQ(w.foreground->elementCount, 0);
    EXPECT_EQ(GetCharUndoOps(w.foreground).undo, UndoKind::None);
    EXPECT_TRUE(TabletPresent());

    constexpr int kMoves = 20;
    SendPen(w, QEvent::TabletPress, At(w, 0, -200), 0.05);
    for (int i = 1; i <= kMoves; ++i)
        SendPen(w, QEvent::TabletMove, At(w, static_cast<int16_t>(i * 20), -200),
                0.05 + 0.95 * i / kMoves);
    SendPen(w, QEvent::TabletRelease, At(w, 400, -200), 1.0);
    ASSERT_GE(w.foreground->elementCount, 1);
    EXPECT_EQ(GetCharUndoOps(w.foreground).undo, UndoKind::Freehand);
    const int32_t thin = ReachFrom(w.foreground, -200, 0, 100);
    const int32_t thick = ReachFrom(w.foreground, -200, 300, 400);
    EXPECT_LT(thin, 20) << "thick " << thick;
    EXPECT_GT(thick, 30) << "thin " << thin;
    ExpectPaneIsFresh(w);

    UndoCharCmd(w.foreground);
    EXPECT_EQ(w.foreground->elementCount, 0);
    SetTabletPresent(false);
    SetPenPressure(std::nullopt);
}

// Without a pen, Right held through a stroke raises the simulated pressure step by step.
TEST_F(OutlineWindowTest, RightHeldWidensAFreehandStrokeWithoutAPen) {
    Prefs().pressureOn = 1;
    Prefs().minVariPenWid = 2;
    Prefs().maxVariPenWid = 100;
    SetTabletPresent(false);
    SetSimulatedPressure(0);
    OutlineWindow& w = OpenA();
    Choose(w, Tool::Freehand);
    NoteKeyEvent(Key::Right, true, false);
    constexpr int kMoves = 20;
    w.handleEvent(kOutlinePaneId, MouseDown{At(w, 0, -200), MouseButton::Left, {}, false});
    for (int i = 1; i <= kMoves; ++i)
        w.handleEvent(kOutlinePaneId,
                      MouseMove{At(w, static_cast<int16_t>(i * 20), -200), {1}, {}});
    w.handleEvent(kOutlinePaneId, MouseUp{At(w, 400, -200), MouseButton::Left, {}, false});
    NoteKeyEvent(Key::Right, false, false);
    ASSERT_GE(w.foreground->elementCount, 1);
    const int32_t thin = ReachFrom(w.foreground, -200, 0, 100);
    const int32_t thick = ReachFrom(w.foreground, -200, 300, 400);
    EXPECT_LT(thin, 15) << "thick " << thick;
    EXPECT_GT(thick, 20) << "thin " << thin;
    EXPECT_GT(SimulatedPressure(), 0);
    SetSimulatedPressure(0);
}

// Alt with a click on the freehand tool, or a double click on it, opens its setup; what it sets
// is how the next stroke is drawn, and the strip's picture shows the pen chosen.
TEST_F(OutlineWindowTest, TheFreehandSetupReachesTheNextStroke) {
    using namespace freehand_items;
    ScriptedDialogBackend dialogs;
    struct Installed {
        explicit Installed(ScriptedDialogBackend& d) : previous(InstallDialogBackend(&d)) {}
        ~Installed() { InstallDialogBackend(previous); }
        DialogBackend* previous;
    } installed(dialogs);
    Prefs().pressureOn = 0;
    OutlineWindow& w = OpenA();
    EXPECT_EQ(w.freehandIcon, FreehandIconFor(0));
    const Point cell{5, ToolCellTop(static_cast<int16_t>(Tool::Freehand)) + 2};
    dialogs.then([](ScriptedDialog& d) {
        d.click(kCalligraphicBox);
        d.type(kPenWidthField, "60");
        d.type(kPenAngleField, "0");
        d.pressEnter();
    });
    w.handleEvent(kOutlineToolsId, MouseDown{cell, MouseButton::Left, kAlt, false});
    w.handleEvent(kOutlineToolsId, MouseUp{cell, MouseButton::Left, kAlt, false});
    EXPECT_TRUE(dialogs.allScriptsRun());
    EXPECT_EQ(w.currentTool, Tool::Freehand);
    EXPECT_EQ(w.freehandIcon, FreehandIconFor(kPenCalligraphicBit));

    // A nib 60 units wide held level, drawn straight down, leaves a band 60 units wide.
    Drag(w, At(w, 200, -100), At(w, 200, -500));
    ASSERT_GE(w.foreground->elementCount, 1);
    FontRect bounds{};
    GetCharBounds(w.foreground, bounds, BoundsFlag::EmptyFirst | BoundsFlag::Tight);
    EXPECT_NEAR(bounds.right - bounds.left, 60, 2);
    ExpectPaneIsFresh(w);

    // A double click opens it too; Cancel leaves the pen as it was.
    dialogs.then([](ScriptedDialog& d) {
        d.click(kCalligraphicBox);
        d.pressEscape();
    });
    w.handleEvent(kOutlineToolsId, MouseDown{cell, MouseButton::Left, {}, true});
    w.handleEvent(kOutlineToolsId, MouseUp{cell, MouseButton::Left, {}, false});
    EXPECT_TRUE(dialogs.allScriptsRun());
    EXPECT_EQ(w.freehandIcon, FreehandIconFor(kPenCalligraphicBit));
    EXPECT_EQ(Prefs().pressureOn, kPenCalligraphicBit);
}

// Hints added by hand in hint mode are kept through an outline edit and its undo, are saved,
// and reach the Type 1 font that is generated.
TEST_F(OutlineWindowTest, AHandEditedHintSurvivesEditsUndoSaveAndType1) {
    OutlineWindow& w = OpenA();
    {
        const MemHandle square = AddNewElement(w.foreground, ElementKind::ClosedPath);
        for (const FontPoint p :
             {FontPoint{0, 0}, FontPoint{0, -500}, FontPoint{400, -500}, FontPoint{400, 0}}) {
            PathPoint point{};
            point.type = PointType::Corner;
            point.pos = point.in = point.out = p;
            InsertPoint(square, PathPointCount(square), &point);
        }
        BroadcastCharChanged(font.raw(), w.foreground.raw(), kWholeCharArea, ChangeFlag::Outline);
    }
    w.drawingPlane = DrawingPlane::Hints;
    w.applyDrawingPlane();
    ASSERT_TRUE(w.hintMode);
    Choose(w, Tool::Pen);
    ASSERT_EQ(w.currentTool, Tool::AddVerticalHint);
    Drag(w, At(w, 150, -250), At(w, 230, -250));
    ExpectPaneIsFresh(w);
    const auto handHint = [](FontHandle f, CharHandle ch) {
        for (const StemHint& h : GetCharHints(f, ch, HintList::Vertical))
            if (std::min(h.edge1, h.edge2) == 150 && std::max(h.edge1, h.edge2) == 230) return true;
        return false;
    };
    ASSERT_TRUE(handHint(font, w.foreground));
    EXPECT_TRUE(w.foreground->flags.has(CharFlag::HintsByHand));

    w.drawingPlane = DrawingPlane::Foreground;
    w.applyDrawingPlane();
    Choose(w, Tool::Pointer);
    Drag(w, At(w, 400, 0), At(w, 420, 0));
    EXPECT_EQ(Points(w.foreground, 0)[3], (FontPoint{420, 0}));
    EXPECT_TRUE(handHint(font, w.foreground));
    UndoCharCmd(w.foreground);
    BroadcastCharChanged(font.raw(), w.foreground.raw(), kWholeCharArea, ChangeFlag::Outline);
    EXPECT_EQ(Points(w.foreground, 0)[3], (FontPoint{400, 0}));
    EXPECT_TRUE(handHint(font, w.foreground));

    const auto path = std::filesystem::temp_directory_path() / "hand hints.vlm";
    SetFontPath(font, path.string());
    SaveFont(font);
    const LoadedFont loaded = LoadFontDatabase(path);
    ASSERT_TRUE(loaded.font);
    {
        const HeldChar back(loaded.font, 'A');
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->flags.has(CharFlag::HintsByHand));
        EXPECT_TRUE(handHint(loaded.font, back.get()));
    }
    CloseFont(loaded.font);

    GeneratePostScriptFont(font, Type1FileForm::Pc);
    const std::filesystem::path type1 = Type1FontFilePath(font, Type1FileForm::Pc);
    ASSERT_TRUE(std::filesystem::exists(type1));
    const FontHandle read = ImportType1Font(type1);
    ASSERT_TRUE(read);
    {
        const HeldChar back(read, 'A');
        ASSERT_TRUE(back);
        EXPECT_TRUE(handHint(read, back.get()));
    }
    CloseFont(read);
    std::filesystem::remove(path);
    std::filesystem::remove(type1);
}

/// A square from (0, 0) to (400, -500) in the foreground, with these vertical hints stored as
/// edited by hand, and the window in hint mode. Vertical hint i is drawn on the row at
/// y = -560 - 20 i.
void SetUpHints(OutlineWindow& w, const std::vector<StemHint>& vertical) {
    const MemHandle square = AddNewElement(w.foreground, ElementKind::ClosedPath);
    for (const FontPoint p :
         {FontPoint{0, 0}, FontPoint{0, -500}, FontPoint{400, -500}, FontPoint{400, 0}}) {
        PathPoint point{};
        point.type = PointType::Corner;
        point.pos = point.in = point.out = p;
        InsertPoint(square, PathPointCount(square), &point);
    }
    SetCharHints(w.fontHandle(), w.foreground, HintList::Vertical, vertical);
    w.foreground->flags.set(CharFlag::HintsByHand).set(CharFlag::HintsCleaned);
    w.drawingPlane = DrawingPlane::Hints;
    w.applyDrawingPlane();
    ASSERT_TRUE(w.hintMode);
}

StemHint Hint(int16_t edge1, int16_t edge2) {
    StemHint h;
    h.flags = StemHintFlag::InUse;
    h.edge1 = edge1;
    h.edge2 = edge2;
    h.width = static_cast<int16_t>(std::abs(edge2 - edge1));
    return h;
}

/// The first edges of the vertical hints, in order.
std::vector<int16_t> FirstEdges(FontHandle f, CharHandle ch) {
    std::vector<int16_t> edges;
    for (const StemHint& h : GetCharHints(f, ch, HintList::Vertical)) edges.push_back(h.edge1);
    return edges;
}

constexpr int16_t HintRow(int i) { return static_cast<int16_t>(-560 - 20 * i); }

// A hint dragged across the rows changes places a row at a time and stops at either end of the
// list; reverse swaps its edges and negates its width; delete closes the list up. Every change
// is stored as edited by hand and marks the font.
TEST_F(OutlineWindowTest, HintsAreReorderedReversedAndDeleted) {
    OutlineWindow& w = OpenA();
    SetUpHints(w, {Hint(50, 100), Hint(150, 230), Hint(300, 350)});
    font->flags.clear(FontFlag::Modified);
    Choose(w, Tool::Pointer);
    ASSERT_EQ(w.currentTool, Tool::HintSelect);
    // Up through two rows, and on beyond the last: the middle of the first hint ends last.
    Drag(w, At(w, 75, HintRow(0)), At(w, 75, HintRow(2)));
    EXPECT_EQ(FirstEdges(font, w.foreground), (std::vector<int16_t>{150, 300, 50}));
    EXPECT_TRUE(font->flags.has(FontFlag::Modified));
    Drag(w, At(w, 75, HintRow(2)), At(w, 75, HintRow(6)));
    EXPECT_EQ(FirstEdges(font, w.foreground), (std::vector<int16_t>{150, 300, 50}));
    // Down past the first row: it comes back first and stays there.
    Drag(w, At(w, 75, HintRow(2)), At(w, 75, HintRow(-2)));
    EXPECT_EQ(FirstEdges(font, w.foreground), (std::vector<int16_t>{50, 150, 300}));
    ExpectPaneIsFresh(w);

    Choose(w, Tool::CornerPoint);
    ASSERT_EQ(w.currentTool, Tool::ReverseHint);
    Click(w, At(w, 190, HintRow(1)));
    const std::vector<StemHint> reversed = GetCharHints(font, w.foreground, HintList::Vertical);
    ASSERT_EQ(reversed.size(), 3u);
    EXPECT_EQ(reversed[1].edge1, 230);
    EXPECT_EQ(reversed[1].edge2, 150);
    EXPECT_EQ(reversed[1].width, -80);

    Choose(w, Tool::CurvePoint);
    ASSERT_EQ(w.currentTool, Tool::DeleteHint);
    Click(w, At(w, 75, HintRow(0)));
    EXPECT_EQ(FirstEdges(font, w.foreground), (std::vector<int16_t>{230, 300}));
    // The rows close up: the hint that was second is now hit on the first row.
    Click(w, At(w, 190, HintRow(0)));
    EXPECT_EQ(FirstEdges(font, w.foreground), (std::vector<int16_t>{300}));
    EXPECT_TRUE(w.foreground->flags.has(CharFlag::HintsByHand));
    EXPECT_EQ(GetCharUndoOps(w.foreground).undo, UndoKind::None) << "hints have no undo";
    ExpectPaneIsFresh(w);
}

// The add tools take hints up to the 63rd; a drag with no extent across the hint adds none.
TEST_F(OutlineWindowTest, AddedHintsStopAtSixtyThree) {
    struct Case {
        size_t before;
        int16_t dx, dy;
        size_t after;
    };
    for (const Case c : {Case{62, 40, 0, 63}, Case{63, 40, 0, 63}, Case{0, 0, 60, 0}}) {
        SCOPED_TRACE(c.before);
        OutlineWindow& w = OpenA();
        std::vector<StemHint> hints;
        for (size_t i = 0; i < c.before; ++i) {
            const auto x = static_cast<int16_t>(5 * i);
            hints.push_back(Hint(x, static_cast<int16_t>(x + 3)));
        }
        SetUpHints(w, hints);
        Choose(w, Tool::Pen);
        ASSERT_EQ(w.currentTool, Tool::AddVerticalHint);
        Drag(w, At(w, 100, -200), At(w, static_cast<int16_t>(100 + c.dx), -200 - c.dy));
        EXPECT_EQ(GetCharHints(font, w.foreground, HintList::Vertical).size(), c.after);
        host.answers.assign(8, BoxButton::No);
        CloseAllFonts();
    }
}

// Alt held on the way into hint mode asks for automatic hints again and marks the font; Alt
// held on the way out keeps the hand-edited ones.
TEST_F(OutlineWindowTest, AltDropsHandEditedHintsOnlyOnTheWayIn) {
    OutlineWindow& w = OpenA();
    SetUpHints(w, {Hint(150, 230)});
    font->flags.clear(FontFlag::Modified);
    Prefs().hintFlags |= 1;  // the plane cell offers the hint plane
    const Point planeCell{5, ToolCellTop(0) + 2};
    auto altClickPlaneCell = [&] {
        NoteKeyEvent(Key::Alt, true, false);
        w.handleEvent(kOutlineToolsId, MouseDown{planeCell, MouseButton::Left, kAlt, false});
        w.handleEvent(kOutlineToolsId, MouseUp{planeCell, MouseButton::Left, kAlt, false});
        NoteKeyEvent(Key::Alt, false, false);
    };
    altClickPlaneCell();
    ASSERT_EQ(w.drawingPlane, DrawingPlane::Foreground);
    EXPECT_TRUE(w.foreground->flags.has(CharFlag::HintsByHand));
    EXPECT_EQ(FirstEdges(font, w.foreground), (std::vector<int16_t>{150}));
    EXPECT_FALSE(font->flags.has(FontFlag::Modified));

    for (int i = 0; i < 3; ++i) altClickPlaneCell();
    ASSERT_EQ(w.drawingPlane, DrawingPlane::Hints);
    EXPECT_FALSE(w.foreground->flags.has(CharFlag::HintsByHand));
    EXPECT_TRUE(font->flags.has(FontFlag::Modified));
    EXPECT_NE(FirstEdges(font, w.foreground), (std::vector<int16_t>{150}));
}

// A picture on the clipboard, with no character there, pastes as a template of the background,
// drawn as ink on the untouched pane.
TEST_F(OutlineWindowTest, AClipboardPicturePastesAsATemplate) {
    OutlineWindow& w = OpenA();
    Surface picture(PixelFormat::Argb32, 40, 60, RowAlignment::Word32, 0xFFFFFFFF);
    for (int32_t y = 10; y < 50; ++y)
        for (int32_t x = 10; x < 20; ++x) picture.setPixel(x, y, 0xFF000000);
    ASSERT_TRUE(App().desktop->clipboard().setImage(picture));
    ASSERT_TRUE(App().desktop->clipboard().hasImage());
    const uint16_t before = w.background->elementCount;
    w.runCommand(CommandToMenuItem(CommandNumberOf(CommandId::Paste)));
    ASSERT_EQ(w.background->elementCount, before + 1);
    EXPECT_EQ(GetElementKind(CharElement(w.background, before)), ElementKind::Image);
    EXPECT_EQ(w.foreground->elementCount, 0);
    // The picture spans the em from the ascent down: 1000 units for its 60 rows, so its column
    // 15 lies at x = 250 and its column 5 at x = 80. Ink darkens the pane, paper leaves it.
    w.invalidatePane();
    w.paintPending();
    ExpectPaneIsFresh(w);
    const Surface& pane = *w.paneSurface();
    const auto colourAt = [&](int16_t x, int16_t y) {
        const Point p = At(w, x, y);
        return pane.colourOf(pane.pixel(p.x, p.y));
    };
    EXPECT_EQ(colourAt(80, -200), kWhite);
    EXPECT_NE(colourAt(250, -200), kWhite);
    EXPECT_NE(colourAt(250, -200), kBlack);
    UndoCharCmd(w.background);
    EXPECT_EQ(w.background->elementCount, before);
}

// A real glyph with its points shown, two guides and another glyph in the background renders;
// with VM_SCREENSHOTS set the window is kept there for a person to look at.
TEST_F(OutlineWindowTest, ScreenshotOfARealGlyph) {
    const std::filesystem::path source = "/usr/share/fonts/type1/urw-base35/C059-Roman.t1";
    if (!std::filesystem::exists(source))
        FAIL() << "scripts/setup installs what this needs: "
               << "no " << source;
    const auto copy = std::filesystem::temp_directory_path() / "outline screenshot.pfb";
    std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
    font = ImportType1Font(copy);
    std::filesystem::remove(copy);
    FontWindow::Open(font);
    {
        const HeldChar r(font, 'R');
        ASSERT_TRUE(r);
        const CharHandle template_ = CopyChar(r.get(), false);
        template_->code = 'A' | kBackgroundBit;
        LinkCharIntoFont(font, template_);
    }
    AddGuide(font->guides, {kNoCoordinate, -500});
    AddGuide(font->guides, {360, kNoCoordinate});
    OutlineWindow* w = OutlineWindow::Open(font, 'A');
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    w->runCommand(CommandToMenuItem(CommandNumberOf(CommandId::SelectAll)));
    w->paintPending();
    ExpectPaneIsFresh(*w);
    // The glyph's outline is drawn in black somewhere inside the pane.
    const Surface& pane = *w->paneSurface();
    int32_t black = 0;
    for (int32_t y = 0; y < pane.height(); ++y)
        for (int32_t x = 0; x < pane.width(); ++x)
            if (pane.colourOf(pane.pixel(x, y)) == kBlack) ++black;
    EXPECT_GT(black, 500);
    QApplication::processEvents();
    if (const char* kept = std::getenv("VM_SCREENSHOTS")) {
        SavePng(pane, std::filesystem::path(kept) / "outline_pane.png");
        QWidget* top = QApplication::activeWindow();
        if (top == nullptr) top = QApplication::topLevelWidgets().front();
        top->grab().toImage().save(
            QString::fromStdString((std::filesystem::path(kept) / "outline_window.png").string()));
    }
}

/// A 1-bit BMP of `width` × `height` pixels, stored bottom-up, with a dark diagonal band.
std::vector<uint8_t> BandBmp(int32_t width, int32_t height) {
    constexpr uint32_t kHeader = 14 + 40 + 8;  // file and info headers, two palette entries
    const int32_t row = (width + 31) / 32 * 4;
    std::vector<uint8_t> b(kHeader + static_cast<size_t>(row * height), 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(v >> (8 * k));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, uint32_t(b.size()));
    put32(10, kHeader);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    b[26] = 1;  // planes
    b[28] = 1;  // bits per pixel
    put32(34, uint32_t(row * height));
    put32(58, 0x00FFFFFF);  // palette: 0 black, 1 white
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (std::abs(x - y) > width / 6)
                b[kHeader + size_t(y * row + x / 8)] |= uint8_t(0x80 >> (x % 8));
    return b;
}

// Random clicks, drags, pen strokes, keys and commands over two windows of one character, in
// every plane and with the hint tools, with templates dropped and pasted and traced, leave a
// font that saves and reads back, and panes that equal their fresh repaints.
TEST_F(OutlineWindowTest, SeededRandomRunOverTwoWindows) {
    OutlineWindow& a = OpenA();
    OutlineWindow* b = OutlineWindow::Open(font, 'A');
    ASSERT_NE(b, nullptr);
    b->view = a.view;
    UpdateEditScrollBars(*b);
    const auto folder = std::filesystem::temp_directory_path() / "outline random run";
    std::filesystem::create_directories(folder);
    const auto bmp = folder / "band.bmp";
    {
        const std::vector<uint8_t> bytes = BandBmp(48, 64);
        std::ofstream(bmp, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const auto damaged = folder / "damaged.bmp";
    std::ofstream(damaged, std::ios::binary) << "BM and nothing more";
    Surface picture(PixelFormat::Argb32, 30, 40, RowAlignment::Word32, 0xFFFFFFFF);
    for (int32_t y = 5; y < 35; ++y)
        for (int32_t x = 10; x < 18; ++x) picture.setPixel(x, y, 0xFF000000);

    // The tracing dialog is answered by script.
    ScriptedDialogBackend dialogs;
    struct Installed {
        explicit Installed(ScriptedDialogBackend& d) : previous(InstallDialogBackend(&d)) {}
        ~Installed() { InstallDialogBackend(previous); }
        DialogBackend* previous;
    } installed(dialogs);

    std::mt19937 random(20261229);
    const Tool tools[] = {Tool::Pointer,    Tool::Pen,     Tool::TangentPoint, Tool::CornerPoint,
                          Tool::CurvePoint, Tool::Circle,  Tool::Basepoint,    Tool::WidthLine,
                          Tool::Freehand,   Tool::Freehand};
    const Key keys[] = {Key::Left, Key::Right, Key::Up, Key::Down, Key::Tab, Key::Backspace};
    const DrawingPlane planes[] = {DrawingPlane::Foreground, DrawingPlane::Background,
                                   DrawingPlane::Guidelines, DrawingPlane::Hints,
                                   DrawingPlane::Hints};
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // In hint mode, most presses go to a hint: to one of its edges or along it.
    auto target = [&](OutlineWindow& w) -> Point {
        const Point anywhere{pick(w.view.paneWidth), pick(w.view.paneHeight)};
        if (!w.hintMode || pick(4) == 0) return anywhere;
        const HintDisplay shown = BuildHintDisplay(w);
        const int list = pick(2);
        if (shown.hints[list].empty()) return anywhere;
        const size_t i = size_t(pick(static_cast<int>(shown.hints[list].size())));
        const StemHint& h = shown.hints[list][i];
        const int16_t along = static_cast<int16_t>(h.edge1 + (h.edge2 - h.edge1) * pick(3) / 2);
        const int16_t row = shown.rows[list][i];
        return list == 0 ? At(w, along, row) : At(w, row, static_cast<int16_t>(-along));
    };
    auto penStroke = [&](OutlineWindow& w, Point from, Point to) {
        SetTabletPresent(true);
        const int moves = 1 + pick(12);
        SendPen(w, QEvent::TabletPress, from, pick(100) / 100.0);
        for (int i = 1; i <= moves; ++i)
            SendPen(w, QEvent::TabletMove,
                    {from.x + (to.x - from.x) * i / moves, from.y + (to.y - from.y) * i / moves},
                    pick(101) / 100.0);
        SendPen(w, QEvent::TabletRelease, to, 0.0);
        SetTabletPresent(false);
        SetPenPressure(std::nullopt);
    };
    // Every allocation moves every unlocked block, so that a pointer kept across one shows.
    struct MovingBlocks {
        MovingBlocks() { SetMoveEveryAllocation(true); }
        ~MovingBlocks() { SetMoveEveryAllocation(false); }
    } moving;
    for (int step = 0; step < 400; ++step) {
        OutlineWindow& w = pick(2) == 0 ? a : *b;
        const Point from = target(w);
        const Point to =
            pick(3) == 0 ? target(w) : Point{pick(w.view.paneWidth), pick(w.view.paneHeight)};
        const Modifiers mods{.shift = pick(4) == 0, .ctrl = pick(12) == 0, .alt = pick(6) == 0};
        switch (pick(10)) {
            case 0:
                Choose(w, tools[pick(static_cast<int>(std::size(tools)))]);
                break;
            case 1:
                Click(w, from, mods);
                break;
            case 2:
            case 3:
                Drag(w, from, to, mods);
                break;
            case 4:
                w.handleEvent(kOutlinePaneId,
                              KeyDown{keys[pick(static_cast<int>(std::size(keys)))], {}, false});
                break;
            case 5: {
                // A change of plane, with Alt held now and then; the pen's options change too.
                const bool alt = pick(4) == 0;
                NoteKeyEvent(Key::Alt, alt, false);
                w.drawingPlane = planes[pick(static_cast<int>(std::size(planes)))];
                w.applyDrawingPlane();
                NoteKeyEvent(Key::Alt, false, false);
                Prefs().pressureOn = pick(4);
                break;
            }
            case 6: {
                // A freehand stroke, by the pen or by the mouse with an arrow key held.
                if (!w.hintMode) Choose(w, Tool::Freehand);
                if (pick(2) == 0) {
                    penStroke(w, from, to);
                    break;
                }
                const Key held = pick(2) == 0 ? Key::Left : Key::Right;
                NoteKeyEvent(held, true, false);
                Drag(w, from, to, mods);
                NoteKeyEvent(held, false, false);
                break;
            }
            case 7:
                switch (pick(4)) {
                    case 0:
                        w.dropFile(DropFileKind::Bmp, pick(4) == 0 ? damaged : bmp);
                        break;
                    case 1:
                        App().desktop->clipboard().setImage(picture);
                        w.runCommand(CommandToMenuItem(CommandNumberOf(CommandId::Paste)));
                        break;
                    case 2:
                        if (dialogs.allScriptsRun()) {
                            const bool traced = pick(4) != 0;
                            dialogs.then([traced](ScriptedDialog& d) {
                                traced ? d.pressEnter() : d.pressEscape();
                            });
                        }
                        w.runCommand(
                            CommandToMenuItem(CommandNumberOf(CommandId::TraceBackground)));
                        break;
                    default:
                        w.runCommand(CommandToMenuItem(CommandNumberOf(CommandId::SelectAll)));
                        break;
                }
                break;
            default:
                if (w.foreground && GetCharUndoOps(w.foreground).undo != UndoKind::None &&
                    pick(2) == 0)
                    UndoCharCmd(w.foreground);
                else if (w.foreground && GetCharUndoOps(w.foreground).redo != UndoKind::None)
                    RedoCharCmd(w.foreground);
                BroadcastCharChanged(font.raw(), w.foreground.raw(), kWholeCharArea,
                                     ChangeFlag::Outline);
                break;
        }
    }
    EXPECT_GT(a.background->elementCount, 0) << "no template came in";
    ExpectPaneIsFresh(a);
    ExpectPaneIsFresh(*b);
    const auto path = std::filesystem::temp_directory_path() / "outline random run.vlm";
    SetFontPath(font, path.string());
    SaveFont(font);
    const LoadedFont loaded = LoadFontDatabase(path);
    ASSERT_TRUE(loaded.font);
    {
        const HeldChar back(loaded.font, 'A');
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width, a.foreground->width);
        EXPECT_EQ(back->basepoint, a.foreground->basepoint);
        ASSERT_EQ(back->elementCount, a.foreground->elementCount);
        for (uint16_t e = 0; e < back->elementCount; ++e) {
            const MemHandle read = CharElement(back.get(), e);
            const MemHandle kept = CharElement(a.foreground, e);
            ASSERT_EQ(GetElementKind(read), GetElementKind(kept));
            if (!IsPathElement(read)) continue;
            EXPECT_EQ(Points(back.get(), e), Points(a.foreground, e)) << "element " << e;
        }
        for (const HintList list : {HintList::Vertical, HintList::Horizontal}) {
            const auto edges = [list](FontHandle f, CharHandle ch) {
                std::vector<std::pair<int16_t, int16_t>> out;
                for (const StemHint& h : GetCharHints(f, ch, list))
                    out.emplace_back(h.edge1, h.edge2);
                return out;
            };
            if (a.foreground->flags.has(CharFlag::HintsByHand)) {
                EXPECT_EQ(edges(loaded.font, back.get()), edges(font, a.foreground));
            }
        }
    }
    CloseFont(loaded.font);
    std::filesystem::remove(path);
    std::filesystem::remove_all(folder);
}

// Grown, maximised or restored, the pane is drawn at its new size as a fresh repaint draws it.
TEST_F(OutlineWindowTest, ResizingAndMaximisingDrawTheWholePane) {
    using namespace testing_support;
    OutlineWindow& a = OpenA();
    Choose(a, Tool::CornerPoint);
    for (const FontPoint p : {FontPoint{0, 0}, FontPoint{100, -300}, FontPoint{200, 0}})
        Click(a, At(a, p.x, p.y));
    for (const auto& [name, maximise] : {std::pair{"taller", std::optional<bool>()},
                                         std::pair{"maximised", std::optional<bool>(true)},
                                         std::pair{"restored", std::optional<bool>(false)}}) {
        SCOPED_TRACE(name);
        ResizeActiveWindow(maximise, ActiveSubWindow()->size() + QSize(0, 100));
        EXPECT_EQ(PixelsApart(*a.paneSurface(), a.freshPaneImage()), 0);
        if (const char* kept = std::getenv("VM_SCREENSHOTS"); kept && maximise == true) {
            QApplication::activeWindow()->grab().toImage().save(QString::fromStdString(
                (std::filesystem::path(kept) / "outline_window_maximised.png").string()));
        }
    }
}

}  // namespace
}  // namespace vm
