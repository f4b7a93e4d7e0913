#include "hinting/type1_hint_tables.h"

#include <algorithm>
#include <array>
#include <cstring>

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

/// A character's Type1HintList as it is being made: its counts, then its pairs.
class Type1HintListImage {
public:
    /// Adds the in-use hints of one direction's list.
    void append(const StemList& list, HintList direction, int16_t em) {
        int16_t& count = direction == HintList::Vertical ? counts_.vertical : counts_.horizontal;
        for (const StemHint& hint : list.used()) {
            if (!hint.flags.has(StemHintFlag::InUse)) continue;
            int16_t width = hint.width;
            if (hint.edge1 > hint.edge2 && width > 0) width = static_cast<int16_t>(-width);
            pairs_[pairCount_++] = {MulDivRound16(hint.edge1, kType1Em, em),
                                    MulDivRound16(width, kType1Em, em)};
            ++count;
        }
    }
    uint32_t byteSize() const {
        return static_cast<uint32_t>(sizeof counts_ + pairCount_ * sizeof(Type1HintPair));
    }
    /// Writes the list to `data`, which has room for byteSize() bytes.
    void writeTo(uint8_t* data) const {
        std::memcpy(data, &counts_, sizeof counts_);
        if (pairCount_ > 0)
            std::memcpy(data + sizeof counts_, pairs_.data(), pairCount_ * sizeof pairs_[0]);
    }

private:
    Type1HintCounts counts_{};
    /// Room for two full lists.
    std::array<Type1HintPair, 2 * kMaxHintsPerList> pairs_;
    size_t pairCount_ = 0;
};

/// The character's in-use hints as a Type1HintList, the stored hints cleaned first.
Type1HintListImage CharType1Hints(FontHandle font, CharHandle ch, HintBuild build) {
    if (DropsStoredHints(ch, build)) {
        ch->flags.clear(CharFlag::HintsByHand);
        InvalidateCharHints(ch);
    }
    // The lists just cleaned are the ones stored; otherwise they are read from the table.
    CharStemLists lists;
    const bool cleaned = !ch->flags.has(CharFlag::HintsCleaned) && CleanCharHints(ch, lists);
    if (!cleaned) {
        lists[0] = LoadStemList(font, ch, HintList::Vertical);
        lists[1] = LoadStemList(font, ch, HintList::Horizontal);
    }
    const int16_t em = font->em;
    Type1HintListImage image;
    image.append(lists[0], HintList::Vertical, em);
    image.append(lists[1], HintList::Horizontal, em);
    return image;
}

}  // namespace

void MakeCharType1Hints(FontHandle font, CharHandle ch, MemHandle list, HintBuild build) {
    const Type1HintListImage image = CharType1Hints(font, ch, build);
    SetHandleSize(list, image.byteSize());
    image.writeTo(DerefHandle(list));
}

void FillType1HintTables(FontHandle font, MemHandle tables, HintBuild build) {
    const uint16_t slots = std::min(font->slotCount, Type1HintSlotCount(tables));
    for (uint16_t code = 0; code < slots; ++code) {
        const HeldChar ch(font, code);
        if (!ch || ch->elementCount == 0) continue;
        const Type1HintListImage image = CharType1Hints(font, ch.get(), build);
        OwnedHandle<> list(NewHandle(image.byteSize()));
        image.writeTo(DerefHandle(list.raw()));
        SetType1HintList(tables, code, list.release());
    }
}

void BuildType1HintTables(FontHandle font, HintBuild build) {
    ComputeStandardStems(font);
    FillType1HintTables(font, font->t1HintTables, build);
}

}  // namespace vm
