// Naming a font: Save As, and saving a font that has no name yet, ask for the file it goes to.
#pragma once

#include "fontdb/font.h"

namespace vm {

enum class SaveAsAnswer : uint8_t { Named = 1, Cancelled = 2 };

/// Asks for the font's new file and gives it to the font (its windows are told, so their titles
/// follow). A name without an extension gets ".VLM". Nothing changes when the user cancels.
/// A failure is reported here and raised on as the silent failure.
SaveAsAnswer AskFontSaveAsName(FontHandle font);

}  // namespace vm
