// Which characters and kerning pairs the generated files carry.
//
// A character is written when it has elements; every file beside the font program names only
// those, so that no metric file refers to a glyph the font lacks.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fontdb/font.h"

namespace vm {

/// True when the font has a character of `code` with at least one element.
bool IsWrittenGlyph(FontHandle font, uint16_t code);
/// IsWrittenGlyph of every code below the font's slot count, for those who ask of many glyphs.
std::vector<bool> WrittenGlyphs(FontHandle font);

struct OutputKernPair {
    uint16_t left;
    uint16_t right;
    int16_t value;  // font units
};

/// The kerning pairs between written characters, in the order of the font's table.
std::vector<OutputKernPair> WrittenKernPairs(FontHandle font);
/// The same, for one who holds WrittenGlyphs of the font already.
std::vector<OutputKernPair> WrittenKernPairs(FontHandle font, const std::vector<bool>& written);

/// The names that the generated files give the font's glyphs, those of OutputGlyphName, found in
/// one pass over the font's name lists: a look-up of one name walks its list from the start.
/// No two written glyphs share a name: where the font gives several the same one, the lowest
/// code keeps it and each other takes a free name made from its code.
class OutputGlyphNames {
public:
    explicit OutputGlyphNames(FontHandle font);
    /// The name stays valid as long as the names do.
    const std::string& operator()(uint16_t code) const {
        return code < names_.size() ? names_[code] : OtherName(code);
    }
    /// WrittenGlyphs of the font, which the names were made for.
    const std::vector<bool>& written() const { return written_; }

private:
    void GiveEachGlyphItsOwnName();
    const std::string& OtherName(uint16_t code) const;

    FontHandle font_;
    std::vector<bool> written_;
    std::vector<std::string> names_;  // by code, below the font's slot count
    /// Names of codes at or above the slot count (a part may refer to one), made when asked.
    mutable std::map<uint16_t, std::string> others_;
};

}  // namespace vm
