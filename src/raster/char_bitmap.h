// Character bitmaps: one character as a 1-bit image.
//
// A character is rendered into the raster target (raster_target.h): a rectangle of a strike's bit
// image when strikes are built, or a character image of its own for the metrics window. Two
// renderers share the work. Small, plainly filled characters of fonts with automatic hinting go
// through the scan converter with grid fitting (scan_converter.h), which writes the target's bits
// in place. Every other character (large, gray, stroked or unfilled) is drawn by the render state
// on a device context over the target. Parts of composite characters render through the same two,
// recursively.
//
// The request maps the character's bounds (font units, y down) onto a pixel rectangle of the
// target; the vertical scale follows from the two heights, the horizontal one from the font's em
// for strikes.
#pragma once

#include <cstdint>

#include "fontdb/geometry/db_records.h"
#include "foundation/handle.h"
#include "platform/draw/raster_op.h"
#include "raster/raster_target.h"

namespace vm {

struct CharRasterRequest {
    /// The area of the character in font units (y down) that is mapped onto `pixels`.
    FontRect bounds;
    /// Where the bounds go, in pixels of the target.
    PixelRect pixels;
    /// Non-zero (the strike's pixel size): the horizontal scale comes from the font's em.
    int16_t emWidth = 0;
};

/// A character image as the metrics window draws it: this header, then (height + 1) rows of
/// rowBytes bytes, top to bottom, 1 = ink (one spare row at the end).
struct CharImage {
    int16_t width;  // pixels
    int16_t height;
    /// The character's bounds in font units, as they were measured.
    FontRect bounds;
    /// 0, the top in pixels, the width, the bottom in pixels; top and bottom relative to the
    /// baseline, y down.
    int16_t pixelLeft;
    int16_t pixelTop;
    int16_t pixelRight;
    int16_t pixelBottom;
    /// 2 × ceil(width / 16).
    int16_t rowBytes;
};
inline constexpr uint32_t kCharImageHeaderSize = 22;
static_assert(sizeof(CharImage) == kCharImageHeaderSize);

using CharImageHandle = Handle<CharImage>;

/// Renders the character into the raster target as the request maps it. The caller has set the
/// target, the device origin and whether grid fitting is enabled. A character whose bounds or
/// em are empty renders nothing.
void RenderCharBitmap(FontHandle font, CharHandle ch, const CharRasterRequest& request);

/// A new image of the character at `pixelSize` pixels per em; `leftOffset` receives the left
/// edge of the image in font units (0 or the negative left bearing). Fails, with nothing left
/// behind, when memory or drawing fails.
CharImageHandle RenderCharImage(FontHandle font, CharHandle ch, int16_t pixelSize,
                                int16_t& leftOffset);

/// Copies the image to the render state's current device context at (x, y) with the raster
/// operation, cut off at `bottomLimit`; nothing for no image.
void BlitCharImage(CharImageHandle image, int32_t x, int32_t y, BlitOp op, int32_t bottomLimit);

/// Whether the character being rendered goes through the scan converter; its parts ask.
bool OwnRasterizerActive();

}  // namespace vm
