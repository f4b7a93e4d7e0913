/*
 * Builds and takes apart the singly linked list of a font's strikes; each node owns its strike and
 * its unrendered handle, which are freed with it.
 */
#include "fontdb/strike_list.h"

#include <algorithm>

namespace vm {

StrikeNodeHandle NewStrikeNode(uint16_t pixelSize, MemHandle strike) {
    const StrikeNodeHandle node(NewHandleClear(sizeof(StrikeNode)));
    node->pixelSize = pixelSize;
    node->strike = strike;
    return node;
}

void LinkStrikeNode(FontHandle font, StrikeNodeHandle node) {
    node->font = font;
    node->next = font->strikes;
    font->strikes = node.raw();
}

void FreeStrikeList(FontHandle font) {
    MemHandle at = font->strikes;
    font->strikes = {};
    while (at) {
        const StrikeNodeHandle node(at);
        // The next link is read before the node that holds it is freed.
        at = node->next;
        DisposeHandleAndClear(node->strike);
        DisposeHandleAndClear(node->unrendered);
        DisposeHandle(node.raw());
    }
}

void RemoveStrike(FontHandle font, uint16_t pixelSize) {
    MemHandle previous;
    for (MemHandle at = font->strikes; at; at = StrikeNodeHandle(at)->next) {
        const StrikeNodeHandle node(at);
        if (node->pixelSize != pixelSize) {
            previous = at;
            continue;
        }
        // A null previous means that the node found is the head, so the font's own link has to
        // change. Unlinking comes before freeing, while node->next can still be read.
        if (previous) {
            StrikeNodeHandle(previous)->next = node->next;
        } else {
            font->strikes = node->next;
        }
        DisposeHandleAndClear(node->strike);
        DisposeHandleAndClear(node->unrendered);
        DisposeHandle(at);
        return;
    }
}

bool IsSizeInList(std::span<const int16_t> sizes, int32_t size) {
    return size == 0 || std::ranges::find(sizes, size) != sizes.end();
}

}  // namespace vm
