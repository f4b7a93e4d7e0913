/*
 * Creates guide lists and reads them by one index that runs across both kinds of guide.
 */
#include "fontdb/guide_list.h"

namespace vm {

MemHandle NewGuideList() { return NewHandleClear(kGuideListHeaderSize); }

uint16_t GuideCount(MemHandle guides) {
    const Handle<GuideListHeader> header(guides);
    return static_cast<uint16_t>(header->verticalCount + header->horizontalCount);
}

FontPoint GuidePoint(MemHandle guides, uint16_t index) {
    const Handle<GuideListHeader> header(guides);
    const auto* positions =
        reinterpret_cast<const int16_t*>(DerefHandle(guides) + kGuideListHeaderSize);
    const int16_t at = positions[index];
    // With 2 vertical guides, index 2 is the first horizontal one; `index` must be below
    // GuideCount.
    if (index < header->verticalCount) return {at, kNoCoordinate};
    return {kNoCoordinate, at};
}

}  // namespace vm
