// fontdriver: see font_driver.h.
#include <string_view>
#include <vector>

#include "font_driver.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return vm::RunFontDriver(arguments);
}
