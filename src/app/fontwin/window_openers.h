// The windows of other kinds that the font window opens for its characters: the outline,
// bitmap and metrics windows join here as they are built. Until then their commands stay grey.
#pragma once

#include <cstdint>
#include <functional>

#include "fontdb/font.h"

namespace vm {

struct OtherWindowOpeners {
    std::function<void(FontHandle font, uint16_t code)> outline;
    std::function<void(FontHandle font, uint16_t code)> bitmap;
    std::function<void(FontHandle font, uint16_t code)> metrics;
};

OtherWindowOpeners& OtherWindows();

}  // namespace vm
