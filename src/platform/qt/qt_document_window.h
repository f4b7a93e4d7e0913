// A document window: a child window of the frame's workspace, holding one client area.
#pragma once

#include <QMdiSubWindow>
#include <QPointer>

#include "platform/qt/qt_client_area.h"
#include "platform/window.h"

namespace vm::qt {

/// The Qt side of a document window. It outlives the engine's object when that object goes
/// inside one of its events, and is then deleted later.
class DocumentSubWindow : public QMdiSubWindow {
public:
    explicit DocumentSubWindow(WindowHandler& handler);
    ClientArea& area() const { return *area_; }
    /// Null once the engine has let the window go.
    WindowHandler* handler() const { return area_->handler(); }
    void forget();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ClientArea* area_;
};

/// Moves a window that lies partly out of the workspace's sight back inside it, so that its
/// title bar, scroll bars and close box show. A window larger than the workspace keeps its
/// size and shows its top-left corner.
void KeepInsideWorkspace(QMdiSubWindow& window, const QSize& workspace);

class QtDocumentWindow : public DocumentWindow {
public:
    QtDocumentWindow(DocumentSubWindow* window) : window_(window) {}
    ~QtDocumentWindow() override;

    void setTitle(std::string_view title) override;
    std::string title() const override;
    void activate() override;
    bool isMinimized() const override;
    bool isMaximized() const override;
    void setClientSize(int32_t width, int32_t height) override;
    void acceptDrops(bool accept) override;
    bool close() override;
    int32_t clientWidthForTitle() const override;

    Pane& addPane(ChildId id, const Rect& place) override { return area().addPane(id, place); }
    ScrollBarControl& addScrollBar(ChildId id, Orientation orientation,
                                   const Rect& place) override {
        return area().addScrollBar(id, orientation, place);
    }
    void addSizeGrip(ChildId id, const Rect& place) override { area().addSizeGrip(id, place); }
    PushButton& addButton(ChildId id, std::string_view text, const Rect& place,
                          bool checkable) override {
        return area().addButton(id, text, place, checkable);
    }
    void moveChild(ChildId id, const Rect& place) override { area().moveChild(id, place); }
    void destroyChild(ChildId id) override { area().destroyChild(id); }
    Rect clientRect() const override { return area().clientRect(); }

private:
    ClientArea& area() const { return window_->area(); }
    QPointer<DocumentSubWindow> window_;
};

}  // namespace vm::qt
