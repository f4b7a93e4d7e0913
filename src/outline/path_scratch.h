// Paths as plain vectors while an outline algorithm rebuilds them.
//
// The algorithms that cut and rejoin paths insert and delete many points. They do that on a
// vector copy of the points and write the finished result back in one resize, so that a refused
// allocation leaves the element as it was and no pointer into a handle is ever held.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fontdb/geometry/db_records.h"

namespace vm {

/// The points of a path and whether it is closed.
struct ScratchPath {
    std::vector<PathPoint> points;
    bool closed = false;

    int size() const { return static_cast<int>(points.size()); }
    /// i + 1, wrapping to 0 on a closed path; -1 past the end of an open one or for -1.
    int Next(int i) const;
    /// i - 1, wrapping to the last point on a closed path; -1 before the start of an open one.
    int Prev(int i) const;
};

ScratchPath ReadScratchPath(MemHandle path);
/// Replaces the element's points (and, for a path, its kind by the scratch's closedness). The
/// element is unchanged when the resize is refused. The direction cache is dropped.
void WriteScratchPath(MemHandle path, const ScratchPath& scratch);
/// Appends a new path element holding the points to the character.
MemHandle AppendScratchPath(CharHandle ch, const ScratchPath& scratch);

/// Reverses the point order (a closed path keeps its start) and swaps every point's arms.
void ReverseScratchPath(ScratchPath& path);

/// The type byte without the work marks of the rebuilding algorithms (its high four bits).
constexpr PointType PlainPointType(PointType type) {
    return static_cast<PointType>(static_cast<uint8_t>(type) & 0x0F);
}
constexpr uint8_t TypeBits(PointType type) { return static_cast<uint8_t>(type); }

/// The sign (-1, 0, 1) of u.x·v.y − u.y·v.x, exact for any 32-bit components.
int CrossSign32(int64_t ux, int64_t uy, int64_t vx, int64_t vy);

/// A control point equal to its point is retracted.
inline bool InRetracted(const PathPoint& p) { return p.in == p.pos; }
inline bool OutRetracted(const PathPoint& p) { return p.out == p.pos; }

inline FixedPoint ToFixedPoint(FontPoint p) { return {Fixed::FromInt(p.x), Fixed::FromInt(p.y)}; }
inline FontPoint RoundFixedPoint(FixedPoint p) { return {FixedRound(p.x), FixedRound(p.y)}; }

}  // namespace vm
