// The engine driver for tests and benchmarks: opens a font as File > Open does, then runs steps
// through the functions the menu commands call.
//
//     fontdriver INPUT OUTPUT.VLM [STEP]...
//
// Messages go to the installed host (standard error by default), questions are answered with
// their default button, and the result is the exit status: 0, or 1 after a failure.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>

#include "fontdb/font.h"

namespace vm {

/// What becomes of the font once the steps have run.
enum class DriverEnd {
    CloseFont,  ///< closed, as File > Close does: for runs within a longer-lived program
    Exit,       ///< left to the program's exit, which hands its memory back at once
};

int RunFontDriver(std::span<const std::string_view> arguments,
                  DriverEnd end = DriverEnd::CloseFont);

/// Opens a font file by its extension, as File > Open does (a Type 1 font with the kerning
/// file beside it).
FontHandle OpenFontFile(const std::filesystem::path& path);

/// Runs one step ("nxt", "kern=FILE", ...) on the font; false for a step the driver lacks.
bool RunFontStep(FontHandle font, std::string_view step);

}  // namespace vm
