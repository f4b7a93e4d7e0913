#include "hinting/standard_stems.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "fontdb/geometry/db_records.h"
#include "hinting/hint_options.h"
#include "hinting/shell_sort.h"
#include "hinting/stem_list.h"
#include "hinting/stem_widths.h"

namespace vm {
namespace {

/// A stem pair's stand-in for "none" while sorting, so that an absent stem sorts last.
constexpr int32_t kAbsentStemSortKey = 32767;

struct WidthCount {
    int16_t width;
    int32_t count;
};

class WidthStatistics {
public:
    void Count(int16_t width) {
        if (const auto known = places_.find(width); known != places_.end()) {
            ++counts_[known->second].count;
        } else if (counts_.size() < kMaxCountedWidths) {
            places_.emplace(width, counts_.size());
            counts_.push_back({width, 1});
        }
    }

    /// The two most frequent widths, after merging near ones into more frequent ones.
    StemPair Pick() {
        ShellSort(
            std::span<WidthCount>(counts_),
            [](const WidthCount& w, const WidthCount& before) { return before.count < w.count; });
        StemPair pair{};
        int kept = 0;
        for (const WidthCount& w : counts_) {
            if (kept == 2) break;
            const bool near = std::any_of(pair.stems, pair.stems + kept, [&](int16_t s) {
                const int32_t d = int32_t{w.width} - s;
                return (d < 0 ? -d : d) <= kStandardStemMerge;
            });
            if (!near) pair.stems[kept++] = w.width;
        }
        return pair;
    }

private:
    /// In the order the widths were first met, which decides between equal counts.
    std::vector<WidthCount> counts_;
    /// Where each width's count stands in counts_.
    std::unordered_map<int16_t, size_t> places_;
};

StemPair Ascending(const int16_t stems[2]) {
    const auto key = [](int16_t s) { return s == 0 ? kAbsentStemSortKey : int32_t{s}; };
    const int32_t a = key(stems[0]);
    const int32_t b = key(stems[1]);
    const auto back = [](int32_t k) {
        return static_cast<int16_t>(k == kAbsentStemSortKey ? 0 : k);
    };
    return {{back(std::min(a, b)), back(std::max(a, b))}, 0};
}

/// `list` holds the character's stored list of that direction, loaded by the caller.
void CountCharWidths(FontHandle font, CharHandle ch, HintList direction, bool normalised,
                     WidthStatistics& statistics, StemList& list) {
    bool widthsChanged = false;
    for (StemHint& hint : list.used()) {
        if (hint.flags.has(StemHintFlag::Ghost)) continue;
        if (!normalised) {
            const auto width = static_cast<int16_t>(EdgeDistance(hint));
            widthsChanged |= width != hint.width;
            hint.width = width;
        }
        statistics.Count(hint.width);
    }
    // Hints stored as they are need not be stored again, with two exceptions. An empty list is
    // stored, which records for a character that the finder could not hint that it found
    // nothing; and a full one, which may have been cut to the most a list holds on loading. A
    // character that a full table has no room for stays unhinted.
    if (widthsChanged || list.count == 0 || list.full())
        TryStoreStemList(font, ch, direction, list);
}

bool HasHandSetStems(FontHandle font) {
    return font->flags.has(FontFlag::ZonesSetByHand) && font->StdHW[0] != 0 && font->StdVW[0] != 0;
}

}  // namespace

Type1HintHeader CollectStemStatistics(FontHandle font) {
    const bool normalised = GetHintOptions().has(HintOption::NormalizeWidths);
    if (normalised) NormalizeStemWidths(font);
    WidthStatistics vertical;
    WidthStatistics horizontal;
    // Working room, so that a kilobyte is not cleared for each character: only the hints
    // loaded into the lists are looked at. Storing one list leaves the other as it was loaded.
    StemList verticalList;
    StemList horizontalList;
    // Counting links no character: the list serves the whole pass.
    for (const CharHandle ch : CharsInCodeOrder(font)) {
        if (ch->elementCount == 0) continue;
        LoadStemLists(font, ch, verticalList, horizontalList);
        CountCharWidths(font, ch, HintList::Vertical, normalised, vertical, verticalList);
        CountCharWidths(font, ch, HintList::Horizontal, normalised, horizontal, horizontalList);
    }
    Type1HintHeader header{};
    header.horizontalByFrequency = horizontal.Pick();
    header.verticalByFrequency = vertical.Pick();
    header.horizontalAscending = Ascending(header.horizontalByFrequency.stems);
    header.verticalAscending = Ascending(header.verticalByFrequency.stems);
    return header;
}

Type1HintHeader UpdateStandardStems(FontHandle font) {
    Type1HintHeader header{};
    if (HasHandSetStems(font)) {
        // The designer's values stand; only the first of each is a standard width.
        const int16_t stdHW[2] = {font->StdHW[0], font->StdHW[1]};
        const int16_t stdVW[2] = {font->StdVW[0], font->StdVW[1]};
        header.horizontalByFrequency = {{stdHW[0], 0}, 0};
        header.verticalByFrequency = {{stdVW[0], 0}, 0};
        header.horizontalAscending = Ascending(stdHW);
        header.verticalAscending = Ascending(stdVW);
        return header;
    }
    header = CollectStemStatistics(font);
    for (int i = 0; i < 2; ++i) {
        font->StdHW[i] = header.horizontalByFrequency.stems[i];
        font->StdVW[i] = header.verticalByFrequency.stems[i];
    }
    return header;
}

void ComputeStandardStems(FontHandle font) {
    MemHandle old = font->t1HintTables;
    FreeType1HintTables(old);
    font->t1HintTables = MemHandle();
    const MemHandle tables = NewType1HintTables(font->slotCount);
    font->t1HintTables = tables;
    SetType1HintHeader(tables, UpdateStandardStems(font));
}

}  // namespace vm
