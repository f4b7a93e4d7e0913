// The parameter records that steer the fitting of curves to sampled strokes.
//
// Three records: freehand drawing with the normal and tight fit, freehand drawing with the loose
// fit, and automatic tracing. Each is 30 bytes: eleven little-endian words, then eight bytes.
// They are written here field by field and laid out as the words of a data table.
#include <array>
#include <cstdint>

#include "resources/string_list_sources.h"

namespace vm::resources {
namespace {

struct CurveFitSource {
    // Distances in font units unless named otherwise.
    uint16_t baseTolerance;
    uint16_t straightenPercent;  // of a chord
    uint16_t straightenLimit;
    uint16_t snapDistance;
    uint16_t closingDistance;
    uint16_t tangentReachDistance;
    uint16_t tangentReachSamples;
    uint16_t cornerAngleDegrees;
    uint16_t mergeDistance;
    uint16_t longestSpanSamples;
    uint16_t shortestStraightLine;
    uint8_t searchShrinkShift;
    uint8_t unused;
    uint8_t midpointMerge;
    uint8_t runAndBumpFilters;
    uint8_t tightFit;
    uint8_t looseFit;
    uint8_t chordLengthParameter;
    uint8_t promoteTangents;
};

inline constexpr size_t kRecordWords = 15;
using RecordWords = std::array<uint16_t, kRecordWords>;

constexpr uint16_t BytePair(uint8_t low, uint8_t high) {
    return static_cast<uint16_t>(low | high << 8);
}

constexpr RecordWords LayOut(const CurveFitSource& s) {
    return {s.baseTolerance,
            s.straightenPercent,
            s.straightenLimit,
            s.snapDistance,
            s.closingDistance,
            s.tangentReachDistance,
            s.tangentReachSamples,
            s.cornerAngleDegrees,
            s.mergeDistance,
            s.longestSpanSamples,
            s.shortestStraightLine,
            BytePair(s.searchShrinkShift, s.unused),
            BytePair(s.midpointMerge, s.runAndBumpFilters),
            BytePair(s.tightFit, s.looseFit),
            BytePair(s.chordLengthParameter, s.promoteTangents)};
}

constexpr RecordWords kFreehand = LayOut({
    .baseTolerance = 3,
    .straightenPercent = 2,
    .straightenLimit = 3,
    .snapDistance = 2,
    .closingDistance = 3,
    .tangentReachDistance = 6,
    .tangentReachSamples = 5,
    .cornerAngleDegrees = 75,
    .mergeDistance = 4,
    .longestSpanSamples = 1000,
    .shortestStraightLine = 12,
    .searchShrinkShift = 2,
    .unused = 0,
    .midpointMerge = 1,
    .runAndBumpFilters = 1,
    .tightFit = 1,
    .looseFit = 0,
    .chordLengthParameter = 1,
    .promoteTangents = 0,
});

constexpr RecordWords kFreehandLoose = LayOut({
    .baseTolerance = 4,
    .straightenPercent = 4,
    .straightenLimit = 5,
    .snapDistance = 5,
    .closingDistance = 5,
    .tangentReachDistance = 6,
    .tangentReachSamples = 5,
    .cornerAngleDegrees = 75,
    .mergeDistance = 20,
    .longestSpanSamples = 1000,
    .shortestStraightLine = 24,
    .searchShrinkShift = 2,
    .unused = 0,
    .midpointMerge = 1,
    .runAndBumpFilters = 0,
    .tightFit = 0,
    .looseFit = 1,
    .chordLengthParameter = 1,
    .promoteTangents = 0,
});

constexpr RecordWords kTrace = LayOut({
    .baseTolerance = 3,
    .straightenPercent = 2,
    .straightenLimit = 2,
    .snapDistance = 2,
    .closingDistance = 2,
    .tangentReachDistance = 6,
    .tangentReachSamples = 5,
    .cornerAngleDegrees = 75,
    .mergeDistance = 2,
    .longestSpanSamples = 1000,
    .shortestStraightLine = 12,
    .searchShrinkShift = 1,
    .unused = 0,
    .midpointMerge = 1,
    .runAndBumpFilters = 1,
    .tightFit = 0,
    .looseFit = 0,
    .chordLengthParameter = 0,
    .promoteTangents = 1,
});

constexpr DataTableSource kSources[] = {
    {DataTableId::CurveFitFreehand, kFreehand},
    {DataTableId::CurveFitFreehandLoose, kFreehandLoose},
    {DataTableId::CurveFitTrace, kTrace},
};

}  // namespace

std::span<const DataTableSource> CurveFitTableSources() { return kSources; }

}  // namespace vm::resources
