// Remove overlap judged by its pixels: the ink stays where it was beyond 3 units from the edges,
// no two contours are left crossing, or the command refuses and the character is as it was.
#include "outline/remove_overlap.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "fontdb/undo.h"
#include "foundation/failure.h"
#include "outline/untangle.h"
#include "outline_fixture.h"
#include "platform/system_memory.h"

namespace vm::testing {
namespace {

/// The ink may move by rounding along the edges, no farther.
constexpr int32_t kEdgeUnits = 3;

enum class Outcome { Merged, Refused, Untouched };

struct Judgement {
    Outcome outcome = Outcome::Untouched;
    std::optional<Message> failure;
    bool inkKept = false;
    size_t crossings = 0;
    bool sameAsBefore = false;
};

Judgement RemoveAndJudge(CharHandle ch, const std::string& picture = {}) {
    const Region before = InkOf(ch);
    const auto paths = PathsOf(ch);
    if (!picture.empty()) MaybeWriteInk(ch, picture + "_before");
    Judgement j;
    try {
        RemoveOverlap(ch, true);
        j.outcome = Outcome::Merged;
    } catch (const FailureError& e) {
        j.failure = e.code();
        j.outcome = e.code() == Message::Silent ? Outcome::Untouched : Outcome::Refused;
    }
    if (!picture.empty()) MaybeWriteInk(ch, picture + "_after");
    j.inkKept = InkChangedBeyond(before, InkOf(ch), kEdgeUnits).isEmpty();
    j.crossings = CrossingContours(ch).size();
    j.sameAsBefore = SamePaths(paths, PathsOf(ch));
    return j;
}

/// A merged character keeps its ink and has no crossing; a refused one is as it was.
void ExpectSound(const Judgement& j) {
    EXPECT_TRUE(j.inkKept);
    if (j.outcome == Outcome::Merged) {
        EXPECT_EQ(j.crossings, 0u);
    } else {
        EXPECT_TRUE(j.sameAsBefore);
    }
}

class RemoveOverlapTest : public OutlineTest {};

TEST_F(RemoveOverlapTest, LetterLikePairsBecomeOneOutline) {
    struct Case {
        const char* name;
        void (*build)(CharHandle);
        size_t contours;  // after the merge, under the nonzero rule
    };
    const Case cases[] = {
        {"rectangles",
         [](CharHandle ch) {
             AddRect(ch, 100, 100, 500, 400);
             AddRect(ch, 300, 250, 700, 600);
         },
         1},
        {"o_over_bar",
         [](CharHandle ch) {
             AddRing(ch, 400, 400, 300, 320, 90);
             AddRect(ch, 40, 370, 760, 440);
         },
         3},
        {"circles",
         [](CharHandle ch) {
             AddEllipse(ch, 350, 400, 250, 250);
             AddEllipse(ch, 600, 420, 250, 250);
         },
         1},
        {"t_cross",
         [](CharHandle ch) {
             AddRect(ch, 350, 50, 450, 700);
             AddRect(ch, 150, 200, 650, 280);
         },
         1},
        {"accented_e",
         [](CharHandle ch) {
             // An e drawn as a ring with its bar, and an acute accent that dips into the bowl.
             AddRing(ch, 400, 500, 260, 280, 80);
             AddRect(ch, 150, 480, 650, 540);
             AddPolygon(ch, {{380, 170}, {520, 60}, {580, 110}, {420, 260}});
         },
         3},
        {"rings_whose_holes_overlap",
         [](CharHandle ch) {
             AddRing(ch, 400, 400, 250, 270, 70);
             AddRing(ch, 440, 424, 250, 270, 70);
         },
         2},
        {"square_drawn_twice",
         [](CharHandle ch) {
             AddRect(ch, 100, 100, 500, 400);
             AddRect(ch, 100, 100, 500, 400);
         },
         1},
        {"bars_of_one_height_side_by_side",
         [](CharHandle ch) {
             AddRect(ch, 100, 100, 300, 200);
             AddRect(ch, 250, 100, 500, 200);
         },
         1},
        {"squares_sharing_two_units",
         [](CharHandle ch) {
             AddRect(ch, 162, 582, 326, 745);
             AddRect(ch, 0, 582, 164, 745);
         },
         1},
        {"bars_stacked_with_ends_in_line",
         [](CharHandle ch) {
             AddRect(ch, -54, 49, 606, 159);
             AddRect(ch, -54, 149, 606, 259);
         },
         1},
        {"circles_crossing_at_a_shallow_angle",
         [](CharHandle ch) {
             AddEllipse(ch, 400, 400, 300, 300);
             AddEllipse(ch, 412, 406, 300, 300);
         },
         1},
        {"wave_touching_a_bar_at_its_point",
         [](CharHandle ch) {
             // The wave's lower edge crosses the bar's top at both ends and, between them, comes
             // down onto it at a point where its tangent runs along the bar.
             const auto curve = [](FontPoint pos, FontPoint in, FontPoint out) {
                 return PlainPoint(PointType::Curve, pos, in, out);
             };
             AddPoints(ch, {curve({797, -415}, {797, -415}, {738, -310}),
                            curve({601, -276}, {681, -276}, {568, -276}),
                            curve({482, -301}, {565, -275}, {410, -322}),
                            curve({394, -323}, {411, -323}, {372, -323}),
                            curve({311, -247}, {368, -313}, {311, -247}),
                            curve({196, -336}, {196, -336}, {270, -443}),
                            curve({396, -474}, {327, -474}, {425, -474}),
                            curve({524, -447}, {446, -470}, {576, -431}),
                            curve({601, -427}, {587, -427}, {624, -427}),
                            curve({693, -505}, {633, -438}, {693, -505})});
             AddRect(ch, 209, -323, 790, -172);
         },
         1},
        {"accent_cutting_a_sliver_off_a_corner",
         [](CharHandle ch) {
             // The accent's lower edge passes 0.03 units inside the bar's top left corner; the
             // gap between the accent and the bar becomes a hole.
             AddRect(ch, 279, -535, 599, -413);
             AddPolygon(
                 ch,
                 {{141, -506}, {141, -700}, {560, -700}, {560, -480}, {450, -480}, {322, -544}});
         },
         2},
        {"n_whose_serifs_close_its_counter",
         [](CharHandle ch) {
             AddPolygon(ch, {{0, 0},
                             {300, 0},
                             {300, 400},
                             {140, 400},
                             {140, 340},
                             {200, 340},
                             {200, 100},
                             {100, 100},
                             {100, 360},
                             {160, 360},
                             {160, 410},
                             {0, 410}});
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CharHandle ch = NewTestChar();
        c.build(ch);
        const Judgement j = RemoveAndJudge(ch, std::string("overlap_") + c.name);
        EXPECT_EQ(j.outcome, Outcome::Merged);
        ExpectSound(j);
        EXPECT_EQ(ch->elementCount, c.contours);
        EXPECT_EQ(GetCharUndoOps(ch).undo, UndoKind::RemoveOverlap);
    }
}

TEST_F(RemoveOverlapTest, NothingToMergeLeavesTheCharacterAndNoUndoStep) {
    const CharHandle ch = NewTestChar();
    AddRect(ch, 0, 0, 300, 300);
    AddRect(ch, 100, 100, 200, 200, false);
    AddRect(ch, 500, 0, 600, 100);
    const auto paths = PathsOf(ch);
    EXPECT_EQ(FailureOf([&] { RemoveOverlap(ch, true); }), Message::Silent);
    EXPECT_TRUE(SamePaths(paths, PathsOf(ch)));
    EXPECT_EQ(GetCharUndoOps(ch).undo, UndoKind::None);
}

TEST_F(RemoveOverlapTest, AnUntangledCharacterWithNothingToMergeStaysUntangled) {
    const CharHandle ch = NewTestChar();
    AddPolygon(ch, {{0, 0}, {200, 200}, {200, 0}, {0, 200}});
    EXPECT_EQ(FailureOf([&] { RemoveOverlap(ch, true); }), std::nullopt);
    EXPECT_EQ(ch->elementCount, 2);
    EXPECT_EQ(GetCharUndoOps(ch).undo, UndoKind::RemoveOverlap);
    UndoChar(ch);
    EXPECT_EQ(ch->elementCount, 1);
}

TEST_F(RemoveOverlapTest, AFailureAfterUntanglingIsReportedAndUndone) {
    const CharHandle ch = NewTestChar();
    AddPolygon(ch, {{600, 0}, {800, 200}, {800, 0}, {600, 200}});
    // A comb across a bar: 52 crossings between one pair.
    std::vector<FontPoint> comb;
    for (int16_t tooth = 0; tooth < 13; ++tooth) {
        const auto x = static_cast<int16_t>(tooth * 40);
        for (const FontPoint p : {FontPoint{x, 0}, FontPoint{int16_t(x + 20), 0},
                                  FontPoint{int16_t(x + 20), 300}, FontPoint{int16_t(x + 40), 300}})
            comb.push_back(p);
    }
    comb.push_back({520, 400});
    comb.push_back({0, 400});
    AddPolygon(ch, comb);
    AddRect(ch, -10, 100, 530, 200);
    const auto paths = PathsOf(ch);
    EXPECT_EQ(FailureOf([&] { RemoveOverlap(ch, true); }), Message::CannotRemoveOverlap);
    EXPECT_TRUE(SamePaths(paths, PathsOf(ch)));
    EXPECT_EQ(GetCharUndoOps(ch).undo, UndoKind::None);
}

TEST_F(RemoveOverlapTest, EvenOddOverlapStaysAHole) {
    const CharHandle ch = NewTestChar();
    AddRect(ch, 0, 0, 300, 300);
    AddRect(ch, 200, 200, 500, 500);
    SetFillRule(ch, CharFillRule::EvenOdd);
    const Judgement j = RemoveAndJudge(ch);
    EXPECT_EQ(j.outcome, Outcome::Merged);
    ExpectSound(j);
    EXPECT_EQ(ch->elementCount, 2);  // the outline and the hole
}

TEST_F(RemoveOverlapTest, SelectedModeLeavesOtherItemsWhereTheyWere) {
    const CharHandle ch = NewTestChar();
    const MemHandle open = AddNewElement(ch, ElementKind::OpenPath);
    const PathPoint a{PointType::Corner, {}, 0, {0, 0}, {0, 0}, {0, 0}};
    InsertPoint(open, 0, &a);
    const MemHandle aside = AddRect(ch, 700, 0, 900, 200);
    const MemHandle across = AddRect(ch, 750, 100, 950, 300);  // overlaps, but not selected
    for (const MemHandle chosen : {AddRect(ch, 0, 0, 300, 300), AddRect(ch, 200, 200, 500, 500)}) {
        Handle<ElementHead>(chosen)->flags.set(ElementFlag::Selected);
    }
    RemoveOverlap(ch, false);
    ASSERT_EQ(ch->elementCount, 4);
    EXPECT_EQ(CharElement(ch, 0), open);
    EXPECT_EQ(CharElement(ch, 1), aside);
    EXPECT_EQ(CharElement(ch, 2), across);
    EXPECT_EQ(PathPointCount(CharElement(ch, 3)), 8);
}

TEST_F(RemoveOverlapTest, ATinyContourStaysAndIsNoMemoryFailure) {
    const CharHandle ch = NewTestChar();
    AddRect(ch, 0, 0, 300, 300);
    AddRect(ch, 200, 200, 500, 500);
    AddPolygon(ch, {{700, 700}, {701, 700}, {701, 701}});
    const Judgement j = RemoveAndJudge(ch);
    EXPECT_EQ(j.outcome, Outcome::Merged);
    ExpectSound(j);
    EXPECT_EQ(ch->elementCount, 2);
}

// Points selected in the outline window stay selected in the font; the merge marks its crossings
// with the same bit, and must not take a selected point for one.
TEST_F(RemoveOverlapTest, SelectedPointsSurviveTheWholeCommand) {
    const CharHandle ch = NewTestChar();
    const MemHandle eight = AddPolygon(ch, {{0, 0}, {300, 300}, {300, 0}, {0, 300}});
    AddRect(ch, 200, 100, 500, 200);
    Handle<ElementHead>(eight)->flags.set(ElementFlag::Selected);
    for (PathPoint& p : PathPoints(eight)) p.flags.set(PointFlag::Selected);
    const Judgement j = RemoveAndJudge(ch, "overlap_selected_points");
    EXPECT_EQ(j.outcome, Outcome::Merged);
    ExpectSound(j);
}

/// Fills the heap until it refuses, then frees `allowance` bytes of the filling again: what the
/// next operation may allocate. The filling is freed when the scope ends.
class TightMemory {
public:
    explicit TightMemory(uint32_t allowance) {
        SetSystemMemoryTestSettings({.budget = SystemMemoryInUse()});
        for (const uint32_t size : {16000u, 1000u, 64u, 4u}) {
            while (!FailureOf([&] { filling_.push_back(NewHandle(size)); })) {
            }
        }
        for (uint32_t freed = 0; freed < allowance && !filling_.empty(); filling_.pop_back()) {
            freed += GetHandleSize(filling_.back());
            DisposeHandle(filling_.back());
        }
    }
    ~TightMemory() {
        ClearSystemMemoryTestSettings();
        for (const MemHandle h : filling_) DisposeHandle(h);
    }

private:
    std::vector<MemHandle> filling_;
};

// Whatever allocation is refused, the character comes out merged or as it was.
TEST_F(RemoveOverlapTest, RefusedMemoryLeavesTheCharacterAsItWas) {
    SetMoveEveryAllocation(false);
    bool succeeded = false;
    int refusals = 0;
    for (uint32_t allowance = 0; !succeeded; allowance += 256) {
        SCOPED_TRACE(allowance);
        const CharHandle ch = NewTestChar();
        AddRing(ch, 400, 400, 300, 320, 90);
        AddRect(ch, 40, 370, 760, 440);
        const auto paths = PathsOf(ch);
        std::optional<Message> failure;
        {
            const TightMemory tight(allowance);
            failure = FailureOf([&] { RemoveOverlap(ch, true); });
        }
        succeeded = !failure;
        if (failure) {
            ++refusals;
            EXPECT_EQ(*failure, Message::OutOfMemory);
            EXPECT_TRUE(SamePaths(paths, PathsOf(ch)));
        } else {
            EXPECT_EQ(ch->elementCount, 3);
        }
        ASSERT_LT(allowance, 1u << 20);
    }
    EXPECT_GT(refusals, 3);
}

/// One random letter-like shape around (cx, cy) of about `size` units.
void AddRandomShape(CharHandle ch, std::mt19937& random, int16_t cx, int16_t cy, int16_t size) {
    std::uniform_int_distribution<int> kind(0, 3), spread(size / 3, size);
    const auto rx = static_cast<int16_t>(spread(random)), ry = static_cast<int16_t>(spread(random));
    switch (kind(random)) {
        case 0:
            AddRect(ch, int16_t(cx - rx), int16_t(cy - ry), int16_t(cx + rx), int16_t(cy + ry));
            break;
        case 1:
            AddEllipse(ch, cx, cy, rx, ry);
            break;
        case 2:
            AddRing(ch, cx, cy, rx, ry, static_cast<int16_t>(std::min(rx, ry) / 3));
            break;
        default:
            AddPolygon(ch, {{int16_t(cx - rx), int16_t(cy + ry)},
                            {static_cast<int16_t>(cx + rx / 3), int16_t(cy - ry)},
                            {int16_t(cx + rx), static_cast<int16_t>(cy + ry / 2)}});
            break;
    }
}

// The share of random overlapping pairs that come out merged is reported; every pair must come
// out sound, merged or refused, and none may take long.
TEST_F(RemoveOverlapTest, RandomOverlappingPairsComeOutSound) {
    SetMoveEveryAllocation(false);
#if defined(VM_SANITIZE)
    constexpr int kPairs = 60;  // the checked build runs a sample; the figure comes from release
#else
    constexpr int kPairs = 500;
#endif
    std::mt19937 random(20260611);
    std::uniform_int_distribution<int> centre(250, 750), offset(-250, 250), size(60, 260);
    // Untouched: the overlap is thinner than the nesting regions resolve.
    int merged = 0, refused = 0, untouched = 0;
    for (int i = 0; i < kPairs; ++i) {
        SCOPED_TRACE(i);
        // Pairs that lie apart or nest need no merge; they are drawn again.
        CharHandle ch;
        do {
            ch = NewTestChar();
            const auto cx = static_cast<int16_t>(centre(random));
            const auto cy = static_cast<int16_t>(centre(random));
            AddRandomShape(ch, random, cx, cy, static_cast<int16_t>(size(random)));
            AddRandomShape(ch, random, static_cast<int16_t>(cx + offset(random)),
                           static_cast<int16_t>(cy + offset(random)),
                           static_cast<int16_t>(size(random)));
        } while (CrossingContours(ch).empty());
        if (i % 8 == 0) SetFillRule(ch, CharFillRule::EvenOdd);
        const Judgement j = RemoveAndJudge(ch);
        ExpectSound(j);
        if (j.outcome == Outcome::Merged) ++merged;
        if (j.outcome == Outcome::Untouched) ++untouched;
        if (j.outcome == Outcome::Refused) ++refused;
    }
    const double share = double(merged) / kPairs;
    RecordProperty("merged", merged);
    RecordProperty("refused", refused);
    std::printf(
        "remove overlap: %d merged, %d refused, %d left alone of %d overlapping pairs "
        "(%.1f%% merged)\n",
        merged, refused, untouched, kPairs, 100 * share);
    EXPECT_GE(share, 0.97);
}

}  // namespace
}  // namespace vm::testing
