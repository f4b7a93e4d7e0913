// The values of the template codes for a font.
//
// Every code stands for one value of the font, in font units or converted to the 1000-unit em
// of PostScript fonts (times 1000 / em, rounded half away from zero, with y pointing up). The
// text style decides how the font's strings are written: escaped for PostScript strings, or
// plain for AFM files.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fontdb/font.h"
#include "foundation/fixed.h"
#include "output/metrics/written_glyphs.h"
#include "output/postscript/output_stream.h"
#include "output/postscript/template_expander.h"

namespace vm {

enum class TemplateText : uint8_t {
    /// Strings go inside PostScript parentheses (font programs, INF and CFG files).
    PostScript,
    /// AFM lines: strings as they are, without escapes.
    Plain,
};

/// The codes of the AFM header's count of character lines and of the kerning head's count of
/// pairs.
inline constexpr char kAfmCharCountCode = 'A';
inline constexpr char kAfmKernCountCode = 'B';

class FontTemplateValues : public TemplateValueSource {
public:
    FontTemplateValues(FontHandle font, const OutputStream& out, TemplateText style)
        : font_(font), out_(out), style_(style) {}

    std::string Value(char code) override;
    bool HasStandardEncoding() override;
    std::optional<std::string> EncodedGlyphName(int code) override;

    /// The text that ^8 writes: the tag of the print jobs' procedure set.
    std::string procsetTag = "Vlm3x";

private:
    std::string Scaled(int32_t value) const;
    std::string StringValue(std::string_view text) const;
    std::string StandardStem(bool horizontal) const;
    std::string StemSnap(bool horizontal) const;
    std::string StemComment(bool horizontal) const;
    std::string BlueValues() const;
    std::string BlueScale() const;

    FontHandle font_;
    const OutputStream& out_;
    TemplateText style_;
    /// The names of the CharStrings entries, made when the encoding first asks.
    std::optional<OutputGlyphNames> glyphNames_;
};

/// One alignment zone as the font program writes it, at 1000 units per em with y up.
struct BlueZone {
    int32_t low;
    int32_t high;
    constexpr bool operator==(const BlueZone&) const = default;
};

/// The zones of the font's alignment values (pairs of low and high) as the font program writes
/// them: the set pairs in ascending order, with zones that overlap or lie too close to tell
/// apart joined into one.
std::vector<BlueZone> WrittenBlueZones(std::span<const int16_t> values);

/// Expands a template list for the font.
void ExpandTemplate(StringListId list, FontHandle font, OutputStream& out,
                    TemplateText style = TemplateText::PostScript);

/// The em of PostScript fonts, in their units.
inline constexpr int16_t kPostScriptEm = 1000;

/// A font-unit value at the 1000-unit em: rounded half away from zero. Inline, since every
/// coordinate of every charstring passes through it; a font already at that em needs no
/// division.
inline int16_t ToType1Units(int32_t value, int16_t em) {
    const auto units = static_cast<int16_t>(value);
    return em == kPostScriptEm ? units : MulDivRound16(units, kPostScriptEm, em);
}

}  // namespace vm
