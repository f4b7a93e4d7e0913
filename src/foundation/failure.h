// Failures: how errors travel.
//
// Errors are raised, not returned. `Failure` throws a `FailureError` carrying a `Message`; the
// stack unwinds, destructors release what each function held, and a `catch` is written only to
// change the code, roll something back, or report. Every event and the start-up run under a
// `FailureFrame` (see RunUnderFailureFrame), so no exception ever crosses the desktop toolkit.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>

#include "foundation/message.h"

namespace vm {

/// The exception that `Failure` throws. `detail` is carried along unchanged by whoever raises
/// the failure again; nothing interprets it.
class FailureError : public std::exception {
public:
    explicit FailureError(Message code, int32_t detail = 0) : code_(code), detail_(detail) {}
    Message code() const { return code_; }
    int32_t detail() const { return detail_; }
    const char* what() const noexcept override { return "vm::FailureError"; }

private:
    Message code_;
    int32_t detail_;
};

/// Raises a failure. Never returns.
[[noreturn]] void Failure(Message code, int32_t detail = 0);

/// Raises the failure again, as the same code and detail.
[[noreturn]] inline void Failure(const FailureError& error) {
    Failure(error.code(), error.detail());
}

/// Raises `code` when `condition` is false.
inline void FailUnless(bool condition, Message code) {
    if (!condition) Failure(code);
}

/// Runs `body`; when it fails, hands the failure to `report` and returns false. The outermost
/// frames (start-up, every event, every dialog callback) are made this way. A standard library
/// exception (such as std::bad_alloc) is reported as the matching failure code.
bool RunUnderFailureFrame(const std::function<void()>& body,
                          const std::function<void(const FailureError&)>& report);

/// Converts whatever is being handled in a catch (...) into the failure it stands for.
FailureError CurrentFailure();

/// Depth of the frames now active. Code that must never run outside a frame checks it.
int ActiveFailureFrames();

}  // namespace vm
