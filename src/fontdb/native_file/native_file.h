// The editor's own font file: opening, saving and reverting.
//
// The file is a flat stream of chunks (tag, id, length, data). Saving writes the whole font to a
// temporary file beside the target and renames it over the old one only once every byte is on
// disk, so a failed save leaves both the old file and the open font as they were. Reading
// validates every chunk at the door; a damaged file ends in a message, never in a damaged font.
#pragma once

#include <filesystem>

#include "fontdb/font.h"

namespace vm {

/// How a read ended. A file cut short still opens with what it holds, and the user is told.
enum class ReadOutcome : uint8_t { Complete, CutShort };

/// Reads the file named by the font's path into the (empty) font. On a failure the font is left
/// empty and the failure is raised again: CannotOpenFile, UnknownFileFormat (naming the file),
/// MoreThan256Characters, BadDatabaseNumber, BadItemType.
ReadOutcome ReadFontDatabase(FontHandle font);

struct LoadedFont {
    FontHandle font;
    ReadOutcome outcome = ReadOutcome::Complete;
};
/// File > Open of a native file: a new font in the ring, or a failure with nothing left behind.
LoadedFont LoadFontDatabase(const std::filesystem::path& path);

/// File > Revert: reads the font's file aside and takes it over only when the read succeeded;
/// on a failure the open font is untouched.
ReadOutcome ReloadFontDatabase(FontHandle font);

/// Writes the font to its path. On a failure the old file is intact and nothing is left over.
void WriteFontDatabase(FontHandle font);
/// WriteFontDatabase, then the modified bits of the characters are cleared.
void SaveFont(FontHandle font);

}  // namespace vm
