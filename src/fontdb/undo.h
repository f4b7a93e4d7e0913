// The undo history of a character: a ring of serialised snapshots.
//
// Each snapshot is tagged with the kind of operation that followed it, which names the Undo and
// Redo menu items. Of the ring's nine slots one always stays empty, so eight steps can be undone.
// Planes are characters, so each plane has its own history; there is no font-wide one.
#pragma once

#include <cstdint>

#include "fontdb/character.h"
#include "fontdb/limits.h"
#include "foundation/handle.h"

namespace vm {

/// What a snapshot was taken for; it names the Undo and Redo items of the Edit menu.
enum class UndoKind : uint16_t {
    None = 0,
    MovePoint = 1,
    Reshape = 2,
    MovePoints = 3,
    AddPoint = 4,
    SetWidth = 5,
    Paste = 6,
    Delete = 7,
    Merge = 8,
    Cut = 9,
    SetInfo = 10,
    Scale = 11,
    Flip = 12,
    Rotate = 13,
    Skew = 14,
    Move = 15,
    SetOffset = 16,
    Duplicate = 17,
    MovePicture = 18,
    SizePicture = 19,
    MovePart = 20,
    SizePart = 21,
    SendToBack = 22,
    BringToFront = 23,
    Circle = 24,
    CorrectPathDirection = 25,
    RemoveOverlap = 26,
    ExpandStroke = 27,
    ExpandPart = 28,
    TraceBackground = 29,
    Interpolate = 30,
    ChangeWeight = 31,
    Freehand = 32,
    ImportEps = 33,
    Pencil = 34,
};

inline constexpr uint16_t kLastUndoKind = 34;

/// Whether a repeat of the same operation keeps the snapshot it already has (nudging a point key
/// by key makes one undo step).
enum class UndoRepeat : uint8_t { NewSnapshot, KeepSnapshot };

struct UndoSlot {
    UndoKind kind;  // None = empty
    uint16_t reserved;
    /// The snapshot: a SnapshotBlob (see snapshot_blob.h); null when empty.
    MemHandle snapshot;
};

struct UndoRing {
    uint16_t slotCount;
    /// The newest snapshot, which Undo would restore.
    uint16_t current;
    UndoSlot slots[kUndoRingSlots];
};

using UndoRingHandle = Handle<UndoRing>;

UndoRingHandle NewUndoRing();
uint16_t NextUndoSlot(UndoRingHandle ring, uint16_t slot);
void FreeUndoSlot(UndoRingHandle ring, uint16_t slot);

/// Takes a snapshot of the character before an operation of `kind`. On a failure the ring is as
/// it was.
void SaveCharUndo(CharHandle ch, UndoKind kind, UndoRepeat repeat = UndoRepeat::NewSnapshot);

/// The kinds that Undo and Redo would take back now (None when there is nothing).
struct UndoOps {
    UndoKind undo = UndoKind::None;
    UndoKind redo = UndoKind::None;
};
UndoOps GetCharUndoOps(CharHandle ch);

void UndoChar(CharHandle ch);
void RedoChar(CharHandle ch);
/// Exchanges the character with the snapshot of slot `slot`, whose kind stays.
void SwapCharWithUndoSlot(CharHandle ch, UndoRingHandle ring, uint16_t slot);
/// Cancels the newest snapshot, first going back to it when `restore` is true.
void DropCharUndo(CharHandle ch, bool restore);
/// Frees every snapshot and the ring.
void FreeCharUndo(CharHandle ch);

/// Change flags for the announcement that follows an Undo or Redo command.
inline constexpr uint16_t kUndoChangedOutline = 1;
inline constexpr uint16_t kUndoChangedWidth = 3;
inline constexpr uint16_t kUndoChangedGeometry = 193;

/// The Edit menu commands: they undo or redo, and return the change flags to announce.
uint16_t UndoCharCmd(CharHandle ch);
uint16_t RedoCharCmd(CharHandle ch);

}  // namespace vm
