/*
 * Turns lines, shapes, fills, blits and text into surface pixels and cuts them to the clip. Public
 * methods first add the origin to their logical coordinates; from there on everything is in
 * surface pixels. Lines, shapes and fills become a Region, in which overlapping pieces merge, and
 * reach the surface through paint and paintRun. Text is rendered into a 1-bit mask whose set
 * pixels also go through paintRun, while blits and single pixels test the clip themselves and
 * write directly. All of them depend on clip_ and clipBounds_, which setClip keeps in step and
 * within the surface.
 */
#include "platform/draw/device_context.h"

#include <algorithm>

namespace vm {
namespace {

// Needed by stretchBlit, where twice the product of two 32-bit spans can reach about 2^65.
// __extension__ keeps pedantic builds from warning about the non-standard type.
__extension__ typedef __int128 Int128;

// Widens a rectangle on all four sides. Saturating keeps an edge near the end of the 32-bit range
// from wrapping round to the other side.
Rect Grown(const Rect& r, int32_t by) {
    return {SaturateToInt32(int64_t{r.left} - by), SaturateToInt32(int64_t{r.top} - by),
            SaturateToInt32(int64_t{r.right} + by), SaturateToInt32(int64_t{r.bottom} + by)};
}

/// The runs of one row of a round pen tip `width` pixels across, relative to its centre pixel.
std::vector<Region::Run> PenTip(int32_t width) {
    // In doubled units about the tip's centre, pixel d of the box -(width / 2) .. lies at
    // 2d + 1 - (2 × origin + width); the tip holds the pixels whose centres lie in its circle.
    const int32_t origin = -(width / 2);
    // For width 4 the origin is -2 and the doubled offsets are -3, -1, 1, 3. A corner gives 9 + 9
    // = 18, more than 16, and is left out, while 9 + 1 = 10 stays in. The rows are therefore 2, 4,
    // 4 and 2 pixels wide, the first being the run -1 to 1.
    std::vector<Region::Run> rows;
    for (int32_t dy = origin; dy < origin + width; ++dy) {
        const int64_t yy = 2 * dy + 1 - (2 * origin + width);
        int32_t left = 0, right = 0;
        bool any = false;
        for (int32_t dx = origin; dx < origin + width; ++dx) {
            const int64_t xx = 2 * dx + 1 - (2 * origin + width);
            if (xx * xx + yy * yy > int64_t{width} * width) continue;
            // A row of a circle has no gaps, so the first pixel found and one past the last
            // describe it fully.
            if (!any) left = dx;
            right = dx + 1;
            any = true;
        }
        rows.push_back(any ? Region::Run{left, right} : Region::Run{0, 0});
    }
    return rows;
}

/// A dotted border keeps the pixels of one colour of a checkerboard.
Region Dotted(const Region& border) {
    // The test uses surface coordinates, not the distance from the shape's corner, so the dots of
    // neighbouring shapes fall on one common checkerboard. Row 0 keeps x = 0, 2, 4 and row 1 keeps
    // x = 1, 3, 5.
    std::vector<RowRun> dots;
    for (const Region::Band& band : border.bands())
        for (int32_t y = band.top; y < band.bottom; ++y)
            for (const Region::Run& run : border.runsOf(band))
                for (int32_t x = run.left; x < run.right; ++x)
                    if (((x + y) & 1) == 0) dots.push_back({y, x, x + 1});
    return Region::fromRuns(std::move(dots));
}

// Collects the spans that a scan function reports into a region, one row at a time. The scan must
// report all spans of a row together, because a change of y closes the row and hands it to the
// builder.
Region RegionOfRuns(const std::function<void(const RowSpanSink&)>& scan) {
    RegionBuilder builder;
    std::vector<Region::Run> row;
    int32_t rowY = 0;
    const auto flush = [&] {
        if (!row.empty()) builder.addRow(rowY, row);
        row.clear();
    };
    scan([&](int32_t y, int32_t left, int32_t right) {
        if (y != rowY) flush();
        rowY = y;
        row.push_back({left, right});
    });
    // No later change of y closes the last row, so without this call it would be lost.
    flush();
    return builder.finish();
}

}  // namespace

DeviceContext::DeviceContext(Surface& surface) : surface_(&surface) { clearClip(); }

// clipBounds_ is a copy of the clip's bounds that painting reads for each row, so any change to
// clip_ has to refresh it. Cutting to the surface here is what lets the painting code skip a
// separate test against the surface's edges.
void DeviceContext::setClip(const Rect& rect) {
    clip_ = Region::fromRect(Intersection(rect, surface_->bounds()));
    clipBounds_ = clip_.bounds();
}

void DeviceContext::setClip(const Region& region) {
    clip_ = region & Region::fromRect(surface_->bounds());
    clipBounds_ = clip_.bounds();
}

void DeviceContext::clearClip() { setClip(surface_->bounds()); }

// Paints one horizontal span, given in surface pixels with its colour already in the surface's raw
// form. A rectangular clip needs one clamp; any other clip needs one for each of its runs on the
// row. A span that misses the clip comes out with left at or beyond right and is passed on like
// that.
void DeviceContext::paintRun(int32_t y, int32_t left, int32_t right, Mix mix, uint32_t raw) {
    if (y < clipBounds_.top || y >= clipBounds_.bottom) return;
    if (clip_.isRect()) {
        surface_->mixSpan(y, std::max(left, clipBounds_.left), std::min(right, clipBounds_.right),
                          mix, raw);
        return;
    }
    for (const Region::Run& run : clip_.rowRuns(y))
        surface_->mixSpan(y, std::max(left, run.left), std::min(right, run.right), mix, raw);
}

// The region may reach far outside the clip: rows are cut here, so a tall region costs no more
// than the clip's height, and columns are cut in paintRun.
void DeviceContext::paint(const Region& region, Mix mix, Colour colour) {
    const uint32_t raw = surface_->rawFor(colour);
    for (const Region::Band& band : region.bands()) {
        const int32_t top = std::max(band.top, clipBounds_.top);
        const int32_t bottom = std::min(band.bottom, clipBounds_.bottom);
        for (int32_t y = top; y < bottom; ++y)
            for (const Region::Run& run : region.runsOf(band))
                paintRun(y, run.left, run.right, mix, raw);
    }
}

void DeviceContext::collectLinePixels(Point from, Point to, std::vector<RowRun>& out) const {
    const int32_t width = std::max(pen_.width, 1);
    // A dotted pen takes this branch whatever its width field says.
    if (width == 1 || pen_.style == PenStyle::Dotted) {
        const bool xMajor = IsXMajor(from, to);
        const bool dotted = pen_.style == PenStyle::Dotted;
        ScanLine(from, to, clipBounds_, [&](Point p) {
            if (dotted && ((xMajor ? p.x : p.y) & 1) != 0) return;
            out.push_back({p.y, p.x, p.x + 1});
        });
        return;
    }
    // A wide pen sweeps its round tip along the line; rows of the tip lying outside the clip are
    // dropped by the painting, so only tips near the clip need visiting.
    const std::vector<Region::Run> tip = PenTip(width);
    // Has to equal the origin used in PenTip, since tip[0] is the row at this offset. With width 4
    // and a line pixel at y = 10, the tip covers rows 8 to 11.
    const int32_t tipTop = -(width / 2);
    ScanLine(from, to, Grown(clipBounds_, width), [&](Point p) {
        for (int32_t row = 0; row < width; ++row) {
            const Region::Run& run = tip[row];
            if (run.left >= run.right) continue;
            out.push_back({p.y + tipTop + row, p.x + run.left, p.x + run.right});
        }
    });
}

// Collects all segments before building one region, so pixels shared by overlapping tips,
// crossings or joints are painted once. Under XorPen a second painting would erase them.
Region DeviceContext::linePixels(std::span<const Point> devicePoints, bool closed) const {
    std::vector<RowRun> runs;
    // Writing the test as i + 1 < size avoids the unsigned wrap that size - 1 would give for an
    // empty span.
    for (size_t i = 0; i + 1 < devicePoints.size(); ++i)
        collectLinePixels(devicePoints[i], devicePoints[i + 1], runs);
    // Each segment leaves out its end point, so the closing segment is also what draws the last
    // point of the path.
    if (closed && devicePoints.size() > 1)
        collectLinePixels(devicePoints.back(), devicePoints.front(), runs);
    return Region::fromRuns(std::move(runs));
}

void DeviceContext::lineTo(Point p) {
    const Point from = toDevice(position_), to = toDevice(p);
    // The position moves even with a null pen, and it stays logical: an origin changed between two
    // calls shifts the start of the next line too. The old position must be read before this
    // assignment.
    position_ = p;
    if (pen_.style == PenStyle::Null) return;
    const Point ends[] = {from, to};
    paint(linePixels(ends, false), mix_, pen_.colour);
}

// The border is taken out of the brush's area because both go through the mix, and a pixel painted
// by both would be combined twice. With a null pen the callers pass an empty border, so the brush
// fills the whole shape.
void DeviceContext::drawShape(const Region& inside, const Region& border) {
    if (brush_.visible) paint(inside - border, mix_, brush_.colour);
    if (pen_.style != PenStyle::Null) paint(border, mix_, pen_.colour);
}

void DeviceContext::rectangle(const Rect& box) {
    // The border is what the pen's width takes off the box, so the box is cut no closer to the
    // clip than that: a cut made by the clip must not show as a border.
    const int32_t width = std::max(pen_.width, 1);
    // With pen width 3, a clip from 40 to 60 and a box from 0 to 100, the shape is cut to 36 to
    // 64. Shrinking by 3 leaves 39 to 61, so the false border at the cut lies wholly outside the
    // clip.
    const Region shape =
        Region::fromRect(Intersection(toDevice(box).normalized(), Grown(clipBounds_, width + 1)));
    Region border;
    if (pen_.style != PenStyle::Null) {
        border = shape - shape.shrunk(pen_.style == PenStyle::Dotted ? 1 : width,
                                      pen_.style == PenStyle::Dotted ? 1 : width);
        if (pen_.style == PenStyle::Dotted) border = Dotted(border);
    }
    drawShape(shape, border);
}

void DeviceContext::ellipse(const Rect& box) {
    const int32_t width = pen_.style == PenStyle::Dotted ? 1 : std::max(pen_.width, 1);
    const Rect device = toDevice(box);
    const Rect window = Grown(clipBounds_, width + 1);
    // The scan gets the whole box, as the curve depends on its full size; the window only limits
    // which part is produced. It is widened for the same reason as in rectangle.
    const Region shape =
        RegionOfRuns([&](const RowSpanSink& sink) { ScanEllipse(device, window, sink); });
    Region border;
    if (pen_.style != PenStyle::Null) {
        border = shape - shape.shrunk(width, width);
        if (pen_.style == PenStyle::Dotted) border = Dotted(border);
    }
    drawShape(shape, border);
}

void DeviceContext::polygon(std::span<const Point> points, FillRule rule) {
    const auto count = static_cast<int32_t>(points.size());
    polygons(points, std::span(&count, 1), rule);
}

void DeviceContext::polygons(std::span<const Point> points, std::span<const int32_t> counts,
                             FillRule rule) {
    std::vector<Point> device(points.size());
    std::ranges::transform(points, device.begin(), [this](Point p) { return toDevice(p); });
    // Clipping to the bare bounds is enough here, because the border comes from the edges
    // themselves and not from shrinking the filled area.
    const Region inside = RegionOfRuns(
        [&](const RowSpanSink& sink) { ScanPolygons(device, counts, rule, clipBounds_, sink); });
    Region border;
    if (pen_.style != PenStyle::Null) {
        size_t start = 0;
        // Each count takes the next points in turn. Counts of zero or less take none, and a count
        // beyond the remaining points is cut down: with 7 points and counts 3 and 5, the second
        // polygon gets 4.
        for (const int32_t count : counts) {
            if (count <= 0) continue;
            const size_t n = std::min<size_t>(static_cast<size_t>(count), device.size() - start);
            border = border | linePixels(std::span(device).subspan(start, n), true);
            start += n;
            if (start >= device.size()) break;
        }
    }
    drawShape(inside, border);
}

void DeviceContext::fillRect(const Rect& rect, const Brush& brush) {
    if (!brush.visible) return;
    paint(Region::fromRect(Intersection(toDevice(rect), clipBounds_)), Mix::CopyPen, brush.colour);
}

void DeviceContext::invertRect(const Rect& rect) {
    // Mix::Not gives ~D for either value of the pen bit, so the colour passed has no effect.
    paint(Region::fromRect(Intersection(toDevice(rect), clipBounds_)), Mix::Not, kBlack);
}

void DeviceContext::fillRegion(const Region& region, const Brush& brush) {
    if (!brush.visible) return;
    // offset moves a region in place, so the caller's region is copied first.
    Region device = region;
    device.offset(origin_.x, origin_.y);
    paint(device, Mix::CopyPen, brush.colour);
}

void DeviceContext::invertRegion(const Region& region) {
    Region device = region;
    device.offset(origin_.x, origin_.y);
    paint(device, Mix::Not, kBlack);
}

void DeviceContext::frameRegion(const Region& region, const Brush& brush, int32_t width,
                                int32_t height) {
    if (!brush.visible) return;
    Region device = region;
    device.offset(origin_.x, origin_.y);
    paint(device - device.shrunk(width, height), Mix::CopyPen, brush.colour);
}

void DeviceContext::setPixel(Point p, Colour colour) {
    const Point at = toDevice(p);
    // The pixel is stored as given, without the mix. The clip test also keeps the coordinates
    // within the surface.
    if (clip_.contains(at)) surface_->setPixel(at.x, at.y, surface_->rawFor(colour));
}

std::optional<Colour> DeviceContext::pixel(Point p) const {
    const Point at = toDevice(p);
    if (!clip_.contains(at)) return std::nullopt;
    return surface_->colourOf(surface_->pixel(at.x, at.y));
}

void DeviceContext::patternBlit(const Rect& rect, BlitOp op) {
    // The empty source is never read: an operation that uses a source meets an empty source
    // rectangle in stretchBlit and returns without drawing.
    const Surface none;
    stretchBlit(rect, none, {}, op);
}

void DeviceContext::blit(Point to, const Surface& source, const Rect& from, BlitOp op) {
    const Rect target{to.x, to.y, SaturateToInt32(int64_t{to.x} + from.width()),
                      SaturateToInt32(int64_t{to.y} + from.height())};
    stretchBlit(target, source, from, op);
}

void DeviceContext::stretchBlit(const Rect& to, const Surface& sourceSurface, const Rect& from,
                                BlitOp op) {
    const bool withSource = op.usesSource();
    if (to.isEmpty() || (withSource && from.isEmpty())) return;
    const Rect target = toDevice(to);
    const Rect visible = Intersection(target, clipBounds_);
    if (visible.isEmpty()) return;
    // A blit within one surface reads the pixels as they were before it began.
    std::optional<Surface> copy;
    if (withSource && &sourceSurface == surface_) copy = sourceSurface.clone();
    const Surface& source = copy ? *copy : sourceSurface;

    // Destination pixel i of n takes source pixel floor((i + 0.5) × m / n) of m.
    const auto sourceIndex = [](int64_t i, int64_t n, int64_t start, int64_t m) {
        // Stretching 2 pixels onto 4 gives 0, 0, 1, 1, and shrinking 4 onto 2 gives 1 and 3. With
        // equal sizes the result is i itself, so a plain blit copies pixel for pixel. The division
        // truncates, which equals floor only because i is never negative: visible lies inside
        // target.
        return start + static_cast<int64_t>((Int128{2} * i + 1) * m / (Int128{2} * n));
    };
    // The column mapping is the same for each row, so the wide division is done once per visible
    // column. Entries count from visible.left, not from the target's edge.
    std::vector<int64_t> columns(static_cast<size_t>(visible.width()));
    for (int32_t x = visible.left; x < visible.right; ++x)
        columns[x - visible.left] =
            sourceIndex(int64_t{x} - target.left, target.width(), from.left, from.width());

    const bool argb = surface_->format() == PixelFormat::Argb32;
    // A null brush does not stop a blit; it counts as a pattern of all zero bits.
    const uint32_t pattern = brush_.visible ? surface_->rawFor(brush_.colour) : 0;
    const auto convert = [&](uint32_t raw) -> uint32_t {
        if (source.format() == surface_->format()) return raw;
        if (argb) return raw ? backgroundColour_.argb : textColour_.argb;
        // The threshold is half brightness: a grey of 128 gives a set bit, a grey of 127 a clear
        // one.
        return Colour{raw}.isLight() ? 1 : 0;
    };
    for (int32_t y = visible.top; y < visible.bottom; ++y) {
        const int64_t sy = withSource ? sourceIndex(int64_t{y} - target.top, target.height(),
                                                    from.top, from.height())
                                      : 0;
        for (const Region::Run& run : clip_.rowRuns(y)) {
            const int32_t left = std::max(run.left, visible.left);
            const int32_t right = std::min(run.right, visible.right);
            for (int32_t x = left; x < right; ++x) {
                uint32_t sourceRaw = 0;
                if (withSource) {
                    const int64_t sx = columns[x - visible.left];
                    // The test is made on the 64-bit values, so the casts below cannot cut off a
                    // coordinate.
                    if (sx < 0 || sx >= source.width() || sy < 0 || sy >= source.height()) continue;
                    sourceRaw =
                        convert(source.pixel(static_cast<int32_t>(sx), static_cast<int32_t>(sy)));
                }
                const uint32_t dest = surface_->pixel(x, y);
                const uint32_t result = ApplyBlitOp(op, pattern, sourceRaw, dest);
                // ApplyBlitOp works on all 32 bits, so the surplus has to be masked off. An
                // inverted 1-bit source of 1 comes out as 0xFFFFFFFE and is stored as 0. On a
                // 32-bit surface, the bits outside kColourBits keep their old value.
                surface_->setPixel(
                    x, y, argb ? (result & kColourBits) | (dest & ~kColourBits) : result & 1);
            }
        }
    }
}

TextExtent DeviceContext::measureText(std::string_view text) const {
    return textRenderer_ ? textRenderer_->measure(textFont_, text) : TextExtent{};
}

void DeviceContext::drawText(Point at, std::string_view text) {
    if (!textRenderer_) return;
    const TextExtent extent = measureText(text);
    const Point topLeft = toDevice(at);
    const Rect box{topLeft.x, topLeft.y, SaturateToInt32(int64_t{topLeft.x} + extent.width),
                   SaturateToInt32(int64_t{topLeft.y} + extent.height())};
    // The mask covers only the part of the text that can show.
    const Rect visible = Intersection(box, clipBounds_);
    if (visible.isEmpty()) return;
    Surface mask(PixelFormat::Mono, static_cast<int32_t>(visible.width()),
                 static_cast<int32_t>(visible.height()));
    // The text origin is given relative to the mask, with the ascent added to get from the top of
    // the text down to its baseline. If the text starts at x = 10 and the clip at 14, x is -4 and
    // the first four columns fall outside the mask.
    textRenderer_->render(textFont_, text, mask,
                          {box.left - visible.left, box.top - visible.top + extent.ascent});
    // The background has to be painted before the ink, which it would otherwise cover. Both use
    // CopyPen, so the current mix has no effect on text.
    if (backgroundMode_ == BackgroundMode::Opaque)
        paint(Region::fromRect(visible), Mix::CopyPen, backgroundColour_);
    const uint32_t ink = surface_->rawFor(textColour_);
    // The mask was cut only to the clip's bounds, so each set pixel still goes through paintRun,
    // which honours a clip that is not a rectangle.
    for (int32_t y = 0; y < mask.height(); ++y)
        for (int32_t x = 0; x < mask.width(); ++x)
            if (mask.pixel(x, y))
                paintRun(visible.top + y, visible.left + x, visible.left + x + 1, Mix::CopyPen,
                         ink);
}

}  // namespace vm
