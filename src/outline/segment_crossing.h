// Whether two segments of paths really cross, and the split segments ready to be inserted.
//
// The curve search of curve_crossing.h answers "do these curves meet anywhere". Segments of one
// path meet at their shared end points all the time, so a meeting at an end of both segments is
// accepted only when it is a true crossing of curved segments: the segments must also cross
// inside, fewer than kMaxCountedCrossings times (more means they run along each other), and not
// within the first or last 5 % of both.
//
// On success each segment is split at the crossing by de Casteljau, the second one shifted by the
// rounding difference so that both crossing points have exactly the same integer position, and
// control points that end within 2 units of their point are retracted onto it.
#pragma once

#include "fontdb/geometry/db_records.h"

namespace vm {

/// The first segment runs p1 -> p2, the second p3 -> p4 (position, outgoing and incoming
/// controls as in a path). On true:
///   p2 is the crossing point on the first segment, p3 the one on the second, at one position;
///   p1.out is the first segment's new start control, p1.in carries the new incoming control of
///   the first segment's end;
///   p4.in is the second segment's new end control, p4.out carries the new outgoing control of
///   the second segment's start.
/// On false the records are as they were.
bool FindSegmentCrossing(PathPoint& p1, PathPoint& p2, PathPoint& p3, PathPoint& p4);

}  // namespace vm
