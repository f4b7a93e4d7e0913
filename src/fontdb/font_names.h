// The name strings of a font.
//
// A font stores the names the designer set (full name, family, PostScript name, notice, names
// for the output formats and so on) in one string list. A name that is not set is derived on
// request from the other names, the file path, the weight or the date; a derived name is never
// stored. Derivations ask for the names they build on in the same way, so setting the family
// name also changes every name made from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fontdb/font.h"
#include "fontdb/glyph_names.h"

namespace vm {

enum class FontStringId : int16_t {
    PathWithoutExtension = -2,
    Path = -1,
    FullName = 0,
    FamilyName = 1,
    PostScriptName = 2,
    Vendor = 3,
    Notice = 4,
    Style = 5,
    UniqueName = 6,
    Version = 7,
    /// Stored and read back, but never derived.
    Reserved8 = 8,
    FileNamePrefix = 9,
    WindowsMenuName = 10,
    VenturaName = 11,
    WeightName = 12,
    PclName = 13,
    PclFileName = 14,
};

inline constexpr int32_t kFirstFontStringId = -2;
inline constexpr int32_t kLastFontStringId = 14;

/// What GetFontString and SetFontString name by their id.
enum class FontStringKind : uint8_t {
    /// A FontStringId.
    FontString = 1,
    /// The glyph name of a code.
    GlyphName = 2,
    /// The glyph name of a code as output sees it: the standard encoding's name for a font of
    /// the ANSI character set, the font's glyph name otherwise. Read only.
    EncodingName = 3,
};

/// The longest name GetFontString gives.
inline constexpr size_t kMaxFontStringLength = 255;
/// The length of a file-name prefix.
inline constexpr size_t kFileNamePrefixLength = 8;

/// A name of the font: stored, derived, or none (for an unknown kind or id). Names are code
/// page 1252 text; the path is converted to it.
NameResult GetFontString(FontHandle font, FontStringKind kind, int32_t id);
NameResult GetFontString(FontHandle font, FontStringId id);

/// Stores a name: the path for FontStringId::Path (whole, however long), a font string for ids
/// 0 to 14, or a glyph name. Anything else does nothing. The font is not marked modified.
void SetFontString(FontHandle font, FontStringKind kind, int32_t id, std::string_view text);

/// The eight-character prefix of the file names of a font's PC output: the first two
/// characters of `name`, then its capital letters, padded with '_' or cut to six and ended
/// with '_'.
std::string MakeFileNamePrefix(std::string_view name);

/// A vendor code has four characters.
inline constexpr size_t kVendorCodeLength = 4;
/// The vendor code that fonts without one of their own report: the developer code of the
/// preferences ("Developer4CharName").
std::string DefaultVendor();

}  // namespace vm
