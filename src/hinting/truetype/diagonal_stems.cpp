// Finding the diagonal stems of one glyph.
#include "hinting/truetype/diagonal_stems.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "foundation/angles.h"
#include "outline/quadratic.h"

namespace vm {

namespace {

/// Directions may differ by this many whole degrees.
constexpr int kParallelDegrees = 5;

struct DiagonalLimits {
    int16_t maxWidth;
    int16_t tolerance;
    int16_t minLength;
};

/// A diagonal stem is at most this share of the em wide, its widths measured at either end
/// differ by at most a sixth of that, and it is at least this share of the em long.
constexpr int32_t kMaxDiagonalWidthPercent = 12;
constexpr int16_t kToleranceDivisor = 6;
constexpr int32_t kMinDiagonalLengthPercent = 10;

DiagonalLimits LimitsFor(int16_t em) {
    const auto maxWidth = static_cast<int16_t>(int32_t{em} * kMaxDiagonalWidthPercent / 100);
    return {maxWidth, static_cast<int16_t>(maxWidth / kToleranceDivisor),
            static_cast<int16_t>(int32_t{em} * kMinDiagonalLengthPercent / 100)};
}

int16_t Length(const TTSegment& s) {
    return HypotShort(static_cast<int16_t>(s.end.x - s.start.x),
                      static_cast<int16_t>(s.end.y - s.start.y));
}

/// A direction in lowest terms; unlike a ratio it keeps the sign of both components, so that
/// opposite directions stay opposite.
IntVector ReduceDirection(int32_t dx, int32_t dy) {
    const int32_t g = std::gcd(dx, dy);
    if (g > 1) dx /= g, dy /= g;
    return {static_cast<int16_t>(dx), static_cast<int16_t>(dy)};
}

int16_t Distance(IntPoint a, IntPoint b) {
    return HypotShort(static_cast<int16_t>(a.x - b.x), static_cast<int16_t>(a.y - b.y));
}

}  // namespace

bool SameSegment(const TTSegment& a, const TTSegment& b) {
    return (a.start == b.start && a.end == b.end) || (a.start == b.end && a.end == b.start);
}

std::optional<int16_t> PairDiagonalSegments(int16_t em, TTSegment a, TTSegment b) {
    const DiagonalLimits limits = LimitsFor(em);
    if (Length(a) < limits.minLength || Length(b) < limits.minLength) return std::nullopt;
    if (a.start == b.end || b.start == a.end) return std::nullopt;
    if (Length(a) < Length(b)) std::swap(a, b);
    const IntPoint p1 = a.start, p2 = a.end, q1 = b.start, q2 = b.end;

    const IntVector d1 = ReduceDirection(p2.x - p1.x, p2.y - p1.y);
    const IntVector d2 = ReduceDirection(q1.x - q2.x, q1.y - q2.y);  // b taken backwards
    // Plainly, without wrapping at 360: directions either side of 0 degrees do not pair.
    if (std::abs(Atan2Degrees(d1.dx, d1.dy) - Atan2Degrees(d2.dx, d2.dy)) > kParallelDegrees)
        return std::nullopt;

    const IntVector normal = ReduceDirection(q1.y - q2.y, q2.x - q1.x);
    const std::optional<IntPoint> i1 = IntersectLines(p1, d1, q2, normal);
    const std::optional<IntPoint> i2 = IntersectLines(p2, d1, q1, normal);
    if (!i1 || !i2) return std::nullopt;
    const int16_t w1 = Distance(q2, *i1);
    const int16_t w2 = Distance(q1, *i2);
    if (w1 > limits.maxWidth || w2 > limits.maxWidth) return std::nullopt;
    if (std::abs(w1 - w2) > limits.tolerance) return std::nullopt;
    // The edges must face each other along part of their length.
    if (!IsBetween(*i1, p1, p2) && !IsBetween(*i2, p1, p2)) return std::nullopt;
    return static_cast<int16_t>((int32_t{w1} + w2 + 1) / 2);
}

void AddDiagonalStem(DiagonalStemList& stems, const TTSegment& a, const TTSegment& b,
                     int16_t width) {
    for (const DiagonalStem& s : stems) {
        if ((SameSegment(s.longEdge, a) && SameSegment(s.shortEdge, b)) ||
            (SameSegment(s.longEdge, b) && SameSegment(s.shortEdge, a)))
            return;
    }
    const bool aLonger = ManhattanDistance(a.start, a.end) >= ManhattanDistance(b.start, b.end);
    const DiagonalStem stem{width, aLonger ? a : b, aLonger ? b : a};
    if (stems.size() < kMaxDiagonalStems) {
        stems.push_back(stem);
        return;
    }
    const auto wider = std::find_if(stems.begin(), stems.end(),
                                    [&](const DiagonalStem& s) { return s.width > width; });
    if (wider != stems.end()) *wider = stem;
}

void FindOtherStems(int16_t em, const SegmentList& diagonals, DiagonalStemList& stems) {
    stems.clear();
    for (size_t i = 0; i < diagonals.size(); ++i)
        for (size_t j = i + 1; j < diagonals.size(); ++j)
            if (const std::optional<int16_t> w =
                    PairDiagonalSegments(em, diagonals[i], diagonals[j]))
                AddDiagonalStem(stems, diagonals[i], diagonals[j], *w);
    for (size_t p = 0; p < stems.size(); ++p)
        for (size_t q = p + 1; q < stems.size(); ++q)
            if (stems[q].width < stems[p].width) std::swap(stems[q], stems[p]);
}

}  // namespace vm
