// The client area of the editor's windows: it holds the children that the engine places (panes,
// scroll bars, buttons, size grips) and turns their Qt events into the editor's events.
//
// The engine counts in its own pixels. On a dense screen one engine pixel covers a whole number
// of device pixels, so that a pane's surface is shown sharp and unblurred.
#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

#include "platform/window.h"

namespace vm::qt {

/// Qt's logical pixels per engine pixel for a widget on its screen.
double EngineScale(const QWidget& widget);
QRect ToQt(const Rect& place, const QWidget& widget);
Rect FromQt(const QRect& place, const QWidget& widget);

/// True while some pane holds the mouse capture (a drag is under way).
bool AnyPaneHasCapture();

class ClientArea : public QWidget, public ChildHost {
public:
    explicit ClientArea(QWidget* parent);
    ~ClientArea() override;

    /// Who hears the children's events; null once the engine has let the window go.
    void setHandler(WindowHandler* handler) { handler_ = handler; }
    WindowHandler* handler() const { return handler_; }
    /// Sends an event to the handler, if any.
    void deliver(ChildId from, const WindowEvent& event);
    void setAcceptDrops(bool accept) { QWidget::setAcceptDrops(accept); }
    /// Ends every drag of the panes as a lost capture.
    void breakCaptures();

    Pane& addPane(ChildId id, const Rect& place) override;
    ScrollBarControl& addScrollBar(ChildId id, Orientation orientation, const Rect& place) override;
    void addSizeGrip(ChildId id, const Rect& place) override;
    PushButton& addButton(ChildId id, std::string_view text, const Rect& place,
                          bool checkable) override;
    void moveChild(ChildId id, const Rect& place) override;
    void destroyChild(ChildId id) override;
    Rect clientRect() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Child {
        QPointer<QWidget> widget;
        std::shared_ptr<void> wrapper;  // the Pane, ScrollBarControl or PushButton object
    };
    void place(ChildId id, QWidget* widget, std::shared_ptr<void> wrapper, const Rect& where);

    WindowHandler* handler_ = nullptr;
    std::map<ChildId, Child> children_;
};

}  // namespace vm::qt
