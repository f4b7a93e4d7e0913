#include "import/type1/type1_import.h"

#include <algorithm>
#include <bitset>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fontdb/font_names.h"
#include "fontdb/geometry/db_records.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/parts.h"
#include "foundation/failure.h"
#include "foundation/progress.h"
#include "foundation/show_message.h"
#include "foundation/wait_cursor.h"
#include "hinting/font_metrics.h"
#include "hinting/standard_stems.h"
#include "import/import_font.h"
#include "import/type1/charstring_interpreter.h"

namespace vm {
namespace {

/// The glyphs that the second pass places begin after the codes of the default names in a font
/// in the standard encoding, and after the byte codes otherwise.
constexpr uint16_t kFirstFreeStandardCode = 274;
/// The characters whose depth below the baseline gives the descent.
constexpr uint16_t kFirstMetricsCode = 32;
constexpr uint16_t kLastMetricsCode = 127;
constexpr int16_t kImportEm = 1000;
constexpr int16_t kDefaultDescent = 200;
constexpr int16_t kMaxMeasuredDescent = 399;

/// The stems of drawn glyphs, stored once every outline is drawn: stored glyph by glyph, the
/// font's hint table would move past each glyph's new paths as it grows. The stems of all the
/// waiting glyphs share one list, each glyph's vertical stems before its horizontal ones.
class PendingStems {
public:
    /// `ch` is a character of an imported font, whose codes stay below kMaxImportSlots.
    void add(CharHandle ch, const ImportStems& stems) {
        codes_.set(ch->code);
        glyphs_.push_back({ch, hints_.size(), stems.vertical.size(), stems.horizontal.size()});
        hints_.insert(hints_.end(), stems.vertical.begin(), stems.vertical.end());
        hints_.insert(hints_.end(), stems.horizontal.begin(), stems.horizontal.end());
    }
    /// A glyph placed again at a code replaces the hints stored there, so what waits for that
    /// code is stored first, as it would have been before.
    void storeBefore(int32_t code, FontHandle font) {
        if (code >= 0 && code < kMaxImportSlots && codes_.test(static_cast<size_t>(code)))
            store(font);
    }
    /// A glyph whose stems the full hint table cannot take is kept without them.
    void store(FontHandle font) {
        const std::span<const StemHint> hints(hints_);
        std::vector<CharHintLists> lists;
        lists.reserve(glyphs_.size());
        for (const Waiting& glyph : glyphs_) {
            lists.push_back({glyph.ch, hints.subspan(glyph.first, glyph.vertical),
                             hints.subspan(glyph.first + glyph.vertical, glyph.horizontal)});
        }
        leftOut_ += StoreImportStems(font, lists);
        glyphs_.clear();
        hints_.clear();
        codes_.reset();
    }
    /// The glyphs stored without their stems.
    size_t leftOut() const { return leftOut_; }

private:
    struct Waiting {
        CharHandle ch;
        /// Where the glyph's stems begin in the shared list, and how many of each kind.
        size_t first;
        size_t vertical;
        size_t horizontal;
    };
    size_t leftOut_ = 0;
    std::vector<Waiting> glyphs_;
    std::vector<StemHint> hints_;
    std::bitset<kMaxImportSlots> codes_;
};

/// Returns whether a glyph went to the code of the no-break space by the encoding. The names of
/// the placed glyphs join `names`.
bool PlaceGlyphs(FontHandle font, ParsedType1Font& parsed, CharstringInterpreter& interpreter,
                 bool byEncoding, uint16_t& cursor, PendingStems& pending,
                 std::vector<GlyphNameChange>& names) {
    bool noBreakSpacePlaced = false;
    for (Type1Glyph& glyph : parsed.glyphs) {
        CheckCancel();
        if (glyph.placed) continue;
        // Without the encoding a glyph goes to a free code, where nothing waits.
        const int32_t encodedCode = byEncoding ? parsed.encoding.lookup(glyph.name) : kNoFreeCode;
        if (byEncoding) pending.storeBefore(encodedCode, font);
        const CharHandle ch = PlaceImportGlyph(font, encodedCode, glyph.name, byEncoding,
                                               parsed.standardEncoding, cursor, names);
        if (!ch) continue;
        glyph.placed = true;
        noBreakSpacePlaced = noBreakSpacePlaced || encodedCode == kNoBreakSpaceCode;
        AdvanceProgress(1);
        interpreter.beginGlyph(ch);
        try {
            interpreter.run(parsed.bytes(glyph.charstring));
            pending.add(ch, interpreter.endGlyph());
            DropMadeUpSpacePoint(ch);
        } catch (...) {
            ReleaseChar(font, ch);
            throw;
        }
        ReleaseChar(font, ch);
    }
    return noBreakSpacePlaced;
}

/// Composites built from seac may refer to each other in a circle, which nothing could draw.
void RefuseCircularParts(FontHandle font) {
    for (const CharHandle ch : CharsInCodeOrder(font)) {
        for (uint16_t i = 0; i < ch->elementCount; ++i) {
            const MemHandle element = CharElement(ch, i);
            if (GetElementKind(element) != ElementKind::Part) continue;
            const HeldChar referred(font, Handle<PartElement>(element)->code);
            if (referred && CharUsesChar(referred.get(), ch)) Failure(Message::Type1DataError);
        }
    }
}

/// Font-wide values given in charstring units follow the font matrix to the editor's em.
int16_t ScaleX(const AffineMatrix& m, int16_t v) { return TransformVectorShort(m, {v, 0}).dx; }
int16_t ScaleY(const AffineMatrix& m, int16_t v) {
    return static_cast<int16_t>(-TransformVectorShort(m, {0, static_cast<int16_t>(-v)}).dy);
}

int16_t MeasuredDescent(FontHandle font) {
    int16_t deepest = 0;
    for (uint16_t code = kFirstMetricsCode; code <= kLastMetricsCode; ++code) {
        const HeldChar ch(font, code);
        if (!ch) continue;
        FontRect bounds;
        GetCharBounds(ch.get(), bounds, BoundsFlag::EmptyFirst | BoundsFlag::Tight);
        deepest = std::max(deepest, bounds.bottom);
    }
    return deepest >= 1 && deepest <= kMaxMeasuredDescent ? deepest : kDefaultDescent;
}

/// The import font starts with a no-break space of a made-up width. For a font whose own program
/// puts no glyph at that code, it takes the width of the font's space, which it stands for.
void FitUnplacedNoBreakSpace(FontHandle font) {
    const HeldChar space(font, kSpaceCode);
    const HeldChar noBreakSpace(font, kNoBreakSpaceCode);
    if (space && noBreakSpace) noBreakSpace->width = space->width;
}

}  // namespace

FontHandle BuildFontFromType1(ParsedType1Font& parsed, size_t& glyphsWithoutStems) {
    ImportFont font;
    ProgressScope progress(false, static_cast<int32_t>(parsed.glyphs.size()));
    SetProgressTitle(ProgressTitle::InterpretingType1Font);
    CharstringInterpreter interpreter(font.get(), parsed);
    uint16_t cursor = parsed.standardEncoding ? kFirstFreeStandardCode : kFirstUnencodedCode;
    PendingStems pending;
    // Nothing reads the font's glyph names while the glyphs are placed (seac finds its parts by
    // the program's names), so they are set all at once afterwards.
    std::vector<GlyphNameChange> names;
    // Only the first pass can place a glyph at the no-break space's code: the second takes free
    // codes above the byte codes.
    const bool noBreakSpacePlaced =
        PlaceGlyphs(font.get(), parsed, interpreter, true, cursor, pending, names);
    PlaceGlyphs(font.get(), parsed, interpreter, false, cursor, pending, names);
    SetGlyphNames(font.get(), names);
    pending.store(font.get());
    glyphsWithoutStems = pending.leftOut();
    RefuseCircularParts(font.get());
    FinishImportFont(font.get(), parsed.fontMatrix);
    if (!noBreakSpacePlaced) FitUnplacedNoBreakSpace(font.get());
    ApplyType1Metrics(font.get(), parsed);
    return font.release();
}

void ApplyType1Metrics(FontHandle font, const ParsedType1Font& parsed) {
    const int16_t descent = MeasuredDescent(font);
    font->descent = descent;
    font->ascent = static_cast<int16_t>(kImportEm - descent);
    if (parsed.underlinePosition != kNoUnderlineValue)
        font->underlinePosition = parsed.underlinePosition;
    if (parsed.underlineThickness != kNoUnderlineValue)
        font->underlineWidth = parsed.underlineThickness;
    font->charSet = parsed.standardEncoding ? kAnsiCharSet : kSymbolCharSet;

    const AffineMatrix& m = parsed.fontMatrix;
    const bool mapped = !m.flags.has(MatrixFlag::Identity);
    for (size_t i = 0; i < kZoneValueCount; ++i) {
        const int16_t value = parsed.zoneValues[i];
        font->BlueValues[i] = mapped && value != kNoZoneValue ? ScaleY(m, value) : value;
    }
    for (size_t i = 0; i < parsed.stdHW.size(); ++i) {
        font->StdHW[i] = mapped ? ScaleY(m, parsed.stdHW[i]) : parsed.stdHW[i];
        font->StdVW[i] = mapped ? ScaleX(m, parsed.stdVW[i]) : parsed.stdVW[i];
    }
    const bool zonesGiven = font->BlueValues[0] != kBlueValuesNotSet;
    if (font->StdVW[0] != 0 && zonesGiven) font->flags.set(FontFlag::ZonesSetByHand);
    if (!zonesGiven) PrepareFontMetrics(font);
    if (font->StdVW[0] == 0) ComputeStandardStems(font);
}

void ApplyType1Names(FontHandle font, const ParsedType1Font& parsed) {
    const std::pair<FontStringId, const std::string*> names[] = {
        {FontStringId::FullName, &parsed.fullName},
        {FontStringId::FamilyName, &parsed.familyName},
        {FontStringId::Notice, &parsed.notice}};
    for (const auto& [id, text] : names)
        if (!text->empty())
            SetFontString(font, FontStringKind::FontString, static_cast<int32_t>(id), *text);
    if (parsed.adlAscent != kNoAdlValue && parsed.adlDescent != kNoAdlValue &&
        parsed.adlLineGap != kNoAdlValue) {
        font->ascent = parsed.adlAscent;
        font->descent = parsed.adlDescent;
        font->leading = parsed.adlLineGap;
    }
}

FontHandle ImportType1Font(const std::filesystem::path& path) {
    const WaitCursor wait;
    try {
        ParsedType1Font parsed = ParseType1Font(path);
        size_t glyphsWithoutStems = 0;
        const FontHandle font = BuildFontFromType1(parsed, glyphsWithoutStems);
        try {
            ApplyType1Names(font, parsed);
        } catch (...) {
            CloseFont(font);
            throw;
        }
        if (glyphsWithoutStems != 0)
            ShowMessage(Message::HintTableFull, Caption::Open, Box::OkInformation,
                        std::to_string(glyphsWithoutStems), path.string());
        return font;
    } catch (...) {
        const FailureError failure = CurrentFailure();
        if (failure.code() == Message::Silent) throw;
        Failure(Message::CannotOpenType1Font);
    }
}

}  // namespace vm
