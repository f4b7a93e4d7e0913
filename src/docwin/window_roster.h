// The open windows of one kind, owned by a roster of that kind. A window that closes may be deep
// in one of its own events, so the roster keeps it until the event loop has returned from them.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/desktop.h"

namespace vm {

template <class Window>
class WindowRoster {
public:
    /// Takes the new window on and gives it back.
    Window& add(std::unique_ptr<Window> window) {
        Window& added = *window;
        open_.push_back(std::move(window));
        return added;
    }

    std::vector<Window*> all() const {
        std::vector<Window*> windows;
        windows.reserve(open_.size());
        for (const auto& window : open_) windows.push_back(window.get());
        return windows;
    }

    /// Takes `window` off the roster, if it is on it. It is destroyed from the event loop of
    /// `desktop`, once the events it is in have returned; without a desktop it is kept.
    void retire(const Window& window, Desktop* desktop) {
        const auto it =
            std::ranges::find_if(open_, [&](const auto& w) { return w.get() == &window; });
        if (it == open_.end()) return;
        closed_.push_back(std::move(*it));
        open_.erase(it);
        if (desktop) desktop->startTimer(0, [this] { closed_.clear(); });
    }

private:
    std::vector<std::unique_ptr<Window>> open_;
    std::vector<std::unique_ptr<Window>> closed_;
};

}  // namespace vm
