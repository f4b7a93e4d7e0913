// The printer of the running print job: starting and ending it, and the thin calls through which
// the proof pages send PostScript or draw, each turning a refusal into the printer's failure.
//
// Only one job runs at a time. The printer chosen in the Print dialog stays for the next job.
// While a job runs, every page break and passthrough also gives the progress dialog its events,
// so that Cancel is seen; a cancel ends the job with the silent failure.
#pragma once

#include <string>
#include <string_view>

#include "output/postscript/output_stream.h"
#include "platform/printer.h"

namespace vm {

/// Shows the Print dialog and starts a job named `title`. False when a job runs already or the
/// user cancels; Failure(CannotStartPrinting) when the dialog or the printer fails.
bool StartPrintJob(const std::string& title);
/// Finishes the running job, or with `abort` drops it; nothing when there is none. Finishing
/// fails with PrinterError when the output cannot be completed.
void EndPrintJob(bool abort);
/// The Print Setup dialog; nothing while a job runs.
void PrinterSetupDialog();

/// True when the job's printer reports the technology "PostScript".
bool IsPostScriptPrinter();
bool IsLandscape();
/// Raw bytes to the printer; Failure(PrinterError) when it refuses them.
void SendPassThrough(std::string_view bytes);
/// Ends the current page; Failure(PrinterError) without a job or when the printer refuses.
void NewPrintPage();

/// The drawing of the current page.
DeviceContext& GetPrinterDC();
/// A flat colour on the current page, which a 1-bit page keeps as a tint beneath its black.
void FillPrinterArea(const Rect& rect, Colour colour);
/// A line on the current page (see PrinterJob::drawLine).
void DrawPrinterLine(Point from, Point to, const Pen& pen);
/// Black text on the current page (see PrinterJob::drawText).
void DrawPrinterText(Point at, std::string_view text, const TextFont& face,
                     TextDirection direction);
int32_t GetPrinterDpiY();
/// The printable page in pixels.
PageExtent GetPrintablePageSize();

/// The output stream's way to the printer.
class PrinterPassThrough : public PassThroughTarget {
public:
    void SendPassThrough(std::string_view bytes) override { vm::SendPassThrough(bytes); }
};

/// The desktop's text renderer, which drawn pages write their labels with; null draws none.
void SetPrintTextRenderer(TextRenderer* renderer);

}  // namespace vm
