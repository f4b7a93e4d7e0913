// Glyph names, key labels and the standard PostScript encoding.
//
// Every code has a glyph name: a custom one that the designer set, else the default name of the
// code (a compiled-in list for codes 0 to 273), else "c" and the code. Custom names are kept in
// sixteen blocks of the font, 256 codes each, as string lists. The key label of a code is the
// keyboard text that the font window shows under it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fontdb/font.h"

namespace vm {

/// Where a name came from.
enum class NameOrigin : uint8_t {
    /// Stored in the font (or a name of the compiled-in lists).
    Stored = 0,
    /// Made up on request.
    Derived = 1,
    /// The font has no such name.
    None = 2,
};

struct NameResult {
    std::string text;
    NameOrigin origin = NameOrigin::None;
    bool operator==(const NameResult&) const = default;
};

/// Codes 0 to 4095 can have custom names; a code above has no name at all.
inline constexpr uint32_t kGlyphNameCodes = 4096;
inline constexpr uint16_t kGlyphNamesPerBlock = 256;
/// The label of a code that has none.
inline constexpr std::string_view kNoKeyLabel = "**";

/// "c" followed by the code in decimal: the name of a code that has no other.
std::string CodeGlyphName(uint32_t code);

/// The glyph name of `code` in `font` (or, for a null font, its default name).
NameResult GetGlyphName(FontHandle font, uint32_t code);
/// GetGlyphName of every code from 0 to 4095, in code order.
std::vector<NameResult> GetGlyphNames(FontHandle font);
/// GetGlyphName of every code below `count` (at most kGlyphNameCodes), in code order. The metric
/// files name only the font's characters, whose codes lie below its slot count: making all 4096
/// names to read a few hundred would be wasted.
std::vector<NameResult> GetGlyphNamesBelow(FontHandle font, uint32_t count);
/// Sets a custom name. Nothing for a code of 4096 or above, nor for the name the code has now.
/// A custom name for a code from 32 to 255 switches the font to the symbol character set, since
/// it no longer follows the standard encoding. On a failure the font is unchanged.
void SetGlyphName(FontHandle font, uint32_t code, std::string_view name);

/// One name for SetGlyphNames to set.
struct GlyphNameChange {
    uint32_t code;
    std::string_view name;
};
/// SetGlyphName of each change in turn, with the same result. A block that the font lacks is
/// built once from all the names that go into it, where setting them one by one would grow and
/// walk it for each: an import names hundreds of codes of a new font.
void SetGlyphNames(FontHandle font, std::span<const GlyphNameChange> changes);

/// Drops the custom names of codes 0 to 255.
void ResetGlyphNames(FontHandle font);

/// The name of `code` in the standard PostScript encoding (codes 0 to 255), or "c%d".
NameResult GetStandardGlyphName(uint32_t code);

struct KeyLabel {
    std::string text;
    bool found = false;
};
/// The key label of a code below 256; kNoKeyLabel (not found) otherwise.
KeyLabel GetCharKeyLabel(uint32_t code);

/// The first code 0 to 255 of the standard encoding with that glyph name; -1 when none.
int32_t FindStandardEncodingName(std::string_view name);
/// The standard-encoding code of a character code; -1 when it has none.
int32_t CodeToStandardCode(uint32_t code);
/// The first character code placed at `standardCode` of the standard encoding; -1 when none.
int32_t StandardCodeToCode(int32_t standardCode);

}  // namespace vm
