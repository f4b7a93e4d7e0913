// Steps on the workspace that the window tests share: the active document window's Qt window,
// and resizing or maximising it the way the X11 workspace does. Qt's headers are included here,
// so this comes after the editor's own headers.
#pragma once

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <algorithm>
#include <optional>

#include "app/app_context.h"
#include "platform/draw/surface.h"
#include "platform/window.h"

namespace vm::testing_support {

inline QMdiSubWindow* ActiveSubWindow() {
    auto* frame = dynamic_cast<QWidget*>(App().frame);
    QMdiArea* area = frame ? frame->findChild<QMdiArea*>() : nullptr;
    return area ? area->activeSubWindow() : nullptr;
}

/// Maximises or restores the active document window, or (with no choice) gives it `size`, as
/// the X11 workspace does: the window is hidden while it changes, so that its client area is
/// sized as it shows again and its panes only after the window's own Resized has been handled.
inline void ResizeActiveWindow(std::optional<bool> maximise, QSize size = {}) {
    QMdiSubWindow* sub = ActiveSubWindow();
    if (sub == nullptr) return;
    sub->hide();
    if (!maximise) {
        sub->resize(size);
    } else if (*maximise) {
        sub->setWindowState(sub->windowState() | Qt::WindowMaximized);
    } else {
        sub->setWindowState(sub->windowState() & ~Qt::WindowMaximized);
    }
    sub->show();
    QApplication::processEvents();
}

/// The number of pixels in which two pictures differ; every pixel when their sizes differ.
inline int32_t PixelsApart(const Surface& a, const Surface& b) {
    if (a.width() != b.width() || a.height() != b.height())
        return std::max(a.width() * a.height(), b.width() * b.height());
    int32_t apart = 0;
    for (int32_t y = 0; y < a.height(); ++y)
        for (int32_t x = 0; x < a.width(); ++x) apart += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return apart;
}

}  // namespace vm::testing_support
