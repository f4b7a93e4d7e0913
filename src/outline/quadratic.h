// Converting the font's cubic outlines into the quadratic pieces of TrueType.
//
// Each cubic segment is sampled at nine parameters, together with its derivative, and then fitted
// by one, two or three quadratics, each fit judged by how far the samples lie from it. All work is
// in 16-bit font units with 32-bit intermediates.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "foundation/geometry.h"
#include "foundation/handle.h"

namespace vm {

/// A cubic is sampled at t = i / kCubicSampleSteps, i = 0 .. kCubicSampleSteps.
inline constexpr int16_t kCubicSampleSteps = 8;
inline constexpr int kCubicSampleCount = kCubicSampleSteps + 1;

/// A one-piece fit within this error (Manhattan font units) is kept.
inline constexpr int16_t kOnePieceTolerance = 2;
/// A two-piece fit within this error is kept; beyond it the cubic is cut in three.
inline constexpr int16_t kTwoPieceTolerance = 15;

/// The most points CubicToQuadratics produces: three pieces.
inline constexpr int kMaxQuadraticPoints = 7;

/// The cubic at each sample step, and its derivative dP/dt there.
struct CubicSamples {
    std::array<IntPoint, kCubicSampleCount> at;
    std::array<IntPoint, kCubicSampleCount> tangent;
    /// The derivative at t = 1/3 and t = 2/3, where the three-piece fit splits.
    IntPoint tangentThird;
    IntPoint tangentTwoThirds;
};

/// One quadratic piece; a piece whose control equals its start is straight.
struct QuadraticPiece {
    IntPoint start;
    IntPoint control;
    IntPoint end;
};

/// On-curve and control points alternating: start, control, on-curve, control, ..., end.
struct QuadraticSpline {
    std::array<IntPoint, kMaxQuadraticPoints> points{};
    /// 3, 5 or 7.
    int count = 0;
};

int16_t ManhattanDistance(IntPoint a, IntPoint b);

/// True when p.x lies between a.x and b.x (ends included), or else p.y between a.y and b.y.
bool IsBetween(IntPoint p, IntPoint a, IntPoint b);

/// True when c differs from both ends and lies nearer to each end than the ends lie to each other.
bool IsControlInside(IntPoint a, IntPoint c, IntPoint b);

/// The meeting point of the line through p along d with the line through q along e, only when it
/// lies ahead of p along d on both axes.
std::optional<IntPoint> IntersectTangents(IntPoint p, IntVector d, IntPoint q, IntVector e);

CubicSamples SampleCubic(IntPoint p0, IntPoint p1, IntPoint p2, IntPoint p3);

/// The largest distance from an interior sample a < k < b to the nearest of seven points on the
/// piece; 0 when there is no interior sample.
int16_t QuadraticFitError(const QuadraticPiece& piece, const CubicSamples& s, int a, int b);

/// One quadratic over samples a .. b, and its error.
QuadraticPiece FitQuadraticPiece(const CubicSamples& s, int a, int b, int16_t& error);

/// The best of the two-piece fits split at samples 4, 3 and 5 (a tie goes to the earlier).
QuadraticSpline FindBestQuadraticSplit(const CubicSamples& s, int16_t& error);

/// Three pieces split at t = 1/3 and 2/3.
QuadraticSpline FitThreeQuadratics(const CubicSamples& s, IntPoint third, IntPoint twoThirds);

/// The cubic p0 (p1, p2) p3 as one to three quadratics. With a non-zero option a one-piece fit is
/// never accepted without trying two.
QuadraticSpline CubicToQuadratics(IntPoint p0, IntPoint p1, IntPoint p2, IntPoint p3,
                                  uint8_t option);

/// Appends one quadratic-piece point per piece of the spline; the first carries `flags`.
void EmitQuadraticPieces(MemHandle destination, const QuadraticSpline& spline, uint8_t flags);

/// Appends to `destination` (an empty path) the quadratic pieces of every segment of `source`,
/// after copying the source's header. A one-point source is copied as it stands.
void ConvertContourToQuadratic(MemHandle source, uint8_t option, MemHandle destination);

}  // namespace vm
