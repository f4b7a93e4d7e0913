// The gapped insertion sort that the hinting code uses wherever ties decide the result.
//
// Several of its lists (edges by position, stems by width, widths by frequency) hold equal keys,
// and which of two equal entries comes first decides which stem wins or which width becomes a
// standard stem. Stored fonts were hinted with this exact order, so the sort is kept as it is
// rather than replaced by a stable one: gaps n/2, n/4, ... 1, and within a gap an entry moves back
// past its predecessor while `movesBefore(entry, predecessor)` holds.
#pragma once

#include <cstddef>
#include <span>
#include <utility>

namespace vm {

template <class T, class MovesBefore>
void ShellSort(std::span<T> items, MovesBefore movesBefore) {
    const size_t n = items.size();
    for (size_t gap = n / 2; gap > 0; gap /= 2) {
        for (size_t i = gap; i < n; ++i) {
            for (size_t j = i; j >= gap && movesBefore(items[j], items[j - gap]); j -= gap)
                std::swap(items[j], items[j - gap]);
        }
    }
}

}  // namespace vm
