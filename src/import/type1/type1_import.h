// Opening a Type 1 font (".PFB", or the Unix form ".NXT") as a new font of the editor.
//
// The font program is parsed, then every glyph is given a code and its charstring is run: first
// the glyphs the encoding places, then the others, on the codes left free. The characters are
// normalised, and the font takes its metrics, zones, stems and names from the program. Any
// failure but a cancel becomes "Cannot open type 1 font.", and no half-built font is left open.
#pragma once

#include <cstddef>
#include <filesystem>

#include "fontdb/font.h"
#include "import/type1/type1_program.h"

namespace vm {

/// The new font. Failure(CannotOpenType1Font) for any fault of the file, the silent failure when
/// the user cancels.
FontHandle ImportType1Font(const std::filesystem::path& path);

/// The font built from a parsed program, metrics included but names not yet given. On a failure
/// nothing is left open. `glyphsWithoutStems` counts the glyphs kept without their stems, which
/// the font's full hint table could not take.
FontHandle BuildFontFromType1(ParsedType1Font& parsed, size_t& glyphsWithoutStems);

void ApplyType1Metrics(FontHandle font, const ParsedType1Font& parsed);
void ApplyType1Names(FontHandle font, const ParsedType1Font& parsed);

}  // namespace vm
