#include "platform/qt/qt_printer.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineF>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPen>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <array>
#include <optional>
#include <variant>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_text_renderer.h"

namespace vm {
namespace {

/// The raw values of a 1-bit surface.
constexpr uint32_t kMonoWhite = 1;
constexpr uint32_t kMonoBlack = 0;
/// Lines are a pixel wide, drawn through pixel centres; a dotted one is a pixel on, one off.
constexpr qreal kLineWidth = 1.0;
constexpr qreal kPixelCentre = 0.5;
constexpr qreal kDotLength = 1.0;
/// Upwards text is turned a quarter left.
constexpr qreal kUpwardsDegrees = -90.0;
/// The ordered screen that turns a tint into black dots: a dot is inked where its threshold
/// lies below the tint's share of ink in sixteenths.
constexpr int kScreenSize = 4;
constexpr int kScreenLevels = kScreenSize * kScreenSize;
constexpr std::array<std::array<int, kScreenSize>, kScreenSize> kScreen = {{
    {0, 8, 2, 10},
    {12, 4, 14, 6},
    {3, 11, 1, 9},
    {15, 7, 13, 5},
}};
constexpr int kFullChannel = 0xFF;

bool EndsWithPostScriptExtension(const QString& name) {
    return name.endsWith(QStringLiteral(".ps"), Qt::CaseInsensitive);
}

/// A queue speaks PostScript when its printer's description says so.
bool IsPostScriptQueue(const QString& name) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    return !info.isNull() && info.makeAndModel().contains(QStringLiteral("PostScript"));
}

/// Sixteenths of ink that a colour needs, by its grey.
int InkLevel(Colour colour) {
    const int grey = qGray(colour.red(), colour.green(), colour.blue());
    return ((kFullChannel - grey) * kScreenLevels + kFullChannel / 2) / kFullChannel;
}

/// Text held until its page's picture is down, so that it lies on top.
struct PageText {
    QPoint at;
    QString text;
    QFont font;
    int ascent = 0;
    bool upwards = false;
};

/// A line held likewise, through the centres of its end pixels.
struct PageLine {
    QLineF line;
    bool dotted = false;
};

struct PageMark {
    std::variant<PageText, PageLine> what;
    QRect clip;
};

QRect ToQRect(const Rect& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

/// Draws a job's pages on the toolkit's printer at the printer's resolution. Each page is
/// drawn on a 1-bit surface of that resolution and goes down as one image without loss; a tint
/// is screened into black dots, as a printer of black ink does, and text and rules stay text
/// and lines on top.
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
            surface_.emplace(PixelFormat::Mono, size.width, size.height, RowAlignment::Word32,
                             kMonoWhite);
            dc_.emplace(*surface_);
        }
        return *dc_;
    }
    void fillArea(const Rect& rect, Colour colour) override {
        DeviceContext& dc = page();
        const int level = InkLevel(colour);
        dc.fillRect(rect, Brush::solid(level == kScreenLevels ? kBlack : kWhite));
        if (level == 0 || level == kScreenLevels) return;
        const Rect shown = Intersection(Intersection(rect, dc.clip().bounds()), surface_->bounds());
        for (int32_t y = shown.top; y < shown.bottom; ++y)
            for (int32_t x = shown.left; x < shown.right; ++x)
                if (kScreen[static_cast<size_t>(y % kScreenSize)]
                           [static_cast<size_t>(x % kScreenSize)] < level)
                    surface_->setPixel(x, y, kMonoBlack);
    }
    void drawText(Point at, std::string_view text, const TextFont& face,
                  TextDirection direction) override {
        DeviceContext& dc = page();
        const Rect clip = dc.clip().bounds();
        if (clip.isEmpty() || text.empty()) return;
        const TextFont saved = dc.setTextFont(face);
        const int ascent = dc.measureText(text).ascent;
        dc.setTextFont(saved);
        QFont font = qt::QtFont(face);
        // Text in a file is outlines: let the printer smooth them as it shows them.
        font.setStyleStrategy(QFont::PreferDefault);
        marks_.push_back({PageText{QPoint(at.x, at.y), qt::FromCp1252(text), font, ascent,
                                   direction == TextDirection::Upwards},
                          ToQRect(clip)});
    }
    void drawLine(Point from, Point to, const Pen& pen) override {
        const Rect clip = page().clip().bounds();
        if (clip.isEmpty() || pen.style == PenStyle::Null) return;
        const QPointF centre(kPixelCentre, kPixelCentre);
        marks_.push_back(
            {PageLine{QLineF(QPointF(from.x, from.y) + centre, QPointF(to.x, to.y) + centre),
                      pen.style == PenStyle::Dotted},
             ToQRect(clip)});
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
        marks_.clear();
    }

private:
    /// The page's picture goes down pixel for pixel as a 1-bit image, which the printer keeps
    /// without loss; then its text.
    void paintPage() {
        if (surface_) {
            QImage image(surface_->bytes().data(), surface_->width(), surface_->height(),
                         surface_->rowBytes(), QImage::Format_Mono);
            image.setColorTable({qRgb(0, 0, 0), qRgb(kFullChannel, kFullChannel, kFullChannel)});
            painter_.drawImage(QPoint(0, 0), image);
        }
        for (const PageMark& mark : marks_) {
            painter_.save();
            painter_.setClipRect(mark.clip);
            if (const auto* text = std::get_if<PageText>(&mark.what)) {
                painter_.translate(text->at);
                if (text->upwards) painter_.rotate(kUpwardsDegrees);
                painter_.setFont(text->font);
                painter_.setPen(Qt::black);
                painter_.drawText(QPoint(0, text->ascent), text->text);
            } else if (const auto* line = std::get_if<PageLine>(&mark.what)) {
                QPen pen(Qt::black, kLineWidth, Qt::SolidLine, Qt::FlatCap);
                // A dot, then a gap as long, in units of the line's width.
                if (line->dotted) pen.setDashPattern({kDotLength, kDotLength});
                painter_.setPen(pen);
                painter_.drawLine(line->line);
            }
            painter_.restore();
        }
        marks_.clear();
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
    std::vector<PageMark> marks_;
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
