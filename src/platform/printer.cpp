/*
 * Routes print jobs and supplies the default text and line drawing that a job may override. One
 * global pointer names the backend in use and falls back to a built-in one that refuses every job,
 * so callers need no null check on the backend itself. Device jobs go to that backend, other
 * routes to the PostScript job. The default drawing borrows the page's context and restores the
 * font, text colour or pen it changed.
 */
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

/// Upwards text is drawn across on a scratch surface, then turned pixel by pixel.
void DrawUpwardText(DeviceContext& page, Point at, std::string_view text) {
    TextRenderer* renderer = page.textRenderer();
    if (renderer == nullptr || text.empty()) return;
    const TextExtent extent = page.measureText(text);
    // An empty extent has no pixels to turn, so no surface is made for it.
    if (extent.width <= 0 || extent.height() <= 0) return;
    Surface scratch(PixelFormat::Argb32, extent.width, extent.height(), RowAlignment::Word32,
                    kWhite.argb);
    DeviceContext scratchDc(scratch);
    scratchDc.setTextRenderer(renderer);
    scratchDc.setTextFont(page.textFont());
    scratchDc.drawText({0, 0}, text);
    // Scratch pixel (x, y) lands at (at.x + y, at.y - 1 - x): with `at` at (100, 200), pixel (10,
    // 3) goes to (103, 189). White is skipped, which keeps what the page already shows there; any
    // other shade turns black.
    for (int32_t y = 0; y < extent.height(); ++y)
        for (int32_t x = 0; x < extent.width; ++x)
            if (scratch.colourOf(scratch.pixel(x, y)) != kWhite)
                page.setPixel({at.x + y, at.y - 1 - x}, kBlack);
}

}  // namespace

void PrinterJob::drawText(Point at, std::string_view text, const TextFont& face,
                          TextDirection direction) {
    DeviceContext& dc = page();
    const TextFont saved = dc.setTextFont(face);
    const Colour colour = dc.setTextColour(kBlack);
    if (direction == TextDirection::Upwards) {
        DrawUpwardText(dc, at, text);
    } else {
        dc.drawText(at, text);
    }
    dc.setTextColour(colour);
    dc.setTextFont(saved);
}

// Only the pen is put back; the current position that moveTo sets is not.
void PrinterJob::drawLine(Point from, Point to, const Pen& pen) {
    DeviceContext& dc = page();
    const Pen saved = dc.setPen(pen);
    dc.moveTo(from);
    dc.lineTo(to);
    dc.setPen(saved);
}

PrinterBackend& CurrentPrinterBackend() { return *g_backend; }

// Returns null when the built-in backend was in use, so the result can be passed back here later
// to restore the earlier state.
PrinterBackend* InstallPrinterBackend(PrinterBackend* backend) {
    PrinterBackend* previous = g_backend == &g_noPrinter ? nullptr : g_backend;
    g_backend = backend != nullptr ? backend : &g_noPrinter;
    return previous;
}

// Only the device route can give null here; a PostScript job reports an unusable file or queue
// from finish().
std::unique_ptr<PrinterJob> StartPrinterJob(const PrintDestination& destination,
                                            const std::string& title) {
    if (destination.route == PrintRoute::Device)
        return CurrentPrinterBackend().startDeviceJob(destination, title);
    return std::make_unique<PostScriptPrinterJob>(destination, title);
}

}  // namespace vm
