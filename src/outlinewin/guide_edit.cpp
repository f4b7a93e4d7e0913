// The guide list's edits and searches.
#include "outlinewin/guide_edit.h"

#include <cstdlib>
#include <cstring>

#include "fontdb/guide_list.h"

namespace vm {
namespace {

// Stores guides as bare int16 positions in one resizable block, behind a header with a vertical
// and a horizontal count. A position carries no direction of its own: an index below the vertical
// count is vertical, the rest horizontal, so an edit has to change the bytes and the matching
// count together. Calls that take a guide number check it with IndexInList first, while the
// searches scan one direction's range by the counts.
constexpr uint32_t kGuideSize = sizeof(int16_t);

// Returns a copy, so a change to it reaches the block only through SetCounts. The handle is
// dereferenced anew at each access, so no pointer is held across a resize.
GuideListHeader Header(MemHandle guides) {
    GuideListHeader header{};
    std::memcpy(&header, DerefHandle(guides), sizeof header);
    return header;
}

void SetCounts(MemHandle guides, uint16_t vertical, uint16_t horizontal) {
    // Reads the whole header first so that any field besides the two counts is written back
    // unchanged.
    GuideListHeader header = Header(guides);
    header.verticalCount = vertical;
    header.horizontalCount = horizontal;
    std::memcpy(DerefHandle(guides), &header, sizeof header);
}

// Guide 3 starts 6 bytes after the header; the result for one past the last guide is where the
// list ends.
uint32_t Offset(int32_t index) { return kGuideListHeaderSize + index * kGuideSize; }

int16_t Position(MemHandle guides, int32_t index) {
    int16_t v = 0;
    std::memcpy(&v, DerefHandle(guides) + Offset(index), sizeof v);
    return v;
}

void SetPosition(MemHandle guides, int32_t index, int16_t value) {
    std::memcpy(DerefHandle(guides) + Offset(index), &value, sizeof value);
}

/// The number of guides the handle really holds room for, whatever the header says.
bool IndexInList(MemHandle guides, int32_t index) {
    // The end of the entry, Offset(index + 1), must fit too: if the header counts 5 guides but the
    // block has room for 4, index 4 is refused.
    const GuideListHeader h = Header(guides);
    return index >= 0 && index < h.verticalCount + h.horizontalCount &&
           Offset(index + 1) <= GetHandleSize(guides);
}

}  // namespace

int16_t AddGuide(MemHandle guides, FontPoint p) {
    // These counts date from before the insertion and serve both to place the guide and to write
    // the new counts. With 2 vertical and 3 horizontal guides, a new vertical one becomes number 2
    // and the horizontal ones shift to 3 to 5; a new horizontal one becomes number 5.
    const GuideListHeader h = Header(guides);
    const bool vertical = p.y == kNoCoordinate;
    const int32_t first = vertical ? 0 : h.verticalCount;
    const int32_t count = vertical ? h.verticalCount : h.horizontalCount;
    const int16_t value = vertical ? p.x : p.y;
    for (int32_t i = first; i < first + count; ++i)
        if (Position(guides, i) == value) return static_cast<int16_t>(i);
    const int32_t index = first + count;
    InsertHandleSpace(guides, Offset(index), kGuideSize);
    SetPosition(guides, index, value);
    SetCounts(guides, static_cast<uint16_t>(h.verticalCount + (vertical ? 1 : 0)),
              static_cast<uint16_t>(h.horizontalCount + (vertical ? 0 : 1)));
    return static_cast<int16_t>(index);
}

void DeleteGuide(MemHandle guides, int16_t index) {
    if (!IndexInList(guides, index)) return;
    const GuideListHeader h = Header(guides);
    DeleteHandleBytes(guides, Offset(index), kGuideSize);
    // Direction is judged by the counts read before the removal; later guides of both directions
    // move down by one number.
    if (index < h.verticalCount)
        SetCounts(guides, static_cast<uint16_t>(h.verticalCount - 1), h.horizontalCount);
    else
        SetCounts(guides, h.verticalCount, static_cast<uint16_t>(h.horizontalCount - 1));
}

FontPoint GetGuide(MemHandle guides, int16_t index) {
    if (!IndexInList(guides, index)) return {kNoCoordinate, kNoCoordinate};
    const int16_t value = Position(guides, index);
    if (index < Header(guides).verticalCount) return {value, kNoCoordinate};
    return {kNoCoordinate, value};
}

void SetGuide(MemHandle guides, int16_t index, FontPoint p) {
    if (!IndexInList(guides, index)) return;
    // Takes just the coordinate of the guide's own direction, so a guide can't change direction
    // and keeps its number.
    SetPosition(guides, index, index < Header(guides).verticalCount ? p.x : p.y);
}

int16_t HitTestGuide(MemHandle guides, FontPoint p, FontPoint tolerance) {
    const GuideListHeader h = Header(guides);
    for (int32_t i = 0; i < h.verticalCount; ++i)
        if (std::abs(Position(guides, i) - p.x) <= tolerance.x) return static_cast<int16_t>(i);
    for (int32_t i = h.verticalCount; i < h.verticalCount + h.horizontalCount; ++i)
        if (std::abs(Position(guides, i) - p.y) <= tolerance.y) return static_cast<int16_t>(i);
    return -1;
}

int16_t SnapToVerticalGuide(MemHandle guides, int16_t x, int16_t tolerance) {
    const GuideListHeader h = Header(guides);
    // The lowest number wins, not the nearest guide: with guides at 100 and 104 and a tolerance of
    // 5, x = 103 snaps to 100. The tolerance itself still counts as a hit.
    for (int32_t i = 0; i < h.verticalCount; ++i)
        if (std::abs(Position(guides, i) - x) <= tolerance) return Position(guides, i);
    return x;
}

int16_t SnapToHorizontalGuide(MemHandle guides, int16_t y, int16_t tolerance) {
    const GuideListHeader h = Header(guides);
    for (int32_t i = h.verticalCount; i < h.verticalCount + h.horizontalCount; ++i)
        if (std::abs(Position(guides, i) - y) <= tolerance) return Position(guides, i);
    return y;
}

}  // namespace vm
