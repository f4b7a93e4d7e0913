// The clipboard on Qt: private formats travel as MIME data of their own type, pictures as the
// clipboard's image.
#pragma once

#include "platform/clipboard.h"

namespace vm::qt {

class QtClipboard : public Clipboard {
public:
    bool setPrivateData(std::string_view format, std::span<const uint8_t> bytes) override;
    bool hasPrivateData(std::string_view format) const override;
    std::optional<std::vector<uint8_t>> privateData(std::string_view format) const override;
    bool setImage(const Surface& picture) override;
    bool hasImage() const override;
    std::optional<Surface> image() const override;
};

}  // namespace vm::qt
