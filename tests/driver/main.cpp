// fontdriver: see font_driver.h.
//
// Only the print steps need the desktop: its printer, and its fonts for the pages' labels. Its
// libraries take longer to load than a whole run of most steps, so this program is built without
// them and hands a run with a print step to fontdriver_print, built beside it with them.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "font_driver.h"
#include "platform/system_memory.h"
#include "print_steps.h"

namespace {

constexpr const char* kPrintingDriver = "fontdriver_print";
constexpr int kFailed = 1;

/// Runs the printing driver in this process's place, with the same arguments; returns only when
/// it cannot.
int RunPrintingDriver(char** argv) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path printing = self.parent_path() / kPrintingDriver;
    if (!error) ::execv(printing.c_str(), argv);
    std::fprintf(stderr, "fontdriver: cannot run %s: %s\n", printing.c_str(),
                 error ? error.message().c_str() : std::strerror(errno));
    return kFailed;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (std::ranges::any_of(arguments, vm::IsPrintStep)) return RunPrintingDriver(argv);
    vm::KeepLargeBlocksInHeap();
    // Freeing every character one by one would only delay the exit.
    return vm::RunFontDriver(arguments, vm::DriverEnd::Exit);
}
