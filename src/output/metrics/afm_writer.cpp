#include "output/metrics/afm_writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "fontdb/geometry/db_records.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/glyph_names.h"
#include "foundation/progress.h"
#include "output/metrics/written_glyphs.h"
#include "output/postscript/template_values.h"

namespace vm {
namespace {

/// The code of a character that the encoding leaves out.
constexpr int32_t kUnencoded = -1;
constexpr uint16_t kLastEncodedCode = 255;
constexpr size_t kStandardCodes = kLastEncodedCode + 1;
constexpr int16_t kType1Em = 1000;

/// The first code below the font's slot count that is placed at each standard code (as
/// StandardCodeToCode finds it), or kUnencoded.
std::array<int32_t, kStandardCodes> FirstCodesOfStandardCodes(FontHandle font) {
    std::array<int32_t, kStandardCodes> placed{};
    placed.fill(kUnencoded);
    // Downward, so that the lowest code placed at a standard code is the one kept.
    for (uint16_t code = font->slotCount; code-- > 0;) {
        const int32_t standard = CodeToStandardCode(code);
        if (standard >= 0 && standard <= kLastEncodedCode) placed[standard] = code;
    }
    return placed;
}

/// Every character line in order: for an ANSI font the standard-encoded characters by their
/// standard code, then the others unencoded; for other fonts every character by its code.
std::vector<AfmCharLine> AfmCharLines(FontHandle font) {
    const std::vector<bool> written = WrittenGlyphs(font);
    std::vector<AfmCharLine> lines;
    if (font->charSet != kAnsiCharSet) {
        for (uint16_t code = 0; code < font->slotCount; ++code) {
            if (!written[code]) continue;
            lines.push_back({code <= kLastEncodedCode ? int32_t{code} : kUnencoded, code});
        }
        return lines;
    }
    const std::array<int32_t, kStandardCodes> placed = FirstCodesOfStandardCodes(font);
    std::vector<bool> listed(font->slotCount, false);
    for (int32_t standard = 0; standard <= kLastEncodedCode && standard < font->slotCount;
         ++standard) {
        const int32_t code = placed[standard];
        if (code == kUnencoded) continue;
        const auto slot = static_cast<uint16_t>(code);
        const NameResult name = GetStandardGlyphName(static_cast<uint32_t>(standard));
        if (!written[slot] || name.origin != NameOrigin::Stored) continue;
        lines.push_back({standard, slot});
        listed[slot] = true;
    }
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        if (CodeToStandardCode(code) > 0 || listed[code] || !written[code]) continue;
        lines.push_back({kUnencoded, code});
    }
    return lines;
}

void AppendPiece(OutputStream& out, std::string_view text) { out.AppendToLine(text); }

void AppendPiece(OutputStream& out, std::integral auto value) {
    // Room for the sign and every digit.
    std::array<char, std::numeric_limits<decltype(value)>::digits10 + 2> digits;
    const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.AppendToLine(std::string_view(digits.data(), end));
}

/// A lone character would read as a number.
void AppendPiece(OutputStream& out, char) = delete;

/// One line of text and numbers, ended by CR. The character and kerning lines are written by
/// the thousand, so their pieces go straight into the stream's pending line.
template <typename... Pieces>
void EmitLine(OutputStream& out, const Pieces&... pieces) {
    (AppendPiece(out, pieces), ...);
    out.EndLine();
}

int32_t Truncated(int32_t value, int16_t em) {
    return MulDiv16(static_cast<int16_t>(value), kType1Em, em);
}

/// A composite for the AFM: only foreground parts, each moved without scaling.
bool IsAfmComposite(CharHandle ch) {
    if (ch->elementCount == 0) return false;
    for (const MemHandle element : CharElements(ch)) {
        if (GetElementKind(element) != ElementKind::Part) return false;
        const Handle<PartElement> part(element);
        if ((part->code & kBackgroundBit) != 0) return false;
        if (!IsIdentityMatrix(GetElementMatrix(*part))) return false;
    }
    return true;
}

/// The template values of the AFM sections, with the counts of lines and pairs taken from what
/// the sections write rather than worked out again.
class AfmTemplateValues final : public FontTemplateValues {
public:
    AfmTemplateValues(FontHandle font, const OutputStream& out, const AfmContents& contents)
        : FontTemplateValues(font, out, TemplateText::Plain), contents_(contents) {}
    std::string Value(char code) override {
        if (code == kAfmCharCountCode)
            return std::to_string(static_cast<uint16_t>(contents_.lines.size()));
        if (code == kAfmKernCountCode) return std::to_string(contents_.pairs.size());
        return FontTemplateValues::Value(code);
    }

private:
    const AfmContents& contents_;
};

void ExpandAfmTemplate(StringListId list, FontHandle font, const AfmContents& contents,
                       OutputStream& out) {
    AfmTemplateValues values(font, out, contents);
    ExpandTemplate(list, values, out);
}

std::string CompositeLine(FontHandle font, const OutputGlyphNames& names, CharHandle ch) {
    const int16_t em = font->em;
    std::string line = "CC " + names(ch->code) + ' ' + std::to_string(ch->elementCount) + " ;";
    for (const MemHandle element : CharElements(ch)) {
        const Handle<PartElement> part(element);
        const AffineMatrix m = GetElementMatrix(*part);
        const auto tx = static_cast<int32_t>(GetMatrixElement(m, MatrixElement::Tx));
        const auto ty = static_cast<int32_t>(GetMatrixElement(m, MatrixElement::Ty));
        line += " PCC " + names(part->code) + ' ' + std::to_string(ToType1Units(tx, em)) + ' ' +
                std::to_string(-ToType1Units(ty, em)) + " ;";
    }
    return line;
}

}  // namespace

uint16_t CountAfmCharMetrics(FontHandle font) {
    return static_cast<uint16_t>(AfmCharLines(font).size());
}

AfmContents::AfmContents(FontHandle font, const OutputGlyphNames& names)
    : names(names), lines(AfmCharLines(font)), pairs(WrittenKernPairs(font)) {}

void WriteAfmHeader(FontHandle font, const AfmContents& contents, OutputStream& out) {
    ExpandAfmTemplate(StringListId::AfmHeader, font, contents, out);
}

void WriteAfmCharMetrics(FontHandle font, const AfmContents& contents, OutputStream& out) {
    const int16_t em = font->em;
    const OutputGlyphNames& names = contents.names;
    for (const AfmCharLine& line : contents.lines) {
        CheckCancel();
        const HeldChar ch(font, line.slot);
        FontRect box = kEmptyFontRect;
        GetCharBounds(ch.get(), box, BoundsFlag::EmptyFirst);
        // The names are those of the font program, so that the kerning pairs find their glyphs.
        EmitLine(out, "C ", line.code, " ; WX ", ToType1Units(ch->width, em), " ; N ",
                 names(line.slot), " ; B ", Truncated(box.left, em), " ",
                 Truncated(-box.bottom, em), " ", Truncated(box.right, em), " ",
                 Truncated(-box.top, em), " ; ");
    }
}

void WriteAfmTrailer(FontHandle font, const AfmContents& contents, OutputStream& out) {
    const OutputGlyphNames& names = contents.names;
    ExpandAfmTemplate(StringListId::AfmEndCharMetrics, font, contents, out);
    if (!contents.pairs.empty()) {
        ExpandAfmTemplate(StringListId::AfmKernHead, font, contents, out);
        for (const OutputKernPair& pair : contents.pairs) {
            EmitLine(out, "KPX ", names(pair.left), " ", names(pair.right), " ",
                     ToType1Units(pair.value, font->em));
        }
        ExpandAfmTemplate(StringListId::AfmKernEnd, font, contents, out);
    }
    std::vector<std::string> composites;
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        CheckCancel();
        const HeldChar ch(font, code);
        if (ch && IsAfmComposite(ch.get()))
            composites.push_back(CompositeLine(font, names, ch.get()));
    }
    if (!composites.empty()) {
        // These lines end in LF in both file forms.
        out.Flush();
        const auto raw = [&](const std::string& text) {
            out.WriteBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                           false);
        };
        raw("StartComposites " + std::to_string(composites.size()) + "\n");
        for (const std::string& line : composites) raw(line + "\n");
        raw("EndComposites\n");
    }
    ExpandAfmTemplate(StringListId::AfmEnd, font, contents, out);
}

}  // namespace vm
