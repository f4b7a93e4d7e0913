// The editor's desktop on Qt 6 Widgets. Only main and the window tests make one.
#pragma once

#include <memory>

#include "platform/desktop.h"
#include "platform/host.h"

namespace vm {

/// Starts Qt with the program's arguments (which must outlive the desktop) and installs the
/// desktop's message boxes, progress dialog, cursors and key poll as the host.
std::unique_ptr<Desktop> CreateQtDesktop(int& argc, char** argv);

/// Has Qt deliver every pointer move as it comes, unmerged, and notes a pen that the desktop
/// lists. The desktop does this as it starts.
void DeliverEveryPointerMove();

}  // namespace vm
