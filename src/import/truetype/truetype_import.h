// Opening a TrueType font (".TTF") as a new font of the editor.
//
// The whole file is read into an sfnt image and put in host order. The font takes its metrics,
// names and TrueType, OS/2 and PCL values from the OS/2, head, hhea, post, PCLT and name tables,
// its codes from cmap, its kerning pairs from kern and its glyph names from post; every glyph
// becomes a character, composite glyphs becoming parts. Hinting programs, device metrics and
// glyph instructions are not read. A font whose em exceeds 2048 units is rescaled to 2048. Any
// failure but a cancel becomes "Cannot open TrueType font.", and no half-built font is left open.
#pragma once

#include <filesystem>
#include <optional>

#include "fontdb/font.h"
#include "output/truetype/sfnt_image.h"

namespace vm {

/// The new font. Failure(CannotOpenTrueTypeFont) for any fault of the file, the silent failure
/// when the user cancels.
FontHandle ImportTrueTypeFont(const std::filesystem::path& path);

/// The file's image in host order; nothing when the file cannot be opened, is empty, or is no
/// TrueType font (fewer than 9 or more than 49 tables, or no glyf table).
std::optional<SfntImage> ReadTrueTypeFile(const std::filesystem::path& path);

/// The font built from an image in host order; `path` names the file in messages.
FontHandle BuildFontFromTrueType(const SfntImage& image, const std::filesystem::path& path);

}  // namespace vm
