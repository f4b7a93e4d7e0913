// The raster target's bit access; see raster_target.h.
#include "raster/raster_target.h"

#include <algorithm>

namespace vm {
namespace {

// Setting and inverting pixels here clips to the bitmap's width and height but not to `rect`,
// which the scan converter applies before it calls.
constexpr int32_t kBitsPerByte = 8;
constexpr uint8_t kLeftmostBit = 0x80;
constexpr uint8_t kAllBits = 0xFF;

}  // namespace

std::optional<Surface> RasterTarget::AsSurface() const {
    if (!bits) return std::nullopt;
    // A negative rowBytes or height counts as zero; converted to size_t it would become a huge
    // size.
    const size_t size = static_cast<size_t>(std::max(rowBytes, 0)) * std::max(height, 0);
    return Surface::wrap(PixelFormat::Mono, width, height, rowBytes, {bits, size});
}

void RasterTarget::SetInk(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    // Pixel x = 10 lies in byte 1 under the mask 0x80 >> 2 = 0x20.
    bits[y * rowBytes + x / kBitsPerByte] |=
        static_cast<uint8_t>(kLeftmostBit >> (x % kBitsPerByte));
}

void RasterTarget::InvertSpan(int32_t y, int32_t from, int32_t to) {
    if (y < 0 || y >= height) return;
    from = std::max(from, 0);
    // If clamping leaves from >= to, none of the loops below runs.
    to = std::min(to, width);
    uint8_t* row = bits + static_cast<size_t>(y) * rowBytes;
    int32_t x = from;
    // Single bits up to a byte boundary, whole bytes, then the single bits that remain.
    for (; x < to && x % kBitsPerByte != 0; ++x) {
        row[x / kBitsPerByte] ^= static_cast<uint8_t>(kLeftmostBit >> (x % kBitsPerByte));
    }
    // For [5, 20), pixels 5 to 7 flip singly, byte 1 flips whole, then 16 to 19 singly.
    for (; x + kBitsPerByte <= to; x += kBitsPerByte) row[x / kBitsPerByte] ^= kAllBits;
    for (; x < to; ++x) {
        row[x / kBitsPerByte] ^= static_cast<uint8_t>(kLeftmostBit >> (x % kBitsPerByte));
    }
}

RasterTarget& CurrentRasterTarget() {
    // Starts with null bits and keeps its description between calls until a caller overwrites it.
    static RasterTarget target;
    return target;
}

}  // namespace vm
