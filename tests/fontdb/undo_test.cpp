// The undo ring.
#include "fontdb/undo.h"

#include "fontdb/serialized_char.h"
#include "fontdb_fixture.h"

namespace vm::testing {
namespace {

using UndoTest = FontDbTest;

/// Edits the character into a recognisable state `n`.
void Edit(CharHandle ch, int16_t n) {
    // Width and element count move together: each call adds one open path, so after edits 1 to n
    // on a new character both read n.
    ch->width = n;
    const MemHandle path = AddNewElement(ch, ElementKind::OpenPath);
    const PathPoint point = Corner(n, n);
    InsertPoint(path, 0, &point);
}

TEST_F(UndoTest, EightStepsCanBeUndoneAndRedone) {
    const CharHandle ch = NewChar({}, 'A');
    // Each save comes before its edit, so the snapshot of round n holds width n. The ninth save
    // pushes out the first snapshot, the one of the unedited character.
    for (int16_t n = 0; n < 9; ++n) {  // nine saves keep the eight newest
        SaveCharUndo(ch, UndoKind::MovePoint);
        Edit(ch, static_cast<int16_t>(n + 1));
    }
    // No SaveCharUndo call records this state, so the redos below can give it back only if the
    // first undo keeps it.
    const std::vector<uint8_t> last = SerializeChar(ch);
    // The width is 9 here. The first undo brings back 8 and the eighth brings back 1, the oldest
    // state still held.
    for (int16_t n = 8; n >= 1; --n) {
        ASSERT_EQ(GetCharUndoOps(ch).undo, UndoKind::MovePoint) << n;
        UndoChar(ch);
        EXPECT_EQ(ch->width, n);
        EXPECT_EQ(ch->elementCount, n);
    }
    EXPECT_EQ(GetCharUndoOps(ch).undo, UndoKind::None);
    UndoChar(ch);  // nothing more
    EXPECT_EQ(ch->width, 1);
    for (int n = 0; n < 8; ++n) RedoChar(ch);
    EXPECT_EQ(GetCharUndoOps(ch).redo, UndoKind::None);
    EXPECT_EQ(SerializeChar(ch), last);
    UnlinkAndFreeChar({}, ch);
}

TEST_F(UndoTest, ANewSnapshotDiscardsTheRedoHistory) {
    const CharHandle ch = NewChar({}, 'A');
    SaveCharUndo(ch, UndoKind::SetWidth);
    Edit(ch, 1);
    SaveCharUndo(ch, UndoKind::Scale);
    Edit(ch, 2);
    // Leaves one step on each side of the present state: Scale to redo and SetWidth to undo.
    UndoChar(ch);
    EXPECT_EQ(GetCharUndoOps(ch).redo, UndoKind::Scale);
    EXPECT_EQ(GetCharUndoOps(ch).undo, UndoKind::SetWidth);
    // A save while a redo step is waiting starts a new branch. Flip takes the place of Scale,
    // because redoing Scale would bring back a state that does not follow from this one.
    SaveCharUndo(ch, UndoKind::Flip);
    EXPECT_EQ(GetCharUndoOps(ch).undo, UndoKind::Flip);
    EXPECT_EQ(GetCharUndoOps(ch).redo, UndoKind::None);
    UnlinkAndFreeChar({}, ch);
}

TEST_F(UndoTest, RepeatedOperationsKeepOneSnapshot) {
    struct Case {
        const char* what;
        UndoKind first;
        UndoKind second;
        UndoRepeat repeat;
        int snapshots;
    };
    // KeepSnapshot merges a save into the newest snapshot when both have the same kind: MovePoint
    // twice leaves one step, MovePoint and MovePoints leave two. With NewSnapshot even equal kinds
    // leave two.
    const Case cases[] = {
        {"same kind, keeping", UndoKind::MovePoint, UndoKind::MovePoint, UndoRepeat::KeepSnapshot,
         1},
        {"same kind, new", UndoKind::MovePoint, UndoKind::MovePoint, UndoRepeat::NewSnapshot, 2},
        {"other kind, keeping", UndoKind::MovePoint, UndoKind::MovePoints, UndoRepeat::KeepSnapshot,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CharHandle ch = NewChar({}, 'A');
        SaveCharUndo(ch, c.first, UndoRepeat::KeepSnapshot);  // no ring yet: one is made
        SaveCharUndo(ch, c.second, c.repeat);
        int undone = 0;
        while (GetCharUndoOps(ch).undo != UndoKind::None) {
            UndoChar(ch);
            ++undone;
        }
        EXPECT_EQ(undone, c.snapshots);
        UnlinkAndFreeChar({}, ch);
    }
}

TEST_F(UndoTest, UndoThenRedoGivesBackTheSameState) {
    const CharHandle ch = NewChar({}, 'A');
    // The image and the part are the two elements expected after the undo; the edit adds the
    // third.
    AddImage(ch, 16, 3);
    AddPart(ch, 'B', 4, 5);
    SaveCharUndo(ch, UndoKind::Paste);
    Edit(ch, 77);
    // Both are changed after the save, but undo sets back the basepoint alone and leaves Modified
    // set.
    ch->basepoint = PackPoint({3, 3});
    ch->flags.set(CharFlag::Modified);
    const std::vector<uint8_t> after = SerializeChar(ch);
    EXPECT_EQ(UndoCharCmd(ch), kUndoChangedOutline);
    EXPECT_EQ(ch->elementCount, 2);
    EXPECT_EQ(ch->basepoint, 0u);
    EXPECT_TRUE(ch->flags.has(CharFlag::Modified));  // state bits stay with the character
    EXPECT_EQ(RedoCharCmd(ch), kUndoChangedOutline);
    EXPECT_EQ(SerializeChar(ch), after);
    UnlinkAndFreeChar({}, ch);
}

TEST_F(UndoTest, TheCommandsReportWhatTheyChanged) {
    struct Case {
        UndoKind kind;
        uint16_t flags;
    };
    for (const Case c :
         {Case{UndoKind::SetWidth, kUndoChangedWidth}, Case{UndoKind::Rotate, kUndoChangedGeometry},
          Case{UndoKind::SizePart, kUndoChangedGeometry},
          Case{UndoKind::Move, kUndoChangedOutline}}) {
        // Nothing is edited between the save and the undo, so the reported flags must follow from
        // the recorded kind and not from comparing two states.
        const CharHandle ch = NewChar({}, 'A');
        SaveCharUndo(ch, c.kind);
        EXPECT_EQ(UndoCharCmd(ch), c.flags);
        EXPECT_EQ(RedoCharCmd(ch), c.flags);
        UnlinkAndFreeChar({}, ch);
    }
}

TEST_F(UndoTest, DroppingASnapshotKeepsOrRestoresTheState) {
    const CharHandle ch = NewChar({}, 'A');
    SaveCharUndo(ch, UndoKind::Move);
    Edit(ch, 1);
    SaveCharUndo(ch, UndoKind::Cut);
    Edit(ch, 2);
    // With false the newest step is removed and the present state stays, so the width remains 2
    // and Move is the next step to undo.
    DropCharUndo(ch, false);
    EXPECT_EQ(ch->width, 2);
    EXPECT_EQ(GetCharUndoOps(ch).undo, UndoKind::Move);
    // This snapshot holds width 2. Dropping it with true takes the character back from 3 to 2 and
    // removes the step as well.
    SaveCharUndo(ch, UndoKind::Cut);
    Edit(ch, 3);
    DropCharUndo(ch, true);
    EXPECT_EQ(ch->width, 2);
    EXPECT_EQ(GetCharUndoOps(ch).undo, UndoKind::Move);
    UnlinkAndFreeChar({}, ch);
}

TEST_F(UndoTest, ACharacterWithoutHistoryIsLeftAlone) {
    const CharHandle ch = NewChar({}, 'A');
    Edit(ch, 5);
    // No ring at all.
    EXPECT_EQ(GetCharUndoOps(ch).undo, UndoKind::None);
    UndoChar(ch);
    RedoChar(ch);
    DropCharUndo(ch, true);
    FreeCharUndo(ch);
    EXPECT_EQ(ch->width, 5);
    // A ring whose history has been undone and dropped to nothing: dropping again must not make
    // the redo snapshot current.
    SaveCharUndo(ch, UndoKind::Move);
    Edit(ch, 6);
    // Moves the one step to the redo side. Neither drop below finds anything to remove, and the
    // redo must still give width 6.
    UndoChar(ch);
    DropCharUndo(ch, true);
    DropCharUndo(ch, false);
    EXPECT_EQ(GetCharUndoOps(ch).undo, UndoKind::None);
    EXPECT_EQ(GetCharUndoOps(ch).redo, UndoKind::Move);
    RedoChar(ch);
    EXPECT_EQ(ch->width, 6);
    UnlinkAndFreeChar({}, ch);
}

TEST_F(UndoTest, SnapshotsLargerThanOneHandleUndo) {
    // Switched off for the 25 * 250 = 6250 insertions that follow.
    SetMoveEveryAllocation(false);
    const CharHandle ch = NewChar({}, 'A');
    for (int16_t i = 0; i < 25; ++i) {
        const MemHandle path = AddNewElement(ch, ElementKind::ClosedPath);
        for (int16_t j = 0; j < 250; ++j) {
            // The coordinates are the path's number and the point's place, so points restored in a
            // wrong order would change the bytes.
            const PathPoint point = Corner(i, j);
            InsertPoint(path, j, &point);
        }
    }
    const std::vector<uint8_t> big = SerializeChar(ch);
    // Without this check a smaller serialized form could let the test pass while the snapshot
    // still fits one handle.
    ASSERT_GT(big.size(), kMaxHandleSize);
    SaveCharUndo(ch, UndoKind::RemoveOverlap);
    while (ch->elementCount > 0) DeleteElement(ch, 0);
    UndoChar(ch);
    EXPECT_EQ(SerializeChar(ch), big);
    UnlinkAndFreeChar({}, ch);
}

}  // namespace
}  // namespace vm::testing
