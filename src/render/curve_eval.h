// Sampling one quadratic or cubic at t = i/n by Horner's rule.
//
// A curve is set up once into its polynomial coefficients and then evaluated at as many steps as
// the caller wants. The coefficients are a value of their own, so that two curves can be sampled
// side by side. They are kept in 32 bits: three times the span of a 16-bit plane does not fit 16,
// and a large curve must not wrap into a different one. Where 16 bits would have sufficed, the
// results are the same as with 16-bit coefficients.
#pragma once

#include <cstdint>

#include "foundation/geometry.h"

namespace vm {

/// x(t) = ((a t) + b) t + c, and y likewise.
struct QuadraticCoefs {
    int32_t ax = 0, bx = 0, cx = 0;
    int32_t ay = 0, by = 0, cy = 0;
};

/// x(t) = (((a t) + b) t + c) t + d, and y likewise.
struct CubicCoefs {
    int32_t ax = 0, bx = 0, cx = 0, dx = 0;
    int32_t ay = 0, by = 0, cy = 0, dy = 0;
};

QuadraticCoefs SetupQuadratic(IntPoint start, IntPoint control, IntPoint end);
/// Note the order: the two end points first, then the two controls.
CubicCoefs SetupCubic(IntPoint start, IntPoint end, IntPoint control1, IntPoint control2);

/// The point at t = i/n (n must not be 0). Step 0 is the start and step n the end, exactly; in
/// between, each Horner step divides by n with truncation toward zero.
IntPoint EvalQuadratic(const QuadraticCoefs& coefs, int16_t i, int16_t n);
IntPoint EvalCubic(const CubicCoefs& coefs, int16_t i, int16_t n);

}  // namespace vm
