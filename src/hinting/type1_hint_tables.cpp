#include "hinting/type1_hint_tables.h"

#include <algorithm>
#include <array>
#include <climits>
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

int16_t ToType1(int16_t v, int16_t em) { return MulDivRound16(v, kType1Em, em); }

/// A ghost hint in the form Type 1 gives it: the edge it marks with a ghost width. The clean-up
/// marks a bottom with a positive width from that edge; an imported bottom ghost keeps the
/// Type 1 form, its edge second. Every other ghost marks a top, its first edge.
Type1HintPair GhostPair(const StemHint& ghost, int16_t em) {
    if (ghost.width > 0 || ghost.width == kBottomGhostWidth) {
        const int16_t bottom = ghost.width > 0 ? ghost.edge1 : ghost.edge2;
        return {static_cast<int16_t>(ToType1(bottom, em) - kBottomGhostWidth), kBottomGhostWidth};
    }
    return {ToType1(ghost.edge1, em), kTopGhostWidth};
}

/// A stem as its position and width at 1000 units: the width is negative when the second edge
/// lies below (or left of) the first, as Type 1 allows, except where that would give a ghost
/// width, which every rasteriser reads as a single edge: such a stem is given from its lower
/// edge. Both edges are scaled as positions, so that stems that touch in font units still
/// touch; a width rounded apart from its position could overlap the next stem by a unit.
Type1HintPair RealStemPair(const StemHint& hint, int16_t em) {
    int32_t width = hint.width;
    if (hint.edge1 > hint.edge2 && width > 0) width = -width;
    const auto farEdge =
        static_cast<int16_t>(std::clamp<int32_t>(hint.edge1 + width, INT16_MIN, INT16_MAX));
    const int16_t position = ToType1(hint.edge1, em);
    const Type1HintPair pair{position, static_cast<int16_t>(ToType1(farEdge, em) - position)};
    if (!IsGhostWidth(pair.width)) return pair;
    return {static_cast<int16_t>(pair.position + pair.width), static_cast<int16_t>(-pair.width)};
}

/// A character's Type1HintList as it is being made: its counts, then its pairs.
class Type1HintListImage {
public:
    /// Adds the in-use hints of one direction's list.
    void append(const StemList& list, HintList direction, int16_t em) {
        int16_t& count = direction == HintList::Vertical ? counts_.vertical : counts_.horizontal;
        for (const StemHint& hint : list.used()) {
            if (!hint.flags.has(StemHintFlag::InUse)) continue;
            pairs_[pairCount_++] =
                hint.flags.has(StemHintFlag::Ghost) ? GhostPair(hint, em) : RealStemPair(hint, em);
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

/// The character's in-use hints as a Type1HintList, the stored hints cleaned first. `lists` is
/// working room only: a pass over the font passes the same for every character, so that its
/// kilobyte is not cleared for each.
Type1HintListImage CharType1Hints(FontHandle font, CharHandle ch, HintBuild build,
                                  CharStemLists& lists) {
    if (DropsStoredHints(ch, build)) {
        ch->flags.clear(CharFlag::HintsByHand);
        InvalidateCharHints(ch);
    }
    // The lists just cleaned are the ones stored; otherwise they are read from the table.
    const bool cleaned = !ch->flags.has(CharFlag::HintsCleaned) && CleanCharHints(ch, lists);
    if (!cleaned) LoadStemLists(font, ch, lists[0], lists[1]);
    const int16_t em = font->em;
    Type1HintListImage image;
    image.append(lists[0], HintList::Vertical, em);
    image.append(lists[1], HintList::Horizontal, em);
    return image;
}

}  // namespace

void MakeCharType1Hints(FontHandle font, CharHandle ch, MemHandle list, HintBuild build) {
    CharStemLists lists;
    const Type1HintListImage image = CharType1Hints(font, ch, build, lists);
    SetHandleSize(list, image.byteSize());
    image.writeTo(DerefHandle(list));
}

void FillType1HintTables(FontHandle font, MemHandle tables, HintBuild build) {
    const uint16_t slots = std::min(font->slotCount, Type1HintSlotCount(tables));
    CharStemLists lists;
    // Cleaning links no character: the list serves the whole pass.
    for (const CharHandle ch : CharsInCodeOrder(font)) {
        const uint16_t code = ch->code;
        if (code >= slots) break;
        if (ch->elementCount == 0) continue;
        const Type1HintListImage image = CharType1Hints(font, ch, build, lists);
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
