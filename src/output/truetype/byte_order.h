// Converting a whole sfnt image between host order and the big-endian file order, in place.
//
// Each table knows which of its fields are 32-bit, which are 16-bit and which are bytes. The
// conversion is its own inverse; what differs between the two directions is the order of the
// tables and the moment at which counts are read, so that every count is read in host order.
// Every offset and count is checked against its table before it is used: a damaged file raises
// Message::CannotOpenTrueTypeFont, never a read outside the image.
#pragma once

#include <cstdint>

#include "output/truetype/sfnt_image.h"

namespace vm {

enum class SwapDirection : uint8_t {
    /// After a file has been read into the image.
    FileToHost = 1,
    /// Just before the finished image is written.
    HostToFile = 2,
};

/// Converts the directory and every table the editor reads or writes; other tables stay as they
/// are. A missing maxp, head, loca or cmap table raises Message::UndefinedError.
void SwapTrueTypeTables(SfntImage& image, SwapDirection direction);

}  // namespace vm
