// The editor's frame on the real Qt desktop, made as the program makes it at start-up, for the
// window tests and the window benchmarks. Free of Qt's own headers, so that it can stand among
// the font record's.
#pragma once

#include "app/app_context.h"
#include "app/frame.h"
#include "platform/desktop.h"
#include "platform/qt/qt_desktop.h"
#include "resources/menu_resource.h"

namespace vm::testing_support {

/// The program's one desktop, made on first use and never destroyed: it must outlive every
/// window, whatever order static objects go in.
inline Desktop& TestDesktop() {
    static int argc = 1;
    static char name[] = "window_tests";
    static char* argv[] = {name, nullptr};
    static Desktop* desktop = CreateQtDesktop(argc, argv).release();
    return *desktop;
}

/// The frame with the editor's menu bar, shown maximised and made the program's frame.
inline FrameWindow& ShowAppFrame() {
    static AppFrame handler;
    FrameWindow& frame = TestDesktop().createFrame(handler, "Vellumetrica");
    handler.attach(frame);
    frame.setMenuBar(AppMenuBar());
    frame.showMaximized();
    App().desktop = &TestDesktop();
    App().frame = &frame;
    return frame;
}

}  // namespace vm::testing_support
