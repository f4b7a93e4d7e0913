#include "hinting/stem_list.h"

#include <algorithm>
#include <vector>

namespace vm {

StemList LoadStemList(FontHandle font, CharHandle ch, HintList direction) {
    const std::vector<StemHint> stored = GetCharHints(font, ch, direction);
    StemList list;
    list.count = static_cast<int>(std::min(stored.size(), kMaxHintsPerList));
    std::copy_n(stored.begin(), list.count, list.hints.begin());
    return list;
}

void StoreStemList(FontHandle font, CharHandle ch, HintList direction, const StemList& list) {
    SetCharHints(font, ch, direction, list.used());
}

}  // namespace vm
