/*
 * Keeps a block of system memory and its byte count in step: the resizing and freeing functions
 * here change both, and the rest build on them. Insertions and appends go through one replace
 * routine that copies the source, resizes, then shifts the tail; deletions use it with a negative
 * length and shift before resizing. Addresses are read again after each growth.
 */
#include "foundation/global_buffer.h"

#include <new>
#include <vector>

#include "foundation/block_move.h"
#include "foundation/failure.h"
#include "foundation/memory/heap.h"

namespace vm {
namespace {

/// A copy of the source, taken before the buffer grows: the source may lie in the buffer, or in
/// a zone that is swapped out to make room.
std::vector<uint8_t> CopyOfSource(const uint8_t* data, size_t length) {
    try {
        return data ? std::vector<uint8_t>(data, data + length) : std::vector<uint8_t>{};
    } catch (const std::bad_alloc&) {
        Failure(Message::OutOfMemory);
    }
}

}  // namespace

GlobalBuffer& GlobalBuffer::operator=(GlobalBuffer&& other) noexcept {
    if (this != &other) {
        FreeGlobalBuffer(*this);
        block_ = std::exchange(other.block_, {});
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

GlobalBuffer::~GlobalBuffer() { FreeGlobalBuffer(*this); }

void NewGlobalBuffer(GlobalBuffer& buffer, uint32_t size) {
    heap::EnsureInitialised();
    const SystemBlock block = heap::AllocateGlobalBlock(size);
    if (!block) Failure(Message::OutOfMemory);
    // The old block goes only once the new one is in hand, so both exist for a moment.
    FreeGlobalBuffer(buffer);
    buffer.block_ = block;
    buffer.size_ = size;
}

void NewGlobalBufferClear(GlobalBuffer& buffer, uint32_t size) {
    NewGlobalBuffer(buffer, size);
    FillBytes(buffer.data(), 0, size);
}

void SetGlobalBufferSize(GlobalBuffer& buffer, uint32_t size) {
    if (!buffer) {
        NewGlobalBuffer(buffer, size);
        return;
    }
    heap::EnsureInitialised();
    if (!heap::ResizeGlobalBlock(buffer.block_, size)) Failure(Message::OutOfMemory);
    buffer.size_ = size;
}

void SetGlobalBufferSizeClear(GlobalBuffer& buffer, uint32_t size) {
    // The old size must be read before the resize overwrites it; it marks where the zeros begin.
    const uint32_t oldSize = buffer.size();
    SetGlobalBufferSize(buffer, size);
    if (size > oldSize) FillBytes(buffer.data() + oldSize, 0, size - oldSize);
}

void AppendGlobalBuffer(GlobalBuffer& buffer, std::span<const uint8_t> data) {
    if (data.empty()) return;
    ReplaceGlobalBufferBytes(buffer, buffer.size(), data.data(), static_cast<int64_t>(data.size()));
}

void ReplaceGlobalBufferBytes(GlobalBuffer& buffer, uint32_t offset, const uint8_t* data,
                              int64_t length) {
    if (length == 0) return;
    const uint32_t oldSize = buffer.size();
    if (offset > oldSize) Failure(Message::MemoryFault);
    if (length > 0) {
        // Keeps the sum below from wrapping: at an old size of 4294967290, at most 5 more bytes
        // pass.
        if (length > int64_t{UINT32_MAX} - oldSize) Failure(Message::OutOfMemory);
        const auto opened = static_cast<uint32_t>(length);
        const std::vector<uint8_t> source = CopyOfSource(data, opened);
        SetGlobalBufferSize(buffer, oldSize + opened);
        uint8_t* bytes = buffer.data();
        // The tail must move before the source is written over its old place. With size 10, offset
        // 4 and length 3, bytes 4-9 go to 7-12, then the source fills 4-6.
        BlockMoveHuge(bytes + offset, bytes + offset + opened, oldSize - offset);
        if (data) BlockMoveHuge(source.data(), bytes + offset, opened);
        return;
    }
    if (-length > int64_t{oldSize} - offset) Failure(Message::MemoryFault);
    const auto removed = static_cast<uint32_t>(-length);
    uint8_t* bytes = buffer.data();
    // Here the tail closes the gap first, since the resize cuts bytes off the end.
    BlockMoveHuge(bytes + offset + removed, bytes + offset, oldSize - offset - removed);
    SetGlobalBufferSize(buffer, oldSize - removed);  // shrinking never fails
}

void DeleteGlobalBufferBytes(GlobalBuffer& buffer, uint32_t offset, uint32_t length) {
    // Widened before negation: an unsigned 32-bit 3 would negate to 4294967293 and ask for an
    // insertion.
    ReplaceGlobalBufferBytes(buffer, offset, nullptr, -static_cast<int64_t>(length));
}

void FreeGlobalBuffer(GlobalBuffer& buffer) {
    if (buffer.block_) FreeSystemBlock(buffer.block_);
    // Clearing the block makes a second call, such as the destructor's, do nothing.
    buffer.block_ = {};
    buffer.size_ = 0;
}

}  // namespace vm
