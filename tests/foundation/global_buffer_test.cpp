/*
 * Edits a global buffer and a plain byte vector in the same way and compares the two after the
 * edits. Sizes of about 70,000 bytes show that the buffer is not bound by the limit on handles.
 * The other tests make growth fail or pass ranges outside the buffer, and then require that its
 * bytes are as they were before the call.
 */
#include "foundation/global_buffer.h"

#include <gtest/gtest.h>

#include <numeric>

#include "heap_fixture.h"

namespace vm {
namespace {

// The values wrap after 255, so byte 256 is 0 again.
std::vector<uint8_t> Counting(size_t size) {
    std::vector<uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), uint8_t{0});
    return bytes;
}

std::vector<uint8_t> Contents(const GlobalBuffer& buffer) {
    return {buffer.data(), buffer.data() + buffer.size()};
}

class GlobalBuffers : public FreshHeap {};

TEST_F(GlobalBuffers, EditsBeyondTheHandleLimit) {
    GlobalBuffer buffer;
    AppendGlobalBuffer(buffer, Counting(70000));
    std::vector<uint8_t> model = Counting(70000);

    const uint8_t opened[10] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    // Nothing is overwritten here: the ten bytes are inserted at offset 0 and push the rest up,
    // from 70000 bytes to 70010.
    ReplaceGlobalBufferBytes(buffer, 0, opened, 10);
    model.insert(model.begin(), std::begin(opened), std::end(opened));
    EXPECT_EQ(buffer.size(), 70010u);
    EXPECT_EQ(Contents(buffer), model);

    DeleteGlobalBufferBytes(buffer, buffer.size() - 5, 5);
    model.resize(model.size() - 5);
    EXPECT_EQ(Contents(buffer), model);

    DeleteGlobalBufferBytes(buffer, 3, 66000);
    model.erase(model.begin() + 3, model.begin() + 66003);
    EXPECT_EQ(Contents(buffer), model);

    // A source inside the buffer itself is read before the buffer grows.
    AppendGlobalBuffer(buffer, buffer.bytes());
    model.insert(model.end(), model.begin(), model.end());
    EXPECT_EQ(Contents(buffer), model);

    SetGlobalBufferSizeClear(buffer, buffer.size() + 100);
    EXPECT_EQ(std::vector<uint8_t>(buffer.data() + model.size(), buffer.data() + buffer.size()),
              std::vector<uint8_t>(100, 0));
    FreeGlobalBuffer(buffer);
    EXPECT_FALSE(buffer);
    EXPECT_EQ(buffer.size(), 0u);
}

TEST_F(GlobalBuffers, ARefusedGrowthKeepsTheBuffer) {
    GlobalBuffer buffer;
    NewGlobalBufferClear(buffer, 1000);
    const uint8_t* before = buffer.data();
    RefuseAllSystemMemory();
    const std::function<void()> growths[] = {
        [&] { SetGlobalBufferSize(buffer, 5000); },
        [&] { AppendGlobalBuffer(buffer, Counting(10)); },
        [&] { ReplaceGlobalBufferBytes(buffer, 0, nullptr, 1); },
    };
    for (const auto& growth : growths) {
        EXPECT_EQ(FailureOf(growth), Message::OutOfMemory);
        // The address is compared as well as the bytes, so a failed growth may not even leave an
        // equal copy elsewhere.
        EXPECT_EQ(buffer.data(), before);
        EXPECT_EQ(Contents(buffer), std::vector<uint8_t>(1000, 0));
    }
    DeleteGlobalBufferBytes(buffer, 0, 500);  // shrinking still works
    EXPECT_EQ(buffer.size(), 500u);
    ClearSystemMemoryTestSettings();

    GlobalBuffer fresh;
    RefuseAllSystemMemory();
    EXPECT_EQ(FailureOf([&] { NewGlobalBuffer(fresh, 10); }), Message::OutOfMemory);
    EXPECT_FALSE(fresh);
}

TEST_F(GlobalBuffers, BadRangesAreRefused) {
    GlobalBuffer buffer;
    AppendGlobalBuffer(buffer, Counting(10));
    // With ten bytes held, offset 11 starts past the end, and deleting 6 bytes from offset 5 would
    // reach 11. Neither call may do part of its work.
    EXPECT_EQ(FailureOf([&] { ReplaceGlobalBufferBytes(buffer, 11, nullptr, 1); }),
              Message::MemoryFault);
    EXPECT_EQ(FailureOf([&] { DeleteGlobalBufferBytes(buffer, 5, 6); }), Message::MemoryFault);
    EXPECT_EQ(Contents(buffer), Counting(10));
}

}  // namespace
}  // namespace vm
