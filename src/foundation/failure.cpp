/*
 * Raises failures as exceptions and stops them at a frame, which turns whatever was thrown into a
 * FailureError for its report.
 */
#include "foundation/failure.h"

#include <new>

namespace vm {
namespace {

int g_frameDepth = 0;

/// Keeps the frame count right on every way out of a frame.
struct FrameDepth {
    FrameDepth() { ++g_frameDepth; }
    ~FrameDepth() { --g_frameDepth; }
    FrameDepth(const FrameDepth&) = delete;
    FrameDepth& operator=(const FrameDepth&) = delete;
};

}  // namespace

void Failure(Message code, int32_t detail) { throw FailureError(code, detail); }

int ActiveFailureFrames() { return g_frameDepth; }

// Call it only while an exception is being handled: the bare throw raises that exception again to
// sort it by type, and with none the program terminates.
FailureError CurrentFailure() {
    try {
        throw;
    } catch (const FailureError& error) {
        return error;
    } catch (const std::bad_alloc&) {
        return FailureError(Message::OutOfMemory);
    } catch (...) {
        return FailureError(Message::UndefinedError);
    }
}

bool RunUnderFailureFrame(const std::function<void()>& body,
                          const std::function<void(const FailureError&)>& report) {
    FailureError failure(Message::Silent);
    {
        // The depth drops before the report runs, and an exception from the report passes to the
        // caller.
        FrameDepth depth;
        try {
            body();
            return true;
        } catch (...) {
            failure = CurrentFailure();
        }
    }
    report(failure);
    return false;
}

}  // namespace vm
