/*
 * Checks how the heap moves whole zones out to a swap file when system memory runs short, and
 * brings them back when a handle in them is used. The usual course is to fill zones with known
 * patterns, lower the memory budget, allocate once more to force a zone out, then compare the
 * bytes. The zone to go is chosen by age, passing over locked and recently used ones. The heap,
 * the memory settings and the swap slots are shared state, so zones have to be filled before the
 * budget is lowered.
 */
#include "foundation/memory/swap_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "foundation/memory/zone_bytes.h"
#include "heap_fixture.h"

namespace vm {
namespace {

using heap::InspectZone;

// Byte j of pattern i is (7 * i + j) modulo 256, so pattern 5 starts with 35. Neighbouring
// patterns differ at each position, which exposes a zone restored with another's contents.
std::vector<uint8_t> PatternOf(int i) {
    std::vector<uint8_t> bytes(kMaxHandleSize);
    std::iota(bytes.begin(), bytes.end(), static_cast<uint8_t>(i * 7));
    return bytes;
}

/// Zone-filling handles, one per zone, each with its own pattern.
std::vector<MemHandle> FillZones(int count) {
    std::vector<MemHandle> handles;
    for (int i = 0; i < count; ++i) handles.push_back(NewHandleFromData(PatternOf(i)));
    return handles;
}

/// Leaves `headroom` bytes of system memory beyond what is in use now.
void LeaveHeadroom(uint64_t headroom) {
    // The limit is worked out once, from the use at this moment. Memory taken later counts against
    // the headroom.
    SetSystemMemoryTestSettings({.budget = SystemMemoryInUse() + headroom});
}

int ZonesOnDisk() {
    int count = 0;
    for (uint32_t z = 0; z < heap::ZoneCount(); ++z) {
        count += InspectZone(static_cast<uint16_t>(z)).onDisk ? 1 : 0;
    }
    return count;
}

class SwapFile : public FreshHeap {};

TEST_F(SwapFile, SlotsFitWithinOneBitmapWord) {
    EXPECT_EQ(heap::SwapSlotsFor(heap::kMaxZoneSize), 4u);
    // A slot holds 16384 bytes; one byte more needs a second slot.
    EXPECT_EQ(heap::SwapSlotsFor(16384), 1u);
    EXPECT_EQ(heap::SwapSlotsFor(16385), 2u);
    struct Step {
        uint32_t count;
        uint16_t first;
    };
    for (int i = 0; i < 30; ++i) heap::AllocSwapSlots(1);
    // Slots count from 1, and a run may not cross from one 32-slot word into the next. With 1 to
    // 30 taken, a run of four does not fit in 31 and 32 and starts at 33. The run of two then
    // fills 31 and 32, the single slot is 37, and a run of 32 needs an empty word, which starts at
    // 65.
    const Step steps[] = {{4, 33}, {2, 31}, {1, 37}, {32, 65}};
    for (const Step& step : steps) EXPECT_EQ(heap::AllocSwapSlots(step.count), step.first);
    heap::FreeSwapSlots(33, 4);
    EXPECT_EQ(heap::AllocSwapSlots(4), 33);
    // These slots were taken by hand and belong to no zone, so no zone would give them back.
    heap::ClearSwapSlots();
}

TEST_F(SwapFile, NothingGoesOutWhileMemoryIsPlentiful) {
    // One above the limit, so even twelve full zones stay in memory.
    SetSystemMemoryTestSettings({.reportedFree = heap::kSwapOnlyBelowFree + 1});
    FillZones(12);
    EXPECT_EQ(ZonesOnDisk(), 0);
}

TEST_F(SwapFile, ZonesGoOutOldestFirstAndComeBackIntact) {
    const std::vector<MemHandle> handles = FillZones(4);
    LeaveHeadroom(150000);  // room for two more zones' worth in all
    const std::vector<MemHandle> more = FillZones(3);
    ASSERT_GT(ZonesOnDisk(), 0);
    EXPECT_TRUE(InspectZone(0).onDisk);
    // The budget still applies while reading, so bringing one zone back can push another out. The
    // patterns must survive that exchange as well.
    for (size_t i = 0; i < handles.size(); ++i) {
        const uint16_t zone = heap::ZoneOfHandle(handles[i]);
        EXPECT_EQ(BytesOf(handles[i]), PatternOf(static_cast<int>(i)));
        EXPECT_EQ(heap::ZoneAgeOrder().back(), zone);  // back in memory, and the newest
    }
    for (size_t i = 0; i < more.size(); ++i) {
        EXPECT_EQ(BytesOf(more[i]), PatternOf(static_cast<int>(i)));
    }
    EXPECT_EQ(heap::CheckHeap(), "");
}

TEST_F(SwapFile, LockedRecentAndJustReachedZonesStayIn) {
    const std::vector<MemHandle> handles = FillZones(9);
    HLock(handles[0]);
    // Using the handles in this order makes zones 4 to 1 the most recent. Zone 0 is older but
    // locked, which leaves 5 as the oldest zone that may go.
    for (int i = 4; i >= 1; --i) DerefHandle(handles[i]);
    LeaveHeadroom(100000);
    NewHandle(kMaxHandleSize);  // one zone must go out
    for (int i = 0; i <= 4; ++i) EXPECT_TRUE(InspectZone(static_cast<uint16_t>(i)).inMemory) << i;
    EXPECT_TRUE(InspectZone(5).onDisk);

    // Pointers just taken stay good while a zone comes back and another goes out for it.
    const uint8_t* pointers[3];
    for (int i = 0; i < 3; ++i) pointers[i] = DerefHandle(handles[i + 1]);
    EXPECT_EQ(DerefHandle(handles[5])[0], 5 * 7);
    for (int i = 0; i < 3; ++i) {
        // The address is compared as well as the contents: a zone that went out and came back
        // could hold the right bytes elsewhere.
        EXPECT_EQ(DerefHandle(handles[i + 1]), pointers[i]) << i;
        EXPECT_EQ(pointers[i][0], static_cast<uint8_t>((i + 1) * 7)) << i;
    }
    EXPECT_EQ(heap::ZoneAgeOrder().back(), 5);
    HUnlock(handles[0]);
}

TEST_F(SwapFile, AZoneThatCannotComeBackStaysOutUntilItCan) {
    const std::vector<MemHandle> handles = FillZones(6);  // the last four are the recent zones
    LeaveHeadroom(50000);
    // The six zones are full, so even this small handle needs a new one, and the headroom is too
    // little for it unless zone 0 goes out.
    const MemHandle late = NewHandle(100);
    ASSERT_TRUE(InspectZone(0).onDisk);
    RefuseAllSystemMemory();
    // The failure differs from the OutOfMemory of a refused allocation. The zone must stay marked
    // as on disk, or the later retry would not find its contents.
    EXPECT_EQ(FailureOf([&] { DerefHandle(handles[0]); }), Message::MemoryFault);
    EXPECT_TRUE(InspectZone(0).onDisk);
    ClearSystemMemoryTestSettings();
    EXPECT_EQ(BytesOf(handles[0]), PatternOf(0));
    DisposeHandle(late);
}

TEST_F(SwapFile, DisposingIntoAZoneOnDiskNeverFails) {
    const MemHandle first = NewHandle(30000);
    const MemHandle second = NewHandleFromData(std::vector<uint8_t>(30000, 9));
    FillZones(5);
    LeaveHeadroom(50000);
    NewHandle(kMaxHandleSize);
    ASSERT_TRUE(InspectZone(0).onDisk);
    RefuseAllSystemMemory();
    // Zone 0 cannot be loaded while memory is refused, so the disposal has to succeed without
    // reading it.
    DisposeHandle(first);
    EXPECT_FALSE(IsHandleValid(first));
    ClearSystemMemoryTestSettings();
    EXPECT_EQ(BytesOf(second), std::vector<uint8_t>(30000, 9));  // zone 0 comes back
    // Once the zone is back, the disposed block shows up as free space directly behind the zone
    // header, where the first handle was.
    EXPECT_EQ(heap::FreeBlocksOf(0).front().offset, heap::kZoneHeaderSize);
}

TEST_F(SwapFile, WithEverySlotTakenMemoryIsRefused) {
    FillZones(6);
    // Takes all 32 slots of each word. With nowhere to write a zone, none can go out and the
    // allocation below has to fail.
    for (uint32_t word = 0; word < heap::kSwapBitmapWords; ++word) heap::AllocSwapSlots(32);
    LeaveHeadroom(50000);
    EXPECT_EQ(FailureOf([] { NewHandle(kMaxHandleSize); }), Message::OutOfMemory);
    EXPECT_EQ(ZonesOnDisk(), 0);
    heap::ClearSwapSlots();
}

TEST_F(SwapFile, TheFileHasNoNameLeftBehind) {
    const auto unnamedFiles = [] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            // With an error code, a link that cannot be read gives an empty path instead of
            // throwing, and is not counted.
            std::error_code error;
            const std::string target = std::filesystem::read_symlink(entry, error).string();
            if (target.ends_with("(deleted)")) ++count;
        }
        return count;
    };
    // On Linux the link of an open file whose name was removed ends in "(deleted)". The process
    // may already hold such files, so only the difference counts.
    const int before = unnamedFiles();
    FillZones(6);
    LeaveHeadroom(50000);
    NewHandle(100);
    ASSERT_GT(ZonesOnDisk(), 0);
    EXPECT_EQ(unnamedFiles(), before + 1);
}

}  // namespace
}  // namespace vm
