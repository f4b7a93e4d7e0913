// The graphics state of the artwork interpreter, and its save stack.
//
// Only what the import carries into a character is kept: the transformation matrix, the current
// point and the start of the current subpath, the line width, join and cap, and the flatness
// (which is only stored and read back). Until the first concatenation the matrix is not applied
// at all, so that untransformed artwork is read exactly. All arithmetic is 16.16.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/fixed.h"
#include "foundation/geometry.h"

namespace vm {

/// [a b c d tx ty]: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
using PsMatrix = std::array<Fixed, 6>;
inline constexpr PsMatrix kIdentityPsMatrix = {kFixedOne, Fixed(), Fixed(),
                                               kFixedOne, Fixed(), Fixed()};

struct PsGraphicsState {
    PsMatrix ctm = kIdentityPsMatrix;
    /// Set by the first concatenation; until then points are not transformed.
    bool ctmSet = false;
    bool hasCurrentPoint = false;
    /// In user space, the space of the current matrix.
    FixedPoint currentPoint;
    FixedPoint subpathStart;
    int16_t lineJoin = 0;
    int16_t lineCap = 0;
    Fixed lineWidth = kFixedOne;
    Fixed flatness;
};

class GraphicsStateStack {
public:
    PsGraphicsState& current() { return current_; }
    const PsGraphicsState& current() const { return current_; }
    int depth() const { return static_cast<int>(saved_.size()); }

    /// Saves the current state. Beyond kMaxNestedSaves the state is saved and then
    /// PsError::GSaveOverflow is raised.
    void save();
    /// PsError::GRestoreUnderflow at depth 0, with nothing changed.
    void restore();
    /// Restores while the depth is above `depth`.
    void restoreToLevel(int depth);

    /// current := M × current, keeping the current point and the subpath start where they are
    /// on the page. PsError::SingularMatrix for a matrix without an inverse.
    void concat(const PsMatrix& m);
    void translate(Fixed tx, Fixed ty);
    void scale(Fixed sx, Fixed sy);

    /// The point through the matrix, once one has been set. PsError::RangeCheck when the result
    /// leaves the 16.16 range.
    FixedPoint transform(FixedPoint p) const;
    void setCurrentPoint(FixedPoint p, bool isMoveTo);
    /// PsError::NoCurrentPoint without one.
    FixedPoint currentPoint() const;
    void closePath() { current_.currentPoint = current_.subpathStart; }

private:
    PsGraphicsState current_;
    std::vector<PsGraphicsState> saved_;
};

/// The inverse of a matrix, in 16.16; PsError::SingularMatrix when its determinant is within
/// 1/65536 of zero.
PsMatrix InvertPsMatrix(const PsMatrix& m);

}  // namespace vm
