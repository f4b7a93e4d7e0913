// Artwork export: characters of a font as one EPS file of the Illustrator 1.1 form.
//
// Each character becomes a group of stroked paths at 48 points per em, laid out in rows on a
// letter-size page, with a note line naming the character and its place, and two empty marks
// at its origin and its advance width. The file is written beside the font file, named after
// it with the extension ".AI". It carries a small procedure set of its own, defined only where
// the reader has none, so that it also runs in a plain PostScript interpreter; its bounding box
// covers every row.
#pragma once

#include <filesystem>

#include "fontdb/font.h"

namespace vm {

/// The artwork file's path: the font file's, with its extension replaced by ".AI".
std::filesystem::path ArtworkPath(FontHandle font);

/// Writes the file; with `selectedOnly` only the characters selected in the font window. Escape
/// and a Cancel at the warning about a character beyond the coordinate limits end it silently;
/// every other failure becomes "Cannot generate PostScript.", and an existing file is then
/// left as it was.
void ExportAiFile(FontHandle font, bool selectedOnly);

}  // namespace vm
