// A fresh memory manager for each test, with the system's memory back to normal afterwards.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "foundation/failure.h"
#include "foundation/handle.h"
#include "foundation/memory/heap_inspect.h"
#include "platform/system_memory.h"

namespace vm {

class FreshHeap : public ::testing::Test {
protected:
    void SetUp() override {
        heap::ResetMemoryManager();
        ClearSystemMemoryTestSettings();
        InitMemoryManager();
    }
    void TearDown() override {
        ClearSystemMemoryTestSettings();
        SetMoveEveryAllocation(false);
        EXPECT_EQ(heap::CheckHeap(), "");
        heap::ResetMemoryManager();
    }
};

/// The failure `body` raises, or Silent when it completes.
inline Message FailureOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const FailureError& error) {
        return error.code();
    }
    return Message::Silent;
}

/// The handle's bytes now.
inline std::vector<uint8_t> BytesOf(MemHandle handle) {
    const uint32_t size = GetHandleSize(handle);
    const uint8_t* data = DerefHandle(handle);
    return {data, data + size};
}

inline MemHandle HandleOf(const std::vector<uint8_t>& bytes) { return NewHandleFromData(bytes); }

/// Refuses every system allocation from now on.
inline void RefuseAllSystemMemory() {
    SetSystemMemoryTestSettings({.refuse = [](uint32_t) { return true; }});
}

}  // namespace vm
