// Opening fonts: File > New font, File > Open, the command line and files dropped on the frame.
//
// A file is opened by its extension, matched in any case; the path is used as given, never cut
// or changed. Reading and importing the formats are the font database's and the importers'
// work, which they hand in through FontOpeners.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "foundation/handle.h"

namespace vm {

enum class FontFileKind : uint8_t { Native, Type1, TrueType };

FontFileKind ClassifyFontFile(const std::filesystem::path& path);

/// Where a Type 1 font's kerning may be, in the order it is tried: the metrics files of the
/// same name beside it (".AFM", then ".PFM") and the ".PFM" file of that name in a folder "PFM"
/// beside it, each matched in any case. Only files that exist are listed.
std::vector<std::filesystem::path> KerningCandidates(const std::filesystem::path& font);

/// The work of other parts of the editor that opening a font needs. A missing entry means the
/// format cannot be read in this build.
struct FontOpeners {
    /// A new untitled font (its attributes asked for), or none when the user cancelled.
    std::function<MemHandle(int16_t ascent, int16_t descent, uint16_t slots)> newFont;
    std::function<MemHandle(const std::filesystem::path&)> loadNative;
    std::function<MemHandle(const std::filesystem::path&)> importType1;
    std::function<MemHandle(const std::filesystem::path&)> importTrueType;
    /// True when the file held kerning that was taken into the font.
    std::function<bool(const std::filesystem::path&, MemHandle font)> importKerning;
    /// Takes only the style values an AFM does not hold from a PFM file, none of its pairs.
    std::function<void(const std::filesystem::path&, MemHandle font)> importPfmStyle;
    /// Opens the font's window; false when none was made.
    std::function<bool(MemHandle font)> showFontInWindow;
    std::function<void(MemHandle font)> closeFont;
    std::function<std::filesystem::path(MemHandle font)> fontPath;
};

FontOpeners& Openers();

/// Takes a newly imported Type 1 font's kerning from the first of its KerningCandidates that
/// imports (a file that cannot be read does not stop the search). False when none did. When
/// that file is an AFM, the first PFM after it still gives the style values (weight, style
/// bits, character set, pitch and family), which an AFM does not hold.
bool ImportKerningBesideFont(const std::filesystem::path& fontPath, MemHandle font);

/// File > New font with the default metrics: the slots follow the modifier keys held now.
void NewFontCommand();
/// Opens `path`, or the file the user picks when there is none.
void OpenFileByType(const std::optional<std::filesystem::path>& path);
/// A native file: the open font of that exact path comes to the front instead of being read
/// again. None when it was not read (a message has then been shown).
MemHandle OpenDatabaseFile(const std::filesystem::path& path);
/// The font whose file is `path`, looked for among every open font.
MemHandle FindOpenFont(const std::filesystem::path& path);

inline constexpr int16_t kNewFontAscent = 800;
inline constexpr int16_t kNewFontDescent = 200;

}  // namespace vm
