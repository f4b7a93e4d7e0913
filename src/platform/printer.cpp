#include "platform/printer.h"

#include "platform/postscript_printer.h"

namespace vm {
namespace {

/// With no desktop there is no print dialog to show.
class NoPrinterBackend : public PrinterBackend {
public:
    PrintDialogAnswer choosePrinter() override { return {PrintDialogOutcome::Failed, {}}; }
    void setupPrinter() override {}
    std::unique_ptr<PrinterJob> startDeviceJob(const PrintDestination&,
                                               const std::string&) override {
        return nullptr;
    }
};

NoPrinterBackend g_noPrinter;
PrinterBackend* g_backend = &g_noPrinter;

}  // namespace

PrinterBackend& CurrentPrinterBackend() { return *g_backend; }

PrinterBackend* InstallPrinterBackend(PrinterBackend* backend) {
    PrinterBackend* previous = g_backend == &g_noPrinter ? nullptr : g_backend;
    g_backend = backend != nullptr ? backend : &g_noPrinter;
    return previous;
}

std::unique_ptr<PrinterJob> StartPrinterJob(const PrintDestination& destination,
                                            const std::string& title) {
    if (destination.route == PrintRoute::Device)
        return CurrentPrinterBackend().startDeviceJob(destination, title);
    return std::make_unique<PostScriptPrinterJob>(destination, title);
}

}  // namespace vm
