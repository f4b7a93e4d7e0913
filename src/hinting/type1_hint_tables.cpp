#include "hinting/type1_hint_tables.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/fixed.h"
#include "hinting/hint_cleanup.h"
#include "hinting/hint_options.h"
#include "hinting/standard_stems.h"
#include "hinting/stem_list.h"

namespace vm {
namespace {

/// Type 1 coordinates are at 1000 units per em.
constexpr int16_t kType1Em = 1000;

/// Whether the stored hints go before this build looks at them.
bool DropsStoredHints(CharHandle ch, HintBuild build) {
    // Only Rehint replaces stored hints: every automatic list, and the hand-edited ones too
    // when the option asks for it. Writing a font leaves hand-edited hints alone.
    if (build != HintBuild::Rehint) return false;
    return !ch->flags.has(CharFlag::HintsByHand) ||
           GetHintOptions().has(HintOption::RehintDropsHandEdited);
}

void AppendType1Pairs(const StemList& list, int16_t em, std::vector<Type1HintPair>& pairs,
                      int16_t& count) {
    for (const StemHint& hint : list.used()) {
        if (!hint.flags.has(StemHintFlag::InUse)) continue;
        int16_t width = hint.width;
        if (hint.edge1 > hint.edge2 && width > 0) width = static_cast<int16_t>(-width);
        pairs.push_back(
            {MulDivRound16(hint.edge1, kType1Em, em), MulDivRound16(width, kType1Em, em)});
        ++count;
    }
}

}  // namespace

void MakeCharType1Hints(FontHandle font, CharHandle ch, MemHandle list, HintBuild build) {
    if (DropsStoredHints(ch, build)) {
        ch->flags.clear(CharFlag::HintsByHand);
        InvalidateCharHints(ch);
    }
    if (!ch->flags.has(CharFlag::HintsCleaned)) CleanCharHints(ch);
    const int16_t em = font->em;
    Type1HintCounts counts{};
    std::vector<Type1HintPair> pairs;
    AppendType1Pairs(LoadStemList(font, ch, HintList::Vertical), em, pairs, counts.vertical);
    AppendType1Pairs(LoadStemList(font, ch, HintList::Horizontal), em, pairs, counts.horizontal);
    SetHandleSize(list,
                  sizeof counts + static_cast<uint32_t>(pairs.size() * sizeof(Type1HintPair)));
    uint8_t* data = DerefHandle(list);
    std::memcpy(data, &counts, sizeof counts);
    if (!pairs.empty())
        std::memcpy(data + sizeof counts, pairs.data(), pairs.size() * sizeof pairs[0]);
}

void FillType1HintTables(FontHandle font, MemHandle tables, HintBuild build) {
    const uint16_t slots = std::min(font->slotCount, Type1HintSlotCount(tables));
    for (uint16_t code = 0; code < slots; ++code) {
        const HeldChar ch(font, code);
        if (!ch || ch->elementCount == 0) continue;
        OwnedHandle<> list(NewHandleClear(sizeof(Type1HintCounts)));
        MakeCharType1Hints(font, ch.get(), list.raw(), build);
        SetType1HintList(tables, code, list.release());
    }
}

void BuildType1HintTables(FontHandle font, HintBuild build) {
    ComputeStandardStems(font);
    FillType1HintTables(font, font->t1HintTables, build);
}

}  // namespace vm
