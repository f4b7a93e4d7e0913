#include "hinting/font_metrics.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "fontdb/geometry/db_records.h"
#include "fontdb/glyph_names.h"
#include "foundation/fixed.h"
#include "foundation/progress.h"
#include "foundation/show_message.h"
#include "foundation/wait_cursor.h"
#include "hinting/alignment_zones.h"
#include "hinting/char_box.h"

namespace vm {
namespace {

constexpr int16_t kType1Em = 1000;
/// Zones at most twice this high (per 1000 em) stand as counted; taller ones are narrowed.
constexpr int16_t kZoneHalfHeight = 22;
/// The small step the corrections use, per 1000 em.
constexpr int16_t kZoneStep = 5;
constexpr int16_t kFlexDepth = 6;
/// BlueScale is one over the tallest zone, but never over a zone lower than this.
constexpr int32_t kMinBlueScaleZone = 22;
/// Adjacent zones keep at least this gap, in 1000-unit coordinates.
constexpr int32_t kZoneGap = 3;
/// A baseline zone reaching this fraction of the descent below the baseline is too deep.
constexpr int32_t kBaselineDepthDivisor = 8;

constexpr uint16_t kDescenderCode = 'p';

struct ZoneExtent {
    int32_t bottom;
    int32_t top;
};

/// A zone more than twice `half` high shrinks to at most `half` either side of its mean.
ZoneExtent Narrowed(const Zone& zone, int32_t half) {
    ZoneExtent e{zone.lowest, zone.highest};
    if (e.top - e.bottom > 2 * half) {
        const int32_t s = zone.value;
        const int32_t v = std::min({half, s - e.bottom, e.top - s});
        e = {s - v, s + v};
    }
    return e;
}

bool IsBeyondExtentLimit(const FontRect& r) {
    const auto beyond = [](int16_t v) {
        return v > kCharacterExtentLimit || v < -kCharacterExtentLimit;
    };
    return beyond(r.left) || beyond(r.top) || beyond(r.right) || beyond(r.bottom);
}

void AddRect(FontRect& box, const FontRect& r) {
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
}

FontRect Grown(const FontRect& r, int32_t by) {
    const auto at = [](int32_t v) {
        return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767));
    };
    return {at(r.left - by), at(r.top - by), at(r.right + by), at(r.bottom + by)};
}

/// What one pass over the characters finds.
struct FontSurvey {
    FontRect box = kEmptyFontRect;
    uint16_t glyphs = 0;
    int32_t descender = 0;
    AlignmentZones zones;
};

FontSurvey SurveyCharacters(FontHandle font) {
    FontSurvey survey;
    survey.descender = -int32_t{font->descent};
    survey.zones = BeginAutoZones(font);
    int32_t widestStroke = kFontStrokeWidth;
    // The survey links no character: the list serves the whole pass, and the progress still
    // moves on at every code.
    const std::vector<CharHandle> chars = CharsInCodeOrder(font);
    auto next = chars.begin();
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        AdvanceProgress(1);
        if (next == chars.end() || (*next)->code != code) continue;
        const CharHandle ch = *next++;
        if (ch->elementCount == 0) continue;
        ++survey.glyphs;
        const FontRect bounds = CharBounds(ch);
        if (IsBeyondExtentLimit(bounds) &&
            ShowMessage(Message::CharacterExceedsLimits, Caption::Error, Box::OkCancel,
                        GetGlyphName(font, code).text) == BoxButton::Cancel)
            Failure(Message::Silent);
        AddRect(survey.box, bounds);
        widestStroke = std::max<int32_t>(widestStroke, ch->strokeWidth);
        if (code == kDescenderCode) survey.descender = -int32_t{bounds.bottom};
        AddCharBoundsToZones(survey.zones, code, bounds);
    }
    if (widestStroke != kFontStrokeWidth)
        survey.box = Grown(survey.box, std::max<int32_t>(widestStroke, font->strokeWidth));
    EndAutoZones(survey.zones);
    return survey;
}

int16_t To1000(int32_t v, int16_t em) {
    return MulDivRound16(static_cast<int16_t>(v), kType1Em, em);
}

/// The zones in font units (y up) after narrowing and corrections.
struct FontZones {
    int32_t baseBottom, xHeight, xTop, capHeight, capTop, ascender, ascTop;
};

FontZones MeasureZones(FontHandle font, const AlignmentZones& zones) {
    const int16_t em = font->em;
    const int32_t c22 = MulDivRound16(kZoneHalfHeight, em, kType1Em);
    const int32_t d5 = MulDivRound16(kZoneStep, em, kType1Em);
    const ZoneExtent cap = Narrowed(zones[ZoneSlot::CapHeight], c22);
    const ZoneExtent x = Narrowed(zones[ZoneSlot::XHeight], c22);
    FontZones z{zones[ZoneSlot::Baseline].lowest,
                x.bottom,
                x.top,
                cap.bottom,
                cap.top,
                zones[ZoneSlot::Ascender].lowest,
                zones[ZoneSlot::Ascender].highest};
    // The corrections run in this order; each may depend on the ones before.
    if (z.capHeight <= 0) z.capHeight = font->ascent;
    if (z.capTop <= z.capHeight) z.capTop = z.capHeight + 2 * d5;
    if (z.xHeight >= z.capHeight) z.xHeight = em / 2;
    if (z.xTop >= z.capHeight) z.xTop = z.xHeight + d5;
    if (z.xTop <= z.xHeight) z.xTop = z.xHeight + d5;
    if (z.baseBottom >= 0 || z.baseBottom <= -font->descent / kBaselineDepthDivisor)
        z.baseBottom = -2 * d5;
    if (z.ascTop <= z.ascender) z.ascTop = z.ascender + d5;
    return z;
}

BlueValueSet ToBlueValues(const FontZones& z, int16_t em) {
    BlueValueSet v = {To1000(z.baseBottom, em), 0,
                      To1000(z.xHeight, em),    To1000(z.xTop, em),
                      To1000(z.capHeight, em),  To1000(z.capTop, em),
                      To1000(z.ascender, em),   To1000(z.ascTop, em)};
    // Each zone starts a little above the one below it and stays at least one unit high.
    for (size_t bottom = 2; bottom < v.size(); bottom += 2) {
        const int32_t previousTop = v[bottom - 1];
        if (v[bottom] - previousTop < kZoneGap) {
            v[bottom] = static_cast<int16_t>(previousTop + kZoneGap);
            if (v[bottom + 1] <= v[bottom]) v[bottom + 1] = static_cast<int16_t>(v[bottom] + 1);
        }
    }
    return v;
}

bool KeepsHandSetBlueValues(FontHandle font) {
    return font->flags.has(FontFlag::ZonesSetByHand) && font->BlueValues[0] != kBlueValuesNotSet;
}

float BlueScaleFor(const BlueValueSet& v) {
    const int32_t tallest =
        std::max({kMinBlueScaleZone, int32_t{v[3]} - v[2], int32_t{v[5]} - v[4]});
    return 1.0f / static_cast<float>(tallest);
}

}  // namespace

int16_t FlexLimitFor(int16_t em) { return MulDivRound16(kFlexDepth, em, kType1Em); }

void CopyBlueValues(FontHandle font, BlueValueSet& values, bool intoFont) {
    for (size_t i = 0; i < values.size(); ++i) {
        if (intoFont)
            font->BlueValues[i] = values[i];
        else
            values[i] = font->BlueValues[i];
    }
}

void PrepareFontMetrics(FontHandle font) {
    const FontSurvey survey = SurveyCharacters(font);
    const int16_t em = font->em;
    const FontZones zones = MeasureZones(font, survey.zones);
    BlueValueSet blue = ToBlueValues(zones, em);
    if (KeepsHandSetBlueValues(font))
        CopyBlueValues(font, blue, false);
    else
        CopyBlueValues(font, blue, true);
    font->fontBBox = survey.box;
    font->glyphCount = survey.glyphs;
    font->descender = static_cast<int16_t>(survey.descender);
    font->capHeight = static_cast<int16_t>(zones.capHeight);
    font->outputXHeight = static_cast<int16_t>(zones.xHeight);
    font->ascender = static_cast<int16_t>(zones.ascender);
    font->blueScaleBits = std::bit_cast<uint32_t>(BlueScaleFor(blue));
}

BlueValueSet CurrentBlueValues(FontHandle font) {
    BlueValueSet values{};
    CopyBlueValues(font, values, false);
    if (values[0] == kBlueValuesNotSet) {
        const WaitCursor wait;
        PrepareFontMetrics(font);
        CopyBlueValues(font, values, false);
    }
    return values;
}

}  // namespace vm
