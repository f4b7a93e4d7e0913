// A rectangle of pixels that the drawing layer draws on: 1-bit or 32-bit.
//
// A 1-bit surface stores rows of bits top to bottom, the leftmost pixel in the most significant
// bit of the row's first byte, each row padded to the alignment its use asks for (bitmap strikes
// pad rows to 16 bits, BMP files to 32). A set bit is white: drawing white on a character image
// gives ink. A 32-bit surface stores one native 0xAARRGGBB word per pixel.
//
// A surface either owns its bytes or is a view over bytes that its maker keeps alive and in place
// (a locked handle, a toolkit image) for as long as the surface is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/draw/colour.h"
#include "platform/draw/geometry.h"
#include "platform/draw/raster_op.h"

namespace vm {

enum class PixelFormat : uint8_t { Mono, Argb32 };

/// The multiple, in bytes, to which the rows of a 1-bit surface are padded.
enum class RowAlignment : uint8_t { Byte = 1, Word16 = 2, Word32 = 4 };

class Surface {
public:
    /// The least bytes per row for that width and alignment.
    static int32_t RowBytesFor(PixelFormat format, int32_t width,
                               RowAlignment alignment = RowAlignment::Word32);

    /// An empty 1-bit surface of no pixels.
    Surface() = default;
    /// An owned surface, every pixel `fill` (a raw value: 0 or 1, or 0xAARRGGBB). A negative
    /// size counts as zero.
    Surface(PixelFormat format, int32_t width, int32_t height,
            RowAlignment alignment = RowAlignment::Word32, uint32_t fill = 0);
    /// A view over `bytes`; none when the description does not fit them (a row shorter than the
    /// width needs, or fewer bytes than rows × row bytes) or a size is negative.
    static std::optional<Surface> wrap(PixelFormat format, int32_t width, int32_t height,
                                       int32_t rowBytes, std::span<uint8_t> bytes);

    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    /// An owned copy with the same pixels and row layout.
    Surface clone() const;

    PixelFormat format() const { return format_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t rowBytes() const { return rowBytes_; }
    Rect bounds() const { return {0, 0, width_, height_}; }
    std::span<uint8_t> bytes() { return {data_, size_}; }
    std::span<const uint8_t> bytes() const { return {data_, size_}; }

    /// The raw value of a pixel (0 or 1 on a 1-bit surface); 0 outside the surface.
    uint32_t pixel(int32_t x, int32_t y) const;
    /// Stores a raw value; pixels outside the surface are left alone.
    void setPixel(int32_t x, int32_t y, uint32_t value);
    void fill(uint32_t value);

    /// The raw value that stands for a colour here.
    uint32_t rawFor(Colour colour) const;
    /// The colour that a raw value of this surface shows.
    Colour colourOf(uint32_t raw) const;

    /// Combines the pixels left <= x < right of row y with `raw`; the span must lie inside the
    /// surface. Padding bits of a 1-bit row are never touched.
    void mixSpan(int32_t y, int32_t left, int32_t right, Mix mix, uint32_t raw);
    void mixPixel(int32_t x, int32_t y, Mix mix, uint32_t raw);

    /// Same format, size and pixels (padding and row layout aside).
    bool operator==(const Surface& other) const;

private:
    uint8_t* row(int32_t y) const { return data_ + static_cast<size_t>(y) * rowBytes_; }

    PixelFormat format_ = PixelFormat::Mono;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t rowBytes_ = 0;
    std::vector<uint8_t> owned_;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

/// Raster operations keep the alpha of a 32-bit destination: they combine colour bits only.
inline constexpr uint32_t kColourBits = 0x00FFFFFF;

}  // namespace vm
