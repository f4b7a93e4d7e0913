#include "platform/deferred_actions.h"

#include <deque>
#include <utility>

namespace vm {
namespace {

int g_pollDepth = 0;
std::deque<std::function<void()>> g_queue;
std::function<void()> g_waker;

}  // namespace

bool KeyPollBusy() { return g_pollDepth > 0; }

KeyPollBusyScope::KeyPollBusyScope() { ++g_pollDepth; }
KeyPollBusyScope::~KeyPollBusyScope() { --g_pollDepth; }

bool RunOrDefer(std::function<void()> action) {
    if (KeyPollBusy()) {
        g_queue.push_back(std::move(action));
        if (g_waker) g_waker();
        return false;
    }
    action();
    return true;
}

size_t RunDeferredActions() {
    size_t ran = 0;
    // One at a time, so that an action that starts a long operation (and so defers more) leaves
    // the queue in order.
    while (!KeyPollBusy() && !g_queue.empty()) {
        std::function<void()> action = std::move(g_queue.front());
        g_queue.pop_front();
        action();
        ++ran;
    }
    return ran;
}

size_t DeferredActionCount() { return g_queue.size(); }

void SetDeferredActionWaker(std::function<void()> waker) { g_waker = std::move(waker); }

}  // namespace vm
