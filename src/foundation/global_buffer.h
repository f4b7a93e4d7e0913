// Global buffers: one block of system memory with a 32-bit size, for data beyond the handle
// limit (a whole font file being read, an sfnt image being written).
//
// A buffer is edited in place and grows as needed. Every growth raises
// Failure(Message::OutOfMemory) when the system refuses the memory, and the buffer then keeps
// its block, contents and size. The buffer's data may move whenever it is resized, and heap
// zones may be swapped out to make room; a source passed in may lie anywhere, even in the
// buffer itself.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "platform/system_memory.h"

namespace vm {

class GlobalBuffer {
public:
    GlobalBuffer() = default;
    GlobalBuffer(GlobalBuffer&& other) noexcept
        : block_(std::exchange(other.block_, {})), size_(std::exchange(other.size_, 0)) {}
    GlobalBuffer& operator=(GlobalBuffer&& other) noexcept;
    GlobalBuffer(const GlobalBuffer&) = delete;
    GlobalBuffer& operator=(const GlobalBuffer&) = delete;
    ~GlobalBuffer();

    /// True while the buffer holds a block (even one of size 0).
    explicit operator bool() const { return static_cast<bool>(block_); }
    uint32_t size() const { return size_; }
    /// The data now; valid until the buffer is resized or freed.
    uint8_t* data() const { return SystemBlockAddress(block_); }
    std::span<uint8_t> bytes() const { return {data(), size_}; }

private:
    friend void NewGlobalBuffer(GlobalBuffer&, uint32_t);
    friend void SetGlobalBufferSize(GlobalBuffer&, uint32_t);
    friend void FreeGlobalBuffer(GlobalBuffer&);

    SystemBlock block_;
    uint32_t size_ = 0;
};

/// A new block of `size` bytes, contents undefined; a block held before is freed.
void NewGlobalBuffer(GlobalBuffer& buffer, uint32_t size);
/// As NewGlobalBuffer, zero-filled.
void NewGlobalBufferClear(GlobalBuffer& buffer, uint32_t size);
/// Resizes, keeping the contents up to the smaller size.
void SetGlobalBufferSize(GlobalBuffer& buffer, uint32_t size);
/// As SetGlobalBufferSize; bytes added at the end are zero.
void SetGlobalBufferSizeClear(GlobalBuffer& buffer, uint32_t size);
void AppendGlobalBuffer(GlobalBuffer& buffer, std::span<const uint8_t> data);
/// length > 0 opens length bytes at offset (copied from `data` unless it is null); length < 0
/// removes -length bytes at offset.
void ReplaceGlobalBufferBytes(GlobalBuffer& buffer, uint32_t offset, const uint8_t* data,
                              int64_t length);
void DeleteGlobalBufferBytes(GlobalBuffer& buffer, uint32_t offset, uint32_t length);
/// Frees the block and empties the buffer.
void FreeGlobalBuffer(GlobalBuffer& buffer);

}  // namespace vm
