// The Adobe Font Metrics file written beside every Type 1 font.
//
// Version 2.0 of the format: the global metrics from a template, one line per written character
// with its code, width, name and box, the kerning pairs and the composite characters. Metrics
// are at 1000 units per em with y up; text is written as it is, without PostScript escapes.
#pragma once

#include <cstdint>

#include "fontdb/font.h"
#include "output/metrics/written_glyphs.h"
#include "output/postscript/output_stream.h"

namespace vm {

void WriteAfmHeader(FontHandle font, OutputStream& out);
/// The character lines: by standard-encoding code for a font of the ANSI character set, by
/// the font's own codes otherwise.
void WriteAfmCharMetrics(FontHandle font, const OutputGlyphNames& names, OutputStream& out);
/// The kerning pairs, the composites and the end.
void WriteAfmTrailer(FontHandle font, const OutputGlyphNames& names, OutputStream& out);

/// How many character lines WriteAfmCharMetrics writes.
uint16_t CountAfmCharMetrics(FontHandle font);

}  // namespace vm
