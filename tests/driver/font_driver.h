// The engine driver for tests and benchmarks: opens a font as File > Open does, then runs steps
// through the functions the menu commands call.
//
//     fontdriver INPUT OUTPUT.VLM [STEP]...
//
// Messages go to the installed host (standard error by default), questions are answered with
// their default button, and the result is the exit status: 0, or 1 after a failure.
#pragma once

#include <span>
#include <string_view>

namespace vm {

int RunFontDriver(std::span<const std::string_view> arguments);

}  // namespace vm
