// File > Generate fonts: the dialog in which the user picks the outputs, and the driver that
// writes them in a fixed order: Type 1 (PC form, then Unix form), TrueType, artwork, the bitmap
// strikes brought in line with the size list, and last the FON file.
//
// The choices are offered again the next time the dialog opens, while the program runs. Formats
// whose writers are not part of this build stay greyed.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "fontdb/font.h"

namespace vm {

/// The outputs other than Type 1, joined as their writers are built.
struct GenerationMachinery {
    std::function<void(FontHandle font, uint32_t trueTypeFlags)> trueType;
    /// The selected characters as artwork.
    std::function<void(FontHandle font)> artwork;
    std::function<void(FontHandle font, std::span<const int16_t> sizes, bool selectedOnly)> strikes;
    std::function<void(FontHandle font, std::span<const int16_t> sizes)> fon;
};

GenerationMachinery& Generators();

struct GenerateFontsChoices {
    bool type1 = true;
    bool trueType = false;
    bool artwork = false;
    bool fon = false;
    bool selectedOnly = true;
    bool regenerateBitmaps = false;
    bool windowsForm = true;
    bool unixForm = false;
};

/// The choices in force (for tests).
GenerateFontsChoices& GenerateChoices();

/// Runs the dialog and, on OK, the generation.
void GenerateFontsDialog(FontHandle font);

}  // namespace vm
