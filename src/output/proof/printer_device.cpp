/*
 * Keeps the one running print job in a single static state and passes every drawing call to it.
 * StartPrintJob fills the state and EndPrintJob empties it; in between, calls that cannot do
 * without a job fetch it through a check that fails when there is none. The text renderer is kept
 * apart from the job and outlasts it.
 */
#include "output/proof/printer_device.h"

#include <memory>

#include "foundation/failure.h"
#include "foundation/progress.h"

namespace vm {
namespace {

struct PrintJobState {
    std::unique_ptr<PrinterJob> job;
    TextRenderer* textRenderer = nullptr;
};

PrintJobState& State() {
    static PrintJobState state;
    return state;
}

PrinterJob& RunningJob() {
    if (!State().job) Failure(Message::PrinterError);
    return *State().job;
}

/// Lets the progress dialog see its events while the printer works; a cancel ends the job.
void PollForAbort() {
    // Events are taken first, since a click on Cancel is noticed only through them.
    PollPrintProgress();
    if (IsProgressCancelled()) Failure(Message::Silent);
}

}  // namespace

bool StartPrintJob(const std::string& title) {
    if (State().job) return false;
    const PrintDialogAnswer answer = CurrentPrinterBackend().choosePrinter();
    if (answer.outcome == PrintDialogOutcome::Cancelled) return false;
    if (answer.outcome == PrintDialogOutcome::Failed) Failure(Message::CannotStartPrinting);
    State().job = StartPrinterJob(answer.destination, title);
    if (!State().job) Failure(Message::CannotStartPrinting);
    return true;
}

void EndPrintJob(bool abort) {
    // Taken out of the state first, so that a new job can start even when finishing fails, and a
    // second call finds nothing to do.
    std::unique_ptr<PrinterJob> job = std::move(State().job);
    if (!job) return;
    if (abort) {
        job->abort();
        return;
    }
    if (!job->finish()) {
        job->abort();
        Failure(Message::PrinterError);
    }
}

void PrinterSetupDialog() {
    if (!State().job) CurrentPrinterBackend().setupPrinter();
}

bool IsPostScriptPrinter() {
    return State().job && IsPostScriptTechnology(State().job->technology());
}

bool IsLandscape() { return State().job && State().job->landscape(); }

void SendPassThrough(std::string_view bytes) {
    // Without a job the bytes are dropped quietly, unlike a page break, which fails.
    if (!State().job) return;
    if (!State().job->sendPassThrough(bytes)) Failure(Message::PrinterError);
}

void NewPrintPage() {
    PollForAbort();
    if (!RunningJob().newPage()) Failure(Message::PrinterError);
}

DeviceContext& GetPrinterDC() {
    DeviceContext& dc = RunningJob().page();
    // Set on every call, so that the page uses the current renderer even if it was replaced during
    // the job.
    dc.setTextRenderer(State().textRenderer);
    return dc;
}

void FillPrinterArea(const Rect& rect, Colour colour) {
    // Called for its effects: it fails without a job and gives the page its text renderer before
    // drawing.
    GetPrinterDC();
    RunningJob().fillArea(rect, colour);
}

void DrawPrinterLine(Point from, Point to, const Pen& pen) {
    GetPrinterDC();
    RunningJob().drawLine(from, to, pen);
}

void DrawPrinterText(Point at, std::string_view text, const TextFont& face,
                     TextDirection direction) {
    GetPrinterDC();
    RunningJob().drawText(at, text, face, direction);
}

int32_t GetPrinterDpiY() { return RunningJob().dotsPerInch(); }

PageExtent GetPrintablePageSize() { return RunningJob().pageSize(); }

void SetPrintTextRenderer(TextRenderer* renderer) { State().textRenderer = renderer; }

}  // namespace vm
