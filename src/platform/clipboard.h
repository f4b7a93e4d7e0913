// The desktop's clipboard, in the editor's own formats and as pictures.
//
// The editor puts its characters on the clipboard as one block of bytes in a private format that
// other editors of ours recognise by its name, and bitmap characters as pictures that any
// program takes. Setting data empties the clipboard first.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/draw/surface.h"

namespace vm {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    /// False when the clipboard cannot be taken.
    virtual bool setPrivateData(std::string_view format, std::span<const uint8_t> bytes) = 0;
    virtual bool hasPrivateData(std::string_view format) const = 0;
    /// A copy of the block, or nothing when the clipboard holds none of that format.
    virtual std::optional<std::vector<uint8_t>> privateData(std::string_view format) const = 0;

    /// Puts a picture on the clipboard in the desktop's standard image format; false when the
    /// clipboard cannot be taken. A clipboard without pictures refuses them.
    virtual bool setImage(const Surface& picture) {
        (void)picture;
        return false;
    }
    virtual bool hasImage() const { return false; }
    /// The clipboard's picture as a 32-bit surface, or nothing when it holds none.
    virtual std::optional<Surface> image() const { return std::nullopt; }
};

}  // namespace vm
