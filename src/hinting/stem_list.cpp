/*
 * Moves stem lists between the font's hint table and fixed-size working copies, taking each list's
 * count from what the table's read returns.
 */
#include "hinting/stem_list.h"

namespace vm {

StemList LoadStemList(FontHandle font, CharHandle ch, HintList direction) {
    StemList list;
    LoadStemList(font, ch, direction, list);
    return list;
}

void LoadStemList(FontHandle font, CharHandle ch, HintList direction, StemList& list) {
    list.count = static_cast<int>(ReadCharHints(font, ch, direction, list.hints));
}

void LoadStemLists(FontHandle font, CharHandle ch, StemList& vertical, StemList& horizontal) {
    const auto [verticalCount, horizontalCount] =
        ReadCharHintLists(font, ch, vertical.hints, horizontal.hints);
    vertical.count = static_cast<int>(verticalCount);
    horizontal.count = static_cast<int>(horizontalCount);
}

// Only the first count hints are passed on, so leftovers further along the array never reach the
// table, and a count of zero passes an empty span.
void StoreStemList(FontHandle font, CharHandle ch, HintList direction, const StemList& list) {
    SetCharHints(font, ch, direction, list.used());
}

bool TryStoreStemList(FontHandle font, CharHandle ch, HintList direction, const StemList& list) {
    return TrySetCharHints(font, ch, direction, list.used());
}

}  // namespace vm
