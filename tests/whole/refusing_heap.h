// A test aid for the C++ heap, as FailAllocationAfter is for the handles: the count-th operator
// new from now throws std::bad_alloc once. It replaces the global operator new of the test
// program that links it, and costs one comparison while it is off.
#pragma once

#include <cstdint>

namespace vm::testing_support {

/// 0 turns the refusal off.
void RefuseNewAfter(uint32_t count);
/// True while the refusal set by RefuseNewAfter has not happened yet.
bool NewRefusalPending();

}  // namespace vm::testing_support
