// Byte blocks of any length, spread over handles.
#include "fontdb/snapshot_blob.h"

#include <algorithm>
#include <cstring>

namespace vm {
namespace {

/// The blob handle: the total length, then the piece handles, each full but the last.
struct BlobHead {
    uint32_t size;
    // MemHandle pieces follow.
};

constexpr uint32_t kPieceSize = kMaxHandleSize;

// Rounds up: 0 bytes need no piece, kPieceSize bytes need one, and one byte more needs two.
uint32_t PieceCount(uint32_t size) { return (size + kPieceSize - 1) / kPieceSize; }

// The index is not checked; callers keep it below the number of pieces.
MemHandle Piece(MemHandle blob, uint32_t index) {
    return reinterpret_cast<const MemHandle*>(DerefHandle(blob) + sizeof(BlobHead))[index];
}

}  // namespace

MemHandle NewSnapshotBlob(std::span<const uint8_t> bytes) {
    const auto size = static_cast<uint32_t>(bytes.size());
    const uint32_t pieces = PieceCount(size);
    // The piece table starts cleared, so a null entry marks a piece not made yet; the cleanup
    // below relies on that.
    OwnedHandle<BlobHead> blob(NewHandleClear(sizeof(BlobHead) + pieces * sizeof(MemHandle)));
    try {
        for (uint32_t i = 0; i < pieces; ++i) {
            const uint32_t offset = i * kPieceSize;
            // Only the last piece can be shorter: 2 × kPieceSize + 10 bytes give two full pieces
            // and one of 10.
            const uint32_t length = std::min(kPieceSize, size - offset);
            // The piece is made before the table is dereferenced, so no pointer into the blob is
            // held across an allocation.
            const MemHandle piece = NewHandleFromData(bytes.subspan(offset, length));
            reinterpret_cast<MemHandle*>(DerefHandle(blob.raw()) + sizeof(BlobHead))[i] = piece;
        }
    } catch (...) {
        // Frees the pieces only; the blob handle itself is freed by its owner.
        for (uint32_t i = 0; i < pieces; ++i) {
            if (const MemHandle piece = Piece(blob.raw(), i)) DisposeHandle(piece);
        }
        throw;
    }
    blob->size = size;
    return blob.release();
}

uint32_t SnapshotBlobSize(MemHandle blob) { return Handle<BlobHead>(blob)->size; }

std::vector<uint8_t> ReadSnapshotBlob(MemHandle blob) {
    const uint32_t size = SnapshotBlobSize(blob);
    std::vector<uint8_t> bytes(size);
    for (uint32_t i = 0; i < PieceCount(size); ++i) {
        const uint32_t offset = i * kPieceSize;
        const uint32_t length = std::min(kPieceSize, size - offset);
        std::memcpy(bytes.data() + offset, DerefHandle(Piece(blob, i)), length);
    }
    return bytes;
}

void DisposeSnapshotBlob(MemHandle blob) {
    if (!blob) return;
    // The count comes from the size of the handle and not from the stored length, so it covers the
    // whole table.
    const uint32_t pieces = (GetHandleSize(blob) - sizeof(BlobHead)) / sizeof(MemHandle);
    for (uint32_t i = 0; i < pieces; ++i) {
        if (const MemHandle piece = Piece(blob, i)) DisposeHandle(piece);
    }
    DisposeHandle(blob);
}

}  // namespace vm
