// The frame on Qt: a main window with the menu bar and an MDI workspace, and the one key
// filter of the editor, which serves the accelerators.
#pragma once

#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

#include "platform/frame.h"

class QAction;
class QMenu;

namespace vm::qt {

class KeyFilter;

class QtFrame : public QMainWindow, public FrameWindow {
public:
    /// `onDestroyed` runs once the frame has closed, to end the event loop.
    QtFrame(FrameHandler& handler, std::function<void()> onDestroyed);
    ~QtFrame() override;

    void setTitle(std::string_view title) override;
    void showMaximized() override { QMainWindow::showMaximized(); }
    void setIcon(const PixelPicture& icon) override;
    void setMenuBar(const MenuBarSpec& spec) override;
    void setAccelerators(std::span<const Accelerator> accelerators) override;
    void setCommandEnabled(CommandNumber command, bool enabled) override;
    bool isCommandEnabled(CommandNumber command) const override;
    void setCommandText(CommandNumber command, std::string_view text) override;
    std::string commandText(CommandNumber command) const override;
    void setCommandChecked(CommandNumber command, bool checked) override;
    std::unique_ptr<DocumentWindow> createDocumentWindow(WindowHandler& handler,
                                                         std::string_view title,
                                                         const DocumentWindowStyle& style) override;
    WindowHandler* topDocument() const override;
    std::vector<WindowHandler*> documentsInZOrder() const override;
    void tileDocuments() override { workspace_->tileSubWindows(); }
    void cascadeDocuments() override { workspace_->cascadeSubWindows(); }
    void arrangeIcons() override;
    bool activateListedDocument(CommandNumber command) override;
    void setCursor(CursorShape shape) override;
    void beep() override;
    void acceptDrops(bool accept) override { QMainWindow::setAcceptDrops(accept); }
    void destroy() override;

    FrameHandler& handler() const { return handler_; }
    QMdiArea& workspace() const { return *workspace_; }
    /// The command of an accelerator key, if it is one.
    std::optional<CommandNumber> acceleratorFor(Key key, Modifiers modifiers) const;
    /// Runs a command now, or after the long operation that is letting events through.
    void sendCommand(CommandNumber command);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QMenu* buildMenu(const MenuEntry& entry, QWidget* parent);
    void refreshWindowList();

    FrameHandler& handler_;
    std::function<void()> onDestroyed_;
    QMdiArea* workspace_;
    KeyFilter* keyFilter_;
    std::map<CommandNumber, QAction*> actions_;
    std::vector<Accelerator> accelerators_;
    QMenu* windowMenu_ = nullptr;
    std::vector<QAction*> windowListActions_;
    CommandNumber firstWindowCommand_ = 0;
    bool destroyed_ = false;
    bool overrideCursor_ = false;
};

}  // namespace vm::qt
