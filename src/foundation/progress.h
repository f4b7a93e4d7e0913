// Cancelling long operations, and the progress dialog.
//
// Long operations (generation, import, printing, interpolation, tracing, strike generation)
// run on the one thread. Inside their loops they either poll the keyboard (CheckCancel) or
// report progress to the modeless progress dialog, whose bar is redrawn at most three times a
// second. Escape, or the dialog's Cancel, raises the silent failure, so the operation unwinds
// through its clean-up and nothing is reported. Whatever else the user asks for meanwhile waits
// until the operation is over (deferred_actions.h).
//
// Every progress operation but OpenProgress does nothing while no dialog is open.
#pragma once

#include <cstdint>
#include <string_view>

namespace vm {

/// The captions of the progress dialog, by their item in the progress title list.
enum class ProgressTitle : int16_t {
    ImportingEps = 1,
    ExportingEps = 2,
    InterpretingType1Font = 3,
    GeneratingType1Font = 4,
    InterpretingTrueTypeFont = 5,
    GeneratingTrueTypeFont = 6,
    GeneratingBitmaps = 7,
    GeneratingWindowsFon = 8,
    Printing = 9,
    ImportingMetrics = 10,
    ImportingBmpFile = 11,
    Autotracing = 12,
};

/// Takes the keystrokes waiting; true when the user pressed Escape.
bool PollKeyboardForCancel();
/// Raises the silent failure when the user pressed Escape.
void CheckCancel();

/// Opens the dialog with an empty bar of `total` steps; a bar is never drawn with `noBar`.
/// Does nothing when a dialog is open already. Fails with Message::OutOfMemory when the dialog
/// cannot be made.
void OpenProgress(bool noBar, int32_t total);
/// Shows the full bar for a moment, then closes the dialog.
void CloseProgress();
void SetProgressTitle(ProgressTitle title);

/// Moves on by `steps`.
void AdvanceProgress(int32_t steps);
void SetProgressValue(int32_t value);
/// How far the next step is: numerator / denominator, within 0 and 1 (1 for a zero denominator).
void SetProgressFraction(int32_t numerator, int32_t denominator);
/// Starts over with a new total; with `completeFirst`, shows the full bar first.
void SetProgressTotal(int32_t total, bool completeFirst);
/// Shows the full bar, then pauses for a moment so that it can be seen.
void CompleteProgressBar();

/// Checks for Escape, then handles the dialog's waiting events. Raises the silent failure once
/// Cancel has been pressed, and on every call after that until the dialog closes.
void PumpProgressMessages();
/// What printing calls between bands.
inline void PollPrintProgress() { PumpProgressMessages(); }

bool IsProgressOpen();
/// True while the dialog is open and its Cancel has been pressed.
bool IsProgressCancelled();

/// Opens the progress dialog for a scope and closes it on every way out, unless it was open
/// already (then it belongs to an outer operation and stays).
class ProgressScope {
public:
    ProgressScope(bool noBar, int32_t total);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    bool openedHere_;
};

}  // namespace vm
