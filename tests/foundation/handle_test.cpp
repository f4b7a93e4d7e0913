/*
 * Exercises handles from single blocks up to a full zone table: sizing, locking, compaction,
 * exchange, and what is left when memory is refused. FreshHeap restarts the memory manager for
 * each test, so zone numbers, block offsets and master indices can be stated exactly. The tests
 * make handles, act on them, then compare their bytes, the state of a zone, or the answer of
 * CheckHeap, which is an empty string for a consistent heap. FailureOf turns a raised FailureError
 * into its Message, with Silent for success.
 */
#include "foundation/handle.h"

#include <gtest/gtest.h>

#include <numeric>

#include "foundation/memory/heap.h"
#include "foundation/memory/heap_inspect.h"
#include "foundation/memory/master_pointers.h"
#include "heap_fixture.h"

namespace vm {
namespace {

using heap::FreeBlockReport;
using heap::InspectZone;

// Bytes rise by one from `start` and wrap after 255, so shifted or truncated data shows up in a
// comparison.
std::vector<uint8_t> Pattern(size_t size, uint8_t start) {
    std::vector<uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), start);
    return bytes;
}

class Handles : public FreshHeap {};

TEST_F(Handles, SizeLimits) {
    struct Case {
        uint32_t size;
        Message failure;
        uint32_t blockSize;
    };
    // A block takes the size rounded up to a multiple of 4 plus 12 bytes, and at least 16: 5
    // becomes 8 + 12 = 20, while 0 and 4 both give 16.
    const Case cases[] = {
        {0, Message::Silent, 16},
        {4, Message::Silent, 16},
        {5, Message::Silent, 20},
        {kMaxHandleSize, Message::Silent, 65524},  // takes the whole zone
        {kMaxHandleSize + 1, Message::OutOfMemory, 0},
        {65536, Message::OutOfMemory, 0},
        {UINT32_MAX, Message::OutOfMemory, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        MemHandle handle;
        EXPECT_EQ(FailureOf([&] { handle = NewHandle(c.size); }), c.failure);
        if (c.failure != Message::Silent) continue;
        EXPECT_EQ(GetHandleSize(handle), c.size);
        EXPECT_EQ(heap::BlockSizeOfHandle(handle), c.blockSize);
        DisposeHandle(handle);
    }
    const MemHandle handle = HandleOf(Pattern(10, 1));
    EXPECT_EQ(FailureOf([&] { SetHandleSize(handle, kMaxHandleSize + 1); }), Message::OutOfMemory);
    EXPECT_EQ(BytesOf(handle), Pattern(10, 1));
}

TEST_F(Handles, GrowingWithinItsRoundingKeepsDataInPlace) {
    const MemHandle handle = HandleOf(Pattern(5, 1));
    const uint8_t* before = DerefHandle(handle);
    // 5 and 8 bytes both round to 8, so the block of 20 bytes already has the room.
    SetHandleSize(handle, 8);
    EXPECT_EQ(DerefHandle(handle), before);

    // Beyond the rounding the block moves, and keeps its handle, data and lock bit.
    const MemHandle after = NewHandle(4);
    // `after` lies behind the block and keeps it from growing into the top region. The lock does
    // not stop a resize from moving the block, so a pointer taken before SetHandleSize can be
    // stale even for a locked handle.
    HLock(handle);
    SetHandleSize(handle, 100);
    EXPECT_NE(DerefHandle(handle), before);
    EXPECT_TRUE(IsHandleLocked(handle));
    EXPECT_EQ(std::vector<uint8_t>(DerefHandle(handle), DerefHandle(handle) + 5), Pattern(5, 1));
    HUnlock(handle);
    DisposeHandle(after);
}

TEST_F(Handles, TheBlockBelowTheTopRegionGrowsWhereItLies) {
    const MemHandle handle = HandleOf(Pattern(40, 1));
    const uint8_t* before = DerefHandle(handle);
    const uint64_t allocated = heap::AllocatedBytes();
    SetHandleSize(handle, 3000);
    EXPECT_EQ(DerefHandle(handle), before);
    EXPECT_EQ(heap::BlockSizeOfHandle(handle), heap::PhysicalSizeFor(3000));
    // AllocatedBytes counts whole blocks, overhead included, so it rises by 3012 - 52 = 2960.
    EXPECT_EQ(heap::AllocatedBytes(),
              allocated + heap::PhysicalSizeFor(3000) - heap::PhysicalSizeFor(40));
    EXPECT_EQ(std::vector<uint8_t>(DerefHandle(handle), DerefHandle(handle) + 40), Pattern(40, 1));
    EXPECT_EQ(heap::CheckHeap(), "");

    // The top region is what follows; a handle it no longer touches, or one it cannot hold
    // beside a free rest, moves as before.
    const MemHandle above = NewHandle(4);
    SetHandleSize(handle, 4000);
    EXPECT_NE(DerefHandle(handle), before);
    EXPECT_EQ(heap::CheckHeap(), "");
    const MemHandle last = NewHandle(8);
    const uint32_t room = InspectZone(0).topSize;
    // A block for `room` data bytes needs 12 more than the top region holds. Where it ends up is
    // not checked, only that the resize succeeds and the heap stays consistent.
    EXPECT_EQ(FailureOf([&] { SetHandleSize(last, room); }), Message::Silent);
    EXPECT_EQ(heap::CheckHeap(), "");
    DisposeHandle(above);
    DisposeHandle(last);
    DisposeHandle(handle);
    EXPECT_EQ(heap::CheckHeap(), "");
}

TEST_F(Handles, LockCountTravelsWithAGrowingLockedHandle) {
    const MemHandle locked = NewHandle(16);
    // 16 and 65484 bytes make blocks of 28 and 65496, together the 65524 of a full zone, so
    // growing `locked` has to take it to zone 1.
    const MemHandle filler = NewHandle(65484);  // takes the rest of zone 0
    ASSERT_EQ(InspectZone(0).topSize, 0u);
    HLock(locked);
    SetHandleSize(locked, 1000);
    ASSERT_EQ(heap::ZoneOfHandle(locked), 1);
    EXPECT_EQ(InspectZone(0).lockCount, 0);
    EXPECT_EQ(InspectZone(1).lockCount, 1);
    HUnlock(locked);
    EXPECT_EQ(InspectZone(1).lockCount, 0);
    DisposeHandle(filler);
}

TEST_F(Handles, LockBitDoesNotNestButTheZoneCountDoes) {
    const MemHandle handle = NewHandle(10);
    HLock(handle);
    HLock(handle);
    // Two locks set one bit but count twice. This unlock clears the bit and takes 1 off the count;
    // after that HUnlockIfLocked finds no bit and leaves the count at 1.
    HUnlock(handle);
    EXPECT_FALSE(IsHandleLocked(handle));
    EXPECT_EQ(InspectZone(0).lockCount, 1);
    EXPECT_FALSE(HUnlockIfLocked(handle));
    EXPECT_EQ(InspectZone(0).lockCount, 1);
}

TEST_F(Handles, AnEmptyZoneIsGivenBackAndItsRecordReusedFirst) {
    const MemHandle a = NewHandle(kMaxHandleSize);
    const MemHandle b = NewHandle(kMaxHandleSize);
    const MemHandle c = NewHandle(100);
    ASSERT_EQ(heap::ZoneOfHandle(c), 2);
    DisposeHandle(a);
    EXPECT_FALSE(InspectZone(0).inMemory);
    EXPECT_FALSE(InspectZone(0).onDisk);
    // Record 0 is taken again before a new one is added, so the count stays 3, but the zone is now
    // the youngest and comes last in the age order.
    const MemHandle d = NewHandle(kMaxHandleSize);
    EXPECT_EQ(heap::ZoneOfHandle(d), 0);
    EXPECT_EQ(heap::ZoneCount(), 3u);
    EXPECT_EQ(heap::ZoneAgeOrder(), (std::vector<int16_t>{1, 2, 0}));
    DisposeHandle(b);
    DisposeHandle(c);
    DisposeHandle(d);
    EXPECT_EQ(heap::AllocatedBytes(), 0u);
}

TEST_F(Handles, FreedBlocksMergeWithFreeNeighbours) {
    // Blocks of 32 bytes from offset 10: a 10, b 42, c 74, d 106, e 138, f 170, top from 202.
    std::vector<MemHandle> blocks;
    for (int i = 0; i < 6; ++i) blocks.push_back(NewHandle(20));
    DisposeHandle(blocks[1]);
    DisposeHandle(blocks[3]);
    // c lies between two free blocks and joins both: 3 * 32 = 96 bytes from offset 42.
    DisposeHandle(blocks[2]);
    EXPECT_EQ(heap::FreeBlocksOf(0),
              (std::vector<FreeBlockReport>{{42, 96}, {202, heap::kMaxZoneSize - 202}}));
    DisposeHandle(blocks[5]);  // the block below the top region
    EXPECT_EQ(heap::FreeBlocksOf(0),
              (std::vector<FreeBlockReport>{{42, 96}, {170, heap::kMaxZoneSize - 170}}));
    EXPECT_EQ(InspectZone(0).topOffset, 170u);
    EXPECT_EQ(heap::CheckHeap(), "");
}

TEST_F(Handles, CompactionSlidesAroundALockedBlock) {
    // a 10, b 42, c 74, d 106 (locked), e 138, f 170, g 202; b and f are freed.
    std::vector<MemHandle> blocks;
    for (uint8_t i = 0; i < 7; ++i) blocks.push_back(HandleOf(Pattern(20, i * 20)));
    const uint8_t* locked = HLock(blocks[3]);
    DisposeHandle(blocks[1]);
    DisposeHandle(blocks[5]);
    // c slides down to 42, which leaves 74 to 106 free before the locked d. Behind d, e is already
    // in place and g moves from 202 to 170, so the top region starts at 202.
    heap::CompactAllZones();
    EXPECT_EQ(DerefHandle(blocks[3]), locked);
    EXPECT_EQ(heap::FreeBlocksOf(0),
              (std::vector<FreeBlockReport>{{74, 32}, {202, heap::kMaxZoneSize - 202}}));
    for (uint8_t i : {0, 2, 3, 4, 6}) EXPECT_EQ(BytesOf(blocks[i]), Pattern(20, i * 20)) << +i;
    EXPECT_EQ(heap::CheckHeap(), "");
}

TEST_F(Handles, TheZoneTableHolds512Zones) {
    std::vector<MemHandle> handles;
    for (uint32_t i = 0; i < heap::kUsableZones; ++i) handles.push_back(NewHandle(kMaxHandleSize));
    // With the zone table full the failure is MemoryFault, not OutOfMemory, and even 16 bytes fail
    // because each zone is filled by its one block.
    EXPECT_EQ(FailureOf([] { NewHandle(kMaxHandleSize); }), Message::MemoryFault);
    EXPECT_EQ(FailureOf([] { NewHandle(16); }), Message::MemoryFault);
    DisposeHandle(handles[7]);
    EXPECT_EQ(heap::ZoneOfHandle(NewHandle(16)), 7);
}

TEST_F(Handles, OnlyLiveHandlesAreValid) {
    EXPECT_FALSE(IsHandleValid(MemHandle{}));
    EXPECT_FALSE(IsHandleValid(MemHandle(123456)));
    MemHandle handle = NewHandle(8);
    EXPECT_TRUE(IsHandleValid(handle));
    const MemHandle kept = handle;
    HLock(handle);
    DisposeHandleAndClear(handle);
    EXPECT_EQ(handle, MemHandle{});
    EXPECT_FALSE(IsHandleValid(kept));
    EXPECT_EQ(InspectZone(0).lockCount, 0);
    DisposeHandleAndClear(handle);  // null: nothing happens

    // A disposed handle is refused rather than reused.
    const std::function<void()> uses[] = {
        [&] { GetHandleSize(kept); }, [&] { DerefHandle(kept); }, [&] { SetHandleSize(kept, 4); },
        [&] { DisposeHandle(kept); }, [&] { HLock(kept); },       [&] { DuplicateHandle(kept); },
    };
    // Nothing is allocated between the disposal and these calls, so the master pointer of `kept`
    // is still free.
    for (const auto& use : uses) EXPECT_EQ(FailureOf(use), Message::MemoryFault);
}

TEST_F(Handles, BadOffsetsAreRefused) {
    const MemHandle handle = HandleOf(Pattern(10, 0));
    EXPECT_EQ(FailureOf([&] { InsertHandleSpace(handle, 11, 1); }), Message::MemoryFault);
    EXPECT_EQ(FailureOf([&] { DeleteHandleBytes(handle, 6, 5); }), Message::MemoryFault);
    // The offset is valid here, but 10 + kMaxHandleSize is over the size limit, which is reported
    // as OutOfMemory; the two calls above reach past byte 10 and give MemoryFault.
    EXPECT_EQ(FailureOf([&] { InsertHandleSpace(handle, 0, kMaxHandleSize); }),
              Message::OutOfMemory);
    EXPECT_EQ(BytesOf(handle), Pattern(10, 0));
}

TEST_F(Handles, RefusedMemoryLeavesEverythingAsItWas) {
    const MemHandle full = HandleOf(Pattern(kMaxHandleSize, 3));  // zone 0 has no room left
    const MemHandle small = HandleOf(Pattern(9, 7));
    const MemHandle other = HandleOf(Pattern(30, 5));
    RefuseAllSystemMemory();
    // `small` and `other` share zone 1, so a block as large as a zone fits nowhere without new
    // memory. The append would also pass the size limit, with kMaxHandleSize + 9 bytes. Each must
    // fail before a handle has changed.
    const std::function<void()> refused[] = {
        [] { NewHandle(kMaxHandleSize); },  [&] { SetHandleSize(small, kMaxHandleSize); },
        [&] { DuplicateHandle(full); },     [&] { ExchangeHandleContents(small, full); },
        [&] { AppendHandle(small, full); }, [&] { NewHandleFromData(Pattern(kMaxHandleSize, 0)); },
    };
    for (const auto& operation : refused) {
        EXPECT_EQ(FailureOf(operation), Message::OutOfMemory);
        EXPECT_EQ(BytesOf(full), Pattern(kMaxHandleSize, 3));
        EXPECT_EQ(BytesOf(small), Pattern(9, 7));
        EXPECT_EQ(BytesOf(other), Pattern(30, 5));
        // A lock taken on `full` during the failed call must have been released on the way out.
        EXPECT_EQ(InspectZone(heap::ZoneOfHandle(full)).lockCount, 0);
        EXPECT_EQ(heap::CheckHeap(), "");
    }
    // The master pointer of a failed NewHandle was given back and is handed out next.
    ClearSystemMemoryTestSettings();
    EXPECT_EQ(NewHandle(1).index(), other.index() + 1);
}

TEST_F(Handles, ARefusedMasterBlockIsAnInternalFault) {
    for (uint32_t i = 0; i < heap::kMastersPerBlock; ++i) NewHandle(0);
    RefuseAllSystemMemory();
    // The handles above use up the first block of master pointers, so this one needs a second
    // block. Its refusal is reported as MemoryFault, whereas a refused zone gives OutOfMemory.
    EXPECT_EQ(FailureOf([] { NewHandle(0); }), Message::MemoryFault);
    ClearSystemMemoryTestSettings();
    // Indices run from 1, and the failed call has used none up.
    EXPECT_EQ(NewHandle(0).index(), heap::kMastersPerBlock + 1);
}

TEST_F(Handles, SourcesInsideHandlesAreCopiedBeforeAnythingMoves) {
    struct Case {
        const char* name;
        // Applies one operation to the handle and the same change to `model`, a plain vector that
        // holds the expected bytes.
        std::function<void(MemHandle, std::vector<uint8_t>&)> run;
    };
    const Case cases[] = {
        {"new from a handle's bytes",
         [](MemHandle h, std::vector<uint8_t>& model) {
             const MemHandle copy = NewHandleFromData({DerefHandle(h), GetHandleSize(h)});
             EXPECT_EQ(BytesOf(copy), model);
             DisposeHandle(copy);
         }},
        {"duplicate",
         [](MemHandle h, std::vector<uint8_t>& model) {
             const MemHandle copy = DuplicateHandle(h);
             EXPECT_EQ(BytesOf(copy), model);
             DisposeHandle(copy);
         }},
        {"append its own bytes",
         [](MemHandle h, std::vector<uint8_t>& model) {
             AppendHandleBytes(h, {DerefHandle(h), GetHandleSize(h)});
             model.insert(model.end(), model.begin(), model.end());
         }},
        {"append itself",
         [](MemHandle h, std::vector<uint8_t>& model) {
             AppendHandle(h, h);
             model.insert(model.end(), model.begin(), model.end());
         }},
        {"insert its own tail at the front, in place",
         [](MemHandle h, std::vector<uint8_t>& model) {
             // Puts bytes 2 to 4 in front without removing any: 40, 41, 42, ... becomes 42, 43,
             // 44, 40, 41, and so on. 9 + 3 = 12 bytes still fit the block, so opening the gap
             // would overwrite part of the source if it were not copied first.
             ReplaceHandleBytes(h, 0, DerefHandle(h) + 2, 3);
             const std::vector<uint8_t> tail(model.begin() + 2, model.begin() + 5);
             model.insert(model.begin(), tail.begin(), tail.end());
         }},
    };
    for (const bool moveEverything : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (moveEverything ? ", moving everything" : ""));
            // With this on, an allocation moves the blocks, so a source pointer used after one no
            // longer points at the data.
            SetMoveEveryAllocation(moveEverything);
            std::vector<uint8_t> model = Pattern(9, 40);  // a block with 12 bytes of room
            const MemHandle handle = HandleOf(model);
            // Keeps the block from growing into the top region, so that appending 9 more bytes has
            // to move it.
            const MemHandle neighbour = NewHandle(4);
            c.run(handle, model);
            EXPECT_EQ(BytesOf(handle), model);
            DisposeHandle(handle);
            DisposeHandle(neighbour);
        }
    }
}

TEST_F(Handles, ExchangeSwapsContentsOfAnySizes) {
    const std::pair<uint32_t, uint32_t> sizes[] = {{0, 7}, {3, 5}, {1, 1},
                                                   {6, 0}, {9, 4}, {kMaxHandleSize, 1}};
    for (const auto& [sizeA, sizeB] : sizes) {
        SCOPED_TRACE(std::to_string(sizeA) + " with " + std::to_string(sizeB));
        const MemHandle a = HandleOf(Pattern(sizeA, 1));
        const MemHandle b = HandleOf(Pattern(sizeB, 101));
        ExchangeHandleContents(a, b);
        EXPECT_EQ(BytesOf(a), Pattern(sizeB, 101));
        EXPECT_EQ(BytesOf(b), Pattern(sizeA, 1));
        EXPECT_EQ(heap::CheckHeap(), "");
        DisposeHandle(a);
        DisposeHandle(b);
    }
}

TEST_F(Handles, DuplicateKeepsTheTagAndClearZeroesTheWholeBlock) {
    const MemHandle cleared = NewHandleClear(5);
    EXPECT_EQ(BytesOf(cleared), std::vector<uint8_t>(5, 0));
    SetHandleSize(cleared, 8);  // the rounding was zeroed too
    EXPECT_EQ(BytesOf(cleared), std::vector<uint8_t>(8, 0));
    const MemHandle copy = DuplicateHandle(cleared);
    EXPECT_EQ(BytesOf(copy), BytesOf(cleared));
    EXPECT_EQ(heap::MasterAt(copy.index()).tag, heap::kNewHandleTag);
}

TEST_F(Handles, TypedHandlesOwnAndLock) {
    struct Record {
        int32_t width;
        int16_t flags;
    };
    MemHandle raw;
    {
        auto owned = OwnedHandle<Record>::Make();
        owned->width = 500;
        raw = owned.raw();
        EXPECT_EQ(owned.get()->width, 500);
        HLock(raw);
        {
            // The end of this scope must not undo the lock taken by HLock above.
            const HandleLock lock(raw);  // already locked: left locked
            EXPECT_EQ(lock.as<Record>()->width, 500);
        }
        EXPECT_TRUE(IsHandleLocked(raw));
    }
    // The owner disposes of its handle at the end of its scope, even while it is locked; `raw` is
    // a copy of the reference and does not keep it alive.
    EXPECT_FALSE(IsHandleValid(raw));
}

}  // namespace
}  // namespace vm
