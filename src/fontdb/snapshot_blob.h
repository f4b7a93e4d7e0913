// A block of bytes of any length, kept in handles.
//
// A serialised character may outgrow one handle; a blob spreads it over as many pieces as it
// needs. The blob handle holds its total length and then the piece handles.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/handle.h"

namespace vm {

/// A new blob holding a copy of `bytes`. Nothing is left behind on a failure.
MemHandle NewSnapshotBlob(std::span<const uint8_t> bytes);
std::vector<uint8_t> ReadSnapshotBlob(MemHandle blob);
uint32_t SnapshotBlobSize(MemHandle blob);
/// Frees the blob and its pieces; a null handle is ignored.
void DisposeSnapshotBlob(MemHandle blob);

}  // namespace vm
