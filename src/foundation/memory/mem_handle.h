// The name of a relocatable block, apart from the handle interface, so that the memory manager's
// own headers can use it without the interface that is built on them.
#pragma once

#include <cstdint>

namespace vm {

/// A relocatable block. 0 is no handle.
class MemHandle {
public:
    constexpr MemHandle() = default;
    constexpr explicit MemHandle(uint32_t index) : index_(index) {}
    constexpr uint32_t index() const { return index_; }
    constexpr explicit operator bool() const { return index_ != 0; }
    constexpr bool operator==(const MemHandle&) const = default;

private:
    uint32_t index_ = 0;
};

}  // namespace vm
