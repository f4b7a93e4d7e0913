// The help viewer on Qt: a window beside the frame that shows one topic at a time and follows
// its links, with Back and Index.
#pragma once

#include <QPointer>
#include <memory>

#include "platform/help_viewer.h"

class QDialog;
class QPushButton;
class QWidget;
class QTextBrowser;

namespace vm::qt {

class QtHelpViewer : public HelpViewer {
public:
    QtHelpViewer() = default;
    ~QtHelpViewer() override;
    void showContext(const HelpBook& book, int32_t context) override;
    void quit() override;
    bool isOpen() const override;

    /// The context number of the topic shown, for tests.
    int32_t shownContext() const { return shown_; }

private:
    void ensureWindow();
    /// Makes the viewer's window a window of `owner` (of none, when null), where it was.
    void moveInto(QWidget* owner);
    void show(int32_t context, bool remember);

    HelpBook book_;
    QPointer<QDialog> window_;
    QTextBrowser* browser_ = nullptr;
    QPushButton* back_ = nullptr;
    std::vector<int32_t> history_;
    int32_t shown_ = -1;
};

}  // namespace vm::qt
