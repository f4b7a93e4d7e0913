// Making, rebuilding, rendering and pruning a font's strikes; see strike_generation.h.
#include "raster/strike_generation.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fontdb/element.h"
#include "fontdb/font_names.h"
#include "fontdb/geometry/db_records.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/limits.h"
#include "fontdb/strike.h"
#include "foundation/failure.h"
#include "foundation/fixed.h"
#include "foundation/progress.h"
#include "foundation/show_message.h"
#include "foundation/wait_cursor.h"
#include "hinting/hint_options.h"
#include "hinting/stem_widths.h"
#include "platform/host.h"
#include "raster/char_bitmap.h"
#include "render/render_state.h"

namespace vm {
namespace {

/// Fonts with a larger em are never grid-fitted.
constexpr int16_t kMaxGridFitEm = 2048;
/// Codes that every generation renders again, present or not: code 0, tab and carriage return.
constexpr uint16_t kAlwaysRenderedCodes[] = {0, 9, 13};
/// The space, which every new strike holds.
constexpr uint16_t kSpaceCode = 32;
/// Progress steps of the stem-width pass before the characters, and of the rest.
constexpr int32_t kHintingSteps = 12;
constexpr int32_t kHintingPrelude = 9;
constexpr int32_t kPlainSteps = 2;
/// The image of a character gets this many spare columns beside its outline.
constexpr int32_t kSpareColumns = 2;

bool IsAlwaysRendered(uint16_t code) {
    return std::ranges::find(kAlwaysRenderedCodes, code) != std::end(kAlwaysRenderedCodes);
}

bool GridFitsFont(FontHandle font) {
    return font->flags.has(FontFlag::AutoHint) && font->em <= kMaxGridFitEm;
}

StrikeUseQuery*& UseQuery() {
    static StrikeUseQuery* query = nullptr;
    return query;
}

bool CanDisposeStrike(StrikeNodeHandle node) {
    return !UseQuery() || UseQuery()->canDisposeStrike(node);
}

MemHandle MakeStrike(const StrikeMetrics& m) {
    OwnedHandle<> strike(NewStrike(kStrikeFontType, m.ascent, m.descent, m.leading));
    StrikeEnsureChar(strike.raw(), kSpaceCode);
    return strike.release();
}

StrikeMetrics MetricsOf(MemHandle strike) {
    return {StrikeHeaderWord(strike, StrikeWord::Ascent),
            StrikeHeaderWord(strike, StrikeWord::Descent),
            StrikeHeaderWord(strike, StrikeWord::Leading)};
}

/// Points the raster target at a strike's whole bit image, with the character's image as the
/// rectangle it may draw in, and keeps the strike locked meanwhile.
class StrikeBlit {
public:
    StrikeBlit(MemHandle strike, uint16_t code) : lock_(strike) {
        const StrikeBitmap bitmap = StrikeBitmapHeader(strike);
        const StrikeRect r = StrikeCharRect(strike, code);
        CurrentRasterTarget() = {.rect = {r.left, r.top, r.right, r.bottom},
                                 .width = bitmap.width,
                                 .height = bitmap.height,
                                 .rowBytes = bitmap.rowBytes,
                                 .bits = StrikeImageBits(strike).data()};
    }
    ~StrikeBlit() { CurrentRasterTarget().bits = nullptr; }
    StrikeBlit(const StrikeBlit&) = delete;
    StrikeBlit& operator=(const StrikeBlit&) = delete;

private:
    HandleLock lock_;
};

/// Turns grid fitting off at the end of the scope, however it ends.
class GridFitSwitch {
public:
    explicit GridFitSwitch(bool on) { SetGridFitEnabled(on); }
    ~GridFitSwitch() { SetGridFitEnabled(false); }
    GridFitSwitch(const GridFitSwitch&) = delete;
    GridFitSwitch& operator=(const GridFitSwitch&) = delete;
};

int16_t Abs16(int16_t v) { return static_cast<int16_t>(std::abs(int32_t{v})); }

bool BeyondExtentLimit(const FontRect& r) {
    return std::max({Abs16(r.left), Abs16(r.top), Abs16(r.right), Abs16(r.bottom)}) >
           kStrikeExtentLimit;
}

/// Asks whether to go on without a character that lies too far out; Cancel ends the work.
void ReportCharBeyondLimits(FontHandle font, uint16_t code) {
    const std::string name = GetFontString(font, FontStringKind::EncodingName, code).text;
    if (ShowMessage(Message::CharacterExceedsLimits, Caption::Warning, Box::OkCancelStop, name) ==
        BoxButton::Cancel) {
        Failure(Message::Silent);
    }
}

/// A strike being generated: a copy of an existing one (or a new one), put in place at the end.
struct PendingStrike {
    StrikeNodeHandle node;  // the node it replaces the strike of; null for a new node
    uint16_t size = 0;
    OwnedHandle<> strike;
    OwnedHandle<StrikeNode> newNode;
};

/// Whether a generation renders the code: a whole strike every character, else the always
/// rendered codes and the selected or changed characters.
bool GenerationRenders(FontHandle font, uint16_t code, bool whole, bool onlySelected) {
    const bool render = whole || IsAlwaysRendered(code);
    if (onlySelected) return render || TestSlotFlag(font, code, SlotFlag::Selected);
    const HeldChar ch(font, code);
    return ch && (render || ch->flags.has(CharFlag::ChangedSinceBitmaps));
}

/// Renders the codes a generation asks for into one strike.
void RenderStrikeCodes(FontHandle font, MemHandle strike, int16_t size, bool whole,
                       bool onlySelected, ExtraExtent extra) {
    const uint16_t slots = font->slotCount;
    for (uint16_t code = 0; code < slots; ++code) {
        if (GenerationRenders(font, code, whole, onlySelected)) {
            RenderCharToStrike(font, strike, code, size, font->ascent, font->descent, extra);
            CheckCancel();
        }
        AdvanceProgress(1);
    }
}

/// Renders the codes of one size, saying which size could not be made when its strike outgrows
/// the one record it is kept in (about 35 pixels for a font of 855 characters). The generation
/// then ends as a cancel does, with every strike as it was.
void RenderStrikeOfSize(FontHandle font, MemHandle strike, int16_t size, bool whole,
                        bool onlySelected, ExtraExtent extra) {
    try {
        RenderStrikeCodes(font, strike, size, whole, onlySelected, extra);
    } catch (const FailureError& failure) {
        if (failure.code() != Message::CannotGenerateBitmaps) throw;
        SetAppCursor(CursorShape::Arrow);
        ShowMessage(Message::StrikeTooLarge, Caption::Error, Box::OkStop, std::to_string(size));
        Failure(Message::Silent);
    }
}

/// The missing glyph: a box half the strike's height wide.
void SetMissingGlyph(MemHandle strike, const StrikeMetrics& metrics) {
    const int32_t half = (int32_t{metrics.ascent} + metrics.descent) >> 1;
    const int32_t kernMax = StrikeHeaderWord(strike, StrikeWord::KernMax);
    StrikeSetCharOffsetWidth(strike, kMissingGlyphCode, (half >> 1) - 1 - kernMax, half);
    StrikeRecalcMetrics(strike);
    AdvanceProgress(1);
}

void CommitStrikes(FontHandle font, std::vector<PendingStrike>& pending) {
    // Nothing here allocates: the nodes of new strikes were made beforehand.
    for (PendingStrike& p : pending) {
        if (p.node) {
            ExchangeHandleContents(p.node->strike, p.strike.raw());
        } else {
            p.newNode->strike = p.strike.release();
            LinkStrikeNode(font, StrikeNodeHandle(p.newNode.release()));
        }
    }
}

void DisposeStrikeNode(StrikeNodeHandle node) {
    DisposeHandle(node->strike);
    DisposeHandleAndClear(node->unrendered);
    DisposeHandle(node.raw());
}

/// The stem widths that a generation of a grid-fitted font normalises before it renders.
void PrepareGridFitting(FontHandle font) {
    if (GridFitsFont(font) && GetHintOptions().has(HintOption::NormalizeWidths))
        NormalizeStemWidths(font);
}

bool IsUnrendered(StrikeNodeHandle node, uint16_t code) {
    return node->unrendered && code < GetHandleSize(node->unrendered) &&
           DerefHandle(node->unrendered)[code] != 0;
}

/// Renders one code of a piecemeal screen strike that is still to be rendered. It counts as
/// rendered from the start, so that a character refused on the way is not offered again.
void RenderUnrenderedCode(FontHandle font, StrikeNodeHandle node, uint16_t code,
                          ExtraExtent extra) {
    if (!IsUnrendered(node, code)) return;
    DerefHandle(node->unrendered)[code] = 0;
    RenderCharToStrike(font, node->strike, code, kScreenStrikePixels, font->ascent, font->descent,
                       extra);
}

/// A new screen strike whose characters are all still to be rendered, linked into the font: the
/// strike and the node of a whole generation, before its rendering.
StrikeNodeHandle NewUnrenderedScreenStrike(FontHandle font) {
    PrepareGridFitting(font);
    const uint16_t slots = font->slotCount;
    OwnedHandle<> unrendered(NewHandleClear(slots));
    for (uint16_t code = 0; code < slots; ++code)
        if (GenerationRenders(font, code, true, false)) DerefHandle(unrendered.raw())[code] = 1;
    OwnedHandle<> strike(
        MakeStrike(ScaleStrikeMetrics(font, kScreenStrikePixels, StrikeExtraExtent(font))));
    OwnedHandle<StrikeNode> node(NewStrikeNode(kScreenStrikeSize, {}).raw());
    node.get()->strike = strike.release();
    node.get()->unrendered = unrendered.release();
    const StrikeNodeHandle linked(node.release());
    LinkStrikeNode(font, linked);
    return linked;
}

/// Renders what a piecemeal screen strike still lacks, in code order, and ends it as a whole
/// generation ends a strike.
void CompleteScreenStrike(FontHandle font, StrikeNodeHandle node) {
    if (!node->unrendered) return;
    const ExtraExtent extra = StrikeExtraExtent(font);
    const auto codes = static_cast<uint16_t>(GetHandleSize(node->unrendered));
    for (uint16_t code = 0; code < codes; ++code) RenderUnrenderedCode(font, node, code, extra);
    DisposeHandleAndClear(node->unrendered);
    SetMissingGlyph(node->strike, MetricsOf(node->strike));
}

}  // namespace

ExtraExtent StrikeExtraExtent(FontHandle font) {
    if (!font->flags.has(FontFlag::AdjustBitmaps)) return {};
    const FontRect bounds = GetFontBounds(font);
    return {Abs16(static_cast<int16_t>(font->ascent + bounds.top)),
            Abs16(static_cast<int16_t>(font->descent - bounds.bottom))};
}

StrikeMetrics ScaleStrikeMetrics(FontHandle font, int16_t size, ExtraExtent extra) {
    const int16_t em = font->em;
    if (em <= 0) return {};
    const auto scale = [&](int32_t units) {
        return MulDivRound16(static_cast<int16_t>(units), size, em);
    };
    return {scale(int32_t{font->ascent} + extra.ascent),
            scale(int32_t{font->descent} + extra.descent), scale(font->leading)};
}

StrikeNodeHandle FindStrike(FontHandle font, uint16_t size) {
    for (MemHandle at = font->strikes; at;) {
        const StrikeNodeHandle node(at);
        if (node->pixelSize == size) return node;
        at = node->next;
    }
    return {};
}

namespace {

/// Grows `extent` by the height of the character as it is drawn: its own paths and images and,
/// for each part that only moves its character, that character as it is drawn on its own.
void GrowByDrawnHeight(FontHandle font, CharHandle ch, FontRect& extent, int depth) {
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        if (GetElementKind(element) == ElementKind::Part && depth < kMaxPartNestingDepth) {
            const PartElement part = *Handle<PartElement>(element);
            if (part.notReference == 0 && IsIdentityMatrix(GetElementMatrix(part))) {
                if (const HeldChar drawn(font, part.code); drawn)
                    GrowByDrawnHeight(font, drawn.get(), extent, depth + 1);
                continue;
            }
        }
        FontRect bounds;
        GetElementBounds(element, bounds, BoundsFlag::EmptyFirst | BoundsFlag::Tight);
        if (bounds.top > bounds.bottom) continue;  // no points
        extent.top = std::min(extent.top, bounds.top);
        extent.bottom = std::max(extent.bottom, bounds.bottom);
    }
}

/// The rows a character is mapped onto its cell by. A character taller than the cell is
/// squeezed into it; a composite is mapped as its parts are when drawn on their own, so that its
/// letter keeps the letter's pixels, and a part moved beyond the cell (an accent above a capital
/// in a cell of the font's ascent) is cut there instead of squeezing the letter beneath it.
void FitRowsAsDrawn(FontHandle font, CharHandle ch, const FontRect& cell, FontRect& r) {
    if (!HasParts(ch)) return;
    FontRect drawn = cell;
    GrowByDrawnHeight(font, ch, drawn, 0);
    r.top = drawn.top;
    r.bottom = drawn.bottom;
}

}  // namespace

int16_t RenderCharToStrike(FontHandle font, MemHandle strike, uint16_t code, int16_t size,
                           int16_t ascent, int16_t descent, ExtraExtent extra) {
    const HeldChar ch(font, code);
    // Code 0, tab and carriage return keep an entry when absent; a present one is drawn afresh.
    if (!IsAlwaysRendered(code) || ch) StrikeDeleteChar(strike, code);
    if (!ch) {
        if (!IsAlwaysRendered(code)) return 0;
        StrikeEnsureChar(strike, code);
        StrikeSetCharOffsetWidth(strike, code, -StrikeHeaderWord(strike, StrikeWord::KernMax), 0);
        StrikeTrimChar(strike, code);
        return -1;
    }
    if (ch->elementCount == 0) return 0;

    StrikeEnsureChar(strike, code);
    const int16_t advance = ch->width;
    const FontRect cell{0, static_cast<int16_t>(-ascent - extra.ascent), 0,
                        static_cast<int16_t>(descent + extra.descent)};
    FontRect r = cell;
    GetCharBounds(ch.get(), r, BoundsFlag::Tight);
    if (BeyondExtentLimit(r)) {
        ReportCharBeyondLimits(font, code);
        return advance;
    }
    FitRowsAsDrawn(font, ch.get(), cell, r);
    const int32_t height = int32_t{ascent} + descent + extra.ascent + extra.descent;
    const int16_t em = font->em;
    if (height <= 0 || em <= 0) return advance;  // no vertical extent to map onto

    const StrikeRect image = StrikeCharRect(strike, code);
    const int32_t rows = StrikeHeaderWord(strike, StrikeWord::FRectHeight);
    PixelRect p{image.left, image.top, image.right, image.bottom};
    p.left += MulDiv16(static_cast<int16_t>(-r.left), static_cast<int16_t>(p.bottom - p.top),
                       static_cast<int16_t>(height)) +
              1;
    p.right = p.left + MulDivRound16(static_cast<int16_t>(r.right - r.left + 1),
                                     static_cast<int16_t>(rows), static_cast<int16_t>(height));
    const int32_t width = p.right - StrikeLocEntry(strike, code) + kSpareColumns;
    if (width > 0) StrikeSetCharImageWidth(strike, code, width);

    {
        const StrikeBlit blit(strike, code);
        SetDeviceOrigin({0, 0});
        InitRenderState(1, 1);
        const GridFitSwitch gridFit(GridFitsFont(font));
        RenderCharBitmap(font, ch.get(), {.bounds = r, .pixels = p, .emWidth = size});
    }

    const int32_t kernMax = StrikeHeaderWord(strike, StrikeWord::KernMax);
    const int32_t offset = MulDiv16(r.left, size, em) - 1 - kernMax;
    const int32_t pixels = std::min<int32_t>(MulDivRound16(advance, size, em), kMaxStrikeAdvance);
    StrikeSetCharOffsetWidth(strike, code, offset, pixels);
    StrikeTrimChar(strike, code);
    return advance;
}

void GenerateBitmapStrikes(FontHandle font, std::span<int16_t> sizes, bool onlySelected,
                           bool prune) {
    if (sizes.empty()) return;
    const bool screen = sizes[0] == 0;
    if (screen) sizes[0] = kScreenStrikePixels;
    if (const StrikeNodeHandle node = FindStrike(font, kScreenStrikeSize); screen && node)
        CompleteScreenStrike(font, node);
    const WaitCursor wait;
    const ExtraExtent extra = StrikeExtraExtent(font);

    const int32_t slots = font->slotCount;
    const int32_t characterSteps = static_cast<int32_t>(sizes.size()) * slots;
    std::vector<PendingStrike> pending;
    {
        const bool hinting = GridFitsFont(font);
        const ProgressScope progress(false,
                                     characterSteps + (hinting ? kHintingSteps : kPlainSteps));
        SetProgressTitle(ProgressTitle::GeneratingBitmaps);
        if (hinting) {
            AdvanceProgress(kHintingPrelude);
            if (GetHintOptions().has(HintOption::NormalizeWidths)) NormalizeStemWidths(font);
            AdvanceProgress(1);
        }

        bool asked = false;
        bool rebuild = false;
        for (const int16_t size : sizes) {
            if (size > kMaxStrikePixels || size <= 0) continue;
            const auto key = static_cast<uint16_t>(screen ? kScreenStrikeSize : size);
            const StrikeMetrics metrics = ScaleStrikeMetrics(font, size, extra);
            PendingStrike work{.node = FindStrike(font, key), .size = key};
            bool whole = false;
            if (work.node) {
                const MemHandle current = work.node->strike;
                const bool stale = MetricsOf(current) != metrics;
                if (stale && !screen && !asked) {
                    SetAppCursor(CursorShape::Arrow);
                    if (ShowMessage(Message::BitmapsMustBeRegenerated, Caption::Warning,
                                    Box::OkCancel | Box::IconInformation) == BoxButton::Cancel) {
                        Failure(Message::Silent);
                    }
                    asked = rebuild = true;
                    SetAppCursor(CursorShape::Wait);
                }
                // Once the user agreed, every size of this call is rendered whole.
                work.strike.reset(stale && rebuild ? MakeStrike(metrics)
                                                   : DuplicateHandle(current));
                whole = rebuild;
            } else {
                work.strike.reset(MakeStrike(metrics));
                work.newNode.reset(NewStrikeNode(key, {}).raw());
                whole = true;
            }
            RenderStrikeOfSize(font, work.strike.raw(), size, whole, onlySelected, extra);
            // The strike's own metrics: a screen strike keeps its old ones when the font's changed.
            SetMissingGlyph(work.strike.raw(), MetricsOf(work.strike.raw()));
            pending.push_back(std::move(work));
        }
    }
    CommitStrikes(font, pending);
    if (prune) PruneStrikes(font, sizes);
}

StrikeUseQuery* InstallStrikeUseQuery(StrikeUseQuery* query) {
    return std::exchange(UseQuery(), query);
}

void PruneStrikes(FontHandle font, std::span<const int16_t> sizes) {
    MemHandle previous;
    for (MemHandle at = font->strikes; at;) {
        const StrikeNodeHandle node(at);
        const MemHandle next = node->next;
        const uint16_t size = node->pixelSize;
        if (size != kScreenStrikeSize && !IsSizeInList(sizes, size) && CanDisposeStrike(node)) {
            if (previous) {
                StrikeNodeHandle(previous)->next = next;
            } else {
                font->strikes = next;
            }
            DisposeStrikeNode(node);
        } else {
            previous = at;
        }
        at = next;
    }
}

StrikeNodeHandle GetScreenStrike(FontHandle font) {
    if (const StrikeNodeHandle node = FindStrike(font, kScreenStrikeSize)) {
        CompleteScreenStrike(font, node);
        return node;
    }
    struct KeepDrawDC {
        DeviceContext* dc = CurrentDrawDC();
        ~KeepDrawDC() { SetCurrentDrawDC(dc); }
    } keep;
    int16_t sizes[] = {0};
    GenerateBitmapStrikes(font, sizes, false, false);
    const StrikeNodeHandle node = FindStrike(font, kScreenStrikeSize);
    if (!node) Failure(Message::CannotGenerateBitmaps);
    return node;
}

StrikeNodeHandle GetScreenStrikeCodes(FontHandle font, uint16_t first, uint16_t last) {
    StrikeNodeHandle node = FindStrike(font, kScreenStrikeSize);
    if (!node) node = NewUnrenderedScreenStrike(font);
    if (!node->unrendered) return node;
    const ExtraExtent extra = StrikeExtraExtent(font);
    for (uint32_t code = first; code <= last; ++code)
        RenderUnrenderedCode(font, node, static_cast<uint16_t>(code), extra);
    if (std::ranges::none_of(HandleLock(node->unrendered).bytes(), std::identity{}))
        CompleteScreenStrike(font, node);
    return node;
}

void RenderCharToScreenStrike(FontHandle font, uint16_t code) {
    const StrikeNodeHandle node = GetScreenStrike(font);
    // Rendered on a copy, so that a failure leaves the strike as it was.
    OwnedHandle<> copy(DuplicateHandle(node->strike));
    RenderCharToStrike(font, copy.raw(), code, kScreenStrikePixels, font->ascent, font->descent,
                       {});
    // As after a generation: kernMax back to the least that the images need, and the widths of
    // the font rectangle brought up to date.
    StrikeRecalcMetrics(copy.raw());
    ExchangeHandleContents(node->strike, copy.raw());
}

}  // namespace vm
