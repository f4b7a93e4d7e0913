/*
 * Runs the main window, turning Qt's menu clicks, closes and file drops into calls on one
 * FrameHandler. Commands, drops and closes that come during a long operation go through
 * RunOrDefer. buildMenu records each command's action in actions_, and the setCommand methods look
 * it up there, so they have no effect on a command until setMenuBar has built its menu. The window
 * list and activateListedDocument share a numbering that starts at firstWindowCommand_. Both ways
 * of closing, the user's and destroy(), end in closeEvent, with destroyed_ telling them apart.
 */
#include "platform/qt/qt_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStyle>

#include "platform/deferred_actions.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_document_window.h"
#include "platform/qt/qt_key_filter.h"

namespace vm::qt {
namespace {

// Gives null for a null window and for a subwindow of another class, so callers test the result.
DocumentSubWindow* AsDocument(QMdiSubWindow* window) {
    return dynamic_cast<DocumentSubWindow*>(window);
}

/// The entries of the window list: "&1 Title" and so on; past nine, no mnemonic.
QString WindowListText(int index, const QString& title) {
    constexpr int kMnemonicEntries = 9;
    // The title goes in last, so a percent sign in it is not taken for a place marker. Index 8
    // gives "&9 Title", index 9 gives "10 Title".
    return index < kMnemonicEntries ? QStringLiteral("&%1 %2").arg(index + 1).arg(title)
                                    : QStringLiteral("%1 %2").arg(index + 1).arg(title);
}

}  // namespace

QtFrame::QtFrame(FrameHandler& handler, std::function<void()> onDestroyed)
    : handler_(handler), onDestroyed_(std::move(onDestroyed)), workspace_(new QMdiArea(this)) {
    workspace_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    workspace_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    workspace_->setActivationOrder(QMdiArea::StackingOrder);
    setCentralWidget(workspace_);
    // Every document is told, not just the two that changed. Qt passes null when no window is
    // active any more, and then each one hears that it is inactive.
    QObject::connect(workspace_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        for (QMdiSubWindow* window : workspace_->subWindowList())
            if (DocumentSubWindow* document = AsDocument(window))
                document->area().deliver(kWindowItself, Activated{window == w});
    });
    keyFilter_ = new KeyFilter(*this);
}

QtFrame::~QtFrame() = default;

void QtFrame::setIcon(const PixelPicture& icon) { setWindowIcon(IconOf(icon)); }

void QtFrame::setTitle(std::string_view title) { setWindowTitle(FromCp1252(title)); }

// Calls itself for submenus. A command that appears twice keeps only its last action in actions_.
QMenu* QtFrame::buildMenu(const MenuEntry& entry, QWidget* parent) {
    auto* menu = new QMenu(FromCp1252(entry.text), parent);
    QObject::connect(menu, &QMenu::aboutToShow, this, [this] { handler_.menusOpening(); });
    for (const MenuEntry& item : entry.entries) {
        switch (item.kind) {
            case MenuEntry::Kind::Command: {
                QAction* action = menu->addAction(FromCp1252(item.text));
                // Copied because the lambda outlives this loop's reference into the caller's spec.
                const CommandNumber command = item.command;
                QObject::connect(action, &QAction::triggered, this,
                                 [this, command] { sendCommand(command); });
                actions_[command] = action;
                break;
            }
            case MenuEntry::Kind::Separator:
                menu->addSeparator();
                break;
            case MenuEntry::Kind::Submenu:
                menu->addMenu(buildMenu(item, menu));
                break;
            case MenuEntry::Kind::WindowList:
                windowMenu_ = menu;
                // Connected after menusOpening, and Qt runs slots in the order of connection, so
                // the handler's changes, such as new titles, are in place when the list is
                // rebuilt.
                QObject::connect(menu, &QMenu::aboutToShow, this, [this] { refreshWindowList(); });
                break;
        }
    }
    return menu;
}

// The old entries must go before the menus are built, because buildMenu fills actions_ as it runs.
void QtFrame::setMenuBar(const MenuBarSpec& spec) {
    menuBar()->clear();
    actions_.clear();
    windowListActions_.clear();
    firstWindowCommand_ = spec.firstWindowCommand;
    for (const MenuEntry& menu : spec.menus) menuBar()->addMenu(buildMenu(menu, menuBar()));
    keyFilter_->reinstall();
}

// Rebuilds the entries at each opening. Hidden windows take no number: with first command 100 and
// windows A, hidden B and C, A gets 100 and C gets 101. activateListedDocument must keep the same
// order and the same skip test, or a click would raise the wrong window.
void QtFrame::refreshWindowList() {
    for (QAction* action : windowListActions_) windowMenu_->removeAction(action);
    qDeleteAll(windowListActions_);
    windowListActions_.clear();
    const QList<QMdiSubWindow*> windows = workspace_->subWindowList(QMdiArea::CreationOrder);
    QMdiSubWindow* active = workspace_->activeSubWindow();
    int index = 0;
    for (QMdiSubWindow* window : windows) {
        if (!window->isVisible() && !window->isMinimized()) continue;
        auto* action = new QAction(WindowListText(index, window->windowTitle()), windowMenu_);
        action->setCheckable(true);
        action->setChecked(window == active);
        const auto command = static_cast<CommandNumber>(firstWindowCommand_ + index);
        QObject::connect(action, &QAction::triggered, this,
                         [this, command] { sendCommand(command); });
        windowMenu_->addAction(action);
        windowListActions_.push_back(action);
        ++index;
    }
}

void QtFrame::setAccelerators(std::span<const Accelerator> accelerators) {
    // Copied, since a span does not own its elements.
    accelerators_.assign(accelerators.begin(), accelerators.end());
}

// Modifiers must match exactly, and the first match in the table wins.
std::optional<CommandNumber> QtFrame::acceleratorFor(Key key, Modifiers modifiers) const {
    for (const Accelerator& accelerator : accelerators_)
        if (accelerator.key == key && accelerator.modifiers == modifiers)
            return accelerator.command;
    return std::nullopt;
}

void QtFrame::sendCommand(CommandNumber command) {
    RunOrDefer([this, command] { handler_.command(command); });
}

void QtFrame::setCommandEnabled(CommandNumber command, bool enabled) {
    if (const auto it = actions_.find(command); it != actions_.end())
        it->second->setEnabled(enabled);
}

bool QtFrame::isCommandEnabled(CommandNumber command) const {
    const auto it = actions_.find(command);
    return it != actions_.end() && it->second->isEnabled();
}

void QtFrame::setCommandText(CommandNumber command, std::string_view text) {
    if (const auto it = actions_.find(command); it != actions_.end())
        it->second->setText(FromCp1252(text));
}

std::string QtFrame::commandText(CommandNumber command) const {
    const auto it = actions_.find(command);
    return it == actions_.end() ? std::string() : ToCp1252(it->second->text());
}

void QtFrame::setCommandChecked(CommandNumber command, bool checked) {
    if (const auto it = actions_.find(command); it != actions_.end()) {
        // Qt ignores setChecked on an action that is not checkable, so this comes first.
        it->second->setCheckable(true);
        it->second->setChecked(checked);
    }
}

// The handler is kept by address and must stay alive until the returned object is destroyed, which
// detaches it from the widget.
std::unique_ptr<DocumentWindow> QtFrame::createDocumentWindow(WindowHandler& handler,
                                                              std::string_view title,
                                                              const DocumentWindowStyle& style) {
    auto* window = new DocumentSubWindow(handler);
    window->setWindowTitle(FromCp1252(title));
    Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    if (style.canMaximize) flags |= Qt::WindowMaximizeButtonHint;
    window->setWindowFlags(flags);
    if (style.icon.width > 0) window->setWindowIcon(IconOf(style.icon));
    workspace_->addSubWindow(window);
    // Without a positive width and height the window keeps the size Qt gives it. Otherwise the
    // larger value wins in each direction: a hint of 200 by 150 and a converted size of 300 by 100
    // give 316 by 150.
    if (style.width > 0 && style.height > 0)
        window->resize(window->sizeHint().expandedTo(
            ToQt({0, 0, style.width, style.height}, *window).size() + QSize(16, 40)));
    window->show();
    KeepInsideWorkspace(*window, workspace_->viewport()->size());
    workspace_->setActiveSubWindow(window);
    return std::make_unique<QtDocumentWindow>(window);
}

WindowHandler* QtFrame::topDocument() const {
    const std::vector<WindowHandler*> documents = documentsInZOrder();
    return documents.empty() ? nullptr : documents.front();
}

std::vector<WindowHandler*> QtFrame::documentsInZOrder() const {
    std::vector<WindowHandler*> documents;
    const QList<QMdiSubWindow*> windows = workspace_->subWindowList(QMdiArea::StackingOrder);
    // Qt lists the topmost window last, so walking backwards puts it first, as topDocument
    // expects.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        DocumentSubWindow* document = AsDocument(*it);
        // A window the engine has let go has no handler but can remain in the workspace until Qt
        // deletes it.
        if (document == nullptr || document->handler() == nullptr) continue;
        if (!document->isVisible() && !document->isMinimized()) continue;
        documents.push_back(document->handler());
    }
    return documents;
}

void QtFrame::arrangeIcons() {
    // Minimised windows line up along the bottom of the workspace.
    int x = 0;
    for (QMdiSubWindow* window : workspace_->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized()) continue;
        const QSize size = window->size();
        // With a workspace 600 high, two icons of 160 by 30 land at (0, 570) and (160, 570).
        window->move(x, workspace_->viewport()->height() - size.height());
        x += size.width();
    }
}

// Returns false for a number below the range or past the last listed window.
bool QtFrame::activateListedDocument(CommandNumber command) {
    if (command < firstWindowCommand_) return false;
    int index = command - firstWindowCommand_;
    for (QMdiSubWindow* window : workspace_->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isVisible() && !window->isMinimized()) continue;
        // Only listed windows count down: in the example of 100, hidden B and C, command 101
        // starts at 1, A lowers it to 0, B is skipped and C matches.
        if (index-- == 0) {
            if (window->isMinimized()) window->showNormal();
            workspace_->setActiveSubWindow(window);
            return true;
        }
    }
    return false;
}

void QtFrame::setCursor(CursorShape shape) {
    const bool everywhere = shape == CursorShape::Wait || shape == CursorShape::Help;
    // Override cursors form a stack in Qt. Taking off the previous one first keeps at most one
    // entry from this frame, and any other shape just removes it.
    if (overrideCursor_) QApplication::restoreOverrideCursor();
    overrideCursor_ = everywhere;
    if (everywhere) QApplication::setOverrideCursor(CursorOf(shape));
}

void QtFrame::beep() { QApplication::beep(); }

void QtFrame::destroy() {
    if (destroyed_) return;
    // Set before close() so that closeEvent does not ask the handler. Later calls return at once.
    destroyed_ = true;
    close();
}

void QtFrame::closeEvent(QCloseEvent* event) {
    if (!destroyed_) {
        // Refused first, so that both early returns below leave the frame open. A deferred close
        // comes back through this method and asks the handler then.
        event->ignore();
        if (KeyPollBusy()) {
            RunOrDefer([this] { close(); });
            return;
        }
        if (!handler_.closeRequested()) return;
        destroyed_ = true;
    }
    event->accept();
    // The callback is emptied before it runs, so a second close event cannot run it again.
    if (onDestroyed_) std::exchange(onDestroyed_, nullptr)();
}

void QtFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void QtFrame::dropEvent(QDropEvent* event) {
    std::vector<std::filesystem::path> paths;
    // Links that are not local files are dropped; if none remain, the drop is not accepted.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.emplace_back(url.toLocalFile().toStdString());
    if (paths.empty()) return;
    event->acceptProposedAction();
    // The paths are captured by copy, because the event is gone by the time a deferred call runs.
    RunOrDefer([this, paths] { handler_.filesDropped(paths); });
}

}  // namespace vm::qt
