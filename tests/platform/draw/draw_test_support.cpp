/*
 * Supplies the drawing tests with reference answers worked out pixel by pixel, random shapes and
 * surfaces, and PNG dumps. The random makers draw from the caller's generator, so the seed and the
 * order of calls together decide what a test sees. A dump is built whole in memory: rows become
 * raw bytes, Stored wraps them as a zlib stream, PutChunk frames them, and a single write sends
 * them to disk.
 */
#include "draw_test_support.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace vm::test {
namespace {

// Doubled 32-bit coordinates differ by up to about 2^33, so the cross products in CentreInside can
// reach about 2^66, too wide for 64 bits.
__extension__ typedef __int128 Int128;

void PutBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t Crc32(std::span<const uint8_t> bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (const uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    PutBigEndian32(out, static_cast<uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so the two are joined first.
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBigEndian32(out, Crc32(typed));
}

/// A zlib stream of stored (uncompressed) blocks.
std::vector<uint8_t> Stored(const std::vector<uint8_t>& raw) {
    constexpr size_t kBlock = 65535;
    std::vector<uint8_t> out{0x78, 0x01};
    size_t at = 0;
    // The body runs once even for empty input, since the stream needs a final block. With 65536
    // bytes it writes a block of 65535 with the flag 0, then one of 1 with the flag 1.
    do {
        const size_t n = std::min(kBlock, raw.size() - at);
        const bool last = at + n == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<uint8_t>(n));
        out.push_back(static_cast<uint8_t>(n >> 8));
        // The length is followed by its complement, low byte first: n = 5 gives 05 00 FA FF.
        out.push_back(static_cast<uint8_t>(~n));
        out.push_back(static_cast<uint8_t>(~n >> 8));
        out.insert(out.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (const uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian32(out, b << 16 | a);
    return out;
}

}  // namespace

bool CentreInside(const PolygonSet& polygons, FillRule rule, int32_t x, int32_t y) {
    // Doubling keeps centres whole: pixel 3 has its centre at 3.5, held as 7. Centres are odd and
    // vertices even, so a row of centres never passes through a vertex and no crossing is counted
    // twice there.
    const Int128 px = 2 * Int128{x} + 1, py = 2 * Int128{y} + 1;
    int winding = 0;
    size_t start = 0;
    for (const int32_t count : polygons.counts) {
        for (int32_t i = 0; i < count; ++i) {
            const Point a = polygons.points[start + i];
            const Point b = polygons.points[start + (i + 1) % count];
            const Int128 ay = 2 * Int128{a.y}, by = 2 * Int128{b.y};
            if (ay == by || (py < std::min(ay, by)) || (py > std::max(ay, by))) continue;
            const bool down = ay < by;
            const Point top = down ? a : b, bottom = down ? b : a;
            const Int128 tx = 2 * Int128{top.x}, ty = 2 * Int128{top.y};
            // dy is positive because top and bottom are sorted, so multiplying by it keeps the
            // direction of the comparison. For the edge (0,0) to (4,4) and pixel (1,1), both sides
            // are 3 × 8 = 24, and the edge counts.
            const Int128 dx = 2 * (Int128{bottom.x} - top.x), dy = 2 * (Int128{bottom.y} - top.y);
            // The edge's point on this row lies at or left of the centre.
            if ((py - ty) * dx <= (px - tx) * dy) winding += down ? 1 : -1;
        }
        start += count;
    }
    // Each crossing adds or takes one, so the winding is odd exactly when the number of crossings
    // is, also when it is negative.
    return rule == FillRule::EvenOdd ? (winding & 1) != 0 : winding != 0;
}

PolygonSet RandomPolygons(std::mt19937& random, const Rect& area) {
    PolygonSet set;
    const int64_t marginX = area.width() / 4, marginY = area.height() / 4;
    std::uniform_int_distribution<int64_t> xs(area.left - marginX, area.right + marginX);
    std::uniform_int_distribution<int64_t> ys(area.top - marginY, area.bottom + marginY);
    const int polygons = std::uniform_int_distribution(1, 3)(random);
    for (int p = 0; p < polygons; ++p) {
        const int n = std::uniform_int_distribution(3, 10)(random);
        for (int i = 0; i < n; ++i)
            set.points.push_back(
                {static_cast<int32_t>(xs(random)), static_cast<int32_t>(ys(random))});
        set.counts.push_back(n);
    }
    return set;
}

PolygonSet Scaled(const PolygonSet& polygons, Point centre, int64_t factor) {
    PolygonSet scaled = polygons;
    // The 64-bit product is sure to fit while |factor| stays below 2^31. About 32 with factor
    // 1000, x = 42 becomes 10032.
    for (Point& p : scaled.points)
        p = {SaturateToInt32(centre.x + (int64_t{p.x} - centre.x) * factor),
             SaturateToInt32(centre.y + (int64_t{p.y} - centre.y) * factor)};
    return scaled;
}

uint32_t RandomRaw(std::mt19937& random, PixelFormat format) {
    return format == PixelFormat::Mono ? random() & 1 : static_cast<uint32_t>(random());
}

Surface RandomSurface(std::mt19937& random, PixelFormat format, int32_t width, int32_t height) {
    Surface surface(format, width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) surface.setPixel(x, y, RandomRaw(random, format));
    return surface;
}

std::vector<Point> PixelsOf(const Region& region, const Rect& window) {
    std::vector<Point> pixels;
    for (int32_t y = window.top; y < window.bottom; ++y)
        for (int32_t x = window.left; x < window.right; ++x)
            if (region.contains({x, y})) pixels.push_back({x, y});
    return pixels;
}

bool WritePng(const Surface& surface, const std::filesystem::path& path) {
    std::vector<uint8_t> raw;
    for (int32_t y = 0; y < surface.height(); ++y) {
        raw.push_back(0);  // no filter
        for (int32_t x = 0; x < surface.width(); ++x) {
            const Colour colour = surface.colourOf(surface.pixel(x, y));
            raw.insert(raw.end(), {colour.red(), colour.green(), colour.blue()});
        }
    }
    std::vector<uint8_t> header;
    PutBigEndian32(header, static_cast<uint32_t>(surface.width()));
    PutBigEndian32(header, static_cast<uint32_t>(surface.height()));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", Stored(raw));
    PutChunk(png, "IEND", {});
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // The file is closed even after a short write, and a failed close counts as failure because
    // buffered bytes may only be written out then.
    return std::fclose(file) == 0 && written;
}

void MaybeWritePng(const Surface& surface, const char* name) {
    // An empty value counts as unset. The folder must already exist, and the result of the write
    // is ignored, so a failed dump does not fail a test.
    const char* folder = std::getenv("VM_DRAW_IMAGES");
    if (folder && *folder)
        WritePng(surface, std::filesystem::path(folder) / (std::string(name) + ".png"));
}

}  // namespace vm::test
