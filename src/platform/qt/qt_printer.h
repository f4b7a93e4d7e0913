// The desktop's Print and Print Setup dialogs and its printers.
//
// One printer record lives for the whole run, so that the user's choice of printer, paper and
// orientation stays from job to job. A file that ends in ".ps" and a queue whose printer speaks
// PostScript go to the PostScript printer of our own; everything else is drawn through the
// toolkit's printer, to a printer or a PDF file, at the printer's resolution: each page as one
// 1-bit image without loss, and its text as text. A PDF is written to a temporary file first
// and then through an AtomicFile, so that a failed or cancelled job leaves nothing behind.
#pragma once

#include <QPrinter>
#include <memory>

#include "platform/printer.h"

namespace vm {

class QtPrinterBackend : public PrinterBackend {
public:
    PrintDialogAnswer choosePrinter() override;
    void setupPrinter() override;
    std::unique_ptr<PrinterJob> startDeviceJob(const PrintDestination& destination,
                                               const std::string& title) override;

    /// The record that the dialogs fill; window tests set it up directly.
    QPrinter& printer();

private:
    std::unique_ptr<QPrinter> printer_;
};

/// Where the printer record sends a job.
PrintDestination DestinationOf(const QPrinter& printer);

}  // namespace vm
