// The Adobe Font Metrics file written beside every Type 1 font.
//
// Version 2.0 of the format: the global metrics from a template, one line per written character
// with its code, width, name and box, the kerning pairs and the composite characters. Metrics
// are at 1000 units per em with y up; text is written as it is, without PostScript escapes.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdb/character.h"
#include "fontdb/font.h"
#include "fontdb/font_units.h"
#include "output/metrics/written_glyphs.h"
#include "output/postscript/output_stream.h"

namespace vm {

/// One character line: the code it is listed under (-1: unencoded) and the character's slot.
struct AfmCharLine {
    int32_t code;
    uint16_t slot;
};

/// What the character and composite sections need of a written character.
struct AfmCharFacts {
    int16_t width = 0;
    FontRect box = kEmptyFontRect;
    bool composite = false;
};

/// What the AFM file lists, worked out once: the header counts the character lines and the
/// kerning pairs that the later sections write.
struct AfmContents {
    AfmContents(FontHandle font, const OutputGlyphNames& names);
    /// Takes in a written character as the font program's pass over the characters meets it,
    /// with the box that pass found: the later sections do not look each one up again. Every
    /// written character is noted before WriteAfmCharMetrics.
    void NoteCharacter(CharHandle ch, const FontRect& box);

    /// The names that the font program gives the glyphs, so that the pairs find their glyphs.
    const OutputGlyphNames& names;
    /// By standard-encoding code for a font of the ANSI character set, by the font's own codes
    /// otherwise.
    std::vector<AfmCharLine> lines;
    std::vector<OutputKernPair> pairs;
    /// By slot; those of the characters not written stay as they were made.
    std::vector<AfmCharFacts> facts;
};

void WriteAfmHeader(FontHandle font, const AfmContents& contents, OutputStream& out);
void WriteAfmCharMetrics(FontHandle font, const AfmContents& contents, OutputStream& out);
/// The kerning pairs, the composites and the end.
void WriteAfmTrailer(FontHandle font, const AfmContents& contents, OutputStream& out);

/// How many character lines WriteAfmCharMetrics writes.
uint16_t CountAfmCharMetrics(FontHandle font);

}  // namespace vm
