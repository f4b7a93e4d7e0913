// Remove overlap judged by its pixels: the ink stays where it was beyond 3 units from the edges,
// no two contours are left crossing, or the command refuses and the character is as it was.
#include "outline/remove_overlap.h"

#include <random>

#include "fontdb/undo.h"
#include "foundation/failure.h"
#include "outline/untangle.h"
#include "outline_fixture.h"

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

}  // namespace
}  // namespace vm::testing
