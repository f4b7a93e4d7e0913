// Copying and filling bytes.
//
// The copies are safe for overlapping ranges: they move forwards when the destination lies
// below the source and backwards otherwise, so a tail can be slid up or down in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vm {

inline void BlockMove(const void* source, void* destination, size_t count) {
    if (count > 0) std::memmove(destination, source, count);
}

/// The same copy for ranges larger than a handle, such as the contents of a global buffer.
inline void BlockMoveHuge(const void* source, void* destination, size_t count) {
    BlockMove(source, destination, count);
}

inline void* FillBytes(void* destination, uint8_t value, size_t count) {
    if (count > 0) std::memset(destination, value, count);
    return destination;
}

}  // namespace vm
