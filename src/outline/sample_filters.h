// The sample filters that prepare a stroke for curve fitting, and the stroke they work on.
//
// Before cubics are fitted (curve_fit.h) the raw samples are cleaned and annotated: the ends of
// the stroke are settled, pixel staircases removed, corners recognised by their turning angle,
// flat tops, bottoms and sides marked as extremes with axis-parallel tangents, long straight runs
// straightened, samples that add nothing thinned out, nearly aligned neighbours snapped, and
// crowded samples merged. Together they decide which samples become anchors, and of what kind.
//
// Distances between samples are the octagonal estimate max(|dx|, |dy|) + min(|dx|, |dy|) / 2.
// Indices follow the stroke order: on a closed stroke they wrap, on an open one they stop at the
// ends.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "foundation/geometry.h"
#include "outline/curve_fit.h"

namespace vm {

/// The stroke being fitted: its samples, how they wrap, and the thresholds of the fit.
struct SampleStroke {
    std::vector<CurveSample> samples;
    CurveFitParams params{};
    /// The size of one sample step, font units.
    int16_t tolerance = 1;
    bool closed = false;
    bool variableWidth = false;
    /// The deviation beyond which a measurement stops.
    int16_t errorLimit = 0;
    /// Twice the shortest straight line: runs at least this long are straightened.
    int16_t runLength = 0;

    int32_t size() const { return static_cast<int32_t>(samples.size()); }
    int32_t last() const { return size() - 1; }
    CurveSample& operator[](int32_t i) { return samples[static_cast<size_t>(i)]; }
    const CurveSample& operator[](int32_t i) const { return samples[static_cast<size_t>(i)]; }

    /// The sample after i: past the last, the first of a closed stroke, the last of an open one.
    int32_t Next(int32_t i) const { return i < last() ? i + 1 : (closed ? 0 : last()); }
    /// The sample before i: before the first, the last of a closed stroke, the first otherwise.
    int32_t Prev(int32_t i) const { return i > 0 ? i - 1 : (closed ? last() : 0); }
    /// The next anchor after i; an open stroke stops at its last sample, a closed one comes back
    /// to i when it has no other anchor.
    int32_t NextAnchor(int32_t i) const;
    int32_t PrevAnchor(int32_t i) const;
    /// The first anchor from the start; the first sample when there is none.
    int32_t FirstAnchor() const;
    int32_t AnchorCount() const;
    /// How many steps lead from i to j along the stroke order.
    int32_t StepsBetween(int32_t i, int32_t j) const;
    /// The sample halfway from i to j along the stroke order, rounding up.
    int32_t MiddleSample(int32_t i, int32_t j) const;

    /// Deletes the samples strictly between i and j along the stroke order (on a closed stroke
    /// the range may wrap past the end). Every index in `tracked` is moved to where its sample
    /// went (an index that was deleted moves to the sample after the gap). Returns the count.
    int32_t DeleteBetween(int32_t i, int32_t j, std::initializer_list<int32_t*> tracked = {});
};

/// The octagonal distance; 29000 when it leaves 16 bits.
int16_t SampleDistance(const CurveSample& a, const CurveSample& b);

/// The direction in which the stroke arrives at sample i, and leaves it.
IntVector SampleTangentIn(const SampleStroke& stroke, int32_t i);
IntVector SampleTangentOut(const SampleStroke& stroke, int32_t i);

// The filters, in the order the fit runs them.

/// Decides whether a stroke of one width is closed; cuts the lift-off tail of a stroke with
/// per-point widths, which stays open.
void SettleStrokeEnds(SampleStroke& stroke);
/// Stroke with per-point widths: samples where the width peaks or dips become anchors.
void MarkWidthExtremes(SampleStroke& stroke);
/// A 4-neighbour pixel boundary: one-pixel steps of a staircase are cut to diagonals.
void RemoveStaircases(SampleStroke& stroke);
/// Sharp turns become corners; two half turns at a pixel corner become one corner.
void ClassifyCorners(SampleStroke& stroke);
/// Flat tops, bottoms and sides get an extreme anchor at their middle, or lose their inner
/// samples.
void MarkFlatExtremes(SampleStroke& stroke);
/// Long axis-parallel runs become straight between two anchors.
void StraightenRuns(SampleStroke& stroke);
/// Anchors that lie on the line between their neighbours go. Returns the number removed.
int32_t ThinSamples(SampleStroke& stroke);
/// Nearly axis-parallel steps between anchors are snapped straight. True when anything changed.
bool SnapAlignedAnchors(SampleStroke& stroke);
/// Anchors closer than the merge distance become one.
void MergeCloseAnchors(SampleStroke& stroke);
/// Tangent anchors with a direction on both sides become smooth.
void PromoteTangentAnchors(SampleStroke& stroke);

/// The ends of an open stroke become corners; the first sample of a closed one an anchor.
void MarkStrokeEnds(SampleStroke& stroke);

/// The compatibility of q's width with its neighbours p and r, for merging.
bool WidthsCompatible(const CurveSample& p, const CurveSample& q, const CurveSample& r);

}  // namespace vm
