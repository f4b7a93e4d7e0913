// Cutting a path that crosses or touches itself into simple closed loops.
//
// Untangling runs in three steps on a clockwise copy of the path:
//
//   1. Every crossing of two segments is inserted into both of them, as two points at exactly the
//      same position (segment_crossing.h).
//   2. Points at the same position are linked into rings through their work words. A point
//      whose ring holds other points is a junction:
//
//             ╲   ╱            the two crossing points X1 (on the segment coming from the left)
//              ╲ ╱             and X2 (on the one coming from the right) form one ring;
//               X              a walk that reaches X1 may leave along X1's own way or X2's
//              ╱ ╲
//
//   3. Loops are walked out of the path. At each junction every way in is paired once and for
//      all with a way out, so that no two pairs cross there: at a crossing the walk turns onto
//      the other branch, and where the path only touches itself it goes on along its own way
//      or turns, whichever keeps the pairs apart, preferring the turn. A loop starts at a
//      junction whose outgoing direction leaves the other branch's path on its right, and
//      among the possible starts the one whose walk passes the fewest junctions is taken
//      first, because it is the smallest; the loops that no start reaches are walked last.
//
// Every segment of a closed path thus lies on exactly one loop, and every area keeps its winding
// number: the loops fill what the path filled, under either fill rule. Open tails are dropped:
// only closed loops come out. The work words of the path and of its loops are overwritten by
// the ring links.
#pragma once

#include "fontdb/geometry/db_records.h"

namespace vm {

/// True when two segments of the path cross or two of its points coincide.
bool IsContourTangled(MemHandle path);

/// Appends the loops cut out of the path to the character. True when the path is to be replaced
/// by what was appended: the loops, or a closed copy of the path when no loop could start. False
/// when every loop that was tried failed: then nothing is appended and the path stays as it is.
/// Raises CannotRemoveOverlap beyond kMaxUntangleCrossings crossings.
bool UntangleContour(MemHandle path, CharHandle ch);

/// Untangles every tangled path of the character (only the selected ones unless `all`), each
/// replaced by its loops. True when any path was untangled.
bool UntangleSelectedContours(CharHandle ch, bool all);

}  // namespace vm
