// Generate Fonts for Type 1: a font becomes a Type 1 font file in the PC or the Unix form, with
// its companion files.
//
//   PC form    <folder of the font>/<prefix, 8 characters>.PFB, with .AFM, .PFM, .CFG and .INF
//              files of the same name (text lines ending in CR LF);
//   Unix form  the font's own path with the extension .NXT, with an .AFM file (lines in LF).
//
// Every file is written whole or not at all: all of them are built first and replace the old
// ones only when everything succeeded, so a failure or a cancel leaves the old files as they
// were.
#pragma once

#include <filesystem>

#include "fontdb/font.h"
#include "output/postscript/output_stream.h"

namespace vm {

enum class Type1FileForm : int16_t {
    Pc = 2,
    Unix = 3,
};

/// Writes the font in that form, with the progress dialog open.
void GeneratePostScriptFont(FontHandle font, Type1FileForm form);

/// The font file a form writes.
std::filesystem::path Type1FontFilePath(FontHandle font, Type1FileForm form);

/// Writes the font program to the stream's target, with its companion files when the stream
/// asks for them (`path` names the font file). In printer mode only the program is written.
void WriteFontFiles(FontHandle font, const std::filesystem::path& path, OutputStream& out);

}  // namespace vm
