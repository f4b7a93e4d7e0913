// The control values of a generated TrueType font.
//
// Every character is analysed once: its stem widths, diagonal widths, top and bottom become
// samples, counted per value and class. Samples of a class are clustered (heights merge into
// their mean, widths keep the most frequent value of each cluster), and the clusters, sorted by
// class and then by frequency, are the 'cvt ' table. Four of them are chosen as the references
// that the control program and the glyph programs align heights to.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "fontdb/font.h"
#include "hinting/truetype/diagonal_stems.h"
#include "hinting/truetype/tt_stems.h"

namespace vm {

enum class ControlValueClass : uint8_t {
    TopHeights = 0,
    BottomHeights = 1,
    VerticalStemWidths = 2,
    HorizontalStemWidths = 3,
    VerticalSerifWidths = 4,
    HorizontalSerifWidths = 5,
    SideSpaceWidths = 6,
    CounterWidths = 7,
    DiagonalStemWidths = 8,
    /// Stems of any other kind: never stored.
    None = 9,
};

struct ControlValue {
    /// Font units; heights with y up.
    int16_t value = 0;
    ControlValueClass cls = ControlValueClass::None;
    /// How many samples the entry stands for.
    uint16_t count = 0;
    constexpr bool operator==(const ControlValue&) const = default;
};

/// Entry i is control value i.
using ControlValueList = std::vector<ControlValue>;

/// Indices into the list, kNoControlValue when there is none.
inline constexpr int16_t kNoControlValue = -1;
struct CvtReferences {
    int16_t capHeight = kNoControlValue;
    int16_t baseline = kNoControlValue;
    int16_t xHeight = kNoControlValue;
    int16_t descender = kNoControlValue;
};

/// Counts one sample; ControlValueClass::None is ignored.
void AddControlValueSample(ControlValueList& list, int16_t value, ControlValueClass cls);

/// Class ascending, then count descending (a selection sort: equal entries keep no promised
/// order, and the result decides which entry a reference names).
void SortControlValues(ControlValueList& list);

/// Merges the samples into clusters; returns the height tolerance of the glyph programs (2% of
/// the em).
int16_t ClusterControlValues(ControlValueList& list, int16_t em);

/// The count and sum of a zone's heights.
struct ZoneStatistic {
    int32_t count = 0;
    int32_t sum = 0;
};
struct ZoneStatistics {
    ZoneStatistic descender, baseline, xHeight, capHeight;
};

CvtReferences ChooseCvtReferences(FontHandle font, const ControlValueList& list,
                                  const ZoneStatistics& zones, uint32_t generatorFlags);

/// The result of sampling a whole font.
struct FontControlValues {
    ControlValueList list;
    CvtReferences references;
    int16_t heightTolerance = 0;
};

/// Samples every character of the font (advancing the progress bar and checking for Cancel at
/// each code), then clusters and chooses the references. The stem set and diagonal list are
/// scratch of the analysis.
FontControlValues BuildFontControlValues(FontHandle font, TTStemSet& stems,
                                         DiagonalStemList& diagonals, uint32_t generatorFlags);

}  // namespace vm
