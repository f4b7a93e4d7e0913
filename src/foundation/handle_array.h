// A growable array of fixed-size elements kept in one handle.
//
// The handle holds a 16-bit element size, a 16-bit count, then the elements back to back, so
// its size is always 4 + count * element size. New room is zero-filled. Indexes are not
// checked: every index passed must be below the count. The array is reached afresh on every
// call, so it need not be locked.
//
// An array of handles (element size 4, elements MemHandle) owns its elements:
// DisposeHandleArray disposes them with it.
#pragma once

#include <cstdint>

#include "foundation/handle.h"

namespace vm {

inline constexpr uint32_t kHandleArrayHeaderSize = 4;

/// A zeroed array of `count` elements.
MemHandle NewHandleArray(uint16_t elementSize, uint16_t count);
uint16_t CountHandleArrayItems(MemHandle array);
uint16_t HandleArrayElementSize(MemHandle array);
void GetHandleArrayItem(MemHandle array, uint32_t index, void* destination);
/// A null source zero-fills the element.
void SetHandleArrayItem(MemHandle array, uint32_t index, const void* source);
/// Adds one element at the end, copied from `source` (zero when it is null). The source may
/// lie in the array itself.
void AppendHandleArrayItem(MemHandle array, const void* source);
/// Grows with zeroed elements or drops the trailing ones.
void SetHandleArrayCount(MemHandle array, uint16_t count);
void SwapHandleArrayItems(MemHandle array, uint32_t i, uint32_t j);
/// Disposes every element handle that is not null, then the array. Does nothing for an array
/// that is null or already disposed, so clean-up may call it on arrays never made.
void DisposeHandleArray(MemHandle array);

}  // namespace vm
