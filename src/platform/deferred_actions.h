// Commands that arrive while a long operation is running wait for its end.
//
// Long operations run on the one thread and let events through only while they poll the
// keyboard or pump the progress dialog. Whatever the user asks for in that moment (a menu
// command, an accelerator, closing a window, dropping files) must not run inside the operation,
// whose data it could change or free under it. So the poll holds KeyPollBusy, and the desktop
// backend hands every such request to RunOrDefer: it runs at once when no poll is under way,
// and is otherwise queued. The backend calls RunDeferredActions when it is back in its own event
// loop, and the queued requests then run in the order they arrived.
#pragma once

#include <cstddef>
#include <functional>

namespace vm {

/// True while a long operation is letting events through.
bool KeyPollBusy();

/// Holds KeyPollBusy for its lifetime; nests.
class KeyPollBusyScope {
public:
    KeyPollBusyScope();
    ~KeyPollBusyScope();
    KeyPollBusyScope(const KeyPollBusyScope&) = delete;
    KeyPollBusyScope& operator=(const KeyPollBusyScope&) = delete;
};

/// Runs `action` now, or queues it while KeyPollBusy holds. Returns true when it ran now.
/// An action reports its own failures; it must not throw.
bool RunOrDefer(std::function<void()> action);

/// Runs the queued actions in arrival order, including any queued while they run; does nothing
/// while KeyPollBusy holds. Returns how many ran.
size_t RunDeferredActions();

size_t DeferredActionCount();

/// Called each time an action is queued, so that the backend can run the queue once it is back
/// in its own event loop. Null: nobody is told.
void SetDeferredActionWaker(std::function<void()> waker);

}  // namespace vm
