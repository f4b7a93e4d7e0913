// The per-character undo ring.
//
// The slots from the current one backwards (wrapping) up to the first empty slot are the undo
// history, newest first; the slots after the current one up to the first empty slot are the redo
// history. Saving drops the redo history, and in a full ring the oldest snapshot, so that one
// slot always stays empty and marks both ends.
#include "fontdb/undo.h"

#include "fontdb/serialized_char.h"
#include "fontdb/snapshot_blob.h"

namespace vm {
namespace {

UndoRingHandle RingOf(CharHandle ch) { return UndoRingHandle(ch->undo); }

uint16_t PreviousUndoSlot(UndoRingHandle ring, uint16_t slot) {
    return slot == 0 ? static_cast<uint16_t>(ring->slotCount - 1) : static_cast<uint16_t>(slot - 1);
}

bool SlotHoldsSnapshot(UndoRingHandle ring, uint16_t slot) {
    return static_cast<bool>(ring->slots[slot].snapshot);
}

MemHandle TakeSnapshot(CharHandle ch) { return NewSnapshotBlob(SerializeChar(ch)); }

/// Makes room for a new snapshot after the current slot and returns its slot.
uint16_t ClearSlotForNewSnapshot(UndoRingHandle ring) {
    const uint16_t slot = NextUndoSlot(ring, ring->current);
    if (!SlotHoldsSnapshot(ring, slot)) {
        // Keeps one slot empty: in a full ring this drops the oldest snapshot.
        FreeUndoSlot(ring, NextUndoSlot(ring, slot));
        return slot;
    }
    // A redo history exists: it ends here.
    for (uint16_t at = slot; SlotHoldsSnapshot(ring, at); at = NextUndoSlot(ring, at)) {
        FreeUndoSlot(ring, at);
    }
    return slot;
}

uint16_t ChangeFlagsFor(UndoKind kind) {
    switch (kind) {
        case UndoKind::SetWidth:
            return kUndoChangedWidth;
        case UndoKind::Scale:
        case UndoKind::Flip:
        case UndoKind::Rotate:
        case UndoKind::Skew:
        case UndoKind::SizePicture:
        case UndoKind::SizePart:
            return kUndoChangedGeometry;
        default:
            return kUndoChangedOutline;
    }
}

}  // namespace

UndoRingHandle NewUndoRing() {
    const UndoRingHandle ring(NewHandleClear(sizeof(UndoRing)));
    ring->slotCount = kUndoRingSlots;
    return ring;
}

uint16_t NextUndoSlot(UndoRingHandle ring, uint16_t slot) {
    const auto next = static_cast<uint16_t>(slot + 1);
    return next >= ring->slotCount ? 0 : next;
}

void FreeUndoSlot(UndoRingHandle ring, uint16_t slot) {
    UndoSlot& entry = ring->slots[slot];
    const MemHandle snapshot = entry.snapshot;
    entry.snapshot = {};
    entry.kind = UndoKind::None;
    DisposeSnapshotBlob(snapshot);
}

void SaveCharUndo(CharHandle ch, UndoKind kind, UndoRepeat repeat) {
    UndoRingHandle ring = RingOf(ch);
    if (repeat == UndoRepeat::KeepSnapshot && ring && ring->slots[ring->current].kind == kind)
        return;
    const bool madeRing = !ring;
    if (madeRing) {
        ring = NewUndoRing();
        ch->undo = ring.raw();
    }
    MemHandle snapshot;
    try {
        snapshot = TakeSnapshot(ch);
    } catch (...) {
        if (madeRing) FreeCharUndo(ch);
        throw;
    }
    const uint16_t slot = ClearSlotForNewSnapshot(ring);
    ring->slots[slot] = UndoSlot{kind, 0, snapshot};
    ring->current = slot;
}

UndoOps GetCharUndoOps(CharHandle ch) {
    const UndoRingHandle ring = RingOf(ch);
    if (!ring) return {};
    const uint16_t current = ring->current;
    return {ring->slots[current].kind, ring->slots[NextUndoSlot(ring, current)].kind};
}

void SwapCharWithUndoSlot(CharHandle ch, UndoRingHandle ring, uint16_t slot) {
    OwnedHandle<> now(TakeSnapshot(ch));
    const MemHandle previous = ring->slots[slot].snapshot;
    try {
        RestoreCharFromSnapshot(ch, ReadSnapshotBlob(previous));
    } catch (...) {
        DisposeSnapshotBlob(now.release());
        throw;
    }
    ring->slots[slot].snapshot = now.release();
    DisposeSnapshotBlob(previous);
}

void UndoChar(CharHandle ch) {
    const UndoRingHandle ring = RingOf(ch);
    if (!ring || !SlotHoldsSnapshot(ring, ring->current)) return;
    SwapCharWithUndoSlot(ch, ring, ring->current);
    ring->current = PreviousUndoSlot(ring, ring->current);
}

void RedoChar(CharHandle ch) {
    const UndoRingHandle ring = RingOf(ch);
    if (!ring) return;
    const uint16_t next = NextUndoSlot(ring, ring->current);
    if (!SlotHoldsSnapshot(ring, next)) return;
    SwapCharWithUndoSlot(ch, ring, next);
    ring->current = next;
}

void DropCharUndo(CharHandle ch, bool restore) {
    const UndoRingHandle ring = RingOf(ch);
    // With nothing at the current slot there is no snapshot to cancel; stepping back would make a
    // redo snapshot current.
    if (!ring || !SlotHoldsSnapshot(ring, ring->current)) return;
    if (restore) SwapCharWithUndoSlot(ch, ring, ring->current);
    FreeUndoSlot(ring, ring->current);
    ring->current = PreviousUndoSlot(ring, ring->current);
}

void FreeCharUndo(CharHandle ch) {
    const UndoRingHandle ring = RingOf(ch);
    if (!ring) return;
    for (uint16_t slot = 0; slot < ring->slotCount; ++slot) FreeUndoSlot(ring, slot);
    ch->undo = {};
    DisposeHandle(ring.raw());
}

uint16_t UndoCharCmd(CharHandle ch) {
    const UndoKind kind = GetCharUndoOps(ch).undo;
    UndoChar(ch);
    return ChangeFlagsFor(kind);
}

uint16_t RedoCharCmd(CharHandle ch) {
    const UndoKind kind = GetCharUndoOps(ch).redo;
    RedoChar(ch);
    return ChangeFlagsFor(kind);
}

}  // namespace vm
