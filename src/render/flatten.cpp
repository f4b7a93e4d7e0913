// Flattening of cubic Bezier segments; see flatten.h for the weights and their rounding.
#include "render/flatten.h"

#include <algorithm>
#include <cstdint>

namespace vm {
namespace {

/// Samples are taken at t = k / kWeightSteps.
constexpr int kWeightSteps = 32;
/// Weights are fractions scaled by 2^kWeightShift.
constexpr int kWeightShift = 15;

struct FlattenWeights {
    /// Weight of the near end point at t = k/32: (32 - k)^3 - 1, one below the exact value.
    std::array<int16_t, kWeightSteps> end{};
    /// Weight of the near control point at t = k/32: 3 k (32 - k)^2.
    std::array<int16_t, kWeightSteps> control{};
};

constexpr FlattenWeights MakeFlattenWeights() {
    FlattenWeights weights;
    for (int k = 1; k < kWeightSteps; ++k) {
        const int rest = kWeightSteps - k;
        weights.end[k] = static_cast<int16_t>(rest * rest * rest - 1);
        weights.control[k] = static_cast<int16_t>(3 * k * rest * rest);
    }
    return weights;
}

constexpr FlattenWeights kWeights = MakeFlattenWeights();

static_assert(kWeights.end[1] == 29790 && kWeights.control[11] == 14553);
static_assert(kWeights.end[16] + kWeights.control[16] * 2 + kWeights.end[16] == 32766,
              "the weights of one sample add up to 32766");

/// Step counts by the summed squared leg lengths they start at, largest first.
struct StepThreshold {
    int64_t minimumSquaredLength;
    int steps;
};
constexpr std::array<StepThreshold, 5> kStepThresholds{{
    {4096, 32},
    {1024, 16},
    {256, 8},
    {64, 4},
    {16, 2},
}};

int64_t SquaredLength(IntPoint from, IntPoint to) {
    const int64_t dx = int64_t{to.x} - from.x;
    const int64_t dy = int64_t{to.y} - from.y;
    return dx * dx + dy * dy;
}

/// One coordinate of the sample at t = k/32, scaled by 32768. The four weights are positive and
/// add up to 32766, so the sum stays within 32766 × 32768 in magnitude and fits 32 bits.
int32_t WeightedSample(int k, int16_t p0, int16_t p1, int16_t p2, int16_t p3) {
    const int mirror = kWeightSteps - k;
    return Mul16To32(kWeights.end[k], p0) + Mul16To32(kWeights.control[k], p1) +
           Mul16To32(kWeights.control[mirror], p2) + Mul16To32(kWeights.end[mirror], p3);
}

/// The samples taken directly before the rest follow by differences.
constexpr int kDirectSamples = 4;

/// One coordinate of successive samples. A sample is a cubic polynomial in its step number with
/// integer coefficients (the weights are), so from four samples on its third difference is
/// constant and each further sample is three additions, exactly what the weights would give.
/// The differences of samples within ±2^30 need up to 34 bits.
class SampleSteps {
public:
    explicit SampleSteps(const std::array<int32_t, kDirectSamples>& v)
        : value_(v[3]),
          first_(int64_t{v[3]} - v[2]),
          second_(int64_t{v[3]} - 2 * int64_t{v[2]} + v[1]),
          third_(int64_t{v[3]} - 3 * int64_t{v[2]} + 3 * int64_t{v[1]} - v[0]) {}

    int32_t next() {
        second_ += third_;
        first_ += second_;
        value_ += first_;
        return static_cast<int32_t>(value_);
    }

private:
    int64_t value_, first_, second_, third_;
};

/// Calls emit(sampleX, sampleY) for the interior samples, both scaled by 32768, and returns the
/// step count; the caller adds the end point.
template <class Emit>
int ForEachInteriorSample(const Cubic16& c, Emit emit) {
    const int steps = FlattenStepCount(c);
    const int stride = kWeightSteps / steps;
    const int interior = steps - 1;
    std::array<int32_t, kDirectSamples> xs{}, ys{};
    for (int i = 0; i < std::min(interior, kDirectSamples); ++i) {
        const int k = (i + 1) * stride;
        xs[i] = WeightedSample(k, c.start.x, c.control1.x, c.control2.x, c.end.x);
        ys[i] = WeightedSample(k, c.start.y, c.control1.y, c.control2.y, c.end.y);
        emit(i, xs[i], ys[i]);
    }
    if (interior > kDirectSamples) {
        SampleSteps x(xs), y(ys);
        for (int i = kDirectSamples; i < interior; ++i) emit(i, x.next(), y.next());
    }
    return steps;
}

}  // namespace

int FlattenStepCount(const Cubic16& c) {
    // Summed in 64 bits: the legs of a curve across the whole device plane would wrap 32 bits and
    // flatten a huge curve into a single chord.
    const int64_t size = SquaredLength(c.start, c.control1) +
                         SquaredLength(c.control1, c.control2) + SquaredLength(c.control2, c.end);
    for (const StepThreshold& threshold : kStepThresholds) {
        if (size >= threshold.minimumSquaredLength) return threshold.steps;
    }
    return 1;
}

int FlattenCubic(const Cubic16& curve, FlattenedPoints& out) {
    const int steps = ForEachInteriorSample(curve, [&](int i, int32_t x, int32_t y) {
        out[i] = {static_cast<int16_t>(x >> kWeightShift), static_cast<int16_t>(y >> kWeightShift)};
    });
    out[steps - 1] = curve.end;
    return steps;
}

int FlattenCubic(const Cubic16& curve, FlattenedFixedPoints& out) {
    // A sample scaled by 32768 is twice its Fixed value; 2 × 32766 × 32768 still fits 32 bits.
    constexpr int kToFixedShift = 16 - kWeightShift;
    const int steps = ForEachInteriorSample(curve, [&](int i, int32_t x, int32_t y) {
        out[i] = {Fixed::FromRaw(x * (1 << kToFixedShift)),
                  Fixed::FromRaw(y * (1 << kToFixedShift))};
    });
    out[steps - 1] = {Fixed::FromInt(curve.end.x), Fixed::FromInt(curve.end.y)};
    return steps;
}

}  // namespace vm
