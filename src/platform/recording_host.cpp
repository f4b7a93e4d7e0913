#include "platform/recording_host.h"

namespace vm {

RecordingHost::RecordingHost()
    : previousHost_(InstallHost(this)), previousClock_(InstallClock(&clock)) {}

RecordingHost::~RecordingHost() {
    InstallClock(previousClock_);
    InstallHost(previousHost_);
}

BoxButton RecordingHost::showMessageBox(const MessageBoxRequest& request) {
    messages.push_back(request);
    if (answers.empty()) return DefaultButton(request.style);
    const BoxButton answer = answers.front();
    answers.pop_front();
    return answer;
}

bool RecordingHost::openProgress() {
    if (refuseProgress) return false;
    ++progressOpens;
    progressShown = true;
    return true;
}

void RecordingHost::closeProgress() {
    ++progressCloses;
    progressShown = false;
}

void RecordingHost::setProgressTitle(const std::string& title) { titles.push_back(title); }

void RecordingHost::paintProgressBar(const HostRect& done, const HostRect& remaining) {
    barPaints.push_back({done, remaining});
}

bool RecordingHost::pumpProgressEvents() {
    ++pumps;
    if (duringEvents) duringEvents();
    return pumps == cancelOnPump;
}

void RecordingHost::setCursor(CursorShape shape) { cursors.push_back(shape); }

bool RecordingHost::pollCancelKeys() {
    ++keyPolls;
    if (duringEvents) duringEvents();
    return keyPolls == escapeOnPoll;
}

}  // namespace vm
