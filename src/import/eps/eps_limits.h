// The limits of the artwork interpreter, and the codes of its errors, in one place.
//
// Artwork files come from anywhere, so everything that a file can make the interpreter do is
// bounded: the objects it keeps, how deeply they nest, how deeply procedures run inside
// procedures, and how many steps those procedures take in all. A file that goes beyond a limit
// fails like any other damaged file. The operand stack is a ring: the oldest object gives way
// to the newest rather than the run failing, which is what files of the dialects expect.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/message.h"

namespace vm {

/// Slots of the operand stack. One slot always stays empty, so 499 objects live at once.
inline constexpr size_t kOperandStackSlots = 500;
/// Characters kept of a token (the rest of a longer one is dropped), and of a string.
inline constexpr size_t kMaxTokenText = 1025;
inline constexpr size_t kMaxStringText = 1024;
/// Graphics states the save stack holds; at most one fewer nested saves succeed.
inline constexpr int kGStateRecords = 35;
inline constexpr int kMaxNestedSaves = kGStateRecords - 1;
/// Arrays inside arrays, counting the outermost.
inline constexpr int kMaxObjectNesting = 32;
/// Objects in one array, counting those inside its inner arrays.
inline constexpr int kMaxObjectNodes = 1024;
/// Procedures running inside procedures.
inline constexpr int kMaxProcedureDepth = 16;
/// Objects executed inside procedures over one whole file.
inline constexpr int64_t kMaxProcedureSteps = 1'000'000;
/// Procedure steps between two looks at Escape and the progress dialog.
inline constexpr int64_t kCancelPollSteps = 4096;
/// The keyword tables know operator slots 0 to this.
inline constexpr int kLastOperatorSlot = 165;

/// The interpreter's errors. They have no text of their own; the import shows them all as a file
/// it cannot read.
enum class PsError : uint8_t {
    TypeCheck = 0,
    StackUnderflow = 1,
    /// A limit of this header was reached.
    LimitCheck = 2,
    GSaveOverflow = 3,
    GRestoreUnderflow = 4,
    NoCurrentPoint = 5,
    MismatchedBracket = 6,
    SingularMatrix = 7,
    MissingData = 8,
    /// A number or a coordinate beyond the 16.16 range.
    RangeCheck = 9,
    Syntax = 10,
    ImageNotImported = 11,
    NameTableStack = 12,
};

/// Raises the interpreter error.
[[noreturn]] void PsFail(PsError error);

constexpr Message PsErrorCode(PsError error) { return InterpreterError(static_cast<int>(error)); }

}  // namespace vm
