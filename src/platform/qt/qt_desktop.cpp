/*
 * Runs the editor as a Qt application: it owns the application object, the main frame, the
 * clipboard and the timers, and installs the Qt backends for dialogs, file dialogs and printing.
 * The constructor remembers the backends it replaces and the destructor puts them back in reverse
 * order, after the timers and the frame are gone. Requests that have to wait for a long operation
 * are retried by a timer in the event loop.
 */
#include "platform/qt/qt_desktop.h"

#include <QApplication>
#include <QInputDevice>
#include <QScreen>
#include <QSessionManager>
#include <QSysInfo>
#include <QTimer>
#include <map>

#include <unistd.h>

#include "platform/deferred_actions.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_frame.h"
#include "platform/qt/qt_help_viewer.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/qt_popup.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_text_renderer.h"
#include "platform/tablet.h"

namespace vm {
namespace {

/// How often a queued request looks again whether the long operation has ended.
constexpr int kDeferredRetryMilliseconds = 20;

/// Runs the queued requests from the event loop once no long operation lets events through;
/// a timer that fires during one (its polls process events too) looks again later.
void ScheduleDeferredActions() {
    QTimer::singleShot(kDeferredRetryMilliseconds, qApp, [] {
        RunDeferredActions();
        // The timer fires once, so it is set again only while requests remain; otherwise the
        // polling stops.
        if (DeferredActionCount() > 0) ScheduleDeferredActions();
    });
}

}  // namespace
namespace {

constexpr int kMonochromeDepth = 1;
constexpr int kMaxColourBits = 24;

class QtDesktop : public Desktop {
public:
    // The application is built before this body runs, and the body depends on it for the device
    // list and the session signal.
    QtDesktop(int& argc, char** argv) : application_(argc, argv) {
        QApplication::setApplicationName(QStringLiteral("vellumetrica"));
        DeliverEveryPointerMove();
        SetDeferredActionWaker(ScheduleDeferredActions);
        previousHost_ = InstallHost(&host_);
        previousDialogs_ = InstallDialogBackend(&dialogs_);
        previousFileDialogs_ = InstallFileDialogBackend(&fileDialogs_);
        previousPrinters_ = InstallPrinterBackend(&printers_);
        QObject::connect(&application_, &QGuiApplication::commitDataRequest, &application_,
                         [this](QSessionManager& manager) {
                             // Lets the frame's handler veto the end of the session, for example
                             // to keep it from closing. Without a frame nothing objects.
                             if (frame_ && !frame_->handler().mayEndSession()) manager.cancel();
                         });
    }
    ~QtDesktop() override {
        // The waker goes first, so no new retry is scheduled during the teardown. Timers follow
        // before the frame, so none of their actions can run on a destroyed window, and the
        // backends stay installed until the frame is gone.
        SetDeferredActionWaker(nullptr);
        for (auto& [id, timer] : timers_) delete timer;
        frame_.reset();
        InstallPrinterBackend(previousPrinters_);
        InstallFileDialogBackend(previousFileDialogs_);
        InstallDialogBackend(previousDialogs_);
        InstallHost(previousHost_);
    }

    FrameWindow& createFrame(FrameHandler& handler, std::string_view title) override {
        // There is one frame per desktop: later calls return the existing one and leave its
        // handler and title as they are.
        if (!frame_) {
            frame_ = std::make_unique<qt::QtFrame>(handler, [this] { quit(0); });
            frame_->setTitle(title);
            host_.setFrame(frame_.get());
        }
        return *frame_;
    }

    std::unique_ptr<PopupWindow> createPopup(WindowHandler& handler, std::string_view title,
                                             int32_t width, int32_t height) override {
        return std::make_unique<qt::QtPopup>(handler, title, width, height, frame_.get());
    }

    Clipboard& clipboard() override { return clipboard_; }
    HelpViewer& helpViewer() override { return helpViewer_; }
    TextRenderer& textRenderer() override { return textRenderer_; }

    ScreenInfo screen() const override {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr) return {};
        const int depth = screen->depth();
        // Depth 1 gives 2 colours and 24 gives 16,777,216. A depth of 32 is cut to 24, since its
        // extra bits add no colours and 1 << 32 would not fit an int.
        return {screen->size().width(), screen->size().height(),
                depth <= kMonochromeDepth ? 2 : 1 << std::min(depth, kMaxColourBits)};
    }

    TimerId startTimer(int32_t milliseconds, std::function<void()> action) override {
        // The first timer gets id 1, and later ones count up from there.
        const TimerId id = ++lastTimer_;
        auto* timer = new QTimer();
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, action = std::move(action)] {
            // The id is retired before the action runs, so the action can start other timers and a
            // late cancel of this id does nothing. The timer object, which holds the action,
            // outlives the call because cancelTimer only deletes it later.
            cancelTimer(id);
            action();
        });
        timers_[id] = timer;
        timer->start(milliseconds);
        return id;
    }

    void cancelTimer(TimerId timer) override {
        const auto it = timers_.find(timer);
        // An id that has already fired or been cancelled is ignored.
        if (it == timers_.end()) return;
        // Deleted later, since this may run inside its own timeout; stopped now, since a
        // nested event loop may not delete it before it fires again.
        it->second->stop();
        it->second->deleteLater();
        timers_.erase(it);
    }

    int run() override { return QApplication::exec(); }
    void quit(int status) override { QApplication::exit(status); }
    void processPendingEvents() override { QApplication::processEvents(); }

    std::filesystem::path dataDirectory() const override {
        const std::filesystem::path program = QApplication::applicationDirPath().toStdString();
        // A program in /opt/app/bin finds its data in /opt/app/share/vellumetrica. The path is
        // simplified as text, without looking at the disk.
        return (program / ".." / "share" / "vellumetrica").lexically_normal();
    }

    std::string platformDescription() const override {
        return (QSysInfo::prettyProductName() + QStringLiteral(", Qt ") +
                QString::fromLatin1(qVersion()))
            .toStdString();
    }

    uint64_t availableMemory() const override {
        // sysconf gives -1 when it cannot answer; the result is then 0, meaning unknown. Both
        // factors are widened before multiplying: 1000 pages of 4096 bytes give 4,096,000.
        const long pages = sysconf(_SC_AVPHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        return pages > 0 && pageSize > 0
                   ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize)
                   : 0;
    }

private:
    // Declared first so that it is built before and destroyed after the other members, several of
    // which need a running Qt application.
    QApplication application_;
    qt::QtHost host_;
    Host* previousHost_ = nullptr;
    QtDialogBackend dialogs_;
    DialogBackend* previousDialogs_ = nullptr;
    QtFileDialogBackend fileDialogs_;
    FileDialogBackend* previousFileDialogs_ = nullptr;
    QtPrinterBackend printers_;
    PrinterBackend* previousPrinters_ = nullptr;
    qt::QtClipboard clipboard_;
    qt::QtHelpViewer helpViewer_;
    qt::QtTextRenderer textRenderer_;
    std::unique_ptr<qt::QtFrame> frame_;
    // Timers that have neither fired nor been cancelled; the destructor deletes those left over.
    std::map<TimerId, QTimer*> timers_;
    TimerId lastTimer_ = 0;
};

}  // namespace

void DeliverEveryPointerMove() {
    // Freehand strokes are sampled from every move: none may be merged into the next.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, false);
    // Looks at the devices Qt knows at this moment. The presence flag is only ever raised here, so
    // finding no pen leaves it as it was.
    for (const QInputDevice* device : QInputDevice::devices())
        if (device->type() == QInputDevice::DeviceType::Stylus ||
            device->type() == QInputDevice::DeviceType::Airbrush ||
            device->type() == QInputDevice::DeviceType::Puck)
            SetTabletPresent(true);
}

// QApplication keeps referring to argc and argv, so both must stay valid as long as the returned
// desktop lives.
std::unique_ptr<Desktop> CreateQtDesktop(int& argc, char** argv) {
    return std::make_unique<QtDesktop>(argc, argv);
}

}  // namespace vm
