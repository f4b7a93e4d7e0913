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

void* operator new(std::size_t size) {
    if (newsUntilRefusal > 0 && --newsUntilRefusal == 0) throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t) noexcept { std::free(block); }
