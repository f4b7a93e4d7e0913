#include "platform/qt/qt_printer.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <optional>

#include "platform/atomic_file.h"
#include "platform/qt/qt_convert.h"

namespace vm {
namespace {

/// The resolution at which drawn pages are made and handed to the printer.
constexpr int kDeviceDotsPerInch = 300;

bool EndsWithPostScriptExtension(const QString& name) {
    return name.endsWith(QStringLiteral(".ps"), Qt::CaseInsensitive);
}

/// A queue speaks PostScript when its printer's description says so.
bool IsPostScriptQueue(const QString& name) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    return !info.isNull() && info.makeAndModel().contains(QStringLiteral("PostScript"));
}

class QtDeviceJob : public PrinterJob {
public:
    QtDeviceJob(QPrinter& printer, const PrintDestination& destination)
        : printer_(printer), destination_(destination), savedOutput_(printer.outputFileName()) {}

    ~QtDeviceJob() override {
        if (painter_.isActive()) {
            printer_.abort();
            painter_.end();
        }
        printer_.setOutputFileName(savedOutput_);
    }

    bool start(const std::string& title) {
        if (!destination_.file.empty()) {
            // The toolkit writes the PDF here; it reaches the chosen file only when complete.
            temporary_.emplace(QString::fromStdString(destination_.file.parent_path().string()) +
                               QStringLiteral("/.vellumetrica-XXXXXX.pdf"));
            if (!temporary_->open()) return false;
            temporary_->close();
            printer_.setOutputFileName(temporary_->fileName());
        }
        printer_.setDocName(qt::FromCp1252(title));
        printer_.setResolution(kDeviceDotsPerInch);
        printer_.setFullPage(false);
        return painter_.begin(&printer_);
    }

    std::string technology() const override { return {}; }
    bool landscape() const override { return destination_.landscape; }
    int32_t dotsPerInch() const override { return printer_.resolution(); }
    PageExtent pageSize() const override {
        const QRect rect = printer_.pageLayout().paintRectPixels(printer_.resolution());
        return {rect.width(), rect.height()};
    }
    DeviceContext& page() override {
        if (!surface_) {
            const PageExtent size = pageSize();
            surface_.emplace(PixelFormat::Argb32, size.width, size.height, RowAlignment::Word32,
                             kWhite.argb);
            dc_.emplace(*surface_);
        }
        return *dc_;
    }
    bool sendPassThrough(std::string_view) override { return false; }
    bool newPage() override {
        paintPage();
        return printer_.newPage();
    }
    bool finish() override {
        paintPage();
        if (!painter_.end()) return false;
        if (!temporary_) return true;
        QFile written(temporary_->fileName());
        if (!written.open(QIODevice::ReadOnly)) return false;
        const QByteArray bytes = written.readAll();
        AtomicFile file(destination_.file);
        return file.ok() &&
               file.write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))) &&
               file.commit();
    }
    void abort() override {
        if (painter_.isActive()) {
            printer_.abort();
            painter_.end();
        }
        surface_.reset();
        dc_.reset();
    }

private:
    void paintPage() {
        if (!surface_) return;
        const QImage image(surface_->bytes().data(), surface_->width(), surface_->height(),
                           surface_->rowBytes(), QImage::Format_ARGB32);
        painter_.drawImage(QPoint(0, 0), image);
        dc_.reset();
        surface_.reset();
    }

    QPrinter& printer_;
    PrintDestination destination_;
    QString savedOutput_;
    QPainter painter_;
    std::optional<QTemporaryFile> temporary_;
    std::optional<Surface> surface_;
    std::optional<DeviceContext> dc_;
};

}  // namespace

PrintDestination DestinationOf(const QPrinter& printer) {
    PrintDestination destination;
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Point);
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    destination.landscape = landscape;
    destination.paper = landscape ? PaperSize{paper.height(), paper.width()}
                                  : PaperSize{paper.width(), paper.height()};
    destination.copies = static_cast<int16_t>(std::max(1, printer.copyCount()));
    const QString file = printer.outputFileName();
    if (!file.isEmpty()) {
        destination.file = std::filesystem::path(file.toStdString());
        destination.route =
            EndsWithPostScriptExtension(file) ? PrintRoute::PostScriptFile : PrintRoute::Device;
    } else if (IsPostScriptQueue(printer.printerName())) {
        destination.route = PrintRoute::PostScriptQueue;
        destination.queue = printer.printerName().toStdString();
    }
    return destination;
}

QPrinter& QtPrinterBackend::printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

PrintDialogAnswer QtPrinterBackend::choosePrinter() {
    QPrintDialog dialog(&printer(), QApplication::activeWindow());
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted) return {PrintDialogOutcome::Cancelled, {}};
    return {PrintDialogOutcome::Chosen, DestinationOf(printer())};
}

void QtPrinterBackend::setupPrinter() {
    QPageSetupDialog dialog(&printer(), QApplication::activeWindow());
    dialog.exec();
}

std::unique_ptr<PrinterJob> QtPrinterBackend::startDeviceJob(const PrintDestination& destination,
                                                             const std::string& title) {
    auto job = std::make_unique<QtDeviceJob>(printer(), destination);
    if (!job->start(title)) return nullptr;
    return job;
}

}  // namespace vm
