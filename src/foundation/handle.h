// Relocatable memory: handles into heap zones.
//
// The document lives in blocks carved out of heap zones of at most 65,534 bytes each. A block is
// reached through a MemHandle, the 32-bit index of its master pointer; the master pointer always
// knows where the data is now. Any allocation may move any unlocked block (compaction, growth,
// swapping a zone out to disk), so:
//
//   * never keep a pointer, reference or span into a handle across an allocation;
//   * records kept in handles are trivially copyable and hold no pointer and no double;
//   * reach typed data through Handle<T>, whose -> finds the data anew each time.
//
// Two test aids make the rule checkable: the sanitizer build poisons zone headers and free space,
// and SetMoveEveryAllocation makes every allocation move every unlocked block.
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

#include "foundation/memory/mem_handle.h"

namespace vm {

/// The largest logical size of one handle: a zone of 65,534 bytes less its 10-byte header, less
/// the 12-byte block header, rounded down to a multiple of 4.
inline constexpr uint32_t kMaxHandleSize = 65508;

// --- The memory manager ---------------------------------------------------------------------
// Every operation raises Failure (Message::OutOfMemory or Message::MemoryFault) rather than
// return an error; a failed operation leaves every existing handle as it was.

/// Once per run, before anything else allocates. A second call does nothing.
void InitMemoryManager();

MemHandle NewHandle(uint32_t size);
/// As NewHandle, with the data zeroed.
MemHandle NewHandleClear(uint32_t size);
/// A new handle holding a copy of `data`. `data` may lie in another handle.
MemHandle NewHandleFromData(std::span<const uint8_t> data);
MemHandle DuplicateHandle(MemHandle handle);
/// The handle must be valid and unlocked.
void DisposeHandle(MemHandle handle);
/// Clears the variable, then unlocks and disposes the handle it held, if any.
void DisposeHandleAndClear(MemHandle& handle);

void SetHandleSize(MemHandle handle, uint32_t size);
uint32_t GetHandleSize(MemHandle handle);
/// True when the handle is not null and names a live block.
bool IsHandleValid(MemHandle handle);

/// Locks the block in place and returns its data. The lock bit does not nest: one HUnlock
/// clears it however often HLock was called.
uint8_t* HLock(MemHandle handle);
void HUnlock(MemHandle handle);
/// Unlocks only when locked; returns whether it was.
bool HUnlockIfLocked(MemHandle handle);
bool IsHandleLocked(MemHandle handle);

/// The block's data now; valid until the next allocation. Inline (below), since every typed
/// access goes through it.
inline uint8_t* DerefHandle(MemHandle handle);

/// delta > 0 opens delta bytes at offset (copied from `data` unless it is null); delta < 0
/// removes -delta bytes at offset. `data` may lie in a handle, even in this one.
void ReplaceHandleBytes(MemHandle handle, uint32_t offset, const uint8_t* data, int32_t delta);
void AppendHandleBytes(MemHandle handle, std::span<const uint8_t> data);
void InsertHandleSpace(MemHandle handle, uint32_t offset, uint32_t length);
void DeleteHandleBytes(MemHandle handle, uint32_t offset, uint32_t length);
/// Appends the source's data to the destination.
void AppendHandle(MemHandle destination, MemHandle source);
/// Swaps the contents and sizes of two handles.
void ExchangeHandleContents(MemHandle a, MemHandle b);

/// Test aid: when on, every allocation first moves every unlocked block, so that a pointer kept
/// across an allocation points at stale memory (which the sanitizer build poisons).
void SetMoveEveryAllocation(bool on);

/// Test aid: the `count`-th block allocation from now (1 for the next one) fails once with
/// Message::OutOfMemory, as if the system had refused the memory; 0 turns it off. A loop that
/// raises `count` until an operation no longer trips it has failed each of its allocations.
void FailAllocationAfter(uint32_t count);
/// True while the failure set by FailAllocationAfter has not happened yet.
bool AllocationFailurePending();

// --- Typed access ---------------------------------------------------------------------------

/// A handle whose data is a T (optionally followed by more data, or an array of T).
template <class T>
class Handle {
    static_assert(std::is_trivially_copyable_v<T>, "records in handles are trivially copyable");
    static_assert(alignof(T) <= 4, "handle data is only 4-aligned");

public:
    constexpr Handle() = default;
    constexpr explicit Handle(MemHandle handle) : handle_(handle) {}

    constexpr MemHandle raw() const { return handle_; }
    constexpr explicit operator bool() const { return static_cast<bool>(handle_); }
    constexpr bool operator==(const Handle&) const = default;

    /// The data now; found anew on every use.
    T* get() const { return reinterpret_cast<T*>(DerefHandle(handle_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    /// Element i of a handle that holds an array of T. Valid until the next allocation.
    T& operator[](size_t i) const { return get()[i]; }

    uint32_t byteSize() const { return GetHandleSize(handle_); }
    /// How many whole T the handle holds.
    size_t count() const { return GetHandleSize(handle_) / sizeof(T); }
    /// Resizes to `n` elements of T.
    void resize(size_t n) const { SetHandleSize(handle_, static_cast<uint32_t>(n * sizeof(T))); }

private:
    MemHandle handle_;
};

/// Owns a handle and disposes it when destroyed, unless released.
template <class T = uint8_t>
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(MemHandle handle) : handle_(handle) {}
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) reset(std::exchange(other.handle_, {}));
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() { reset(); }

    /// A new zeroed block that holds one T.
    static OwnedHandle Make(uint32_t size = sizeof(T)) { return OwnedHandle(NewHandleClear(size)); }

    Handle<T> get() const { return Handle<T>(handle_); }
    MemHandle raw() const { return handle_; }
    T* operator->() const { return get().get(); }
    T& operator*() const { return *get().get(); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    /// Gives up ownership.
    MemHandle release() { return std::exchange(handle_, {}); }
    void reset(MemHandle handle = {}) {
        MemHandle old = std::exchange(handle_, handle);
        DisposeHandleAndClear(old);
    }

private:
    MemHandle handle_;
};

/// Locks a handle for a scope, so that pointers into it stay valid. A handle that was locked
/// already is left locked, since the lock bit does not nest.
class HandleLock {
public:
    explicit HandleLock(MemHandle handle) : handle_(handle), lockedHere_(!IsHandleLocked(handle)) {
        data_ = lockedHere_ ? HLock(handle) : DerefHandle(handle);
    }
    HandleLock(const HandleLock&) = delete;
    HandleLock& operator=(const HandleLock&) = delete;
    ~HandleLock() {
        if (lockedHere_) HUnlock(handle_);
    }

    uint8_t* data() const { return data_; }
    std::span<uint8_t> bytes() const { return {data_, GetHandleSize(handle_)}; }
    template <class T>
    T* as() const {
        return reinterpret_cast<T*>(data_);
    }

private:
    MemHandle handle_;
    bool lockedHere_;
    uint8_t* data_;
};

}  // namespace vm

// The inline body of DerefHandle needs the heap's records, which need MemHandle alone.
#include "foundation/memory/handle_deref.h"  // IWYU pragma: export
