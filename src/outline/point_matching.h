// Making paths point-compatible for blending: finding which points of two or more paths
// correspond, and giving each path the partners it lacks as points placed on its own curve, so
// that no shape changes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fontdb/geometry/db_records.h"
#include "foundation/fixed.h"
#include "render/measured_polyline.h"

namespace vm {

/// The most paths that one matching compares.
inline constexpr size_t kMaxMatchedPaths = 16;

enum class MatchResult : int16_t {
    Matched = 0,
    /// The largest path has fewer than two points, or the start points stay unaligned.
    CannotPrepare = 1,
    TooManyPaths = 2,
    /// Anything else went wrong inside; the paths are as they were, start points aside.
    FailedInside = 3,
};

/// Finds corresponding points of the paths and inserts the missing ones. On success each entry of
/// `paths` becomes a modified copy of its path (which the caller owns) or null when that path
/// needed no point; on any other result every entry becomes null. Start points may be rotated in
/// the given paths themselves, whatever the result; `rotated` (when given) tells which were.
/// Cancellation and running out of memory are raised, never turned into a result.
MatchResult MatchPathPoints(std::span<MemHandle> paths, std::vector<bool>* rotated = nullptr);

/// Restarts the paths, in place, so that their start points lie in the same quadrant of their
/// boxes, by the rules that matching tries first; no point is added. False when no rule makes
/// them agree (the paths are then left as the last rule turned them). `rotated` tells which
/// paths were restarted.
bool AlignPathStarts(std::span<MemHandle> paths, std::vector<bool>& rotated);

/// Gives each of two paths the other's points at the same relative arc lengths, in place, so
/// that their point counts agree. Nothing when either is not a path or the counts agree already.
/// Raises CannotCompleteOperation for a path too long to measure.
void EqualizePathPoints(MemHandle p, MemHandle q);

/// The path flattened at 1:1 with the device origin at 0, its cursor at the first point.
OwnedHandle<MeasuredPolyline> FlattenPathElement(MemHandle path);

/// The arc-length fraction (0 to 1) of the polyline vertex nearest the point, searched forward
/// from the cursor, which stays on that vertex. Ask in order along the path.
Fixed PositionOfPathPoint(Handle<MeasuredPolyline> polyline, FixedPoint target);

/// The point at an arc-length fraction; restarts from the first vertex when the fraction lies
/// behind the cursor.
FixedPoint PointAtPosition(Handle<MeasuredPolyline> polyline, Fixed fraction);

}  // namespace vm
