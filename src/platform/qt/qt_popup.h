// A small window of the editor's own (the About box) on Qt: a dialog holding a client area.
#pragma once

#include <QDialog>

#include "platform/desktop.h"
#include "platform/qt/qt_client_area.h"

namespace vm::qt {

class QtPopup : public QDialog, public PopupWindow {
public:
    QtPopup(WindowHandler& handler, std::string_view title, int32_t width, int32_t height,
            QWidget* owner);
    ~QtPopup() override;

    // QWidget's show(), isVisible() and close() are not virtual, so these override PopupWindow
    // only. Through a QWidget pointer close() sends a close event, which asks the handler; through
    // PopupWindow it ends the dialog at once.
    void show() override;
    void runModal() override;
    // The qualified name matters: a plain isVisible() would call itself.
    bool isVisible() const override { return QDialog::isVisible(); }
    void close() override;

    // Children belong to the client area, so calls that add, move or destroy them are passed on to
    // it.
    Pane& addPane(ChildId id, const Rect& place) override { return area_->addPane(id, place); }
    ScrollBarControl& addScrollBar(ChildId id, Orientation orientation,
                                   const Rect& place) override {
        return area_->addScrollBar(id, orientation, place);
    }
    void addSizeGrip(ChildId id, const Rect& place) override { area_->addSizeGrip(id, place); }
    PushButton& addButton(ChildId id, std::string_view text, const Rect& place,
                          bool checkable) override {
        return area_->addButton(id, text, place, checkable);
    }
    void moveChild(ChildId id, const Rect& place) override { area_->moveChild(id, place); }
    void destroyChild(ChildId id) override { area_->destroyChild(id); }
    Rect clientRect() const override { return area_->clientRect(); }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void centre();
    // A child of the dialog, which deletes it.
    ClientArea* area_;
    // Makes reject() skip the handler's question.
    bool closing_ = false;
};

}  // namespace vm::qt
