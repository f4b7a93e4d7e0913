// The raster target: the 1-bit bitmap that characters are rendered into.
//
// Whoever renders a character first describes the bitmap (a strike's whole bit image, or a
// character image of its own) and the rectangle of it that the character may occupy. Rows run
// top to bottom, the leftmost pixel in the most significant bit, and a set bit is ink. The bits
// belong to a locked handle of the caller for as long as the target describes them.
//
// Nothing is ever written outside the rectangle: rendering one character into a strike leaves the
// images of all the others as they were.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/draw/surface.h"

namespace vm {

/// Pixels of the target: left and top inside, right and bottom outside.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const PixelRect&) const = default;
    bool Contains(int32_t x, int32_t y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    bool IsEmpty() const { return right <= left || bottom <= top; }
};

struct RasterTarget {
    /// The pixels this character may occupy, within the bitmap.
    PixelRect rect;
    int32_t width = 0;  // pixels
    int32_t height = 0;
    int32_t rowBytes = 0;  // even
    uint8_t* bits = nullptr;

    /// A surface over the bits; none when they do not match the description.
    std::optional<Surface> AsSurface() const;
    void SetInk(int32_t x, int32_t y);
    /// Inverts the pixels [from, to) of row y.
    void InvertSpan(int32_t y, int32_t from, int32_t to);
};

/// The one target of the program; rendering is single-threaded.
RasterTarget& CurrentRasterTarget();

}  // namespace vm
