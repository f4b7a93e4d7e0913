// A host for engine tests: it records every request, answers from a script, and never waits.
//
// While one exists it is the installed host, with a ManualClock as the clock, so that pauses
// and the pacing of the progress bar cost no time. The previous host and clock come back when
// it is destroyed.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/host.h"

namespace vm {

class RecordingHost : public Host {
public:
    RecordingHost();
    ~RecordingHost() override;
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // --- What was asked ---
    std::vector<MessageBoxRequest> messages;
    /// Every paint of the bar: the black part and the white part.
    struct BarPaint {
        HostRect done;
        HostRect remaining;
    };
    std::vector<BarPaint> barPaints;
    std::vector<std::string> titles;
    std::vector<CursorShape> cursors;
    int progressOpens = 0;
    int progressCloses = 0;
    int keyPolls = 0;
    int pumps = 0;
    bool progressShown = false;

    // --- How it answers ---
    /// Answers for the next message boxes, in order; a box beyond them gets its default button.
    std::deque<BoxButton> answers;
    /// The bar's frame control.
    HostRect barFrame{10, 10, 212, 30};
    bool refuseProgress = false;
    /// False stands for a host that shows nobody the dialog, as the console does.
    bool showsDialog = true;
    /// Escape is pressed on this poll (counting from 1); 0 never.
    int escapeOnPoll = 0;
    /// Cancel is pressed in this pump (counting from 1); 0 never.
    int cancelOnPump = 0;
    /// Runs inside every poll and pump, as events arriving meanwhile would.
    std::function<void()> duringEvents;

    ManualClock clock;

    // --- Host ---
    BoxButton showMessageBox(const MessageBoxRequest& request) override;
    bool openProgress() override;
    void closeProgress() override;
    void setProgressTitle(const std::string& title) override;
    HostRect progressBarFrame() override { return barFrame; }
    void paintProgressBar(const HostRect& done, const HostRect& remaining) override;
    bool pumpProgressEvents() override;
    bool showsProgress() const override { return showsDialog; }
    void setCursor(CursorShape shape) override;
    bool pollCancelKeys() override;

private:
    Host* previousHost_;
    Clock* previousClock_;
};

}  // namespace vm
