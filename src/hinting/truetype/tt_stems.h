// The vertical and horizontal stems of one glyph, as the TrueType control values and glyph
// programs use them.
//
// Stems come from pairing opposite straight edges, completed by special cases: the gap that a
// crossbar leaves between two collinear edges, the straight cut faces of strokes, tangents at
// curve extremes, serifs around a stem, the side spaces of a single centred stem, the height of
// low extremes above the baseline, and sharp corners that lie inside a stem.
//
// Vertical stems hold x positions; horizontal stems hold y positions with y growing upwards (the
// glyph's orientation in the TrueType file, the font's y negated).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "hinting/truetype/outline_features.h"

namespace vm {

/// What a stem record stands for. For the same pair of edges the smaller kind wins.
enum class StemKind : int16_t {
    CenteredStem = 0,  // the one centred black stem of a character, edges ascending
    SideSpace = 1,     // from that stem's edge (first) to the box side (second)
    BlackStem = 2,     // ink between two opposite edges
    SerifPart = 3,     // the part of a wide stem beyond an inner stem on one side
    TerminalStem = 4,  // a stroke's width read off its straight cut face
    GapStem = 5,       // a crossbar's thickness read off the gap it cuts in an edge
    BaselineStem = 6,  // from the baseline (first, 0) to a low extreme
    HeightMark = 7,    // a lone extreme's height in all three words
    CounterStem = 8,   // white between two opposite edges
    VertexMark =
        9,  // a sharp vertex (first) inside a stem: second the larger edge, width the smaller
};

struct StemRecord {
    int16_t first = 0;
    int16_t second = 0;
    int16_t width = 0;
    StemKind kind = StemKind::BlackStem;
    constexpr bool operator==(const StemRecord&) const = default;
};

inline constexpr size_t kMaxVerticalStems = 24;
inline constexpr size_t kMaxHorizontalStems = 23;

struct TTStemSet {
    std::vector<StemRecord> vertical;
    std::vector<StemRecord> horizontal;
};

/// The thresholds of one call, from the em (at least 1000) as percentages of it.
struct StemThresholds {
    int16_t minPairWidth;
    int16_t maxPairWidth;
    int16_t shortEdge;
    int16_t longEdge;
    int16_t tangent;
    int16_t serifOuter;
    int16_t centring;
    int16_t sideMinimum;
    int16_t wide;
    int16_t narrow;  // the width limit of gap stems
    int16_t diagonalLength;
};
StemThresholds ComputeStemThresholds(int16_t em, bool simplified);

/// The em that the thresholds of a glyph are taken from: its font's, at least 1000.
int16_t HintingEm(CharHandle ch);

/// Refills the stem set from an analysis copy and its lists (which are only read).
void FindStems(CharHandle copy, TTStemSet& stems, const FeatureLists& lists,
               uint32_t generatorFlags);

/// Add a record unless one with the same interval is there; a smaller kind (or `force`)
/// replaces it. Records beyond the list's limit are dropped.
void AddVerticalStem(const StemRecord& record, TTStemSet& stems, bool force);
void AddHorizontalStem(const StemRecord& record, TTStemSet& stems, bool force);

/// The stem that two opposite straight edges make, if any.
std::optional<StemRecord> PairVerticalSegments(const TTSegment& a, const TTSegment& b,
                                               int16_t centreX, const StemThresholds& t,
                                               bool simplified);
std::optional<StemRecord> PairHorizontalSegments(const TTSegment& a, const TTSegment& b,
                                                 int16_t centreY, const StemThresholds& t,
                                                 bool simplified);

/// True when an end of one span lies strictly inside the other, or the spans are the same.
bool SpansOverlap(int16_t a1, int16_t a2, int16_t b1, int16_t b2);

}  // namespace vm
