// A character's stem hints of one direction, as the hinting code reads, changes and stores them.
//
// The font's hint table keeps each character's two lists; this is the working copy of one of
// them, with room for the most a list may hold, so that clean-up can add ghost hints in place.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "fontdb/geometry/db_records.h"
#include "fontdb/hint_table.h"

namespace vm {

inline constexpr int kMaxStemsPerList = static_cast<int>(kMaxHintsPerList);

struct StemList {
    std::array<StemHint, kMaxHintsPerList> hints{};
    int count = 0;

    std::span<StemHint> used() & { return {hints.data(), static_cast<size_t>(count)}; }
    std::span<const StemHint> used() const& { return {hints.data(), static_cast<size_t>(count)}; }
    /// A view of a temporary list would outlive it (as in a range-for over a returned list).
    std::span<const StemHint> used() const&& = delete;
    bool full() const { return count == kMaxStemsPerList; }
    void push(const StemHint& hint) { hints[static_cast<size_t>(count++)] = hint; }
};

/// The stored list, found by the automatic finder first when the character has none.
StemList LoadStemList(FontHandle font, CharHandle ch, HintList direction);
/// LoadStemList into `list`, which need not be copied then; its hints past the stored ones are
/// left as they were.
void LoadStemList(FontHandle font, CharHandle ch, HintList direction, StemList& list);
/// Both lists of the character at once, in the same way.
void LoadStemLists(FontHandle font, CharHandle ch, StemList& vertical, StemList& horizontal);
/// Replaces the stored list.
void StoreStemList(FontHandle font, CharHandle ch, HintList direction, const StemList& list);
/// StoreStemList unless the table has reached its limit and cannot take the list: false then,
/// and the character keeps what it had stored (nothing, for one the finder could not store).
bool TryStoreStemList(FontHandle font, CharHandle ch, HintList direction, const StemList& list);

/// The distance between a hint's edges.
constexpr int32_t EdgeDistance(const StemHint& hint) {
    const int32_t d = int32_t{hint.edge1} - hint.edge2;
    return d < 0 ? -d : d;
}

}  // namespace vm
