// The editor's entry: a Qt desktop, and the editor run on it.
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/qt/qt_desktop.h"
#include "platform/system_memory.h"

int main(int argc, char** argv) {
    vm::KeepLargeBlocksInHeap();
    std::unique_ptr<vm::Desktop> desktop = vm::CreateQtDesktop(argc, argv);
    return vm::RunEditor(*desktop, std::vector<std::string>(argv + 1, argv + argc));
}
