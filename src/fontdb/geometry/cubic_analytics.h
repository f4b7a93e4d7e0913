// Exact questions about one cubic Bezier segment in 16.16: its polynomial form, its point at a
// parameter, its split at a parameter, its extremes, and the parameter nearest to a point.
//
// A segment runs from P0 through the controls P1 and P2 to P3. In polynomial form each
// coordinate is A·t³ + B·t² + C·t + D for t in [0, 1] (t is a Fixed, 1.0 being 65536), with
// A = P3 - 3·P2 + 3·P1 - P0, B = 3·P0 - 6·P1 + 3·P2, C = 3·P1 - 3·P0 and D = P0.
#pragma once

#include <array>

#include "fontdb/geometry/element_iterator.h"
#include "foundation/fixed.h"
#include "foundation/geometry.h"

namespace vm {

/// P0, P1, P2, P3.
using FixedCubic = std::array<FixedPoint, 4>;

/// One coordinate in polynomial form.
struct CubicPolynomial {
    Fixed a, b, c, d;
};
struct CubicPolynomial2 {
    CubicPolynomial x, y;
};

/// A rectangle of the y-up artwork frame: top is the largest y, bottom the smallest.
struct FixedRect {
    Fixed top, left, bottom, right;
};

/// Below this many raw units a coefficient counts as zero in the root finding (about 0.0005).
inline constexpr int32_t kNegligibleCoefficient = 32;

CubicPolynomial2 CubicPolynomialCoefficients(const FixedCubic& cubic);

/// The coordinate at t. t exactly 0 or 1 is exact; t outside [0, 1] leaves `value` as it was.
void EvalCubicCoordAt(const CubicPolynomial& poly, Fixed t, Fixed& value);

/// de Casteljau split at t: `first` starts at P0 and `second` ends at P3.
void SplitCubicAt(Fixed t, const FixedCubic& cubic, FixedCubic& first, FixedCubic& second);

/// A segment in segment order (start, end, start's out, end's in) split at t, each coordinate
/// rounded by FixedRound; both halves in segment order.
void SplitSegmentToInts(Fixed t, const SegmentPoints& segment, SegmentPoints& first,
                        SegmentPoints& second);

/// The parameter of the curve point nearest to (x, y), by a halving search from each end.
Fixed NearestTOnSegment(const SegmentPoints& segment, int16_t x, int16_t y);

/// Raises top, lowers bottom, raises right and lowers left to take in (x, y).
void FixedRectAddPoint(FixedRect& rect, Fixed x, Fixed y);

/// Extends the rectangle by the interior extremes of the cubic; the caller adds the end points.
void CubicSegmentBounds(FixedRect& rect, const FixedCubic& cubic);

/// The segment as a Fixed cubic.
FixedCubic SegmentToFixedCubic(const SegmentPoints& segment);

}  // namespace vm
