// Printers: the choice of a printer, and the pages of one print job.
//
// A job either sends PostScript of its own to a PostScript printer (passthrough) or draws its
// pages on a surface as large as the printable page, at the printer's resolution; a job on a
// PostScript printer may do both. Pages hold black, white and flat tints (fillArea). Drawing is
// ours: the surface of a page is handed to the backend when the page ends. Like the other platform
// interfaces this one is toolkit-free; the desktop's print dialog and printers live in platform/qt,
// and the small PostScript printer of postscript_printer.h serves PostScript files and queues.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/draw/device_context.h"

namespace vm {

/// The pixels of a page.
struct PageExtent {
    int32_t width = 0;
    int32_t height = 0;
};

/// A sheet of paper in points (1/72 inch), upright.
struct PaperSize {
    double width = 595.0;  // A4
    double height = 842.0;
};

enum class PrintRoute : uint8_t {
    /// The desktop's printer or PDF file: drawn pages only.
    Device,
    /// A PostScript file that the user named.
    PostScriptFile,
    /// A printer queue that takes PostScript, spooled with lp.
    PostScriptQueue,
};

/// Where a job goes, as the print dialog left it.
struct PrintDestination {
    PrintRoute route = PrintRoute::Device;
    /// The file of a PostScript file route.
    std::filesystem::path file;
    /// The queue of a PostScript queue route.
    std::string queue;
    PaperSize paper;
    bool landscape = false;
    int16_t copies = 1;
};

enum class TextDirection : uint8_t { Across, Upwards };

/// The technology a PostScript printer reports; nothing else counts as one.
inline constexpr std::string_view kPostScriptTechnology = "PostScript";
inline bool IsPostScriptTechnology(std::string_view technology) {
    return technology == kPostScriptTechnology;
}

/// One running job. Every call but abort() returns false when the printer refused.
class PrinterJob {
public:
    virtual ~PrinterJob() = default;

    /// What the printer reports as its technology ("PostScript" for a PostScript printer).
    virtual std::string technology() const = 0;
    virtual bool landscape() const = 0;
    /// Pixels per inch of the page surface, across and down alike.
    virtual int32_t dotsPerInch() const = 0;
    /// The printable page in pixels, in the job's orientation.
    virtual PageExtent pageSize() const = 0;
    /// The drawing surface of the current page, made when first asked for. It may be a 1-bit
    /// surface, which keeps black and white alone.
    virtual DeviceContext& page() = 0;
    /// Fills a rectangle of the page (clipped as page() is) with a flat colour, as a fillRect on
    /// page() does; a printer whose page surface is 1-bit screens a tint into black dots.
    virtual void fillArea(const Rect& rect, Colour colour) {
        page().fillRect(rect, Brush::solid(colour));
    }
    /// Black text in `face` on the page, clipped as page() is: across with its top left at
    /// `at`, or upwards (turned a quarter left) with its top edge on x = at.x and its first
    /// letter at y = at.y. Drawn with page()'s text renderer; a printer that takes text as text
    /// keeps it so, on top of the page's drawing.
    virtual void drawText(Point at, std::string_view text, const TextFont& face,
                          TextDirection direction);
    /// A line from `from` to `to` with `pen`, clipped as page() is, as lineTo draws it; a
    /// printer that takes lines as lines keeps it so, on top of the page's drawing.
    virtual void drawLine(Point from, Point to, const Pen& pen);
    /// Raw bytes for a PostScript printer; false on any other.
    virtual bool sendPassThrough(std::string_view bytes) = 0;
    /// Ends the current page.
    virtual bool newPage() = 0;
    /// Ends the last page and the job; the output is complete only when this succeeds.
    virtual bool finish() = 0;
    /// Drops the job: nothing is printed and no file is left.
    virtual void abort() = 0;
};

enum class PrintDialogOutcome : uint8_t { Chosen, Cancelled, Failed };

struct PrintDialogAnswer {
    PrintDialogOutcome outcome = PrintDialogOutcome::Cancelled;
    PrintDestination destination;
};

class PrinterBackend {
public:
    virtual ~PrinterBackend() = default;
    /// The Print dialog; the printer chosen stays for the next job.
    virtual PrintDialogAnswer choosePrinter() = 0;
    /// The Print Setup form of the dialog.
    virtual void setupPrinter() = 0;
    /// Starts a job on the desktop's printer (or PDF file) that the dialog chose; null when it
    /// cannot start.
    virtual std::unique_ptr<PrinterJob> startDeviceJob(const PrintDestination& destination,
                                                       const std::string& title) = 0;
};

/// The backend in use. With none installed every Print dialog fails.
PrinterBackend& CurrentPrinterBackend();
/// Installs `backend` (null: none) and returns the one it replaces. The caller keeps it alive.
PrinterBackend* InstallPrinterBackend(PrinterBackend* backend);

/// Starts a job for the destination: the PostScript printer of our own for PostScript files and
/// queues, the backend's device otherwise. Null when it cannot start.
std::unique_ptr<PrinterJob> StartPrinterJob(const PrintDestination& destination,
                                            const std::string& title);

}  // namespace vm
