/*
 * Holds a grid of 1-bit or 32-bit pixels and reads, fills and mixes them in place. A surface
 * either owns its bytes in owned_ or views a caller's buffer and leaves owned_ empty; access goes
 * through data_ in both cases, and moving and cloning treat the two differently. pixel and
 * setPixel check their coordinates, but mixPixel and mixSpan do not, so whoever calls those must
 * clip first.
 */
#include "platform/draw/surface.h"

#include <algorithm>
#include <cstring>

namespace vm {
namespace {

constexpr int32_t kBitsPerByte = 8;
constexpr int32_t kArgbBytes = 4;

// Copying the bytes avoids any demand on alignment, which a wrapped buffer with an arbitrary row
// size need not meet.
uint32_t ReadArgb(const uint8_t* at) {
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void WriteArgb(uint8_t* at, uint32_t value) { std::memcpy(at, &value, sizeof value); }

// The leftmost pixel is the highest bit of its byte: x = 0 gives 0x80 and x = 10 gives 0x20.
uint8_t MonoBit(int32_t x) { return static_cast<uint8_t>(0x80u >> (x % kBitsPerByte)); }

/// The result of a mix on 32-bit pixels: colour bits combined, destination alpha kept.
uint32_t MixArgb(Mix mix, uint32_t raw, uint32_t dest) {
    return (ApplyMix(mix, raw, dest) & kColourBits) | (dest & ~kColourBits);
}

}  // namespace

int32_t Surface::RowBytesFor(PixelFormat format, int32_t width, RowAlignment alignment) {
    const int64_t pixels = std::max(width, 0);
    // These rows are multiples of four bytes already, so the alignment is not consulted.
    if (format == PixelFormat::Argb32) return static_cast<int32_t>(pixels * kArgbBytes);
    const int64_t unit = static_cast<int64_t>(alignment);
    const int64_t bytes = (pixels + kBitsPerByte - 1) / kBitsPerByte;
    // Rounds up to a multiple of the unit: 17 one-bit pixels need 3 bytes, which a unit of 2 makes
    // 4.
    return static_cast<int32_t>((bytes + unit - 1) / unit * unit);
}

Surface::Surface(PixelFormat format, int32_t width, int32_t height, RowAlignment alignment,
                 uint32_t fill)
    : format_(format), width_(std::max(width, 0)), height_(std::max(height, 0)) {
    rowBytes_ = RowBytesFor(format, width_, alignment);
    owned_.resize(static_cast<size_t>(rowBytes_) * height_);
    data_ = owned_.data();
    size_ = owned_.size();
    // resize has zeroed the bytes, so a zero fill is already done.
    if (fill != 0) this->fill(fill);
}

std::optional<Surface> Surface::wrap(PixelFormat format, int32_t width, int32_t height,
                                     int32_t rowBytes, std::span<uint8_t> bytes) {
    // Wider rows than needed are accepted, narrower ones refused. This also rejects a negative
    // rowBytes, which the unsigned product below relies on.
    if (width < 0 || height < 0 || rowBytes < RowBytesFor(format, width, RowAlignment::Byte))
        return std::nullopt;
    if (static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(height) > bytes.size())
        return std::nullopt;
    Surface view;
    view.format_ = format;
    view.width_ = width;
    view.height_ = height;
    view.rowBytes_ = rowBytes;
    // The view borrows these bytes: the caller must keep them alive and in place as long as the
    // surface is used.
    view.data_ = bytes.data();
    view.size_ = static_cast<size_t>(rowBytes) * height;
    return view;
}

Surface::Surface(Surface&& other) noexcept { *this = std::move(other); }

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this == &other) return *this;
    // Has to be read before the move below empties the other buffer.
    const bool ownsBytes = !other.owned_.empty();
    format_ = other.format_;
    width_ = other.width_;
    height_ = other.height_;
    rowBytes_ = other.rowBytes_;
    owned_ = std::move(other.owned_);  // the buffer keeps its address
    data_ = ownsBytes ? owned_.data() : other.data_;
    size_ = other.size_;
    // The source is left as a valid surface of size zero, with no pointer into bytes it no longer
    // holds.
    other.owned_.clear();
    other.data_ = nullptr;
    other.size_ = 0;
    other.width_ = other.height_ = other.rowBytes_ = 0;
    return *this;
}

// The copy owns its bytes even when this surface is a view, and keeps the same row size, padding
// included.
Surface Surface::clone() const {
    Surface copy;
    copy.format_ = format_;
    copy.width_ = width_;
    copy.height_ = height_;
    copy.rowBytes_ = rowBytes_;
    copy.owned_.assign(data_, data_ + size_);
    copy.data_ = copy.owned_.data();
    copy.size_ = size_;
    return copy;
}

uint32_t Surface::pixel(int32_t x, int32_t y) const {
    if (!bounds().contains({x, y})) return 0;
    if (format_ == PixelFormat::Argb32)
        return ReadArgb(row(y) + static_cast<size_t>(x) * kArgbBytes);
    return (row(y)[x / kBitsPerByte] & MonoBit(x)) ? 1 : 0;
}

void Surface::setPixel(int32_t x, int32_t y, uint32_t value) {
    // Going through a mix means that on 32-bit surfaces the old alpha stays, unlike with fill.
    if (bounds().contains({x, y})) mixPixel(x, y, Mix::CopyPen, value);
}

void Surface::fill(uint32_t value) {
    for (int32_t y = 0; y < height_; ++y) {
        if (format_ == PixelFormat::Mono) {
            mixSpan(y, 0, width_, Mix::CopyPen, value);
            continue;
        }
        // A fill sets alpha too: it makes the surface, it does not draw on it.
        for (int32_t x = 0; x < width_; ++x)
            WriteArgb(row(y) + static_cast<size_t>(x) * kArgbBytes, value);
    }
}

uint32_t Surface::rawFor(Colour colour) const {
    if (format_ == PixelFormat::Argb32) return colour.argb;
    return colour.isLight() ? 1 : 0;
}

Colour Surface::colourOf(uint32_t raw) const {
    if (format_ == PixelFormat::Argb32) return {raw};
    // Any nonzero value counts as white, so a colour passed through rawFor and back on a one-bit
    // surface ends up black or white.
    return raw ? kWhite : kBlack;
}

void Surface::mixPixel(int32_t x, int32_t y, Mix mix, uint32_t raw) {
    uint8_t* bytes = row(y);
    if (format_ == PixelFormat::Argb32) {
        uint8_t* at = bytes + static_cast<size_t>(x) * kArgbBytes;
        WriteArgb(at, MixArgb(mix, raw, ReadArgb(at)));
        return;
    }
    uint8_t& byte = bytes[x / kBitsPerByte];
    const uint8_t bit = MonoBit(x);
    // The mix works on whole words and may set higher bits, so the result is cut back to the one
    // that belongs to this pixel.
    const uint32_t result = ApplyMix(mix, raw & 1, (byte & bit) ? 1 : 0) & 1;
    byte = static_cast<uint8_t>(result ? (byte | bit) : (byte & ~bit));
}

// The span must lie inside the row; an empty or reversed one does nothing.
void Surface::mixSpan(int32_t y, int32_t left, int32_t right, Mix mix, uint32_t raw) {
    if (left >= right) return;
    uint8_t* bytes = row(y);
    if (format_ == PixelFormat::Argb32) {
        for (int32_t x = left; x < right; ++x) {
            uint8_t* at = bytes + static_cast<size_t>(x) * kArgbBytes;
            WriteArgb(at, MixArgb(mix, raw, ReadArgb(at)));
        }
        return;
    }
    // Whole bytes at a time, with masks for the partial bytes at either end.
    const uint8_t penByte = (raw & 1) ? 0xFF : 0x00;
    const int32_t firstByte = left / kBitsPerByte;
    // right is exclusive, so a span ending at 8 stays within byte 0.
    const int32_t lastByte = (right - 1) / kBitsPerByte;
    // For pixels 3..12 (left 3, right 13) the masks are 0x1F for byte 0 and 0xF8 for byte 1. When
    // both ends share a byte both masks apply: left 2, right 5 gives 0x3F & 0xF8 = 0x38.
    for (int32_t index = firstByte; index <= lastByte; ++index) {
        uint8_t mask = 0xFF;
        if (index == firstByte) mask &= static_cast<uint8_t>(0xFFu >> (left % kBitsPerByte));
        if (index == lastByte)
            mask &= static_cast<uint8_t>(0xFF00u >> ((right - 1) % kBitsPerByte + 1));
        const uint8_t old = bytes[index];
        // Mixes eight pixels at once, which relies on the mix treating each bit by itself; penByte
        // repeats the pen bit for all of them.
        const auto mixed = static_cast<uint8_t>(ApplyMix(mix, penByte, old));
        bytes[index] = static_cast<uint8_t>((old & ~mask) | (mixed & mask));
    }
}

bool Surface::operator==(const Surface& other) const {
    if (format_ != other.format_ || width_ != other.width_ || height_ != other.height_)
        return false;
    // Compares pixels rather than raw bytes, so surfaces with different row sizes or padding
    // contents can still be equal. On 32-bit surfaces alpha counts too.
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x)
            if (pixel(x, y) != other.pixel(x, y)) return false;
    return true;
}

}  // namespace vm
