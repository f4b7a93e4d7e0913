// Points and rectangles in device pixels, as the drawing layer takes them.
//
// Coordinates are 32-bit. The engine sends 16-bit device coordinates, which may lie far outside
// the surface; everything here is computed in 64 bits or clamped, so no coordinate wraps.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vm {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    constexpr bool operator==(const Point&) const = default;
};

/// A half-open rectangle: it holds the pixels left <= x < right and top <= y < bottom.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr bool operator==(const Rect&) const = default;
    constexpr bool isEmpty() const { return left >= right || top >= bottom; }
    constexpr int64_t width() const { return int64_t{right} - left; }
    constexpr int64_t height() const { return int64_t{bottom} - top; }
    constexpr bool contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    /// The same rectangle with left <= right and top <= bottom.
    constexpr Rect normalized() const {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right),
                std::max(top, bottom)};
    }
};

/// The common part of two rectangles; empty (and not necessarily zero) when they do not meet.
constexpr Rect Intersection(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

/// A 64-bit value brought into the 32-bit coordinate range.
constexpr int32_t SaturateToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

constexpr Point Offset(Point p, Point by) {
    return {SaturateToInt32(int64_t{p.x} + by.x), SaturateToInt32(int64_t{p.y} + by.y)};
}

constexpr Rect Offset(const Rect& r, Point by) {
    return {SaturateToInt32(int64_t{r.left} + by.x), SaturateToInt32(int64_t{r.top} + by.y),
            SaturateToInt32(int64_t{r.right} + by.x), SaturateToInt32(int64_t{r.bottom} + by.y)};
}

}  // namespace vm
