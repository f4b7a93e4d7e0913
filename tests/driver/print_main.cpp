// fontdriver_print: the font driver with the desktop that its print steps need; fontdriver hands
// it every run that has one (see main.cpp).
#include <string_view>
#include <vector>

#include "desktop_printing.h"
#include "font_driver.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const vm::DesktopPrinting desktop;
    return vm::RunFontDriver(arguments);
}
