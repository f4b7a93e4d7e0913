// What the sfnt tests share: a memory manager, and tables written in host order into handles.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "foundation/bytes.h"
#include "foundation/handle.h"
#include "output/truetype/sfnt_image.h"

namespace vm::testing {

class SfntTest : public ::testing::Test {
protected:
    void SetUp() override { InitMemoryManager(); }
    void TearDown() override {
        for (MemHandle h : handles_) DisposeHandle(h);
    }

    /// Adds a table whose bytes were written in host order.
    void Add(SfntImage& image, const char* tag, const ByteWriter& table) {
        const MemHandle h = NewHandleFromData(table.bytes());
        handles_.push_back(h);
        image.AddTable(h, SfntTag(tag));
    }

    std::vector<MemHandle> handles_;
};

inline std::vector<uint8_t> Bytes(std::span<const uint8_t> s) { return {s.begin(), s.end()}; }

}  // namespace vm::testing
