// The outline window's point tools and drags as a user meets them: the arms that curve and
// tangent points get, clicks that change nothing, and drag feedback that shows what moves and
// leaves nothing behind.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fontdb/geometry/path_edit.h"
#include "fontdb/undo.h"
#include "outline_window_fixture.h"
#include "outlinewin/outline_drawing.h"

namespace vm {
namespace {

class ToolFeedbackTest : public testing_support::OutlineWindowFixture {
protected:
    /// The points of element e, arms and all.
    static std::vector<PathPoint> PointsOf(CharHandle plane, uint16_t e) {
        const std::span<PathPoint> points = PathPoints(CharElement(plane, e));
        return {points.begin(), points.end()};
    }
};

/// What a click must leave as it was: every point with its arms, the modified marks and the undo
/// ring.
struct CharState {
    std::vector<std::vector<PathPoint>> paths;
    std::vector<AffineMatrix> matrices;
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
        if (paths.size() != o.paths.size() || matrices.size() != o.matrices.size()) return false;
        for (size_t e = 0; e < paths.size(); ++e) {
            if (paths[e].size() != o.paths[e].size()) return false;
            for (size_t i = 0; i < paths[e].size(); ++i)
                if (std::memcmp(&paths[e][i], &o.paths[e][i], sizeof(PathPoint)) != 0) return false;
        }
        for (size_t i = 0; i < matrices.size(); ++i)
            if (std::memcmp(&matrices[i], &o.matrices[i], sizeof(AffineMatrix)) != 0) return false;
        return flags == o.flags && fontModified == o.fontModified && undo == o.undo &&
               undoSlot == o.undoSlot;
    }
};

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

}  // namespace
}  // namespace vm
