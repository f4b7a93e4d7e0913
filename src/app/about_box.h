// The About box: the program's picture, its version, the platform it runs on and the memory it
// could have. The same box, shown without waiting, is the splash while the editor starts.
//
// When it first shows, the picture is revealed line by line: it starts inverted, and in twenty
// passes a twentieth of its lines turns back each time, a pass every 50 ms. The passes run from
// timers, so the desktop stays responsive meanwhile.
#pragma once

#include <memory>

#include "platform/desktop.h"

namespace vm {

class Pane;

inline constexpr int32_t kAboutWidth = 588;
inline constexpr int32_t kAboutHeight = 276;

class AboutBox : public WindowHandler {
public:
    explicit AboutBox(Desktop& desktop);
    ~AboutBox() override;

    /// Shows the box and waits until it is closed (a click, Enter or Escape).
    void runModal();
    /// Shows the box without waiting; returns once the reveal has played.
    void showSplash();
    void close();
    bool isRevealed() const { return passesDone_ == kRevealPasses; }
    bool isOpen() const { return popup_ && popup_->isVisible(); }

    void handleEvent(ChildId from, const WindowEvent& event) override;
    bool closeRequested() override;

    static constexpr int kRevealPasses = 20;
    static constexpr int32_t kRevealPassMilliseconds = 50;

private:
    void open();
    void draw();
    void revealNextPass();

    Desktop& desktop_;
    std::unique_ptr<PopupWindow> popup_;
    Pane* pane_ = nullptr;
    int passesDone_ = 0;
    TimerId timer_ = 0;
};

}  // namespace vm
