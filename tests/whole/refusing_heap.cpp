// The replaced global operator new and delete of the allocation failure tests. They live in a
// file of their own so that no caller sees malloc and free paired with new and delete.
#include "refusing_heap.h"

#include <cstdlib>
#include <new>

namespace {

uint32_t newsUntilRefusal = 0;  // 0 is off

}  // namespace

namespace vm::testing_support {

void RefuseNewAfter(uint32_t count) { newsUntilRefusal = count; }

bool NewRefusalPending() { return newsUntilRefusal > 0; }

}  // namespace vm::testing_support

namespace {

/// A block for operator new, or null when this is the one to refuse.
void* NewBlock(std::size_t size) {
    if (newsUntilRefusal > 0 && --newsUntilRefusal == 0) return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* block = NewBlock(size)) return block;
    throw std::bad_alloc();
}

// The forms that answer null rather than throw, which the standard library's sorts use, must
// come from the same heap as the delete below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return NewBlock(size); }

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t) noexcept { std::free(block); }

void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
