// Aids for the drawing tests: references computed by brute force, random shapes, and a PNG
// writer for looking at a surface.
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <span>
#include <vector>

#include "platform/draw/region.h"
#include "platform/draw/scan.h"
#include "platform/draw/surface.h"

namespace vm::test {

/// Polygons as the drawing calls take them.
struct PolygonSet {
    std::vector<Point> points;
    std::vector<int32_t> counts;
};

/// Whether the centre of pixel (x, y) lies inside, edges on its left counting as crossed: the
/// definition of the sampling rule, tested edge by edge with exact cross products.
bool CentreInside(const PolygonSet& polygons, FillRule rule, int32_t x, int32_t y);

/// One to three polygons of 3 to 10 vertices each, most inside `area`, some beyond it.
PolygonSet RandomPolygons(std::mt19937& random, const Rect& area);

/// The same polygons with every coordinate multiplied by `factor` about `centre` (in 64 bits,
/// then cut to 32).
PolygonSet Scaled(const PolygonSet& polygons, Point centre, int64_t factor);

/// A random raw value for a pixel of that format.
uint32_t RandomRaw(std::mt19937& random, PixelFormat format);
/// A surface of random pixels.
Surface RandomSurface(std::mt19937& random, PixelFormat format, int32_t width, int32_t height);

/// The pixels of the window that the region holds, counted one by one.
std::vector<Point> PixelsOf(const Region& region, const Rect& window);

/// Writes the surface as an 8-bit RGB PNG (set bits white). For looking at results.
bool WritePng(const Surface& surface, const std::filesystem::path& path);
/// Writes the surface as `name`.png into the folder named by VM_DRAW_IMAGES, when it is set.
void MaybeWritePng(const Surface& surface, const char* name);

}  // namespace vm::test
