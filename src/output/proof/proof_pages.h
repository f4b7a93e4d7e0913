// The proof pages drawn on the printer: a sample of all or the selected characters, a typed
// text, one character in several layouts, a key map and the kerning pairs. Each driver draws
// its pages in a ProofFrame; sizes stand for the font's ascent plus descent.
#pragma once

#include <cstdint>
#include <string_view>

#include "output/proof/postscript_pages.h"
#include "output/proof/proof_frame.h"

namespace vm {

void PrintSampleTextPage(FontHandle font, int16_t pointSize, bool selectedOnly);
void PrintCustomTextPage(FontHandle font, int16_t pointSize, std::string_view text);
void PrintCharacterPage(FontHandle font, CharHandle ch, CharacterLayout layout);
void PrintKeyMapPage(FontHandle font, KeyBase base, int16_t pointSize, bool selectedOnly);
void PrintKerningPage(FontHandle font);

/// The points of a character drawn with its origin at (x, y): on-curve points as squares,
/// control points as crosses joined to their point, and the origin, ascent, descent and advance
/// as metric marks; with `showCoordinates`, each point's coordinates (y up) beside it.
void DrawCharPoints(ProofFrame& frame, CharHandle ch, int32_t x, int32_t y, int32_t pointSize,
                    bool showCoordinates);

/// The text of a kerning pair: each character as itself when it has a code page 1252
/// character, otherwise its glyph name.
std::string KernPairText(FontHandle font, uint16_t left, uint16_t right);

}  // namespace vm
