// fontdriver: see font_driver.h.
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "desktop_printing.h"
#include "font_driver.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    // Only the print steps need the desktop: its printer, and its fonts for the pages' labels.
    std::optional<vm::DesktopPrinting> desktop;
    if (std::ranges::any_of(arguments, [](std::string_view step) {
            return step.starts_with("pdf=") || step.starts_with("ps=");
        }))
        desktop.emplace();
    return vm::RunFontDriver(arguments);
}
