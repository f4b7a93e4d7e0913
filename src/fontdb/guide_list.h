// The guide list of a font: vertical guides (x positions), then horizontal ones (y positions).
//
// One handle, stored unchanged as a record of the native file, so its layout is a file format:
// vertical count, horizontal count, 12 reserved bytes, then the positions (16-bit signed each).
#pragma once

#include <cstdint>

#include "fontdb/font_units.h"
#include "foundation/handle.h"

namespace vm {

struct GuideListHeader {
    uint16_t verticalCount;
    uint16_t horizontalCount;
    uint8_t reserved[12];
    // verticalCount x positions, then horizontalCount y positions.
};

inline constexpr uint32_t kGuideListHeaderSize = 16;
static_assert(sizeof(GuideListHeader) == kGuideListHeaderSize);

/// An empty guide list.
MemHandle NewGuideList();
/// Guide i as a point: (x, kNoCoordinate) for a vertical guide, (kNoCoordinate, y) otherwise.
FontPoint GuidePoint(MemHandle guides, uint16_t index);
uint16_t GuideCount(MemHandle guides);

}  // namespace vm
