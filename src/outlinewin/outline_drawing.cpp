// Drawing of the outline window's planes, markers, metric lines and guides.
#include "outlinewin/outline_drawing.h"

#include <algorithm>
#include <array>

#include "fontdb/character.h"
#include "fontdb/geometry/element_iterator.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/guide_list.h"
#include "fontdb/limits.h"
#include "foundation/failure.h"
#include "foundation/geometry.h"
#include "foundation/preferences.h"
#include "outlinewin/hint_tools.h"
#include "outlinewin/outline_window.h"

namespace vm {
namespace {

// The marker strip: 28 markers of 8 × 8 pixels, 14 large ones above 14 small ones, each row of
// the strip 14 bytes, the most significant bit leftmost. A set bit takes the dot colour.
constexpr int32_t kMarkerSize = 8;
// Subtracted from the centre when a marker is drawn: a point at pixel 100 gets a marker covering
// pixels 96 to 103.
constexpr int32_t kMarkerHalf = 4;
// A marker is 8 pixels wide, exactly one byte, so the bytes of a strip row match the marker
// columns one to one. This gives a strip of 14 × 8 = 112 pixels by 16.
constexpr int32_t kMarkersPerRow = 14;
constexpr int32_t kStripWidth = kMarkersPerRow * kMarkerSize;
constexpr int32_t kStripHeight = 2 * kMarkerSize;
// Holds 14 × 16 = 224 bytes. Each source line is one pixel row of the strip and each byte in it is
// one marker's slice, so reordering markers means moving whole columns.
constexpr std::array<uint8_t, size_t{kMarkersPerRow}* kStripHeight> kMarkerBytes = {
    0x00, 0x00, 0x00, 0xff, 0x00, 0x7e, 0x00, 0x7e, 0x00, 0x18, 0x00, 0x00, 0x00, 0x2a,  //
    0x18, 0x00, 0x7e, 0x81, 0x66, 0x99, 0x3c, 0xc3, 0x18, 0x18, 0x00, 0x00, 0x00, 0x3e,  //
    0x18, 0x00, 0x7e, 0x81, 0x7e, 0x81, 0x7e, 0x81, 0x3c, 0x3c, 0x03, 0xc0, 0x00, 0x1c,  //
    0x7e, 0x00, 0x7e, 0x81, 0x3c, 0xc3, 0x7e, 0x81, 0x66, 0xe7, 0x06, 0x60, 0x00, 0x08,  //
    0x7e, 0x00, 0x7e, 0x81, 0x3c, 0xc3, 0x7e, 0x81, 0x66, 0xe7, 0x0f, 0xf0, 0x08, 0x00,  //
    0x18, 0x00, 0x7e, 0x81, 0x7e, 0x81, 0x7e, 0x81, 0x3c, 0x3c, 0x06, 0x60, 0x1c, 0x00,  //
    0x18, 0x00, 0x7e, 0x81, 0x66, 0x99, 0x3c, 0xc3, 0x18, 0x18, 0x03, 0xc0, 0x3e, 0x00,  //
    0x00, 0x00, 0x00, 0xff, 0x00, 0x7e, 0x00, 0x7e, 0x00, 0x18, 0x00, 0x00, 0x2a, 0x00,  //
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x2a,  //
    0x18, 0x00, 0x00, 0x7e, 0x00, 0x18, 0x00, 0x3c, 0x18, 0x18, 0x00, 0x00, 0x00, 0x3e,  //
    0x18, 0x00, 0x3c, 0x42, 0x3c, 0x18, 0x3c, 0x42, 0x3c, 0x3c, 0x03, 0xc0, 0x00, 0x1c,  //
    0x66, 0x00, 0x3c, 0x42, 0x3c, 0x24, 0x3c, 0x42, 0x66, 0xe7, 0x06, 0x60, 0x00, 0x08,  //
    0x66, 0x00, 0x3c, 0x42, 0x3c, 0x24, 0x3c, 0x42, 0x66, 0xe7, 0x0f, 0xf0, 0x08, 0x00,  //
    0x18, 0x00, 0x3c, 0x42, 0x3c, 0x42, 0x3c, 0x42, 0x3c, 0x3c, 0x06, 0x60, 0x1c, 0x00,  //
    0x18, 0x00, 0x00, 0x7e, 0x00, 0x7e, 0x00, 0x3c, 0x18, 0x18, 0x03, 0xc0, 0x3e, 0x00,  //
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x2a, 0x00,  //
};

/// Parts drawn inside parts stop at this depth, whatever the data says.
constexpr int kMaxPartDepth = 8;

// State shared by all drawing in this file, whichever window is drawn. SetDrawScale sets all of it
// but the nesting, which NestingStep alone changes.
struct DrawSettings {
    int16_t ascent = 0;
    int16_t descent = 0;
    // A size of 1 selects the small markers; with any other value DrawPointMarker uses the marker
    // number it was given.
    int16_t markerSize = 0;
    /// How deep drawing is inside DrawCharElements: −1 for a single element drawn by a tool.
    int nesting = -1;
};

// One object for the whole program, made at the first call. A second window's scale call replaces
// the first one's values, so the settings have to be applied before each drawing.
DrawSettings& Settings() {
    static DrawSettings settings;
    return settings;
}

// Builds the strip from the byte table at the first call and returns the same surface from then
// on, so drawing a marker costs only a blit.
const Surface& MarkerStrip() {
    static const Surface strip = [] {
        Surface s(PixelFormat::Mono, kStripWidth, kStripHeight);
        for (int32_t y = 0; y < kStripHeight; ++y)
            for (int32_t x = 0; x < kStripWidth; ++x) {
                // For x = 19 and y = 3 the byte is 3 × 14 + 19 / 8 = 44. The bit is 7 - 19 % 8 =
                // 4, counted from the lowest, because the leftmost pixel is the highest bit.
                const uint8_t byte = kMarkerBytes[y * kMarkersPerRow + x / 8];
                s.setPixel(x, y, (byte >> (7 - x % 8)) & 1);
            }
        return s;
    }();
    return strip;
}

// Reads the preference at every call, so marker and picture colours follow a change at once. The
// pens keep their colours until CreateDrawPens runs again.
Colour PrefColourOf(PrefColour which) {
    const PrefRgb& c = Prefs().colour(which);
    return Colour::rgb(c.red, c.green, c.blue);
}

Point ToPoint(IntPoint p) { return {p.x, p.y}; }

/// The mix of a picture's or part's frame. Both undo themselves when drawn twice; of the two, the
/// one that changes a white pane is taken, so that the frame shows whatever the selection colour
/// (an exclusive-or with black, the default, would change nothing).
Mix FrameMix() {
    // Taking white as 1, a black pen with NotXorPen on a white pane gives not (0 xor 1) = 0, a
    // visible change. A white pen would give not (1 xor 1) = 1, no change, so white takes XorPen,
    // where 1 xor 1 = 0.
    return PrefColourOf(PrefColour::Selection) == kWhite ? Mix::XorPen : Mix::NotXorPen;
}

/// Restores the device context's pen, brush and mix at the end of a scope.
class SavedDrawing {
public:
    // A null context is allowed: nothing is saved then, and the destructor does nothing either.
    explicit SavedDrawing(DeviceContext* dc) : dc_(dc) {
        if (dc_) {
            pen_ = dc_->pen();
            brush_ = dc_->brush();
            mix_ = dc_->mix();
        }
    }
    ~SavedDrawing() {
        if (!dc_) return;
        dc_->setPen(pen_);
        dc_->setBrush(brush_);
        dc_->setMix(mix_);
    }
    // A copy would restore the same state a second time at the end of its own scope, undoing
    // settings made in between.
    SavedDrawing(const SavedDrawing&) = delete;
    SavedDrawing& operator=(const SavedDrawing&) = delete;

private:
    DeviceContext* dc_;
    Pen pen_;
    Brush brush_;
    Mix mix_ = Mix::CopyPen;
};

// Counts the depth of DrawCharElements. The window's own character raises it from -1 to 0 and a
// part's contents to 1. The destructor also runs when drawing throws, so the depth is right again
// when DrawElement catches a failure inside a part.
struct NestingStep {
    NestingStep() { ++Settings().nesting; }
    ~NestingStep() { --Settings().nesting; }
    NestingStep(const NestingStep&) = delete;
    NestingStep& operator=(const NestingStep&) = delete;
};

// Draws a picture by stretching its one-bit bitmap over the device box of its four corners. The
// caller saves and restores the render state around it.
void DrawImageBits(MemHandle element) {
    DeviceContext* dc = CurrentDrawDC();
    if (!dc) return;
    const AffineMatrix m = ElementMatrix(element);
    const FontRect rect = ElementRect(element);
    // A stretched blit fills only an upright rectangle, so a turned or flipped picture is shown as
    // a crossed box. Here the matrix goes into the render state, because rect is in the picture's
    // own coordinates.
    if (MatrixRotatesOrFlips(m)) {
        SaveRenderState();
        ConcatRenderTransform(m);
        DrawCrossedBox(rect);
        RestoreRenderState();
        return;
    }
    std::array<IntPoint, 4> device{};
    // These corners already contain the element's matrix. Only the step to device pixels is left,
    // so the matrix must not be added to the render state on this path.
    const std::array<IntPoint, 4> corners = ElementCorners(element);
    for (size_t i = 0; i < corners.size(); ++i)
        device[i] = TransformToDevice(corners[i].x, corners[i].y);
    const IntRect box = GetQuadBounds(device);
    const Handle<ImageElement> image(element);
    const MemHandle bits = image->bits;
    const StoredBitmap bitmap = image->bitmap;
    // Skips a picture without bits or size, and one so small at this scale that its box has no
    // width or height in pixels.
    if (!bits || bitmap.width <= 0 || bitmap.height <= 0 || box.right <= box.left ||
        box.bottom <= box.top)
        return;
    // bytes points straight into the block, so the lock has to last until the blit has read it.
    const HandleLock lock(bits);
    auto bytes = std::span<uint8_t>(DerefHandle(bits), GetHandleSize(bits));
    const std::optional<Surface> source =
        Surface::wrap(PixelFormat::Mono, bitmap.width, bitmap.height, bitmap.bytesPerRow, bytes);
    if (!source) return;
    const Colour oldBack = dc->setBackgroundColour(PrefColourOf(PrefColour::Background));
    // Clear bits become black, and so leave the pane as it is; set bits become the background
    // colour and darken the pane to its complement.
    const Colour oldText = dc->setTextColour(kBlack);
    // With a white pane of 0xff, a black source leaves 0xff and not 0x00 = 0xff. A background
    // colour component of 0xc0 leaves 0xff and 0x3f = 0x3f, its complement.
    dc->stretchBlit({box.left, box.top, box.right, box.bottom}, *source, source->bounds(),
                    BlitOp::DestAndNotSource);
    dc->setBackgroundColour(oldBack);
    dc->setTextColour(oldText);
}

// Draws the character a part refers to, under the part's matrix. The matrix is added to the render
// state and not taken out here: DrawElement's save and restore around the call does that.
void DrawPart(CharHandle ch, MemHandle element) {
    const Handle<PartElement> part(element);
    const AffineMatrix m = GetElementMatrix(*part);
    const uint16_t code = part->code;
    const FontRect cached = part->cachedBounds;
    // The identity test looks at the linear part only: a part that was merely moved still needs
    // its matrix, or it shows where it was pasted rather than where it is.
    if (!IsIdentityMatrix(m) || m.Word(MatrixElement::Tx) != 0 || m.Word(MatrixElement::Ty) != 0)
        ConcatRenderTransform(m);
    const FontHandle font = ch->font;
    bool drawn = false;
    // Ends the recursion when a character contains itself, directly or through other parts. A part
    // met at nesting 7 still draws its character, whose elements are at 8; a part among those gets
    // the box.
    if (font && Settings().nesting < kMaxPartDepth) {
        const HeldChar referenced(font, code);
        if (referenced && referenced->elementCount > 0) {
            // Markers are never shown inside a part, since its points belong to another character.
            DrawCharElements(referenced.get(), false);
            drawn = true;
        }
    }
    // Stands in for a character that is absent, empty, without a font or too deep. The cached
    // bounds are in the part's own coordinates, and the matrix added above puts the box in place.
    if (!drawn) DrawCrossedBox(cached);
}

}  // namespace

// Maps a type and its selection to a marker number from 2 to 7: type 2 gives 4 when unselected and
// 5 when selected. Types outside 1 to 3 are clamped, so 0 is shown as type 1.
int16_t PointMarkerOf(PointType type, bool selected) {
    const int16_t t = std::clamp<int16_t>(static_cast<int16_t>(type), 1, 3);
    return static_cast<int16_t>(2 * t + (selected ? 1 : 0));
}

// Makes all pens from the colour preferences. It has to run before the first drawing that uses
// them and again after a colour changes, since nothing else here updates them.
void CreateDrawPens() {
    // Pens hands out a const reference to keep other code from changing the pens. The object
    // behind it is not const, which is what makes writing through the cast valid.
    DrawPens& pens = const_cast<DrawPens&>(Pens());
    pens.foreground = Pen::solid(PrefColourOf(PrefColour::Foreground));
    pens.background = Pen::dotted(PrefColourOf(PrefColour::Background));
    pens.guideline = Pen::dotted(PrefColourOf(PrefColour::Guideline));
    pens.metrics = Pen::dotted(PrefColourOf(PrefColour::AscentDescentWidth));
    pens.selection = Pen::dotted(PrefColourOf(PrefColour::Selection));
    pens.hint = Pen::dotted(PrefColourOf(PrefColour::Hints));
    pens.controlPoint = Pen::solid(PrefColourOf(PrefColour::ControlPointLines));
}

const DrawPens& Pens() {
    static DrawPens pens;
    return pens;
}

void SetDrawScale(ScaleFraction scale, int16_t ascent, int16_t descent, int16_t markerSize) {
    DrawSettings& s = Settings();
    s.ascent = ascent;
    s.descent = descent;
    // A negative size means that the caller has no wish of its own and takes the preference.
    s.markerSize = markerSize < 0 ? static_cast<int16_t>(Prefs().pointSize) : markerSize;
    InitRenderState(scale.numerator, scale.denominator);
    ResetRenderState();
}

// Adds the segment from a to b to the open path. The caller must have moved to a already, and must
// stroke the path afterwards. Indices out of range add nothing.
void DrawSegment(MemHandle path, int16_t a, int16_t b) {
    if (a < 0 || b < 0) return;
    const std::span<PathPoint> points = PathPoints(path);
    if (a >= static_cast<int16_t>(points.size()) || b >= static_cast<int16_t>(points.size()))
        return;
    // A hidden point at either end turns the segment into a move to b. The next segment then still
    // starts from the right place, with a gap before it.
    if (points[a].flags.has(kPointNotDrawn) || points[b].flags.has(kPointNotDrawn)) {
        RenderMoveTo(points[b].pos.x, points[b].pos.y);
        return;
    }
    SegmentPoints seg{};
    const SegmentShape shape = GetSegmentPoints(path, a, b, seg);
    // The start point is not passed on because the path already stands there. A curve takes the
    // outgoing control of a and the incoming control of b. Any shape other than these two adds
    // nothing.
    if (shape == SegmentShape::Curve)
        RenderCurveTo(seg[kSegStartOut], seg[kSegEndIn], seg[kSegEnd]);
    else if (shape == SegmentShape::Straight)
        RenderLineTo(seg[kSegEnd].x, seg[kSegEnd].y);
}

// Draws one segment as a path of its own. DrawSegment expects an open path standing at a, so the
// new path and the move have to come first and the stroke last.
void DrawSegmentFrom(MemHandle path, int16_t a, int16_t b) {
    if (a < 0 || b < 0 || a >= PathPointCount(path) || b >= PathPointCount(path)) return;
    RenderNewPath();
    SetRenderLineWidth(0);
    const FontPoint start = PathPoints(path)[a].pos;
    RenderMoveTo(start.x, start.y);
    DrawSegment(path, a, b);
    StrokeRenderPath();
}

// Draws one element: a path as a single stroked path, a picture or part within a saved render
// state. An element being dragged is left out.
void DrawElement(CharHandle ch, MemHandle element) {
    const Flags<ElementFlag> flags = GetElementFlags(element);
    if (flags.has(kElementBeingDragged)) return;
    const ElementKind kind = GetElementKind(element);
    if (IsPathKind(kind)) {
        const uint16_t count = PathPointCount(element);
        if (count == 0) return;
        RenderNewPath();
        SetRenderLineWidth(0);
        const FontPoint start = PathPoints(element)[0].pos;
        RenderMoveTo(start.x, start.y);
        // Walks the points until NextPointIndex gives 0 or less, so a wrap to the first point ends
        // the loop and is not drawn here. With points 0 to 3 it draws 0-1, 1-2 and 2-3.
        for (int16_t i = 0;;) {
            const int16_t next = NextPointIndex(element, i);
            if (next <= 0) break;
            DrawSegment(element, i, next);
            i = next;
        }
        // Closes the outline from the last point back to the first, 3-0 for four points. An open
        // path stays open, and a single point has nothing to close.
        if (kind == ElementKind::ClosedPath && count > 1) DrawSegment(element, count - 1, 0);
        StrokeRenderPath();
        return;
    }
    SaveRenderState();
    try {
        if (kind == ElementKind::Image) DrawImageBits(element);
        if (kind == ElementKind::Part) DrawPart(ch, element);
    } catch (const FailureError& failure) {
        // The state is restored before anything else, so a failure passed on leaves it balanced
        // too. Only a memory fault is absorbed: the element gets a grey box and the rest of the
        // character is still drawn.
        RestoreRenderState();
        if (failure.code() != Message::MemoryFault) throw;
        DrawElementFrame(element, kFrameGreyBox);
        return;
    }
    RestoreRenderState();
    // Frames belong to the window's own elements, at nesting 0, and to one drawn alone by a tool,
    // at -1. Inside a part the selected flag comes from another character and is ignored.
    if (flags.has(ElementFlag::Selected) && Settings().nesting <= 0)
        DrawElementFrame(element, kFrameOutline);
}

// Draws in index order, so later elements cover earlier ones. An element's points come directly
// after it, not after the whole character.
void DrawCharElements(CharHandle ch, bool showPoints) {
    const NestingStep step;
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        DrawElement(ch, element);
        if (showPoints) DrawPathPoints(element);
    }
}

void DrawPathPoints(MemHandle element) {
    if (!IsPathElement(element)) return;
    for (int16_t i = 0; i < PathPointCount(element); ++i) DrawPointHandles(element, i);
}

// Draws the marker of point i and, if the point is selected and markerOnly is false, its control
// points with lines to them. Hidden points and indices out of range draw nothing.
void DrawPointHandles(MemHandle path, int16_t i, bool markerOnly) {
    DeviceContext* dc = CurrentDrawDC();
    if (!dc || i < 0 || i >= PathPointCount(path)) return;
    const PathPoint point = PathPoints(path)[i];
    if (point.flags.has(kPointNotDrawn)) return;
    const SavedDrawing saved(dc);
    // DrawPointMarker chooses its blit from this mix. With XorPen, drawing the same marker again
    // takes it off the pane; saved puts the old mix back on every way out.
    if (Prefs().showBCPLines == 0 || point.flags.has(kPointXorMarker)) dc->setMix(Mix::XorPen);
    const bool selected = point.flags.has(PointFlag::Selected);
    DrawPointMarker(PointMarkerOf(point.type, selected), point.pos, i == 0);
    if (markerOnly || !selected) return;
    const Point at = ToPoint(TransformToDevice(point.pos.x, point.pos.y));
    for (const FontPoint control : {point.in, point.out}) {
        // A control that lies on its point has no length, and its marker would cover the point's
        // own.
        if (control == point.pos) continue;
        DrawPointMarker(static_cast<int16_t>(Marker::ControlPoint), control);
        // With the lines switched off the control's marker is still drawn; only the line is
        // skipped.
        if (Prefs().showBCPLines == 0) continue;
        const Pen old = dc->setPen(Pens().controlPoint);
        dc->moveTo(at);
        dc->lineTo(ToPoint(TransformToDevice(control.x, control.y)));
        dc->setPen(old);
    }
}

// Blits one marker from the strip, centred on a point given in character units. The first point of
// a path is passed as origin and gets its own colour.
void DrawPointMarker(int16_t marker, FontPoint at, bool origin) {
    DeviceContext* dc = CurrentDrawDC();
    if (!dc) return;
    if (Settings().markerSize == 1) marker = static_cast<int16_t>(marker + kSmallMarkerOffset);
    const Point centre = ToPoint(TransformToDevice(at.x, at.y));
    // Marker 17 is in column 17 % 14 = 3 and row 17 / 14 = 1, so its cell starts at pixel 24, 8
    // and ends before 32, 16.
    const Rect from{(marker % kMarkersPerRow) * kMarkerSize,
                    (marker / kMarkersPerRow) * kMarkerSize, 0, 0};
    const Rect cell{from.left, from.top, from.left + kMarkerSize, from.top + kMarkerSize};
    const Colour dot = PrefColourOf(origin ? PrefColour::Origin : PrefColour::ForegroundDots);
    const Colour oldText = dc->setTextColour(PrefColourOf(PrefColour::BackgroundDots));
    const Colour oldBack = dc->setBackgroundColour(dot);
    const bool twoColour = OutlineJoins().twoColourDisplay;
    BlitOp op;
    // CopyPen paints the marker for good; any other mix chooses an exclusive-or form that undoes
    // itself when repeated. In not (source xor pane), a white source bit of 1 gives the pane bit
    // back, whether it is 0 or 1.
    if (dc->mix() == Mix::CopyPen)
        op = twoColour ? BlitOp::NotSourceAndDest : BlitOp::SourceAnd;
    else
        op = twoColour ? BlitOp::SourceXor : BlitOp::NotSourceXorDest;
    // The text colour is what a clear source bit shows; with the exclusive-or forms the clear
    // bits must leave the pane as it is, so they are given as white.
    if (op == BlitOp::NotSourceXorDest) dc->setTextColour(kWhite);
    // centre is already in device pixels, so an origin left in the context would shift the marker
    // a second time.
    const Point device = dc->origin();
    dc->setOrigin({0, 0});
    dc->blit({centre.x - kMarkerHalf, centre.y - kMarkerHalf}, MarkerStrip(), cell, op);
    dc->setOrigin(device);
    dc->setTextColour(oldText);
    dc->setBackgroundColour(oldBack);
}

// Strokes four sides and both diagonals as one path with a single extra move. The points go
// through the render state, so the box turns and slants with whatever matrix the caller has added.
void DrawCrossedBox(const FontRect& r) {
    RenderNewPath();
    SetRenderLineWidth(0);
    RenderMoveTo(r.left, r.top);
    RenderLineTo(r.right, r.top);
    RenderLineTo(r.right, r.bottom);
    RenderLineTo(r.left, r.top);
    RenderLineTo(r.left, r.bottom);
    RenderLineTo(r.right, r.bottom);
    RenderMoveTo(r.right, r.top);
    RenderLineTo(r.left, r.bottom);
    StrokeRenderPath();
}

// Frames a picture or part along its transformed corners and marks its origin; other kinds are
// ignored. Polygon and marker both use undoing mixes, so a second call with the same mode and
// position removes them.
void DrawElementFrame(MemHandle element, int mode) {
    DeviceContext* dc = CurrentDrawDC();
    if (!dc) return;
    const ElementKind kind = GetElementKind(element);
    if (kind != ElementKind::Image && kind != ElementKind::Part) return;
    const SavedDrawing saved(dc);
    const AffineMatrix m = ElementMatrix(element);
    std::array<Point, 4> device{};
    const std::array<IntPoint, 4> corners = ElementCorners(element);
    for (size_t i = 0; i < corners.size(); ++i)
        device[i] = ToPoint(TransformToDevice(corners[i].x, corners[i].y));
    const Point dcOrigin = dc->setOrigin({0, 0});
    dc->setPen(Pens().selection);
    dc->setMix(FrameMix());
    // The grey fill goes through the same mix as the outline, so it too disappears when the frame
    // is drawn again. Without the grey flag the inside stays untouched.
    dc->setBrush((mode & kFrameGreyBox) != 0 ? Brush::solid(Colour::rgb(128, 128, 128))
                                             : Brush::none());
    if ((mode & (kFrameOutline | kFrameGreyBox)) != 0) dc->polygon(device, FillRule::EvenOdd);
    dc->setOrigin(dcOrigin);
    // The image of 0, 0 under the matrix is its translation. An element moved by 50, -20 has its
    // origin marker at 50, -20, even if its rectangle lies elsewhere.
    const IntPoint o = TransformPointRounded(m, {0, 0});
    const Mix mix = dc->setMix(Mix::XorPen);
    DrawPointMarker(static_cast<int16_t>(Marker::ControlPoint), {o.x, o.y});
    dc->setMix(mix);
}

// Draws each guide across the given area. Null guides draw nothing, and the pen and origin are put
// back at the end.
void DrawGuides(MemHandle guides, const FontRect& area) {
    DeviceContext* dc = CurrentDrawDC();
    if (!dc || !guides) return;
    const Pen old = dc->setPen(Pens().guideline);
    const Point dcOrigin = dc->setOrigin({0, 0});
    const uint16_t count = GuideCount(guides);
    for (uint16_t i = 0; i < count; ++i) {
        const FontPoint g = GuidePoint(guides, i);
        // A guide without a y is vertical and uses x alone; every other guide is horizontal and
        // its x is ignored. A guide with x = 120 and no y runs at 120 from the area's top to its
        // bottom.
        if (g.y == kNoCoordinate) {
            const IntPoint top = TransformToDevice(g.x, area.top);
            const IntPoint bottom = TransformToDevice(g.x, area.bottom);
            dc->moveTo(ToPoint(top));
            dc->lineTo(ToPoint(bottom));
        } else {
            const IntPoint left = TransformToDevice(area.left, g.y);
            const IntPoint right = TransformToDevice(area.right, g.y);
            dc->moveTo(ToPoint(left));
            dc->lineTo(ToPoint(right));
        }
    }
    dc->setOrigin(dcOrigin);
    dc->setPen(old);
}

// Uses the pen and mix that the caller has set. Only two opposite corners are transformed, so the
// outline is always upright on the pane.
void DrawRectOutline(const FontRect& r) {
    DeviceContext* dc = CurrentDrawDC();
    if (!dc) return;
    const Point dcOrigin = dc->setOrigin({0, 0});
    const Point lb = ToPoint(TransformToDevice(r.left, r.bottom));
    const Point rt = ToPoint(TransformToDevice(r.right, r.top));
    dc->moveTo(lb);
    dc->lineTo({lb.x, rt.y});
    dc->lineTo(rt);
    dc->lineTo({rt.x, lb.y});
    dc->lineTo(lb);
    dc->setOrigin(dcOrigin);
}

void SelectPlanePen(const OutlineWindow& window) {
    DeviceContext* dc = CurrentDrawDC();
    if (!dc) return;
    // The plane is tested for null first; otherwise a window with neither an active plane nor a
    // guideline would compare equal here. Any remaining case, no plane included, takes the
    // foreground pen.
    if (window.activePlane && window.activePlane == window.guideline)
        dc->setPen(Pens().guideline);
    else if (window.activePlane && window.activePlane == window.background)
        dc->setPen(Pens().background);
    else
        dc->setPen(Pens().foreground);
}

// Paints from back to front: background and masters, guideline and metrics, the grey surround, the
// foreground, the basepoint and the hints. The grey covers whatever the first layers drew beyond
// the canvas, while the foreground comes later and stays visible there.
void DrawOutlineWindow(OutlineWindow& window) {
    DeviceContext* dc = CurrentDrawDC();
    if (!dc) return;
    // The scale is shared by all windows, so it has to be set to this one's before anything is
    // transformed.
    ApplyWindowScale(window);
    const FontHandle font = window.fontHandle();
    const OutlineView& view = window.view;
    const Rect canvas = UnitsRectToPane(view, view.canvas);
    const ViewFlags flags = window.viewFlags;
    const bool markers = flags.has(ViewFlag::PointMarkers);
    const Pen defaultPen = dc->pen();

    dc->setPen(Pens().background);
    if (flags.has(ViewFlag::BackgroundVisible)) {
        // Markers appear only on the active plane, here and for the guideline and foreground
        // below, so that only points open to editing show handles.
        if (window.background)
            DrawCharElements(window.background, markers && window.activePlane == window.background);
        if (window.foreground) {
            for (const MemHandle master : font->masters) {
                // Skips empty master slots and the font itself, whose character is drawn later as
                // the foreground.
                if (!master || master == font.raw()) continue;
                const HeldChar other(FontHandle(master), window.foreground->code);
                if (other) DrawCharElements(other.get(), false);
            }
        }
    }

    dc->setPen(Pens().metrics);
    if (flags.has(ViewFlag::GuidelineVisible) && window.guideline) {
        DrawCharElements(window.guideline, markers && window.activePlane == window.guideline);
        const FontRect& c = view.canvas;
        RenderNewPath();
        SetRenderLineWidth(0);
        RenderMoveTo(0, c.top);
        RenderLineTo(0, c.bottom);
        if (flags.has(ViewFlag::WidthLine) && window.foreground) {
            const int16_t width = window.foreground->width;
            RenderMoveTo(width, c.top);
            RenderLineTo(width, c.bottom);
        }
        // y grows downwards, so the ascent is negated: an ascent of 800 and a descent of 200 give
        // lines at 0, -800 and 200.
        for (const int16_t y : {int16_t{0}, static_cast<int16_t>(-font->ascent), font->descent}) {
            RenderMoveTo(c.left, y);
            RenderLineTo(c.right, y);
        }
        StrokeRenderPath();
        DrawGuides(font->guides, view.canvas);
    }

    // Outside the canvas the pane is grey.
    const Brush grey = Brush::solid(Colour::rgb(192, 192, 192));
    const Point dcOrigin = dc->setOrigin({0, 0});
    const int32_t w = view.paneWidth;
    const int32_t h = view.paneHeight;
    // Each strip is filled only where the canvas ends inside the pane. A canvas from 20 to 380 in
    // a pane 400 high leaves 0 to 20 and 380 to 400 grey.
    if (canvas.top > 0) dc->fillRect({0, 0, w, canvas.top}, grey);
    if (canvas.bottom < h) dc->fillRect({0, canvas.bottom, w, h}, grey);
    if (canvas.left > 0) dc->fillRect({0, 0, canvas.left, h}, grey);
    if (canvas.right < w) dc->fillRect({canvas.right, 0, w, h}, grey);
    dc->setOrigin(dcOrigin);

    // The foreground is drawn with the pen the context had on entry, so the caller decides how it
    // looks.
    dc->setPen(defaultPen);
    if (flags.has(ViewFlag::ForegroundVisible) && window.foreground)
        DrawCharElements(window.foreground, markers && window.activePlane == window.foreground);

    if (flags.has(ViewFlag::BasepointMarker) && window.activePlane) {
        // Any mix but CopyPen makes DrawPointMarker use an exclusive-or blit, so the basepoint
        // stays visible over dark outlines.
        const Mix mix = dc->setMix(Mix::NotXorPen);
        DrawPointMarker(static_cast<int16_t>(Marker::Basepoint),
                        UnpackPoint(GetCharBasepoint(window.activePlane)));
        dc->setMix(mix);
    }
    if (window.hintMode) DrawHints(window);
}

// --- Images and parts -------------------------------------------------------------------------

FontRect ElementRect(MemHandle element) {
    // Whatever is not an image is read as a part, here and in the three functions below. Callers
    // must therefore have ruled out paths first.
    if (GetElementKind(element) == ElementKind::Image)
        return Handle<ImageElement>(element)->placement;
    return Handle<PartElement>(element)->cachedBounds;
}

AffineMatrix ElementMatrix(MemHandle element) {
    if (GetElementKind(element) == ElementKind::Image)
        return GetElementMatrix(*Handle<ImageElement>(element));
    return GetElementMatrix(*Handle<PartElement>(element));
}

void SetElementRect(MemHandle element, const FontRect& rect) {
    if (GetElementKind(element) == ElementKind::Image)
        Handle<ImageElement>(element)->placement = rect;
    else
        Handle<PartElement>(element)->cachedBounds = rect;
}

void SetElementMatrixOf(MemHandle element, const AffineMatrix& m) {
    if (GetElementKind(element) == ElementKind::Image)
        SetElementMatrix(*Handle<ImageElement>(element), m);
    else
        SetElementMatrix(*Handle<PartElement>(element), m);
}

// Gives the corners in character units with the element's matrix applied but not the window's
// scale; callers pass them through TransformToDevice.
std::array<IntPoint, 4> ElementCorners(MemHandle element) {
    FontRect rect = ElementRect(element);
    return TransformRectCorners(rect, ElementMatrix(element));
}

}  // namespace vm
