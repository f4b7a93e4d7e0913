// Import EPS: artwork from an EPS or Illustrator file becomes outlines of one character.
//
// The file's PostScript part is read by the artwork interpreter with a progress dialog, and the
// paths it recorded become path elements added after those the character has, scaled so that
// the artwork spans the em (from the descender line up) or, with Alt held, the ascent (from the
// baseline up), with a side bearing of 5% of its width on each side and the advance width set
// to match. The import is one undo step; when it fails, the character is as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "fontdb/character.h"
#include "fontdb/font.h"
#include "platform/file.h"

namespace vm {

enum class EpsScaling : uint8_t {
    /// The artwork's height becomes the em, its bottom the descender line.
    ToEm,
    /// Its height becomes the ascent, its bottom the baseline.
    ToAscent,
};

/// The command behind the font window and the outline window. Without a path the Open dialog
/// asks for one. `code` names the character, plane bit included; a foreground character that
/// does not exist yet is made. Scaling follows the Alt key, as it is when the import starts.
/// Every failure is shown here; true when artwork came in (the caller announces the change).
bool ImportEpsFile(const std::optional<std::filesystem::path>& path, FontHandle font,
                   uint16_t code);

/// The import itself, with the scaling given: raises the failure instead of showing it, with
/// the character as it was (the undo snapshot taken and dropped again).
void ImportEpsIntoChar(const std::filesystem::path& path, FontHandle font, uint16_t code,
                       EpsScaling scaling);

/// Where the PostScript part lies: a DOS EPS header names it, otherwise a file that starts with
/// "%!" is PostScript throughout. Nothing for any other file. The file is left at the start of
/// the part.
std::optional<int64_t> FindEpsPostScript(File& file);

}  // namespace vm
