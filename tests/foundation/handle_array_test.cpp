/*
 * Exercises arrays of equal-sized items kept in a single handle, a header followed by the items.
 * The tests check the handle's size against header plus count times item size as the array grows
 * and shrinks, and that a failed growth leaves the count alone. Disposing of an array whose items
 * are handles must release those handles too.
 */
#include "foundation/handle_array.h"

#include <gtest/gtest.h>

#include <array>

#include "heap_fixture.h"

namespace vm {
namespace {

using Item = std::array<uint8_t, 6>;

Item ItemAt(MemHandle array, uint32_t index) {
    Item item{};
    GetHandleArrayItem(array, index, item.data());
    return item;
}

class HandleArrays : public FreshHeap {};

TEST_F(HandleArrays, GrowsShrinksAndZeroesNewRoom) {
    const MemHandle array = NewHandleArray(sizeof(Item), 0);
    EXPECT_EQ(GetHandleSize(array), kHandleArrayHeaderSize);
    const Item first{1, 2, 3, 4, 5, 6};
    AppendHandleArrayItem(array, first.data());
    EXPECT_EQ(CountHandleArrayItems(array), 1);
    EXPECT_EQ(ItemAt(array, 0), first);

    // An element of the array itself can be appended.
    AppendHandleArrayItem(array, DerefHandle(array) + kHandleArrayHeaderSize);
    EXPECT_EQ(ItemAt(array, 1), first);

    SetHandleArrayCount(array, 4);
    EXPECT_EQ(GetHandleSize(array), kHandleArrayHeaderSize + 4 * sizeof(Item));
    EXPECT_EQ(ItemAt(array, 3), Item{});
    SetHandleArrayItem(array, 3, first.data());
    // A null source clears the item instead of copying into it.
    SetHandleArrayItem(array, 0, nullptr);
    EXPECT_EQ(ItemAt(array, 0), Item{});

    SwapHandleArrayItems(array, 0, 3);
    EXPECT_EQ(ItemAt(array, 0), first);
    EXPECT_EQ(ItemAt(array, 3), Item{});
    SwapHandleArrayItems(array, 1, 1);
    EXPECT_EQ(ItemAt(array, 1), first);

    // Setting the count that the array already has must not move the block.
    const uint8_t* before = DerefHandle(array);
    SetHandleArrayCount(array, 4);
    EXPECT_EQ(DerefHandle(array), before);
    SetHandleArrayCount(array, 0);
    EXPECT_EQ(GetHandleSize(array), kHandleArrayHeaderSize);
    EXPECT_EQ(HandleArrayElementSize(array), sizeof(Item));
    DisposeHandleArray(array);
}

TEST_F(HandleArrays, ARefusedGrowthKeepsTheCount) {
    const MemHandle array = NewHandleArray(1000, 60);
    // A block above the array keeps it from growing where it lies, so that it must move.
    const OwnedHandle<> above(NewHandle(16));
    const std::vector<uint8_t> item(1000, 7);
    // Seventy items need 70,000 bytes and are refused while system memory is still to be had. The
    // append after it needs only 61,000 and fails for want of memory instead.
    EXPECT_EQ(FailureOf([&] { SetHandleArrayCount(array, 70); }), Message::OutOfMemory);
    RefuseAllSystemMemory();  // the grown block needs a new zone
    EXPECT_EQ(FailureOf([&] { AppendHandleArrayItem(array, item.data()); }), Message::OutOfMemory);
    EXPECT_EQ(CountHandleArrayItems(array), 60);
    EXPECT_EQ(GetHandleSize(array), kHandleArrayHeaderSize + 60 * 1000);
    ClearSystemMemoryTestSettings();
    AppendHandleArrayItem(array, item.data());
    EXPECT_EQ(CountHandleArrayItems(array), 61);
    // This is the last byte of the new item, number 60 counted from zero, so the whole item was
    // copied.
    EXPECT_EQ(DerefHandle(array)[kHandleArrayHeaderSize + 60 * 1000 + 999], 7);
}

TEST_F(HandleArrays, AnArrayOfHandlesOwnsThem) {
    const MemHandle array = NewHandleArray(sizeof(MemHandle), 3);
    const MemHandle first = NewHandle(10);
    const MemHandle last = NewHandle(10);
    // A locked handle must be released with the array like an unlocked one. Slot 1 is not set, so
    // the array is disposed of with a gap between its handles.
    HLock(last);
    SetHandleArrayItem(array, 0, &first);
    SetHandleArrayItem(array, 2, &last);
    DisposeHandleArray(array);
    EXPECT_FALSE(IsHandleValid(first));
    EXPECT_FALSE(IsHandleValid(last));
    EXPECT_FALSE(IsHandleValid(array));
    DisposeHandleArray(array);  // already gone: nothing happens
    DisposeHandleArray(MemHandle{});
    EXPECT_EQ(heap::AllocatedBytes(), 0u);
}

}  // namespace
}  // namespace vm
