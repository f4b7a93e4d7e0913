// Aids for the raster tests: a bitmap installed as the raster target, and feeding outlines to the
// scan converter.
#pragma once

#include <cstdint>
#include <vector>

#include "../render/render_test_support.h"
#include "platform/draw/surface.h"
#include "raster/raster_target.h"

namespace vm::testing {

/// A zeroed bitmap of whole 16-bit words per row.
struct TargetBitmap {
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    std::vector<uint8_t> bits;

    TargetBitmap(int32_t w, int32_t h);
    /// Makes it the raster target with `rect` as the character's rectangle (all of it by default).
    void Install(const PixelRect& rect) const;
    void Install() const { Install({0, 0, width, height}); }
    bool Ink(int32_t x, int32_t y) const;
    int InkCount() const;
    /// Ink black on white, for comparing and looking at.
    Surface Picture() const;
};

/// Feeds every contour to the scan converter, each closed, between a reset and a finish.
void RasterizeOutline(const UserOutline& outline);

/// A rectangle contour in font units (y down), counter-clockwise on the screen: the way the
/// character renderer feeds an outer contour, whose stored points it takes in reverse.
UserContour RectContour(int left, int top, int right, int bottom);

}  // namespace vm::testing
