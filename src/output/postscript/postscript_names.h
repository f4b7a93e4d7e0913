// The names and strings of a font as PostScript-form files write them.
//
// A name (the font's PostScript name, a glyph name) must consist of legal name characters, or
// the font program will not parse; it must also be the same in every file written beside the
// font, since installers and drivers match them. A string in parentheses must have its
// parentheses and backslashes escaped exactly once. Text in AFM files is not PostScript and
// carries no escapes, but no control character may break its line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fontdb/font.h"

namespace vm {

/// `text` as a PostScript name: its first space becomes '-' and later spaces go; every other
/// character that may not stand in a name becomes '_'. An empty result becomes `fallback`.
std::string MakePostScriptName(std::string_view text, std::string_view fallback);

/// The font's PostScript name, legal in every file.
std::string OutputFontName(FontHandle font);
/// The glyph name of a code, legal in every file; "c" and the code when nothing is left of it.
std::string OutputGlyphName(FontHandle font, uint16_t code);

/// Text for a PostScript string: parentheses and backslashes escaped, non-printing characters as
/// octal escapes.
std::string EscapePostScriptString(std::string_view text);
/// Text for an AFM line: non-printing characters become '*'.
std::string PlainMetricsText(std::string_view text);

/// The font's notice, fit for a comment line: characters outside space to '~', '%' and a ')'
/// that closes nothing become '*'. With `cut`, at most kPrinterNoticeLength characters.
std::string CleanNotice(std::string_view notice, bool cut);
inline constexpr size_t kPrinterNoticeLength = 200;

/// The font's file-name prefix with path separators and control characters as '_', cut or
/// padded with '_' to `length` characters.
std::string OutputFilePrefix(FontHandle font, size_t length);

}  // namespace vm
