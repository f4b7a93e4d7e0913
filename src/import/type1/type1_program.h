// Reading a Type 1 font program: what the editor keeps of it.
//
// The reader is no PostScript interpreter. It decrypts the private part and then finds each key
// it wants by searching the text: the font matrix, the names, the underline values, the
// CharStrings and Subrs (each decrypted), the encoding, the alignment zones and standard stems,
// and the ascent, descent and line gap that this editor's own writer leaves in a comment.
// Everything else (weight, italic angle, the font name, the code of the OtherSubrs, whose
// standard effects the interpreter knows) is passed over.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "foundation/matrix.h"
#include "import/name_table.h"

namespace vm {

/// An underline value the font does not give.
inline constexpr int16_t kNoUnderlineValue = 0x7FFF;
/// A zone value the font does not give; the smallest value, so that it sorts first.
inline constexpr int16_t kNoZoneValue = -32768;
/// An ascent, descent or line gap the font does not give.
inline constexpr int16_t kNoAdlValue = -1;
inline constexpr size_t kZoneValueCount = 8;
/// The longest name kept.
inline constexpr size_t kMaxType1NameLength = 255;

/// Where a charstring or Subr lies in ParsedType1Font::charstringBytes.
struct Type1Charstring {
    size_t offset = 0;
    size_t length = 0;
};

struct Type1Glyph {
    std::string name;
    Type1Charstring charstring;
    /// Set once the glyph has gone into a character, so that the second pass passes it over.
    bool placed = false;
};

using Type1Subr = std::optional<Type1Charstring>;

struct ParsedType1Font {
    int16_t underlinePosition = kNoUnderlineValue;
    int16_t underlineThickness = kNoUnderlineValue;
    /// For coordinates with y downwards, at 1000 units per em: the standard matrix is the
    /// identity.
    AffineMatrix fontMatrix;
    std::vector<Type1Glyph> glyphs;
    /// At least one entry; empty where the font defines no Subr.
    std::vector<Type1Subr> subrs;
    /// The charstrings and Subrs, decrypted and without their lead bytes, one after another:
    /// one buffer holds them all rather than one allocation each.
    std::vector<uint8_t> charstringBytes;
    std::string notice;
    std::string familyName;
    /// With "A" appended, as every imported full name gets it.
    std::string fullName;
    int16_t adlAscent = kNoAdlValue;
    int16_t adlDescent = kNoAdlValue;
    int16_t adlLineGap = kNoAdlValue;
    bool standardEncoding = false;
    /// Multiple Master designs; this reader reads none.
    uint16_t masterCount = 0;
    /// Sorted ascending; unset values come first.
    std::array<int16_t, kZoneValueCount> zoneValues{};
    std::array<int16_t, 2> stdHW{};
    std::array<int16_t, 2> stdVW{};
    /// Glyph name to code, from the encoding.
    NameTable encoding;

    std::span<const uint8_t> bytes(Type1Charstring charstring) const {
        return std::span(charstringBytes).subspan(charstring.offset, charstring.length);
    }
};

/// Parses a font program already joined from its segments (see JoinType1Segments), decrypting
/// it in place. Failure(Type1DataError) for anything missing or malformed that the font needs,
/// Failure(NotType1Font) unless /FontType is 1, the silent failure when the user cancels.
ParsedType1Font ParseType1Program(std::vector<uint8_t>& program);

/// ReadType1FontFile, then ParseType1Program.
ParsedType1Font ParseType1Font(const std::filesystem::path& path);

}  // namespace vm
