#include "output/metrics/afm_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fontdb/geometry/db_records.h"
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

/// The standard-encoding code of each glyph name that the encoding has, the lowest where a name
/// stands twice.
std::unordered_map<std::string, int32_t> StandardCodesByName() {
    std::unordered_map<std::string, int32_t> codes;
    for (uint32_t standard = kStandardCodes; standard-- > 0;) {
        const NameResult name = GetStandardGlyphName(standard);
        if (name.origin == NameOrigin::Stored) codes[name.text] = static_cast<int32_t>(standard);
    }
    return codes;
}

/// Every character line in order: for an ANSI font the characters whose glyph names the
/// standard encoding places, by that code, then the others unencoded; for other fonts every
/// character by its code.
//
// The font program of an ANSI font uses the standard encoding, which finds a glyph by its name:
// code 180 draws whatever glyph is named "periodcentered", whichever slot it came from. So the
// code listed for a glyph is the one its name has there.
std::vector<AfmCharLine> AfmCharLines(FontHandle font, const OutputGlyphNames& names) {
    const std::vector<bool>& written = names.written();
    std::vector<AfmCharLine> lines;
    if (font->charSet != kAnsiCharSet) {
        for (uint16_t code = 0; code < font->slotCount; ++code) {
            if (!written[code]) continue;
            lines.push_back({code <= kLastEncodedCode ? int32_t{code} : kUnencoded, code});
        }
        return lines;
    }
    const std::unordered_map<std::string, int32_t> standardCodes = StandardCodesByName();
    std::array<int32_t, kStandardCodes> placed{};  // the slot named by each standard code
    placed.fill(kUnencoded);
    std::vector<uint16_t> unencoded;
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        if (!written[code]) continue;
        const auto standard = standardCodes.find(names(code));
        if (standard != standardCodes.end() && placed[standard->second] == kUnencoded) {
            placed[standard->second] = code;
        } else {
            unencoded.push_back(code);
        }
    }
    for (int32_t standard = 0; standard <= kLastEncodedCode; ++standard) {
        if (placed[standard] != kUnencoded)
            lines.push_back({standard, static_cast<uint16_t>(placed[standard])});
    }
    for (const uint16_t code : unencoded) lines.push_back({kUnencoded, code});
    return lines;
}

/// Puts together the lines of the character and kerning sections, which are written by the
/// thousand: each line is built in one buffer, kept from line to line, and handed to the stream
/// whole, with its CR, rather than a piece at a time.
class LineBuilder {
public:
    /// One line of text and numbers.
    template <typename... Pieces>
    void emit(OutputStream& out, const Pieces&... pieces) {
        // The buffer is made long enough for the longest line the pieces can make, so that they
        // go in without a check each.
        const size_t longest = (MaxLength(pieces) + ... + kLineEnd.size());
        if (text_.size() < longest) text_.resize(longest);
        char* at = text_.data();
        ((at = Put(at, pieces)), ...);
        at = Put(at, kLineEnd);
        out.EmitText({text_.data(), static_cast<size_t>(at - text_.data())});
    }

private:
    static constexpr std::string_view kLineEnd = "\r";

    /// Room for the sign and every digit.
    template <std::integral Number>
    static constexpr size_t kMaxDigits = std::numeric_limits<Number>::digits10 + 2;

    static size_t MaxLength(std::string_view text) { return text.size(); }
    template <std::integral Number>
    static size_t MaxLength(Number) {
        return kMaxDigits<Number>;
    }
    /// A lone character would read as a number.
    static size_t MaxLength(char) = delete;

    static char* Put(char* at, std::string_view text) {
        std::memcpy(at, text.data(), text.size());
        return at + text.size();
    }
    template <std::integral Number>
    static char* Put(char* at, Number value) {
        return std::to_chars(at, at + kMaxDigits<Number>, value).ptr;
    }

    std::string text_;
};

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
    return static_cast<uint16_t>(AfmCharLines(font, OutputGlyphNames(font)).size());
}

AfmContents::AfmContents(FontHandle font, const OutputGlyphNames& names)
    : names(names),
      lines(AfmCharLines(font, names)),
      pairs(WrittenKernPairs(font, names.written())),
      facts(font->slotCount) {}

void AfmContents::NoteCharacter(CharHandle ch, const FontRect& box) {
    if (ch->code >= facts.size()) return;
    facts[ch->code] = {ch->width, box, IsAfmComposite(ch)};
}

void WriteAfmHeader(FontHandle font, const AfmContents& contents, OutputStream& out) {
    ExpandAfmTemplate(StringListId::AfmHeader, font, contents, out);
}

void WriteAfmCharMetrics(FontHandle font, const AfmContents& contents, OutputStream& out) {
    const int16_t em = font->em;
    const OutputGlyphNames& names = contents.names;
    LineBuilder builder;
    for (const AfmCharLine& line : contents.lines) {
        CheckCancel();
        const AfmCharFacts& facts = contents.facts[line.slot];
        const FontRect& box = facts.box;
        // The names are those of the font program, so that the kerning pairs find their glyphs.
        builder.emit(out, "C ", line.code, " ; WX ", ToType1Units(facts.width, em), " ; N ",
                     names(line.slot), " ; B ", Truncated(box.left, em), " ",
                     Truncated(-box.bottom, em), " ", Truncated(box.right, em), " ",
                     Truncated(-box.top, em), " ; ");
    }
}

void WriteAfmTrailer(FontHandle font, const AfmContents& contents, OutputStream& out) {
    const OutputGlyphNames& names = contents.names;
    const int16_t em = font->em;
    ExpandAfmTemplate(StringListId::AfmEndCharMetrics, font, contents, out);
    if (!contents.pairs.empty()) {
        ExpandAfmTemplate(StringListId::AfmKernHead, font, contents, out);
        LineBuilder builder;
        for (const OutputKernPair& pair : contents.pairs) {
            builder.emit(out, "KPX ", names(pair.left), " ", names(pair.right), " ",
                         ToType1Units(pair.value, em));
        }
        ExpandAfmTemplate(StringListId::AfmKernEnd, font, contents, out);
    }
    std::vector<std::string> composites;
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        CheckCancel();
        if (!contents.facts[code].composite) continue;
        const HeldChar ch(font, code);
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
