#include "output/postscript/template_values.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "fontdb/font_names.h"
#include "fontdb/geometry/db_records.h"
#include "foundation/fixed.h"
#include "hinting/type1_hint_tables.h"
#include "output/metrics/afm_writer.h"
#include "output/metrics/written_glyphs.h"
#include "output/postscript/postscript_names.h"
#include "platform/clock.h"

namespace vm {
namespace {

/// Alignment values outside this range (the unset marker among them) are not written.
constexpr int32_t kBlueValueLimit = 8000;
/// Two zones must lie further apart than twice BlueFuzz, the distance by which a stem edge may
/// miss a zone and still belong to it; the font program leaves BlueFuzz at its default of 1.
constexpr int32_t kBlueFuzz = 1;
constexpr int32_t kLeastBlueZoneGap = 2 * kBlueFuzz + 1;
/// A stem that the tables leave at 0 is written as a whole em.
constexpr std::string_view kAbsentStem = "1000";
constexpr std::string_view kPrinterFontName = "TestFont";
constexpr std::string_view kSubrCount = "16";
constexpr size_t kInfPrefixLength = 5;
/// The lowest BlueScale denominator: zones lower than this many units do not raise it.
constexpr int32_t kLeastBlueScaleZone = 22;
constexpr int kEncodingNameItem = 2;
constexpr int kFontSpecificItem = 3;
constexpr uint8_t kPitchBits = 0x0F;
constexpr int kSampleCodeLimit = 255;

std::string Format(const char* format, int32_t a) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, a);
    return buffer;
}

std::string Join(std::initializer_list<int32_t> values) {
    std::string text;
    for (int32_t v : values) {
        if (!text.empty()) text.push_back(' ');
        text += std::to_string(v);
    }
    return text;
}

const char* TrueFalse(bool value) { return value ? "true" : "false"; }

}  // namespace

// Zones set by hand or copied from an opened font may come in any order, overlap, or lie so
// close that the interpreter could not tell which one a stem edge belongs to; the format
// forbids all three. Zones are taken in ascending order and each one that comes within
// kLeastBlueZoneGap of the one before is joined to it.
std::vector<BlueZone> WrittenBlueZones(std::span<const int16_t> values) {
    std::vector<BlueZone> zones;
    for (size_t i = 0; i + 1 < values.size(); i += 2) {
        const int32_t a = values[i];
        const int32_t b = values[i + 1];
        if (std::abs(a) > kBlueValueLimit || std::abs(b) > kBlueValueLimit) continue;
        zones.push_back({std::min(a, b), std::max(a, b)});
    }
    std::ranges::stable_sort(zones, {}, &BlueZone::low);
    std::vector<BlueZone> joined;
    for (const BlueZone& zone : zones) {
        if (!joined.empty() && zone.low - joined.back().high < kLeastBlueZoneGap) {
            joined.back().high = std::max(joined.back().high, zone.high);
        } else {
            joined.push_back(zone);
        }
    }
    return joined;
}

std::string FontTemplateValues::Scaled(int32_t value) const {
    return std::to_string(ToType1Units(value, font_->em));
}

std::string FontTemplateValues::StringValue(std::string_view text) const {
    return style_ == TemplateText::PostScript ? EscapePostScriptString(text)
                                              : PlainMetricsText(text);
}

std::string FontTemplateValues::StandardStem(bool horizontal) const {
    if (!font_->t1HintTables) return std::to_string(horizontal ? font_->StdHW[0] : font_->StdVW[0]);
    const Type1HintHeader header = GetType1HintHeader(font_->t1HintTables);
    const int16_t stem =
        horizontal ? header.horizontalByFrequency.stems[0] : header.verticalByFrequency.stems[0];
    return stem == 0 ? std::string(kAbsentStem) : Scaled(stem);
}

// A font without stems of a direction has no standard stem to give; the entries that name it
// are commented out rather than claim a stem of a whole em.
std::string FontTemplateValues::StemComment(bool horizontal) const {
    int16_t stem = horizontal ? font_->StdHW[0] : font_->StdVW[0];
    if (font_->t1HintTables) {
        const Type1HintHeader header = GetType1HintHeader(font_->t1HintTables);
        stem = horizontal ? header.horizontalByFrequency.stems[0]
                          : header.verticalByFrequency.stems[0];
    }
    return stem == 0 ? "%" : "";
}

std::string FontTemplateValues::StemSnap(bool horizontal) const {
    if (!font_->t1HintTables) return {};
    const Type1HintHeader header = GetType1HintHeader(font_->t1HintTables);
    const StemPair& frequent =
        horizontal ? header.horizontalByFrequency : header.verticalByFrequency;
    const StemPair& snap = horizontal ? header.horizontalAscending : header.verticalAscending;
    if (frequent.stems[0] == 0 || snap.stems[0] == 0) return std::string(kAbsentStem);
    std::string text = Scaled(snap.stems[0]);
    if (snap.stems[1] != 0) text += ' ' + Scaled(snap.stems[1]);
    return text;
}

// The alignment values are kept at 1000 units per em already, so they are written unscaled.
std::string FontTemplateValues::BlueValues() const {
    std::string text;
    for (const BlueZone& zone : WrittenBlueZones(font_->BlueValues)) {
        if (!text.empty()) text.push_back(' ');
        text += FormatDecimals(zone.low, 3) + ' ' + FormatDecimals(zone.high, 3);
    }
    return text;
}

// The interpreter stops suppressing overshoots when BlueScale times the tallest zone reaches 1,
// and checkers refuse such a font, so the value written stays just below that.
std::string FontTemplateValues::BlueScale() const {
    float scale = std::bit_cast<float>(font_->blueScaleBits);
    int32_t tallest = kLeastBlueScaleZone;
    for (const BlueZone& zone : WrittenBlueZones(font_->BlueValues))
        tallest = std::max(tallest, zone.high - zone.low);
    constexpr double kDecimalStep = 1e-9;
    double written = std::round(double{scale} / kDecimalStep) * kDecimalStep;
    if (!(written > 0) || written * tallest >= 1.0)
        written = std::floor(1.0 / tallest / kDecimalStep - 1) * kDecimalStep;
    return FormatDecimals(written, 9);
}

std::string FontTemplateValues::Value(char code) {
    const int16_t em = font_->em;
    const bool printer = out_.mode() == OutputMode::Printer;
    const auto name = [&](FontStringId id) { return GetFontString(font_, id).text; };
    const FontRect box = font_->fontBBox;
    switch (code) {
        case '.':
            return StringValue(name(FontStringId::VenturaName));
        case '/':
            return StringValue(name(FontStringId::WindowsMenuName));
        case '0':
            return FormatDecimals(1.0 / em, 9);
        case '1':
            return Join({box.left, -box.bottom, box.right, -box.top});
        case '2':
            return StringValue(name(FontStringId::FullName));
        case '3':
            return GetDateTimeString();
        case '4':
            return printer ? std::string(kPrinterFontName) : OutputFontName(font_);
        case '5':
            return std::to_string(font_->strokeWidth);
        case '6':
            return printer || font_->uniqueId == 0 ? "%" : "";
        case '7':
            return std::string(kSubrCount);
        case '8':
            return procsetTag;
        case '9':
            return std::to_string(font_->underlinePosition);
        case ':':
            return std::to_string(font_->underlineWidth);
        case ';':
            return std::to_string(font_->uniqueId);
        case '<':
            return std::to_string(font_->glyphCount + 1);
        case '=':
            return std::to_string(font_->capHeight);
        case '>':
            return std::to_string(font_->outputXHeight);
        case '?':
            return std::to_string(font_->descender);
        case '@':
            return std::to_string(font_->ascender);
        case kAfmCharCountCode:
            // The count that heads the character lines: exactly the lines written.
            return std::to_string(CountAfmCharMetrics(font_));
        case kAfmKernCountCode:
            return std::to_string(WrittenKernPairs(font_).size());
        case 'C': {
            const std::string notice = CleanNotice(name(FontStringId::Notice), printer);
            return style_ == TemplateText::PostScript ? EscapePostScriptString(notice) : notice;
        }
        case 'E':
            return FormatDecimals(static_cast<float>(font_->ascent) / static_cast<float>(em), 9);
        case 'F':
            return Format("<%02x>", std::clamp<int32_t>(out_.sampleCode, 0, kSampleCodeLimit));
        case 'G':
            return std::to_string(em);
        case 'H':
            return std::to_string(font_->slotCount + 1);
        case 'I':
            return FormatDecimals(FixedToDouble(Fixed::FromRaw(font_->extra.fontRevision)), 3);
        case 'J':
            return StringValue(name(FontStringId::FamilyName));
        case 'K':
            return StringValue(name(FontStringId::WeightName));
        case 'L':
            return BlueValues();
        case 'M':
            return Scaled(font_->underlinePosition);
        case 'N':
            return Scaled(font_->underlineWidth);
        case 'O':
            return Join({ToType1Units(box.left, em), ToType1Units(-box.bottom, em),
                         ToType1Units(box.right, em), ToType1Units(-box.top, em)});
        case 'P':
            return StandardStem(true);
        case 'Q':
            return StandardStem(false);
        case 'R':
            return StemSnap(true);
        case 'S':
            return StemSnap(false);
        case 'U':
            return GetIndexedString(StringListId::EncodingSchemes, font_->charSet == kAnsiCharSet
                                                                       ? kEncodingNameItem
                                                                       : kFontSpecificItem)
                .value_or(std::string());
        case 'W':
            return Scaled(font_->strokeWidth);
        case 'X':
            return BlueScale();
        case 'Y':
            return Scaled(font_->capHeight);
        case 'Z':
            return Scaled(font_->outputXHeight);
        case '[':
            return Scaled(font_->descender);
        case 'r':
            return Scaled(font_->ascender);
        case ']':
            return OutputFilePrefix(font_, kInfPrefixLength);
        case '^':
            return font_->italicAngle == 0 ? "0" : FormatDecimals(font_->italicAngle / 10.0, 1);
        case '_':
            return std::to_string(font_->fontId);
        case '`':
            return Join({ToType1Units(font_->ascent, em), ToType1Units(font_->descent, em),
                         ToType1Units(font_->leading, em)});
        case 'a':
            return TrueFalse(IsBoldFont(font_));
        case 'b':
            return StemComment(true);
        case 'c':
            return StemComment(false);
        case 's':
            return TrueFalse((font_->pitchAndFamily & kPitchBits) == 0);
        case 't':
            return TrueFalse(font_->charSet != kAnsiCharSet);
        case 'u': {
            const bool bold = IsBoldFont(font_);
            if (IsItalicFont(font_)) return bold ? "T" : "I";
            return bold ? "B" : "N";
        }
        case 'v':
            return std::to_string(font_->extra.venturaId);
        case 'w':
            return std::to_string(font_->extra.pclId);
        case 'x':
            return std::to_string(font_->extra.pclWeight);
        case 'y':
            return std::to_string(font_->extra.pclStyle);
        case 'z':
            return TrueFalse(font_->extra.serif != 0);
        default:
            return {};
    }
}

bool FontTemplateValues::HasStandardEncoding() { return font_->charSet == kAnsiCharSet; }

std::optional<std::string> FontTemplateValues::EncodedGlyphName(int code) {
    const auto c = static_cast<uint16_t>(code);
    if (!IsWrittenGlyph(font_, c)) return std::nullopt;
    if (!glyphNames_) glyphNames_.emplace(font_);
    return (*glyphNames_)(c);
}

void ExpandTemplate(StringListId list, FontHandle font, OutputStream& out, TemplateText style) {
    FontTemplateValues values(font, out, style);
    ExpandTemplate(list, values, out);
}

}  // namespace vm
