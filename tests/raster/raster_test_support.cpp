/*
 * Implements the test bitmap and the outline feeder behind the raster tests. A test installs a
 * bitmap as the shared raster target, sets up the scan converter, feeds contours through
 * RasterizeOutline and then reads the ink back from the bitmap's own bytes.
 */
#include "raster_test_support.h"

#include "raster/scan_converter.h"

namespace vm::testing {

TargetBitmap::TargetBitmap(int32_t w, int32_t h)
    : width(w),
      height(h),
      rowBytes(Surface::RowBytesFor(PixelFormat::Mono, w, RowAlignment::Word16)),
      bits(static_cast<size_t>(rowBytes) * h) {}

void TargetBitmap::Install(const PixelRect& rect) const {
    RasterTarget& target = CurrentRasterTarget();
    target.rect = rect;
    target.width = width;
    target.height = height;
    target.rowBytes = rowBytes;
    // The target keeps a bare pointer into bits, so the bitmap must outlive the rasterizing and
    // its vector must not be resized meanwhile.
    target.bits = const_cast<uint8_t*>(bits.data());
}

bool TargetBitmap::Ink(int32_t x, int32_t y) const {
    // The highest bit is the leftmost pixel: x = 10 is in byte 1, shifted right by 5.
    return (bits[y * rowBytes + x / 8] >> (7 - x % 8) & 1) != 0;
}

int TargetBitmap::InkCount() const {
    int count = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) count += Ink(x, y) ? 1 : 0;
    }
    return count;
}

Surface TargetBitmap::Picture() const {
    Surface picture(PixelFormat::Mono, width, height, RowAlignment::Word16, 1);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (Ink(x, y)) picture.setPixel(x, y, 0);
        }
    }
    return picture;
}

void RasterizeOutline(const UserOutline& outline) {
    RasterReset();
    for (const UserContour& contour : outline) {
        RasterMoveTo(contour.start);
        for (const UserSegment& s : contour.segments) {
            if (s.curve) {
                RasterCurveTo(s.control1, s.control2, s.end);
            } else {
                RasterLineTo(s.end);
            }
        }
        RasterClosePath();
    }
    RasterFinish();
}

UserContour RectContour(int left, int top, int right, int bottom) {
    const auto p = [](int x, int y) {
        return IntPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    };
    // Three sides are listed; RasterClosePath supplies the fourth, back to the top left.
    return {p(left, top),
            {{{}, {}, p(left, bottom)}, {{}, {}, p(right, bottom)}, {{}, {}, p(right, top)}}};
}

}  // namespace vm::testing
