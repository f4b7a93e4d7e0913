// Commands of the font window whose machinery other parts of the editor build: they join here
// and stay greyed until they do.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "fontdb/font.h"

namespace vm {

struct CommandHooks {
    /// Hinting setup; true when the dialog was left with OK (it then marks the font itself).
    std::function<bool(FontHandle font)> hintingSetup;
    /// Import EPS into a character (asking for the file when there is no path); true when the
    /// artwork was imported.
    std::function<bool(FontHandle font, uint16_t code,
                       const std::optional<std::filesystem::path>& path)>
        importEps;
};

CommandHooks& FontWindowCommandHooks();

}  // namespace vm
