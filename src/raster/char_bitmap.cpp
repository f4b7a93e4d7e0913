// The two character renderers and character images; see char_bitmap.h.
#include "raster/char_bitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fontdb/element.h"
#include "fontdb/geometry/element_iterator.h"
#include "fontdb/geometry/path_bounds.h"
#include "foundation/failure.h"
#include "foundation/fixed.h"
#include "foundation/wait_cursor.h"
#include "platform/host.h"
#include "raster/char_grid_fit.h"
#include "raster/scan_converter.h"
#include "raster/target_draw_context.h"
#include "render/render_state.h"

namespace vm {
namespace {

/// The em above which a font's characters are never grid-fitted.
constexpr int16_t kMaxGridFitEm = 2048;
/// Gray levels are percentages; the render state takes 16.16 fractions.
constexpr int32_t kGrayPercent = 100;

struct RendererState {
    bool ownRasterizerActive = false;
    /// The scales of the character the scan converter is drawing (`Fixed` pixels per unit).
    Fixed scaleX;
    Fixed scaleY;
    /// Nesting of the device renderer: the drawing context exists while it is above 0.
    int deviceDepth = 0;
};

RendererState& Renderer() {
    static RendererState state;
    return state;
}

/// How a character's paths are filled, from the two bits of its flags.
enum class CharFill : uint8_t { NonZero = 0, EvenOdd = 1, NotFilled = 2 };

/// How the character's own flags ask it to be painted.
struct CharPaint {
    CharFill rule = CharFill::NonZero;
    bool stroked = false;
    int16_t cap = 0;
    int16_t join = 0;
    int16_t strokeWidth = 0;
    int16_t fillGray = 0;
    int16_t strokeGray = 0;
};

constexpr uint32_t kCapShift = 2;
constexpr uint32_t kJoinShift = 4;

CharPaint PaintOf(FontHandle font, CharHandle ch) {
    const Character& c = *ch;
    const uint32_t bits = c.flags.bits();
    CharPaint paint;
    paint.rule = static_cast<CharFill>(bits & static_cast<uint32_t>(CharFlag::FillRuleMask));
    paint.cap =
        static_cast<int16_t>((bits & static_cast<uint32_t>(CharFlag::LineCapMask)) >> kCapShift);
    paint.join =
        static_cast<int16_t>((bits & static_cast<uint32_t>(CharFlag::LineJoinMask)) >> kJoinShift);
    paint.stroked = c.flags.has(CharFlag::Stroked);
    paint.strokeWidth =
        c.strokeWidth == kFontStrokeWidth && font ? font->strokeWidth : c.strokeWidth;
    paint.fillGray = c.fillGray;
    paint.strokeGray = c.strokeGray;
    return paint;
}

/// Whether the scan converter can draw the character: plainly filled in black. It always fills
/// even-odd, so an unfilled character (whose open paths would leave a crossing unpaired) goes to
/// the device renderer, which draws nothing of it unless it is stroked.
bool ScanConvertible(const CharPaint& paint) {
    return paint.fillGray == 0 && !paint.stroked && paint.rule != CharFill::NotFilled;
}

Fixed GrayOf(int16_t percent) {
    return Fixed::FromRaw(int32_t{percent} * kFixedOneRaw / kGrayPercent);
}

void RenderCharPart(FontHandle font, MemHandle part, const CharRasterRequest& request);
void RenderCharWithDevice(FontHandle font, CharHandle ch, const CharRasterRequest& request);

// --- The scan converter -------------------------------------------------------------------

/// One segment, fed from its end to its start.
void RasterizeSegmentBackwards(MemHandle path, int16_t from, int16_t to) {
    SegmentPoints p{};
    const SegmentShape shape = GetSegmentPoints(path, from, to, p);
    if (shape == SegmentShape::BadIndex) return;
    if (shape == SegmentShape::Straight) {
        RasterLineTo(p[kSegStart]);
    } else {
        RasterCurveTo(p[kSegEndIn], p[kSegStartOut], p[kSegStart]);
    }
}

/// The points of a path in reverse order: an outer contour that runs clockwise on the screen
/// reaches the scan converter counter-clockwise, so that the pixels of its left edges are the
/// ones the end-pixel pass sets. The stored element is not changed.
void RasterizePath(MemHandle path, CharFill rule) {
    const uint16_t count = PathPointCount(path);
    if (count == 0) return;
    const bool closed = GetElementKind(path) == ElementKind::ClosedPath;
    const auto last = static_cast<int16_t>(count - 1);
    const FontPoint start = PathPoints(path)[last].pos;
    RasterMoveTo(ToIntPoint(start));
    for (int16_t i = last; i > 0; --i) {
        RasterizeSegmentBackwards(path, static_cast<int16_t>(i - 1), i);
    }
    // The closing segment, from the last point to the first, is the last one fed.
    if (closed && count > 1) RasterizeSegmentBackwards(path, last, 0);
    if (closed || rule != CharFill::NotFilled) RasterClosePath();
}

void RasterizeElement(FontHandle font, MemHandle element, const CharRasterRequest& request,
                      CharFill rule) {
    switch (GetElementKind(element)) {
        case ElementKind::OpenPath:
        case ElementKind::ClosedPath:
            RasterizePath(element, rule);
            break;
        case ElementKind::Part:
            SaveRenderState();
            RenderNewPath();
            RenderCharPart(font, element, request);
            RestoreRenderState();
            break;
        case ElementKind::Image:
            break;
    }
}

void RasterizeChar(FontHandle font, CharHandle ch, const CharRasterRequest& request) {
    const CharFill rule = PaintOf(font, ch).rule;
    RasterReset();
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        RasterizeElement(font, CharElement(ch, i), request, rule);
    }
    RasterFinish();
}

// --- The device renderer ------------------------------------------------------------------

void EmitElementForDevice(FontHandle font, MemHandle element, const CharRasterRequest& request,
                          CharFill rule) {
    switch (GetElementKind(element)) {
        case ElementKind::OpenPath:
            EmitPathElement(element);
            if (rule != CharFill::NotFilled) RenderClosePath();
            break;
        case ElementKind::ClosedPath:
            EmitPathElement(element);
            break;
        case ElementKind::Part:
            SaveRenderState();
            RenderNewPath();
            RenderCharPart(font, element, request);
            RestoreRenderState();
            break;
        case ElementKind::Image:
            break;
    }
}

/// Fills and strokes the path collected so far, as the character's flags ask, and drops it.
void PaintCollectedPath(const CharPaint& paint) {
    if (paint.rule != CharFill::NotFilled) {
        SaveRenderState();
        SetRenderGray(GrayOf(paint.fillGray));
        if (paint.rule == CharFill::EvenOdd) {
            EoFillRenderPath();
        } else {
            FillRenderPath();
        }
        RestoreRenderState();
    }
    if (paint.stroked) {
        SaveRenderState();
        SetRenderGray(GrayOf(paint.strokeGray));
        SetRenderLineCap(paint.cap);
        SetRenderLineJoin(paint.join);
        SetRenderLineWidth(paint.strokeWidth);
        StrokeRenderPath();
        RestoreRenderState();
    }
    RenderNewPath();
}

/// Counts the device renderer's nesting for a scope.
class DeviceDepth {
public:
    DeviceDepth() { ++Renderer().deviceDepth; }
    ~DeviceDepth() { --Renderer().deviceDepth; }
    DeviceDepth(const DeviceDepth&) = delete;
    DeviceDepth& operator=(const DeviceDepth&) = delete;
};

void RenderCharWithDevice(FontHandle font, CharHandle ch, const CharRasterRequest& request) {
    const CharPaint paint = PaintOf(font, ch);
    // All path elements are painted together, as one path, right after the last of them.
    int lastPath = ch->elementCount - 1;
    while (lastPath > 0 &&
           GetElementKind(CharElement(ch, static_cast<uint16_t>(lastPath))) == ElementKind::Part) {
        --lastPath;
    }

    // The outermost rendering makes the drawing context; parts inside it draw on the same one.
    std::unique_ptr<TargetDrawContext> drawing;
    if (Renderer().deviceDepth == 0) drawing = std::make_unique<TargetDrawContext>();
    {
        const DeviceDepth depth;
        bool collected = false;
        for (uint16_t i = 0; i < ch->elementCount; ++i) {
            const MemHandle element = CharElement(ch, i);
            collected = collected || IsPathKind(GetElementKind(element));
            EmitElementForDevice(font, element, request, paint.rule);
            if (i == lastPath && collected) PaintCollectedPath(paint);
        }
    }
    if (drawing) drawing->Commit();
}

// --- Parts --------------------------------------------------------------------------------

/// The pixels a translation of font units moves by at the scale given.
int16_t WholePixelsOf(double units, Fixed scale) {
    return FixedRound(FixedMul(DoubleToFixed(units), scale));
}

int16_t MovedOffset(int16_t offset, int16_t pixels) {
    return static_cast<int16_t>(
        std::clamp<int32_t>(int32_t{offset} + pixels, INT16_MIN, INT16_MAX));
}

/// A part that only moves its character is drawn as that character is drawn on its own (fitted
/// to the grid by its own outline and hints) and moved by whole pixels, so that a composite's
/// stem has the pixels of the letter it borrows and its accent the pixels of the accent. Fitted
/// with the composite's table instead, a stem fell a row below the baseline and an accent was cut
/// at the top of its cell.
void RasterizeMovedPart(FontHandle font, CharHandle referenced, const AffineMatrix& matrix,
                        const CharRasterRequest& request) {
    const RendererState& renderer = Renderer();
    const IntPoint outer = RasterOffset();
    const int16_t dx = WholePixelsOf(GetMatrixElement(matrix, MatrixElement::Tx), renderer.scaleX);
    const int16_t dy = WholePixelsOf(GetMatrixElement(matrix, MatrixElement::Ty), renderer.scaleY);
    const NestedRasterSetup keepOuter;
    // Columns grow to the right and rows downwards, as the part's translation does.
    RasterSetupGridFit(font, referenced, renderer.scaleX, renderer.scaleY, MovedOffset(outer.x, dx),
                       MovedOffset(outer.y, dy));
    RasterizeChar(font, referenced, request);
}

void RenderCharPart(FontHandle font, MemHandle part, const CharRasterRequest& request) {
    const PartElement record = *Handle<PartElement>(part);
    const AffineMatrix matrix = GetElementMatrix(record);
    ConcatRenderTransform(matrix);
    if (record.notReference != 0 || !font) return;
    const HeldChar referenced(font, record.code);
    if (!referenced) return;

    if (GridFitEnabled() && Renderer().ownRasterizerActive &&
        ScanConvertible(PaintOf(font, referenced.get()))) {
        if (IsIdentityMatrix(matrix)) {
            RasterizeMovedPart(font, referenced.get(), matrix, request);
            return;
        }
        const AffineMatrix outer = GetRasterMatrix();
        AffineMatrix combined = outer;
        ConcatMatrix(matrix, combined);
        SetRasterMatrix(combined);
        {
            const NestedRasterLists keepOuterLists;
            RasterizeChar(font, referenced.get(), request);
        }
        SetRasterMatrix(outer);
    } else {
        RenderCharWithDevice(font, referenced.get(), request);
    }
}

/// Turns off grid fitting when the rendering ends, however it ends.
class GridFitOffAtEnd {
public:
    GridFitOffAtEnd() = default;
    ~GridFitOffAtEnd() { SetGridFitEnabled(false); }
    GridFitOffAtEnd(const GridFitOffAtEnd&) = delete;
    GridFitOffAtEnd& operator=(const GridFitOffAtEnd&) = delete;
};

/// The scope of one rendering on the render state.
class RenderingScope {
public:
    RenderingScope() { ResetRenderState(); }
    ~RenderingScope() {
        EndRenderState();
        Renderer().ownRasterizerActive = false;
    }
    RenderingScope(const RenderingScope&) = delete;
    RenderingScope& operator=(const RenderingScope&) = delete;
};

/// 2 × pixels × 65536 / units, rounded by halving: a `Fixed` scale in pixels per unit.
Fixed ScaleFor(int32_t pixels, int32_t units) {
    const int64_t doubled = int64_t{2} * pixels * kFixedOneRaw / units;
    return Fixed::FromRaw(static_cast<int32_t>((doubled + 1) >> 1));
}

}  // namespace

bool OwnRasterizerActive() { return Renderer().ownRasterizerActive; }

void RenderCharBitmap(FontHandle font, CharHandle ch, const CharRasterRequest& request) {
    const RenderingScope scope;
    const int32_t pixelHeight = request.pixels.bottom - request.pixels.top;
    const int32_t boundsHeight = int32_t{request.bounds.bottom} - request.bounds.top;
    const bool strike = request.emWidth != 0;
    if (boundsHeight <= 0 || (strike && font->em <= 0)) return;  // nothing has a size to map
    const Fixed sy = ScaleFor(pixelHeight, boundsHeight);
    // In a strike the width follows the em, as the advance widths do: the pixel height is
    // rounded from the ascent and descent apart and would make every glyph a little too wide
    // or too narrow (a hyphen of 5.4 pixels came out 6 at 18 pixels).
    const Fixed sx = strike ? ScaleFor(request.emWidth, font->em) : sy;

    const bool own = GridFitEnabled() && ScanConvertible(PaintOf(font, ch)) && sx <= kFixedOne &&
                     sy <= kFixedOne;
    Renderer().ownRasterizerActive = own;
    Renderer().scaleX = sx;
    Renderer().scaleY = sy;
    const auto gx = static_cast<int16_t>(own ? request.pixels.left : 0);
    const auto gy = static_cast<int16_t>(
        own ? FixedRound(FixedMul(Fixed::FromInt(-int32_t{request.bounds.top}), sy)) - 1 : 0);

    // The origin lands on the left pixel of the request, as the scan converter puts it there.
    // A character image gets there through the device origin, which already holds that pixel;
    // a strike has none, so there the bounds are not shifted (else a glyph with a negative left
    // bearing would be drawn that much too far left).
    const int16_t shiftX = request.pixels.left != 0 && !strike ? request.bounds.left : 0;
    TranslateRenderTransform(static_cast<int16_t>(request.pixels.left),
                             static_cast<int16_t>(request.pixels.top));
    ScaleRenderTransform(sx, sy);
    TranslateRenderTransform(shiftX, static_cast<int16_t>(-int32_t{request.bounds.top}));
    if (GridFitEnabled()) RasterSetupGridFit(font, ch, sx, sy, gx, gy);

    if (own) {
        RasterizeChar(font, ch, request);
    } else {
        RenderCharWithDevice(font, ch, request);
    }
}

CharImageHandle RenderCharImage(FontHandle font, CharHandle ch, int16_t pixelSize,
                                int16_t& leftOffset) {
    const WaitCursor wait;

    int16_t em = static_cast<int16_t>(font->ascent + font->descent);
    if (em == 0) em = font->em;
    FontRect bounds;
    GetCharBounds(ch, bounds, BoundsFlag::EmptyFirst | BoundsFlag::Tight);
    leftOffset = std::min<int16_t>(bounds.left, 0);
    if (em <= 0) bounds = {};  // a font without an em has no size to scale to

    const auto scaled = [&](int32_t units) {
        return em <= 0 ? int16_t{0} : MulDivRound16(static_cast<int16_t>(units), pixelSize, em);
    };
    const auto width = static_cast<int16_t>(scaled(int32_t{bounds.right} - leftOffset) + 1);
    const auto height = static_cast<int16_t>(scaled(int32_t{bounds.bottom} - bounds.top) + 1);
    const auto rowBytes = static_cast<int16_t>(((width + 15) >> 3) & ~1);
    OwnedHandle<CharImage> image(
        NewHandleClear(kCharImageHeaderSize + static_cast<uint32_t>(rowBytes) * (height + 1)));
    const CharRasterRequest request{
        .bounds = bounds,
        .pixels = {scaled(-int32_t{leftOffset}), scaled(bounds.top),
                   scaled(-int32_t{leftOffset}) + width, scaled(bounds.bottom)}};
    *image = {width,
              height,
              bounds,
              0,
              static_cast<int16_t>(request.pixels.top),
              width,
              static_cast<int16_t>(request.pixels.bottom),
              rowBytes};

    if (bounds.right != bounds.left && bounds.bottom != bounds.top) {
        const HandleLock lock(image.raw());
        RasterTarget& target = CurrentRasterTarget();
        target = {.rect = {0, 0, width, height},
                  .width = width,
                  .height = height,
                  .rowBytes = rowBytes,
                  .bits = lock.data() + kCharImageHeaderSize};
        SetDeviceOrigin(
            {static_cast<int16_t>(request.pixels.left), static_cast<int16_t>(-request.pixels.top)});
        InitRenderState(1, 1);
        const GridFitOffAtEnd gridFitOff;
        SetGridFitEnabled(font->flags.has(FontFlag::AutoHint) && font->em <= kMaxGridFitEm &&
                          ch->elementCount == 1);
        RenderCharBitmap(ch->font ? ch->font : font, ch, request);
    }
    return CharImageHandle(image.release());
}

void BlitCharImage(CharImageHandle image, int32_t x, int32_t y, BlitOp op, int32_t bottomLimit) {
    if (!image) return;
    const HandleLock lock(image.raw());
    const CharImage& header = *lock.as<CharImage>();
    BlitMonoImage(
        {header.width, header.height, header.rowBytes, lock.data() + kCharImageHeaderSize}, x, y,
        op, bottomLimit);
}

}  // namespace vm
