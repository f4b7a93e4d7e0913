// In the sanitizer build, touching a zone outside a block's logical data is reported at once,
// and so is a pointer kept across an allocation that moved its block.

#include <gtest/gtest.h>

#include "foundation/memory/zone_bytes.h"
#include "heap_fixture.h"

// Only the sanitizer build poisons zones, so only it has these tests.
#if defined(VM_ADDRESS_SANITIZER)
namespace vm {
namespace {

class ZonePoisoning : public FreshHeap {
protected:
    void SetUp() override {
        FreshHeap::SetUp();
        ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    }
};

void Touch(const uint8_t* p) {
    const volatile uint8_t* byte = p;
    static_cast<void>(*byte);
}

TEST_F(ZonePoisoning, AccessOutsideTheLogicalDataIsCaught) {
    const MemHandle handle = NewHandle(10);  // a 24-byte block, 12 bytes of room
    const MemHandle next = NewHandle(10);
    static_cast<void>(next);
    struct Case {
        const char* name;
        int offset;
    };
    const Case cases[] = {
        {"just past the end", 10},
        {"the slack of the rounding", 11},
        {"the next block's header", 12},
        {"its own header", -1},
        {"the free space beyond the blocks", 48},
    };
    const uint8_t* data = DerefHandle(handle);
    Touch(data + 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(Touch(data + c.offset), "use-after-poison");
    }
}

TEST_F(ZonePoisoning, AShrunkHandleClosesItsTail) {
    const MemHandle handle = NewHandle(40);
    SetHandleSize(handle, 8);
    const uint8_t* data = DerefHandle(handle);
    EXPECT_DEATH(Touch(data + 8), "use-after-poison");
}

TEST_F(ZonePoisoning, APointerKeptAcrossAnAllocationIsCaughtWhenEverythingMoves) {
    const MemHandle handle = NewHandleClear(16);
    const uint8_t* stale = DerefHandle(handle);
    SetMoveEveryAllocation(true);
    NewHandle(4);
    Touch(DerefHandle(handle));
    EXPECT_DEATH(Touch(stale), "heap-use-after-free");
}

}  // namespace
}  // namespace vm
#endif  // VM_ADDRESS_SANITIZER
