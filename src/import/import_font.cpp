#include "import/import_font.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fontdb/element.h"
#include "fontdb/geometry/char_transform.h"
#include "fontdb/geometry/path_edit.h"
#include "fontdb/glyph_names.h"
#include "fontdb/hint_table.h"
#include "fontdb/type1_hint_store.h"
#include "resources/resources.h"

namespace vm {
namespace {

constexpr int16_t kImportAscent = 800;
constexpr int16_t kImportDescent = 200;
/// The Unicode value of a glyph placed by a custom encoding: the private-use area plus its code.
constexpr uint16_t kPrivateUseBase = 0xF000;
constexpr uint16_t kNoUnicodeValue = 0;
constexpr std::string_view kNotDefName = ".notdef";
/// A closing point this close to the start in both axes is the start drawn again.
constexpr int kSamePointTolerance = 1;
/// The default glyph-name list is read at most this far.
constexpr uint32_t kMaxDefaultNameCodes = 4095;

PathPoint CornerAt(FontPoint p) {
    PathPoint point{};
    point.type = PointType::Corner;
    point.pos = p;
    point.in = p;
    point.out = p;
    return point;
}

void AppendPoint(MemHandle path, const PathPoint& point) {
    InsertPoint(path, PathPointCount(path), &point);
}

/// The stored hints of a character, without running the automatic finder on it.
std::vector<StemHint> StoredHints(FontHandle font, CharHandle ch, HintList list) {
    if (GetHintBlockOffset(font->hints, ch->code) == 0) return {};
    return GetCharHints(font, ch, list);
}

// --- Finishing ------------------------------------------------------------------------------

void TransformPaths(CharHandle ch, const AffineMatrix& m) {
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        if (!IsPathElement(element)) continue;
        for (PathPoint& point : PathPoints(element)) {
            for (FontPoint* p : {&point.pos, &point.in, &point.out}) {
                const IntPoint mapped = TransformPointRounded(m, {p->x, p->y});
                *p = {mapped.x, mapped.y};
            }
            point.flags.clear(PointFlag::AutomaticControls);
        }
    }
}

int16_t MapX(const AffineMatrix& m, int16_t x) { return TransformPointRounded(m, {x, 0}).x; }
/// A y upwards through the matrix, which works with y downwards.
int16_t MapUpY(const AffineMatrix& m, int16_t y) {
    return static_cast<int16_t>(-TransformPointRounded(m, {0, static_cast<int16_t>(-y)}).y);
}

/// A ghost hint follows the one edge it marks, and keeps its width: the ghost widths mean the
/// same at every size, and the font's em after the matrix is the em they are given in.
template <class Map>
StemHint MovedGhost(StemHint ghost, Map map) {
    const bool top = ghost.width == kTopGhostWidth;
    const int16_t edge = map(top ? ghost.edge1 : ghost.edge2);
    ghost.edge1 = top ? edge : static_cast<int16_t>(edge - ghost.width);
    ghost.edge2 = top ? static_cast<int16_t>(edge + ghost.width) : edge;
    return ghost;
}

void TransformStems(FontHandle font, CharHandle ch, const AffineMatrix& m) {
    for (const HintList list : {HintList::Vertical, HintList::Horizontal}) {
        std::vector<StemHint> hints = StoredHints(font, ch, list);
        if (hints.empty()) continue;
        for (StemHint& hint : hints) {
            const auto map = [&](int16_t v) {
                return list == HintList::Vertical ? MapX(m, v) : MapUpY(m, v);
            };
            if (hint.flags.has(StemHintFlag::Ghost)) {
                hint = MovedGhost(hint, map);
                continue;
            }
            const int16_t a = map(hint.edge1);
            const int16_t b = map(hint.edge2);
            hint.edge1 = std::min(a, b);
            hint.edge2 = std::max(a, b);
            hint.width = static_cast<int16_t>(hint.edge2 - hint.edge1);
        }
        SetCharHints(font, ch, list, hints);
    }
}

void TransformPartOffsets(CharHandle ch, const AffineMatrix& m) {
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        if (GetElementKind(element) != ElementKind::Part) continue;
        const Handle<PartElement> part(element);
        const AffineMatrix placed = GetElementMatrix(*part);
        const IntVector offset =
            TransformVectorShort(m, {FixedRound(placed.FixedAt(MatrixElement::Tx)),
                                     FixedRound(placed.FixedAt(MatrixElement::Ty))});
        AffineMatrix moved;
        SetTranslateMatrix(moved, offset.dx, offset.dy);
        SetElementMatrix(*part, moved);
    }
}

void ApplyFontMatrix(FontHandle font, CharHandle ch, const AffineMatrix& m) {
    TransformPaths(ch, m);
    TransformPartOffsets(ch, m);
    TransformStems(font, ch, m);
    ch->width = TransformVectorShort(m, {ch->width, 0}).dx;
}

}  // namespace

void KeepEmptyGlyph(CharHandle ch) {
    if (ch->elementCount != 0) return;
    AppendPoint(AddNewElement(ch, ElementKind::OpenPath), CornerAt({0, 0}));
}

ImportFont::ImportFont() {
    font_ = NewUntitledFont(kImportAscent, kImportDescent, kDefaultSlotCount);
    try {
        const CharHandle space = NewSpaceChar(font_, kNoBreakSpaceCode);
        ReleaseChar(font_, space);
        font_->flags.set(FontFlag::AutoHint).set(FontFlag::DownloadAsType1);
    } catch (...) {
        close();
        throw;
    }
}

FontHandle ImportFont::release() { return std::exchange(font_, {}); }

void ImportFont::close() {
    if (const FontHandle font = std::exchange(font_, {})) CloseFont(font);
}

int32_t NextFreeCode(FontHandle font, int32_t first) {
    int32_t code = std::max(first, 0);
    for (; code < font->slotCount; ++code)
        if (!CharExists(font, static_cast<uint16_t>(code))) return code;
    if (font->slotCount >= kMaxImportSlots || code >= kMaxImportSlots) return kNoFreeCode;
    GrowSlotTable(font, static_cast<uint16_t>(code));
    return code;
}

CharHandle PlaceImportGlyph(FontHandle font, int32_t encodedCode, std::string_view name,
                            bool byEncoding, bool standardEncoding, uint16_t& cursor,
                            std::vector<GlyphNameChange>& names) {
    if (name == kNotDefName) return {};
    int32_t code = kNoFreeCode;
    if (byEncoding) {
        code = encodedCode;
    } else {
        code = NextFreeCode(font, cursor);
        cursor = code == kNoFreeCode ? kFirstUnencodedCode : static_cast<uint16_t>(code + 1);
    }
    if (code < 0 || code >= kMaxImportSlots) return {};
    const auto slot = static_cast<uint16_t>(code);
    // A custom encoding may put any glyph at a code: the glyph keeps its own name.
    names.push_back({slot, name});

    CharHandle ch;
    if (slot == kSpaceCode || slot == kNoBreakSpaceCode) ch = GetCharByCode(font, slot);
    if (!ch) ch = NewChar(font, slot);
    if (!byEncoding) {
        ch->unicode = kNoUnicodeValue;
    } else if (!standardEncoding && slot != kSpaceCode) {
        ch->unicode = static_cast<uint16_t>(kPrivateUseBase + slot);
    }
    MarkCharChanged(ch);
    return ch;
}

void DropMadeUpSpacePoint(CharHandle ch) {
    if (ch->code != kSpaceCode && ch->code != kNoBreakSpaceCode) return;
    if (ch->elementCount < 2) return;
    const MemHandle first = CharElement(ch, 0);
    if (GetElementKind(first) == ElementKind::OpenPath && PathPointCount(first) == 1)
        DeleteElement(ch, 0);
}

void FoldClosingPoint(std::vector<PathPoint>& points) {
    if (points.size() < 2) return;
    const PathPoint& last = points.back();
    PathPoint& first = points.front();
    if (std::abs(first.pos.x - last.pos.x) <= kSamePointTolerance &&
        std::abs(first.pos.y - last.pos.y) <= kSamePointTolerance) {
        first.in = last.in;
        points.pop_back();
    }
}

void AddImportPart(CharHandle ch, int16_t x, int16_t y, uint16_t code) {
    const MemHandle element = AddNewElement(ch, ElementKind::Part);
    const Handle<PartElement> part(element);
    part->flags = {};
    part->code = code;
    AffineMatrix placed;
    SetTranslateMatrix(placed, x, static_cast<int16_t>(-y));
    SetElementMatrix(*part, placed);
}

void AddImportStem(ImportStems& stems, int16_t position, int16_t width, StemDirection direction) {
    std::vector<StemHint>& hints =
        direction == StemDirection::Vertical ? stems.vertical : stems.horizontal;
    if (hints.size() >= kMaxHintsPerList) return;
    const bool known = std::ranges::any_of(
        hints, [&](const StemHint& h) { return h.edge1 == position && h.width == width; });
    if (known) return;
    // A horizontal hint of a ghost width marks one edge, not a stem: it keeps the ghost flag,
    // so that stem statistics and width normalisation pass it by.
    const bool ghost = direction == StemDirection::Horizontal && IsGhostWidth(width);
    hints.push_back({ghost ? Flags<StemHintFlag>(StemHintFlag::Ghost) : Flags<StemHintFlag>{},
                     position, static_cast<int16_t>(position + width), width});
}

size_t StoreImportStems(FontHandle font, std::span<const CharHintLists> glyphs) {
    std::vector<CharHintLists> stored;
    stored.reserve(glyphs.size());
    std::ranges::copy_if(glyphs, std::back_inserter(stored), [](const CharHintLists& glyph) {
        return !glyph.vertical.empty() || !glyph.horizontal.empty();
    });
    if (TryMakeHintTable(font, stored)) return 0;
    size_t leftOut = 0;
    for (const CharHintLists& glyph : stored)
        leftOut += !TrySetCharHintLists(font, glyph.ch, glyph.vertical, glyph.horizontal);
    return leftOut;
}

void SetImportCharWidth(CharHandle ch, int16_t width) { ch->width = width; }

void RegisterDefaultEncodingNames(NameTable& table) {
    const std::vector<std::string_view> items = GetIndexedStrings(StringListId::DefaultGlyphNames);
    // The code after the list's last item is named too, as an empty item is: by its code.
    const uint32_t codes =
        std::min<uint32_t>(static_cast<uint32_t>(items.size()) + 1, kMaxDefaultNameCodes);
    // The names made from codes, held while the table takes them in; reserved in full, so that
    // no view into them moves.
    std::vector<std::string> madeUp;
    madeUp.reserve(codes);
    std::vector<NamedValue> names;
    names.reserve(codes);
    for (uint32_t code = 0; code < codes; ++code) {
        const bool listed = code < items.size() && !items[code].empty();
        const std::string_view name =
            listed ? items[code] : std::string_view(madeUp.emplace_back(CodeGlyphName(code)));
        names.push_back({name, static_cast<int16_t>(code)});
    }
    table.addAll(names);
}

void FinishImportFont(FontHandle font, const AffineMatrix& fontMatrix) {
    const bool mapped = !fontMatrix.flags.has(MatrixFlag::Identity);
    // None of the passes links or unlinks a character, so one list of them serves all three.
    const std::vector<CharHandle> chars = CharsInCodeOrder(font);
    for (const CharHandle ch : chars) {
        if (mapped) ApplyFontMatrix(font, ch, fontMatrix);
        KeepEmptyGlyph(ch);
    }
    RefreshAllPartBounds(font, true);
    for (const CharHandle ch : chars) {
        ReverseAllPaths(ch);
        AutoSetPointTypes(ch);
    }
}

}  // namespace vm
