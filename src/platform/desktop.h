// The desktop as the engine uses it: the frame, small windows of our own, the clipboard, the
// help viewer, the screen, one-shot timers and the event loop.
//
// One Desktop exists while the editor runs; the backend makes it (platform/qt) and main hands it
// to the engine. Everything here happens on the one thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clipboard.h"
#include "platform/frame.h"
#include "platform/help_viewer.h"
#include "platform/window.h"

namespace vm {

class TextRenderer;

/// A small window of the editor's own (the About box): it holds children as a document window
/// does, sized to its client area, and is shown modeless or modal.
class PopupWindow : public ChildHost {
public:
    /// Shows the window without blocking (centred on the screen).
    virtual void show() = 0;
    /// Shows the window centred and blocks, handling events, until it is closed.
    virtual void runModal() = 0;
    virtual bool isVisible() const = 0;
    /// Closes the window without asking; a modal run returns.
    virtual void close() = 0;
};

struct ScreenInfo {
    int32_t width = 0;
    int32_t height = 0;
    /// 2 for a black-and-white display.
    int32_t colours = 0;
};

using TimerId = uint32_t;

class Desktop {
public:
    virtual ~Desktop() = default;

    /// The frame (made once; later calls return the same frame).
    virtual FrameWindow& createFrame(FrameHandler& handler, std::string_view title) = 0;
    /// A popup window whose client area is `width` by `height` pixels, owned by the frame when
    /// there is one.
    virtual std::unique_ptr<PopupWindow> createPopup(WindowHandler& handler, std::string_view title,
                                                     int32_t width, int32_t height) = 0;

    virtual Clipboard& clipboard() = 0;
    virtual HelpViewer& helpViewer() = 0;
    virtual TextRenderer& textRenderer() = 0;
    virtual ScreenInfo screen() const = 0;

    /// Runs `action` once, `milliseconds` from now, from the event loop. No timer repeats, so
    /// an idle editor wakes for nothing.
    virtual TimerId startTimer(int32_t milliseconds, std::function<void()> action) = 0;
    virtual void cancelTimer(TimerId timer) = 0;

    /// Runs the event loop until quit(); returns its status.
    virtual int run() = 0;
    virtual void quit(int status) = 0;
    /// Handles the events that are waiting, without waiting for more.
    virtual void processPendingEvents() = 0;

    /// The folder that holds the program's data (the help file): `share/vellumetrica` beside the
    /// folder of the executable, as installed and in the build tree alike.
    virtual std::filesystem::path dataDirectory() const = 0;

    /// The system and toolkit the editor runs on, for the About box ("Debian 12, Qt 6.4.2").
    virtual std::string platformDescription() const = 0;
    /// Memory that the system could give the editor now, in bytes.
    virtual uint64_t availableMemory() const = 0;
};

}  // namespace vm
