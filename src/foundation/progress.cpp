#include "foundation/progress.h"

#include <algorithm>
#include <string>

#include "foundation/failure.h"
#include "platform/clock.h"
#include "platform/deferred_actions.h"
#include "platform/host.h"
#include "resources/resources.h"

namespace vm {
namespace {

/// The bar is redrawn when it is older than this, however often progress is reported.
constexpr double kRedrawIntervalSeconds = 0.33;
/// How long the full bar stays on view before the dialog closes or starts over.
constexpr double kCompletePauseSeconds = 0.3;
constexpr double kMillisecondsPerSecond = 1000.0;

struct ProgressState {
    bool open = false;
    bool noBar = false;
    bool cancelled = false;
    /// The host has a dialog to report to; the console has none.
    bool reported = false;
    /// The inside of the bar's frame: the frame less one pixel at the left, top and right.
    HostRect bar;
    int32_t total = 0;
    int32_t current = 0;
    /// How much of the next step is done, 0 to 1.
    double fraction = 0;
    double lastRedrawSeconds = 0;
};

ProgressState g_progress;

/// a × b / c in 64 bits, rounded to nearest with halves away from zero; c is not 0.
int64_t MulDivRounded(int64_t a, int64_t b, int64_t c) {
    const int64_t product = a * b;
    int64_t quotient = product / c;
    const int64_t remainder = product % c;
    if (2 * (remainder < 0 ? -remainder : remainder) >= (c < 0 ? -c : c))
        quotient += (product < 0) != (c < 0) ? -1 : 1;
    return quotient;
}

void DrawBar() {
    if (g_progress.noBar) return;
    // The count is capped by the total as set, so that a total of 0 shows an empty bar.
    const int32_t current = std::min(g_progress.current, g_progress.total);
    const int32_t total = std::max(g_progress.total, 1);
    const HostRect& bar = g_progress.bar;
    // A host without a bar (the console) reports an empty frame.
    const int32_t width = std::max(bar.width(), 0);
    // The whole steps, plus the part of the next step; that part counts only in whole pixels
    // per step, so on a bar with more steps than pixels it adds nothing.
    const int64_t whole = MulDivRounded(width, current, total);
    const int32_t pixelsPerStep = width / total;
    const auto partial = static_cast<int64_t>(pixelsPerStep * g_progress.fraction);
    const auto filled = static_cast<int32_t>(std::clamp<int64_t>(whole + partial, 0, width));
    CurrentHost().paintProgressBar(
        {bar.left, bar.top, bar.left + filled, bar.bottom},
        {std::max(bar.left + filled, bar.left + 1), bar.top, bar.right, bar.bottom});
}

void RedrawIfDue(bool force) {
    if (!g_progress.reported) return;
    const double now = static_cast<double>(TickCountMilliseconds()) / kMillisecondsPerSecond;
    if (!force && now - g_progress.lastRedrawSeconds <= kRedrawIntervalSeconds) return;
    g_progress.lastRedrawSeconds = now;
    DrawBar();
}

/// Lets the dialog's events through, then redraws when due.
void Report() {
    if (!g_progress.reported) return;
    PumpProgressMessages();
    RedrawIfDue(false);
}

}  // namespace

bool PollKeyboardForCancel() {
    KeyPollBusyScope busy;
    return CurrentHost().pollCancelKeys();
}

void CheckCancel() {
    if (PollKeyboardForCancel()) Failure(Message::Silent);
}

void OpenProgress(bool noBar, int32_t total) {
    if (g_progress.open) return;
    if (!CurrentHost().openProgress()) Failure(Message::OutOfMemory);
    const HostRect frame = CurrentHost().progressBarFrame();
    g_progress = {.open = true,
                  .noBar = noBar,
                  .reported = CurrentHost().hasProgressDialog(),
                  .bar = {frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom},
                  .total = total};
    RedrawIfDue(true);
}

void CloseProgress() {
    if (!g_progress.open) return;
    CompleteProgressBar();
    CurrentHost().closeProgress();
    g_progress = {};
}

void SetProgressTitle(ProgressTitle title) {
    if (!g_progress.open) return;
    CurrentHost().setProgressTitle(
        GetIndexedString(StringListId::ProgressTitles, static_cast<int>(title)).value_or(""));
}

void AdvanceProgress(int32_t steps) {
    if (!g_progress.open) return;
    g_progress.current += steps;
    g_progress.fraction = 0;
    Report();
}

void SetProgressValue(int32_t value) {
    if (!g_progress.open) return;
    g_progress.current = value;
    g_progress.fraction = 0;
    Report();
}

void SetProgressFraction(int32_t numerator, int32_t denominator) {
    if (!g_progress.open) return;
    const double fraction = denominator == 0 ? 1.0 : double(numerator) / double(denominator);
    g_progress.fraction = std::clamp(fraction, 0.0, 1.0);
    Report();
}

void SetProgressTotal(int32_t total, bool completeFirst) {
    if (!g_progress.open) return;
    if (completeFirst) CompleteProgressBar();
    g_progress.current = 0;
    g_progress.fraction = 0;
    g_progress.total = total;
    RedrawIfDue(true);
}

void CompleteProgressBar() {
    if (!g_progress.open) return;
    g_progress.current = g_progress.total;
    g_progress.fraction = 0;
    RedrawIfDue(true);
    if (CurrentHost().showsProgress()) DelaySeconds(kCompletePauseSeconds);
}

void PumpProgressMessages() {
    if (!g_progress.open) return;
    CheckCancel();
    {
        KeyPollBusyScope busy;
        if (CurrentHost().pumpProgressEvents()) g_progress.cancelled = true;
    }
    if (g_progress.cancelled) Failure(Message::Silent);
}

bool IsProgressOpen() { return g_progress.open; }

bool IsProgressCancelled() { return g_progress.open && g_progress.cancelled; }

ProgressScope::ProgressScope(bool noBar, int32_t total) : openedHere_(!IsProgressOpen()) {
    OpenProgress(noBar, total);
}

ProgressScope::~ProgressScope() {
    if (openedHere_) CloseProgress();
}

}  // namespace vm
