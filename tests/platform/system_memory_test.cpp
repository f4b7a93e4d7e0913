/*
 * Checks the system block allocator and the heap setting for large blocks. Blocks are reached
 * through handles, and their address is asked for again after a resize because it may move. Limits
 * and refusals come from process-wide test settings, which the fixture clears after each of its
 * tests.
 */
#include "platform/system_memory.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace vm {
namespace {

class SystemMemory : public ::testing::Test {
protected:
    // A refuse callback may refer to a test's local variables, so it must not stay installed once
    // the test has ended.
    void TearDown() override { ClearSystemMemoryTestSettings(); }
};

TEST_F(SystemMemory, BlocksKeepTheirPlacementAndContents) {
    const SystemBlock zone = AllocateSystemBlock(100, BlockPlacement::ZoneStart);
    const SystemBlock plain = AllocateSystemBlock(100);
    ASSERT_TRUE(zone && plain);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(SystemBlockAddress(zone)) % 16, 2u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(SystemBlockAddress(plain)) % 16, 0u);
    std::memset(SystemBlockAddress(zone), 7, 100);
    ASSERT_TRUE(ResizeSystemBlock(zone, 5000));
    EXPECT_EQ(SystemBlockSize(zone), 5000u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(SystemBlockAddress(zone)) % 16, 2u);
    EXPECT_EQ(SystemBlockAddress(zone)[99], 7);
    FreeSystemBlock(zone);
    FreeSystemBlock(plain);
    EXPECT_EQ(SystemBlockAddress(zone), nullptr);
}

TEST_F(SystemMemory, TestsCanRefuseMemoryAndSetTheFreeFigure) {
    // Other code may already hold blocks, so the budget is set relative to the current use.
    const uint64_t inUse = SystemMemoryInUse();
    SetSystemMemoryTestSettings({.budget = inUse + 1000});
    EXPECT_EQ(SystemFreeMemory(), 1000u);
    const SystemBlock block = AllocateSystemBlock(600);
    ASSERT_TRUE(block);
    EXPECT_EQ(SystemFreeMemory(), 400u);
    EXPECT_FALSE(AllocateSystemBlock(500));
    // Growing from 600 to 1100 needs 500 more bytes, and 400 are left.
    EXPECT_FALSE(ResizeSystemBlock(block, 1100));
    EXPECT_TRUE(ResizeSystemBlock(block, 100));  // shrinking never fails

    int asked = 0;
    // These settings replace the earlier ones, and the counter refuses just the second request.
    SetSystemMemoryTestSettings(
        {.reportedFree = 12345, .refuse = [&](uint32_t) { return ++asked == 2; }});
    EXPECT_EQ(SystemFreeMemory(), 12345u);
    const SystemBlock first = AllocateSystemBlock(10);
    EXPECT_TRUE(first);
    EXPECT_FALSE(AllocateSystemBlock(10));
    FreeSystemBlock(first);
    FreeSystemBlock(block);
    EXPECT_EQ(SystemMemoryInUse(), inUse);
}

TEST(HeapBlocks, ALargeBlockComesFromTheHeapOnceLargeBlocksAreKeptThere) {
#if defined(VM_SANITIZE)
    GTEST_SKIP() << "the sanitizers' allocator takes no such setting";
#endif
    KeepLargeBlocksInHeap();
    const size_t mappedBefore = mallinfo2().hblks;
    void* block = std::malloc(kHeapBlockLimit / 2);
    ASSERT_NE(block, nullptr);
    // hblks counts the blocks malloc mapped separately, so an unchanged count while the block is
    // held means it came from the heap.
    EXPECT_EQ(mallinfo2().hblks, mappedBefore) << "the block was mapped on its own";
    std::free(block);
}

}  // namespace
}  // namespace vm
