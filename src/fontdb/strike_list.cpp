#include "fontdb/strike_list.h"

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
        at = node->next;
        DisposeHandleAndClear(node->strike);
        DisposeHandle(node.raw());
    }
}

}  // namespace vm
