// The engine's host on Qt: message boxes, the progress dialog with Cancel and Escape, the
// cursor, and the key poll of long operations.
#pragma once

#include <QPointer>

#include "platform/host.h"

class QDialog;

namespace vm::qt {

class ProgressBarWidget;
class QtFrame;

class QtHost : public Host {
public:
    /// The frame, once there is one, shows the cursors.
    void setFrame(QtFrame* frame) { frame_ = frame; }

    BoxButton showMessageBox(const MessageBoxRequest& request) override;
    bool openProgress() override;
    void closeProgress() override;
    void setProgressTitle(const std::string& title) override;
    HostRect progressBarFrame() override;
    void paintProgressBar(const HostRect& done, const HostRect& remaining) override;
    bool pumpProgressEvents() override;
    void setCursor(CursorShape shape) override;
    bool pollCancelKeys() override;

    /// The progress dialog while it is open, for tests.
    QDialog* progressDialog() const { return progress_; }

private:
    QPointer<QtFrame> frame_;
    QPointer<QDialog> progress_;
    ProgressBarWidget* bar_ = nullptr;
    bool cancelled_ = false;
};

}  // namespace vm::qt
