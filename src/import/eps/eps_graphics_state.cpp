/*
 * Keeps a current drawing state with a stack of whole copies, and composes 16.16 matrices into it.
 * Translating and scaling both go through concat, which also re-expresses the stored points so
 * they stay put on the page. Points are held in user space and pass through the matrix when
 * transform is called. Failures leave through PsFail.
 */
#include "import/eps/eps_graphics_state.h"

#include <limits>

#include "import/eps/eps_limits.h"

namespace vm {
namespace {

enum MatrixIndex : size_t { kA, kB, kC, kD, kTx, kTy };

/// A determinant this close to zero (in raw units) makes a matrix singular.
constexpr int32_t kSingularDeterminant = 1;

/// a·x + c·y + t, each product rounded as FixedMul rounds it; PsError::RangeCheck when the
/// result leaves the 16.16 range.
Fixed CheckedAffine(Fixed a, Fixed x, Fixed c, Fixed y, Fixed t) {
    using fixed_detail::RoundAwayShift16;
    // Summed in 64 bits so that partial sums may leave the range: 20000 + 20000 - 10000 passes as
    // 30000.
    const int64_t sum = RoundAwayShift16(int64_t{a.raw()} * x.raw()) +
                        RoundAwayShift16(int64_t{c.raw()} * y.raw()) + t.raw();
    if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min())
        PsFail(PsError::RangeCheck);
    return Fixed::FromRaw(static_cast<int32_t>(sum));
}

FixedPoint Apply(const PsMatrix& m, FixedPoint p) {
    return {CheckedAffine(m[kA], p.x, m[kC], p.y, m[kTx]),
            CheckedAffine(m[kB], p.x, m[kD], p.y, m[kTy])};
}

}  // namespace

PsMatrix InvertPsMatrix(const PsMatrix& m) {
    const Fixed det = FixedMul(m[kA], m[kD]) - FixedMul(m[kB], m[kC]);
    // A scale of 1/256 on both axes gives a raw determinant of 1 and is refused; 1/128 gives 4 and
    // passes.
    if (det.raw() >= -kSingularDeterminant && det.raw() <= kSingularDeterminant)
        PsFail(PsError::SingularMatrix);
    return {FixedDivide(m[kD], det),
            FixedDivide(-m[kB], det),
            FixedDivide(-m[kC], det),
            FixedDivide(m[kA], det),
            FixedDivide(FixedMul(m[kC], m[kTy]) - FixedMul(m[kD], m[kTx]), det),
            FixedDivide(FixedMul(m[kB], m[kTx]) - FixedMul(m[kA], m[kTy]), det)};
}

void GraphicsStateStack::save() {
    saved_.push_back(current_);
    if (depth() > kMaxNestedSaves) PsFail(PsError::GSaveOverflow);
}

void GraphicsStateStack::restore() {
    if (saved_.empty()) PsFail(PsError::GRestoreUnderflow);
    current_ = saved_.back();
    saved_.pop_back();
}

// A level at or above the current depth changes nothing; a negative one empties the stack and then
// raises the underflow.
void GraphicsStateStack::restoreToLevel(int level) {
    while (depth() > level) restore();
}

void GraphicsStateStack::concat(const PsMatrix& m) {
    // Work happens on a copy, so a failed inversion or range check leaves the current state
    // untouched.
    PsGraphicsState next = current_;
    if (next.hasCurrentPoint) {
        const PsMatrix inverse = InvertPsMatrix(m);
        // With the point at x = 30, scaling by 2 stores 15, which the new matrix takes back to 30.
        next.currentPoint = Apply(inverse, next.currentPoint);
        next.subpathStart = Apply(inverse, next.subpathStart);
    }
    // Still the old matrix while next.ctm is filled in.
    const PsMatrix& t = current_.ctm;
    next.ctm = {FixedMul(m[kA], t[kA]) + FixedMul(m[kB], t[kC]),
                FixedMul(m[kA], t[kB]) + FixedMul(m[kB], t[kD]),
                FixedMul(m[kC], t[kA]) + FixedMul(m[kD], t[kC]),
                FixedMul(m[kC], t[kB]) + FixedMul(m[kD], t[kD]),
                FixedMul(m[kTx], t[kA]) + FixedMul(m[kTy], t[kC]) + t[kTx],
                FixedMul(m[kTx], t[kB]) + FixedMul(m[kTy], t[kD]) + t[kTy]};
    next.ctmSet = true;
    current_ = next;
}

void GraphicsStateStack::translate(Fixed tx, Fixed ty) {
    concat({kFixedOne, Fixed(), Fixed(), kFixedOne, tx, ty});
}

void GraphicsStateStack::scale(Fixed sx, Fixed sy) {
    concat({sx, Fixed(), Fixed(), sy, Fixed(), Fixed()});
}

FixedPoint GraphicsStateStack::transform(FixedPoint p) const {
    return current_.ctmSet ? Apply(current_.ctm, p) : p;
}

void GraphicsStateStack::setCurrentPoint(FixedPoint p, bool isMoveTo) {
    current_.currentPoint = p;
    current_.hasCurrentPoint = true;
    // Lines and curves leave the start alone, so closePath can return to it.
    if (isMoveTo) current_.subpathStart = p;
}

FixedPoint GraphicsStateStack::currentPoint() const {
    if (!current_.hasCurrentPoint) PsFail(PsError::NoCurrentPoint);
    return current_.currentPoint;
}

}  // namespace vm
