// The kerning table.
#include "fontdb/kerning.h"

#include "fontdb/announcements.h"
#include "platform/recording_host.h"

#include "fontdb_fixture.h"

namespace vm::testing {
namespace {

using KerningTest = FontDbTest;

// Exercises the pair table of a font, a two-byte count followed by eight-byte pairs in a resizable
// memory handle. The tests change it through SetKernPair and check lookups, the raw pair order and
// the handle's size, so bytes left behind by a removal would show. One fills the table until it
// refuses to grow, and another clears it through a question to the user, with recorded answers and
// a counting announcer. PairsOf copies the pairs out, because a pointer into a handle's block
// lasts only until the block moves.
std::vector<KernPair> PairsOf(MemHandle table) {
    const auto* pairs = reinterpret_cast<const KernPair*>(DerefHandle(table) + kKernCountSize);
    return {pairs, pairs + KernPairCount(table)};
}

TEST_F(KerningTest, PairsStaySortedByLeftThenRight) {
    OwnedHandle<> table(NewKernTable());
    // A missing pair reads as 0, which is why setting the value 0 can stand for removal.
    EXPECT_EQ(LookupKernPair(table.raw(), 'A', 'V'), 0);
    SetKernPair(table.raw(), 'A', 'V', -80);
    SetKernPair(table.raw(), 'A', 'T', -60);
    SetKernPair(table.raw(), 'V', 'A', -70);
    SetKernPair(table.raw(), 'A', 'V', -90);  // replaces
    const std::vector<KernPair> pairs = PairsOf(table.raw());
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].right, 'T');
    EXPECT_EQ(pairs[1].right, 'V');
    EXPECT_EQ(pairs[1].value, -90);
    EXPECT_EQ(pairs[2].left, 'V');
    EXPECT_EQ(LookupKernPair(table.raw(), 'V', 'A'), -70);
    EXPECT_EQ(GetHandleSize(table.raw()), kKernCountSize + 3 * kKernPairSize);

    SetKernPair(table.raw(), 'A', 'T', 0);  // removes
    SetKernPair(table.raw(), 'X', 'Y', 0);  // missing: nothing
    EXPECT_EQ(KernPairCount(table.raw()), 2);
    EXPECT_EQ(GetHandleSize(table.raw()), kKernCountSize + 2 * kKernPairSize);
    EXPECT_EQ(LookupKernPair(table.raw(), 'A', 'T'), 0);
}

TEST_F(KerningTest, AFullHandleRefusesTheNextPairAndKeepsTheTable) {
    SetMoveEveryAllocation(false);  // thousands of insertions
    OwnedHandle<> table(NewKernTable());
    // 8188 pairs of 8 bytes plus the count of 2 give the 65506 bytes checked below. The codes rise
    // with i, so each pair is added at the end of the table.
    constexpr uint16_t kFitting = 8188;
    for (uint16_t i = 0; i < kFitting; ++i)
        SetKernPair(table.raw(), static_cast<uint16_t>(i / 64), static_cast<uint16_t>(i % 64), 5);
    ASSERT_EQ(GetHandleSize(table.raw()), 65506u);
    const std::vector<uint8_t> before = HandleData(table.raw());
    // Right codes in the loop stop at 63, so (0, 100) is new and needs room, while (0, 1) below
    // exists and is changed in place.
    EXPECT_EQ(FailureOf([&] { SetKernPair(table.raw(), 0, 100, 5); }), Message::OutOfMemory);
    EXPECT_EQ(HandleData(table.raw()), before);
    SetKernPair(table.raw(), 0, 1, 7);  // existing pairs still change
    EXPECT_EQ(LookupKernPair(table.raw(), 0, 1), 7);
}

class CountingAnnouncer final : public ChangeAnnouncer {
public:
    std::vector<FontChangeReason> reasons;
    void fontChanged(FontHandle, FontChangeReason reason) override { reasons.push_back(reason); }
};

TEST_F(KerningTest, ClearingAsksOnlyWhenThereIsSomethingToClear) {
    RecordingHost host;
    CountingAnnouncer announcer;
    InstallChangeAnnouncer(&announcer);
    const FontHandle font = NewFont(256);
    font->kernTable = NewKernTable();
    ClearAllKernPairs(font);
    EXPECT_TRUE(host.messages.empty());

    SetKernPair(font->kernTable, 'A', 'V', -80);
    // The clear of the empty table used no answer, so Cancel goes to the next call and Ok to the
    // one after.
    host.answers = {BoxButton::Cancel, BoxButton::Ok};
    ClearAllKernPairs(font);
    EXPECT_EQ(KernPairCount(font->kernTable), 1);
    EXPECT_FALSE(font->flags.has(FontFlag::Modified));

    ClearAllKernPairs(font);
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].text, "Remove kerning pairs?");
    EXPECT_EQ(GetHandleSize(font->kernTable), kKernCountSize);
    EXPECT_TRUE(font->flags.has(FontFlag::Modified));
    EXPECT_EQ(announcer.reasons, std::vector{FontChangeReason::Kerning});
    // The announcer lives on this stack frame and must be uninstalled before it goes.
    InstallChangeAnnouncer(nullptr);
}

}  // namespace
}  // namespace vm::testing
