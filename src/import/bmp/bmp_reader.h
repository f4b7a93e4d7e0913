// Windows bitmap files: reading one into a plain picture, and reducing a picture to the 1-bit
// images that templates and bitmap characters hold.
//
// The reader takes the forms that today's programs write: the 12-byte core header and the info
// headers of 40, 52, 56, 108 and 124 bytes; 1, 4 and 8 bits through a colour table, 16 and 32
// bits through channel masks, 24 bits; rows bottom-up or (with a negative height) top-down; and
// the run-length codings of 4 and 8 bits. Every byte is read through a bounds-checked reader: a
// file that does not hold what its headers claim is refused as damaged, never read past.
//
// The picture comes out top row first, every pixel opaque: where a file carries alpha, its
// pixels are laid over white, as a page shows them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "foundation/handle.h"
#include "platform/draw/surface.h"

namespace vm {

/// The limits of what is read. A file or picture beyond them is "probably too big"
/// (BitmapTooBig) rather than damaged.
inline constexpr int64_t kMaxBmpFileBytes = int64_t{256} << 20;
inline constexpr int64_t kMaxBmpPixels = int64_t{1} << 24;
/// A 1-bit image made from a picture must fit in this many bytes: it lives in one handle.
inline constexpr int32_t kMaxMonoImageBytes = 65535;

/// The picture a file holds, as a 32-bit surface. Fails with CannotOpenFile when the bytes are
/// not a bitmap file this reader knows or are damaged, with BitmapTooBig beyond the limits.
Surface ReadBmp(std::span<const uint8_t> file);

/// Reads the file at `path`, with the wait cursor; a failure is reported here (caption Open,
/// the path for "^1") and the result is none.
std::optional<Surface> LoadBmpFile(const std::filesystem::path& path);

/// Bytes per row of a 1-bit image `width` pixels wide: whole bytes, made even.
int32_t MonoRowBytes(int32_t width);

/// The picture stretched to `width` by `height` 1-bit pixels, dark pixels set (rows padded to
/// 16 bits). Both sizes must be positive.
Surface StretchToMono(const Surface& picture, int32_t width, int32_t height);

/// A template: its 1-bit image in a handle of its own, and how that image is laid out.
struct MonoTemplate {
    OwnedHandle<uint8_t> bits;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
};

/// The size a picture is halved to, as often as needed, so that its 1-bit image fits one
/// handle (kMaxMonoImageBytes).
struct MonoSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const MonoSize&) const = default;
};
MonoSize TemplateSizeFor(int32_t width, int32_t height);

/// The picture reduced to a template that fits one handle, dark pixels set. Fails with
/// CannotDoOperation when the picture is empty or the handle cannot be made.
MonoTemplate BitmapToTemplate(const Surface& picture);

}  // namespace vm
