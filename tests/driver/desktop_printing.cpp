#include "desktop_printing.h"

#include <cstdlib>

#include "output/proof/printer_device.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_text_renderer.h"
#include "print_steps.h"

// Qt's keywords would spoil the font record's names: its headers come last.
#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace vm {
namespace {

/// The desktop's printer with the step's paper and file in place of a Print dialog's choice.
class PdfFilePrinter : public QtPrinterBackend {
public:
    std::unique_ptr<PrinterJob> startDeviceJob(const PrintDestination& destination,
                                               const std::string& title) override {
        QPrinter& record = printer();
        record.setOutputFormat(QPrinter::PdfFormat);
        record.setOutputFileName(QString::fromStdString(destination.file.string()));
        const QSize points(static_cast<int>(destination.paper.width + 0.5),
                           static_cast<int>(destination.paper.height + 0.5));
        record.setPageSize(QPageSize(points, QString(), QPageSize::FuzzyMatch));
        record.setPageOrientation(destination.landscape ? QPageLayout::Landscape
                                                        : QPageLayout::Portrait);
        return QtPrinterBackend::startDeviceJob(destination, title);
    }
};

}  // namespace

struct DesktopPrinting::Parts {
    int argc = 1;
    char name[11] = "fontdriver";
    char* argv[2] = {name, nullptr};
    // No screen is needed to draw into a file.
    bool offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0;
    QApplication application{argc, argv};
    qt::QtTextRenderer text;
    PdfFilePrinter printer;
};

DesktopPrinting::DesktopPrinting() : parts_(std::make_unique<Parts>()) {
    SetPrintTextRenderer(&parts_->text);
    SetDriverDevicePrinter(&parts_->printer);
}

DesktopPrinting::~DesktopPrinting() {
    SetDriverDevicePrinter(nullptr);
    SetPrintTextRenderer(nullptr);
}

}  // namespace vm
