// Fitting cubic curves to sampled strokes: freehand drawing and traced pixel boundaries.
//
// A stroke arrives as a long list of samples. The sample filters (sample_filters.h) settle its
// ends, clean it and choose a few samples as anchors (corners, tangents, smooth points); every
// span between two anchors is then fitted with one cubic whose handle directions come from the
// estimated tangents and whose handle lengths are searched for the least deviation from the
// samples. A span that misses the tolerance is split at its worst sample. A parameter record,
// one of three built into the program, steers every threshold.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdb/geometry/db_records.h"
#include "resources/resources.h"

namespace vm {

/// One sample of a stroke, 8 bytes.
struct CurveSample {
    int16_t x = 0;
    int16_t y = 0;
    /// kPlainSample, or an anchor whose low bits give its AnchorKind.
    uint8_t type = 0;
    /// The turn at the sample, whole degrees 0 (straight on) .. 180.
    uint8_t angle = 0;
    /// Pen width (pressure), 0 when the stroke has one width.
    int16_t width = 0;
};
static_assert(sizeof(CurveSample) == 8);

inline constexpr uint8_t kPlainSample = 240;
inline constexpr uint8_t kAnchorKindMask = 0x1F;
enum class AnchorKind : uint8_t { Corner = 0, Tangent = 1, Smooth = 2 };
// Anchor types with a meaning of their own beyond their kind.
/// A corner at an end of an open stroke, or at the start of a closed one.
inline constexpr uint8_t kEndCorner = 32;
/// A smooth anchor added where a span was split.
inline constexpr uint8_t kSplitAnchor = 34;
/// The smooth first anchor of a closed stroke.
inline constexpr uint8_t kClosedStartSmooth = 66;
/// Smooth anchors whose tangent is horizontal, or vertical: the extremes of flat runs.
inline constexpr uint8_t kHorizontalExtreme = 130;
inline constexpr uint8_t kVerticalExtreme = 98;
/// The angle byte of a corner made from two axis-parallel runs.
inline constexpr uint8_t kAxisCornerAngle = 90;

constexpr bool IsAnchor(const CurveSample& s) { return s.type != kPlainSample; }
constexpr AnchorKind KindOf(const CurveSample& s) {
    return static_cast<AnchorKind>(s.type & kAnchorKindMask);
}
constexpr bool IsAnchorOfKind(const CurveSample& s, AnchorKind kind) {
    return IsAnchor(s) && KindOf(s) == kind;
}

/// The thresholds of one fit, as the 30-byte records of the resources hold them. Distances are
/// font units unless named otherwise.
struct CurveFitParams {
    /// The largest deviation a fitted span may have.
    int16_t baseTolerance;
    int16_t straightenPercent;  // of a chord
    int16_t straightenLimit;
    int16_t snapDistance;
    int16_t closingDistance;
    int16_t tangentReachDistance;
    int16_t tangentReachSamples;
    int16_t cornerAngle;  // degrees
    int16_t mergeDistance;
    int16_t longestSpan;  // samples
    int16_t shortestLine;
    uint8_t searchShrinkShift;
    uint8_t unused;
    uint8_t midpointMerge;
    uint8_t runAndBumpFilters;
    uint8_t tightFit;
    uint8_t looseFit;
    uint8_t chordLengthParameter;
    uint8_t promoteTangents;
};
inline constexpr size_t kCurveFitParamsSize = 30;
static_assert(sizeof(CurveFitParams) == kCurveFitParamsSize);

/// The record of that resource (CurveFitFreehand, CurveFitFreehandLoose or CurveFitTrace);
/// failure ResourceNotLoaded when it is missing.
CurveFitParams LoadCurveFitParams(DataTableId id);

/// Adapts the distances to a drawing where numerator font units make denominator pixels: they
/// grow only when a pixel covers more than a unit, and the tolerance gets a unit of slack.
void ScaleCurveFitParams(CurveFitParams& params, int16_t numerator, int16_t denominator);

enum class FitMode : int8_t {
    Plain = 0,
    /// A pixel boundary walked in 4-neighbour steps: its staircases are smoothed first.
    FourNeighbourBoundary = 1,
    /// A pressure stroke: samples may carry their own widths.
    Pressure = -1,
};

/// Fits the samples (at least two) into `path`, an empty open path element, which becomes
/// closed when the stroke ends where it began. The samples are filtered in place. `tolerance`
/// is the size of one sample step in font units (at least 1). True when the stroke has
/// per-point widths (the work words of the points). A failure while inserting points leaves the
/// points written so far.
bool FitCurvesToSamples(MemHandle path, const CurveFitParams& params,
                        std::vector<CurveSample>& samples, int16_t tolerance, FitMode mode);

/// The same for samples held in a handle (`count` of them), which is left holding the filtered
/// samples with their new count.
bool FitCurvesToSamples(MemHandle path, const CurveFitParams& params, MemHandle samples,
                        int32_t& count, int16_t tolerance, FitMode mode);

struct SampleStroke;
/// The last step of a fit: the spans between the anchors of a filtered stroke become the points
/// of the path.
void FitStrokeAnchors(SampleStroke& stroke, MemHandle path);

}  // namespace vm
