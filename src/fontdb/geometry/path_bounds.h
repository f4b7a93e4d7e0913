// Bounding rectangles of segments, elements, characters and fonts, and hit testing of path
// segments.
//
// Rectangles are font units, left, top, right, bottom, with y growing downwards; the empty
// rectangle is inverted so that the first point added becomes it. A character caches its tight
// bounds (CharFlag::BoundsValid), because they are asked for at every redraw; MarkCharChanged
// and the change of a font's em drop the cache.
#pragma once

#include <array>
#include <cstdint>

#include "fontdb/geometry/db_records.h"
#include "foundation/flags.h"

namespace vm {

enum class BoundsFlag : uint8_t {
    /// Make the rectangle empty first.
    EmptyFirst = 1,
    /// Leave the control points out and follow curves (flattened).
    Tight = 2,
};
using BoundsFlags = Flags<BoundsFlag>;

void RectSetEmpty(FontRect& rect);
/// Four independent tests, so that the empty rectangle becomes the point.
void RectAddPoint(FontRect& rect, FontPoint p);
/// (left, top), (right, top), (right, bottom), (left, bottom).
std::array<IntPoint, 4> RectToCorners(const FontRect& rect);
/// The corners through the matrix; the rectangle becomes the bounds of the transformed corners.
std::array<IntPoint, 4> TransformRectCorners(FontRect& rect, const AffineMatrix& m);

/// Adds segment i -> next(i) of a path.
void AddSegmentBounds(MemHandle path, int16_t i, FontRect& rect, BoundsFlags flags);
/// Adds one element: a path's segments, an image's or part's transformed rectangle.
void GetElementBounds(MemHandle element, FontRect& rect, BoundsFlags flags);
/// Adds the character's tight bounds, grown for a stroked character, through the cache. Only
/// EmptyFirst is looked at; a character without points adds the point (0, 0).
void GetCharBounds(CharHandle ch, FontRect& rect, BoundsFlags flags);
/// Replaces a part's cached bounds by those of the character it refers to; true when they
/// changed, false also when there is no such character.
bool RefreshPartBounds(FontHandle font, MemHandle part);
/// RefreshPartBounds for every part of the character, which is marked changed when any moved.
void RefreshCharPartBounds(FontHandle font, CharHandle ch);

/// The union of all characters' bounds, grown by the largest explicit stroke width. Polls for
/// cancellation once per slot.
FontRect GetFontBounds(FontHandle font);

/// The font's x-height: the top of 'x' (y down, so negative above the baseline), cached in
/// Font::xHeight; 0 when the font has no 'x'.
int16_t GetXHeight(FontHandle font);

/// Start index of the first segment passing through the box of ±2 units around (x, y), edges
/// included; -1 when none does and for images and parts.
int16_t HitTestPathSegment(MemHandle element, int16_t x, int16_t y);

}  // namespace vm
