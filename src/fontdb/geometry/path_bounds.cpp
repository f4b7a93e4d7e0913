// Bounds of segments, elements, characters and fonts; segment hit testing.
#include "fontdb/geometry/path_bounds.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>

#include "fontdb/geometry/element_iterator.h"
#include "foundation/progress.h"
#include "render/flatten.h"
#include "render/render_state.h"

namespace vm {
namespace {

/// The half-width of the box that a hit test looks in, in font units.
constexpr int16_t kHitSlop = 2;
/// The largest pen extent a mitred stroke is allowed to grow the bounds by.
constexpr int32_t kMaxMiterExtent = 65000;
constexpr uint32_t kLineJoinShift = 4;
constexpr uint32_t kMiterJoin = 0;

void AddIntPoint(FontRect& rect, IntPoint p) { RectAddPoint(rect, ToFontPoint(p)); }

Cubic16 ToCubic(const SegmentPoints& seg) {
    return {seg[kSegStart], seg[kSegStartOut], seg[kSegEndIn], seg[kSegEnd]};
}

int16_t Saturate16(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

void GrowRect(FontRect& rect, int32_t by) {
    rect.left = Saturate16(rect.left - by);
    rect.top = Saturate16(rect.top - by);
    rect.right = Saturate16(rect.right + by);
    rect.bottom = Saturate16(rect.bottom + by);
}

bool IsEmpty(const FontRect& rect) { return rect.left > rect.right || rect.top > rect.bottom; }

/// Half the pen extent by which a stroked character's outline reaches beyond its path.
int32_t StrokeGrowth(CharHandle ch) {
    int32_t width = ch->strokeWidth;
    if (width == kFontStrokeWidth && ch->font) width = ch->font->strokeWidth;
    const uint32_t join =
        (ch->flags.bits() & static_cast<uint32_t>(CharFlag::LineJoinMask)) >> kLineJoinShift;
    if (join == kMiterJoin) {
        width =
            std::min(FixedMulIntDouble(GetRenderMiterLimit(), Saturate16(width)), kMaxMiterExtent);
    } else {
        width += 1;
    }
    return width >> 1;
}

void GetCharBoundsAt(CharHandle ch, FontRect& rect, BoundsFlags flags, int depth);

bool RefreshPartBoundsAt(FontHandle font, MemHandle part, int depth) {
    const HeldChar referenced(font, Handle<PartElement>(part)->code);
    if (!referenced) return false;
    FontRect bounds;
    GetCharBoundsAt(referenced.get(), bounds, BoundsFlag::EmptyFirst, depth + 1);
    FontRect& cached = Handle<PartElement>(part)->cachedBounds;
    if (cached == bounds) return false;
    cached = bounds;
    return true;
}

/// Brings the cached bounds of the character's parts up to date with the characters they refer
/// to, and marks the character changed when one of them moved.
void RefreshCharPartBoundsAt(FontHandle font, CharHandle ch, int depth) {
    if (!font || depth >= kMaxPartWalkDepth || !HasParts(ch)) return;
    bool changed = false;
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        if (GetElementKind(element) == ElementKind::Part) {
            changed = RefreshPartBoundsAt(font, element, depth) || changed;
        }
    }
    if (changed) MarkCharChanged(ch);
}

FontRect ComputeCharBounds(CharHandle ch, int depth) {
    RefreshCharPartBoundsAt(ch->font, ch, depth);
    FontRect local = kEmptyFontRect;
    // Bounding elements allocates nothing, so the list of elements is reached once.
    for (const MemHandle element : CharElements(ch)) {
        GetElementBounds(element, local, BoundsFlag::Tight);
    }
    // Paths without points leave nothing to bound: such a character is treated as one without
    // elements rather than as the whole plane.
    if (IsEmpty(local)) return {};
    if (ch->flags.has(CharFlag::Stroked)) {
        const int32_t growth = StrokeGrowth(ch);
        if (growth > 0) GrowRect(local, growth);
    }
    return local;
}

void GetCharBoundsAt(CharHandle ch, FontRect& rect, BoundsFlags flags, int depth) {
    if (flags.has(BoundsFlag::EmptyFirst)) RectSetEmpty(rect);
    // The record is read once; computing the bounds may move it.
    const Character* record = ch.get();
    if (record->elementCount == 0) {
        RectAddPoint(rect, {0, 0});
        return;
    }
    FontRect local = record->bounds;
    if (!record->flags.has(CharFlag::BoundsValid)) {
        local = ComputeCharBounds(ch, depth);
        ch->bounds = local;
        ch->flags.set(CharFlag::BoundsValid);
    }
    RectAddPoint(rect, {local.left, local.top});
    RectAddPoint(rect, {local.right, local.bottom});
}

void AddImageBounds(MemHandle element, FontRect& rect) {
    FontRect placement = Handle<ImageElement>(element)->placement;
    TransformRectCorners(placement, LoadElementMatrix<ImageElement>(element));
    RectAddPoint(rect, {placement.left, placement.top});
    RectAddPoint(rect, {placement.right, placement.bottom});
}

void AddPartBounds(MemHandle element, FontRect& rect) {
    FontRect cached = Handle<PartElement>(element)->cachedBounds;
    for (IntPoint corner : TransformRectCorners(cached, LoadElementMatrix<PartElement>(element))) {
        AddIntPoint(rect, corner);
    }
}

bool PolylineMeetsBox(const IntRect& box, IntPoint from, const FlattenedPoints& points, int count) {
    for (int k = 0; k < count; ++k) {
        IntPoint a = from, b = points[k];
        if (ClipSegmentToRect(box, a, b)) return true;
        from = points[k];
    }
    return false;
}

}  // namespace

void RectSetEmpty(FontRect& rect) { rect = kEmptyFontRect; }

void RectAddPoint(FontRect& rect, FontPoint p) {
    if (p.y < rect.top) rect.top = p.y;
    if (p.y > rect.bottom) rect.bottom = p.y;
    if (p.x < rect.left) rect.left = p.x;
    if (p.x > rect.right) rect.right = p.x;
}

std::array<IntPoint, 4> RectToCorners(const FontRect& r) {
    return {IntPoint{r.left, r.top}, IntPoint{r.right, r.top}, IntPoint{r.right, r.bottom},
            IntPoint{r.left, r.bottom}};
}

std::array<IntPoint, 4> TransformRectCorners(FontRect& rect, const AffineMatrix& m) {
    std::array<IntPoint, 4> corners = RectToCorners(rect);
    for (IntPoint& corner : corners) corner = TransformPointRounded(m, corner);
    rect = ToFontRect(GetQuadBounds(corners));
    return corners;
}

namespace {

/// A flattened sample is the floor of a weighted sum of the segment's four points over 32768,
/// with weights that add up to 32766 (see render/flatten.h).
constexpr int32_t kSampleWeightSum = 32766;
constexpr int kSampleShift = 15;

/// Whether every sample of the curve lies within `low`..`high` on one axis, given its four
/// coordinates on that axis: each sample lies between those that the smallest and the largest
/// coordinate would give alone. Asked twice for nearly every curve, so always inlined.
[[gnu::always_inline]] inline bool SamplesWithin(int32_t a, int32_t b, int32_t c, int32_t d,
                                                 int16_t low, int16_t high) {
    const int32_t smallest = std::min(std::min(a, b), std::min(c, d));
    const int32_t largest = std::max(std::max(a, b), std::max(c, d));
    return ((smallest * kSampleWeightSum) >> kSampleShift) >= low &&
           ((largest * kSampleWeightSum) >> kSampleShift) <= high;
}

/// Whether flattening the curve from `start` to `end` would add nothing to `rect` beyond its end
/// point.
bool SamplesInside(const PathPoint& start, const PathPoint& end, const FontRect& rect) {
    return SamplesWithin(start.pos.x, start.out.x, end.in.x, end.pos.x, rect.left, rect.right) &&
           SamplesWithin(start.pos.y, start.out.y, end.in.y, end.pos.y, rect.top, rect.bottom);
}

/// The four points of the segment from `start` to `end`.
SegmentPoints SegmentBetween(const PathPoint& start, const PathPoint& end) {
    SegmentPoints seg;
    seg[kSegStart] = ToIntPoint(start.pos);
    seg[kSegEnd] = ToIntPoint(end.pos);
    seg[kSegStartOut] = ToIntPoint(start.out);
    seg[kSegEndIn] = ToIntPoint(end.in);
    return seg;
}

bool IsStraight(const PathPoint& start, const PathPoint& end) {
    return start.out == start.pos && end.in == end.pos;
}

/// The tight bounds of a path, given a rectangle that holds its on-curve points already: only a
/// curve can reach beyond them, and only one whose samples do not all lie inside.
void AddCurveExcursions(std::span<const PathPoint> points, bool closed, FontRect& rect) {
    const size_t count = points.size();
    const size_t segments = closed || count == 0 ? count : count - 1;
    for (size_t i = 0; i < segments; ++i) {
        const PathPoint& start = points[i];
        const PathPoint& end = points[i + 1 < count ? i + 1 : 0];
        if (IsStraight(start, end) || SamplesInside(start, end, rect)) continue;
        const SegmentPoints seg = SegmentBetween(start, end);
        FlattenedPoints flattened;
        const int n = FlattenCubic(ToCubic(seg), flattened);
        for (int k = 0; k < n; ++k) AddIntPoint(rect, flattened[k]);
    }
}

}  // namespace

void AddSegmentBounds(MemHandle path, int16_t i, FontRect& rect, BoundsFlags flags) {
    if (flags.has(BoundsFlag::EmptyFirst)) RectSetEmpty(rect);
    const bool tight = flags.has(BoundsFlag::Tight);
    const PathPoint point = PathPoints(path)[i];
    if (!tight) {
        RectAddPoint(rect, point.in);
        RectAddPoint(rect, point.out);
    }
    RectAddPoint(rect, point.pos);
    const int16_t j = NextPointIndex(path, i);
    if (j < 0) return;
    SegmentPoints seg;
    const SegmentShape shape = GetSegmentPoints(path, i, j, seg);
    if (shape == SegmentShape::Straight) {
        AddIntPoint(rect, seg[kSegStart]);
        AddIntPoint(rect, seg[kSegEnd]);
    } else if (shape == SegmentShape::Curve && !tight) {
        for (IntPoint p : seg) AddIntPoint(rect, p);
    } else if (shape == SegmentShape::Curve) {
        FlattenedPoints points;
        const int count = FlattenCubic(ToCubic(seg), points);
        for (int k = 0; k < count; ++k) AddIntPoint(rect, points[k]);
    }
}

void GetElementBounds(MemHandle element, FontRect& rect, BoundsFlags flags) {
    if (flags.has(BoundsFlag::EmptyFirst)) {
        RectSetEmpty(rect);
        flags.clear(BoundsFlag::EmptyFirst);
    }
    const ElementKind kind = GetElementKind(element);
    switch (kind) {
        case ElementKind::Image:
            AddImageBounds(element, rect);
            return;
        case ElementKind::Part:
            AddPartBounds(element, rect);
            return;
        case ElementKind::OpenPath:
        case ElementKind::ClosedPath: {
            // Nothing is allocated here, so the points are reached once for the whole path.
            const std::span<const PathPoint> points = PathPoints(element);
            const bool closed = kind == ElementKind::ClosedPath;
            if (!flags.has(BoundsFlag::Tight)) {
                // Every point of a segment is one of the path's points or their controls.
                for (const PathPoint& point : points)
                    for (const FontPoint p : {point.in, point.out, point.pos})
                        RectAddPoint(rect, p);
                return;
            }
            // The bounds are the same whatever the order their points come in. With every on-curve
            // point in first, most curves are seen to lie inside and need no flattening.
            for (const PathPoint& point : points) RectAddPoint(rect, point.pos);
            AddCurveExcursions(points, closed, rect);
            return;
        }
    }
}

void GetCharBounds(CharHandle ch, FontRect& rect, BoundsFlags flags) {
    GetCharBoundsAt(ch, rect, flags, 0);
}

bool RefreshPartBounds(FontHandle font, MemHandle part) {
    return RefreshPartBoundsAt(font, part, 0);
}

void RefreshCharPartBounds(FontHandle font, CharHandle ch) { RefreshCharPartBoundsAt(font, ch, 0); }

FontRect GetFontBounds(FontHandle font) {
    FontRect result = kEmptyFontRect;
    int32_t widest = kFontStrokeWidth;
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        CheckCancel();
        const HeldChar ch(font, code);
        if (!ch) continue;
        FontRect local;
        GetCharBounds(ch.get(), local, BoundsFlag::EmptyFirst | BoundsFlag::Tight);
        RectAddPoint(result, {local.left, local.top});
        RectAddPoint(result, {local.right, local.bottom});
        widest = std::max<int32_t>(widest, ch->strokeWidth);
    }
    if (widest != kFontStrokeWidth) {
        GrowRect(result, std::max<int32_t>(widest, font->strokeWidth));
    }
    return result;
}

int16_t HitTestPathSegment(MemHandle element, int16_t x, int16_t y) {
    if (!IsPathElement(element)) return -1;
    const IntRect box{Saturate16(x - kHitSlop), Saturate16(y - kHitSlop), Saturate16(x + kHitSlop),
                      Saturate16(y + kHitSlop)};
    int16_t i = 0;
    do {
        const int16_t j = NextPointIndex(element, i);
        if (j < 0) return -1;
        SegmentPoints seg;
        const SegmentShape shape = GetSegmentPoints(element, i, j, seg);
        if (shape == SegmentShape::BadIndex) return -1;
        if (shape == SegmentShape::Straight) {
            IntPoint a = seg[kSegStart], b = seg[kSegEnd];
            if (ClipSegmentToRect(box, a, b)) return i;
        } else {
            FlattenedPoints points;
            const int count = FlattenCubic(ToCubic(seg), points);
            if (PolylineMeetsBox(box, seg[kSegStart], points, count)) return i;
        }
        i = j;
    } while (i != 0);
    return -1;
}

int16_t GetXHeight(FontHandle font) {
    if (font->xHeight != 0) return font->xHeight;
    const HeldChar x(font, kXHeightCode);
    if (!x) return 0;
    FontRect bounds;
    GetCharBounds(x.get(), bounds, BoundsFlag::EmptyFirst | BoundsFlag::Tight);
    font->xHeight = bounds.top;
    return bounds.top;
}

}  // namespace vm
