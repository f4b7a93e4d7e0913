// Remove overlap: the closed paths of a character replaced by contours that do not overlap,
// with the character looking as it did under its fill rule.
//
// The command runs in stages:
//
//   untangle     paths that cross themselves are cut into simple loops (untangle.h);
//   collect      the closed paths are taken out of the character;
//   nest         each pair is compared as coarse regions (about 400 pixels to the em): apart,
//                one inside the other, or overlapping partially. Without a partial overlap
//                there is nothing to do, unless under the nonzero rule a contour is drawn over
//                another or untangling cut loops that may lie inside one another;
//   group        a contour nested inside an odd number of others (a hole) is grouped with its
//                containers, so that holes and their outlines reach the merge together;
//   merge        group by group the contours move into a scratch character, where every pair
//                that overlaps partially is merged (contour_merge.h); once all are there, under
//                the nonzero rule a contour with ink on both sides of it, or on neither, adds
//                nothing and is dropped (a contour drawn twice, the overlap of two loops);
//   copy back    the scratch contours return to the character.
//
// The result is checked against the character's filled area before the command: a result that
// differs by more than a sliver along the edges is refused as too complex, so that a shape is
// never silently changed; so is a character whose untangled paths need no merge but no longer
// fill what it filled. Any failure restores the character as it was, except that a character
// whose untangling succeeded and that then needs no merge keeps the untangled paths.
#pragma once

#include "fontdb/geometry/db_records.h"

namespace vm {

/// Remove overlap on every closed path (`all`) or on the selected ones. Saves one undo snapshot
/// of its kind. Raises the silent failure when nothing overlaps, CannotRemoveOverlap when the
/// character is too complex, OutOfMemory when memory runs out; the character is then as it was
/// (or untangled, for the silent failure after untangling).
void RemoveOverlap(CharHandle ch, bool all);

/// Reverses every closed path whose direction is counter-clockwise.
void MakeClosedPathsClockwise(CharHandle ch);

/// Region scale: one device unit is this many font units, for an em of `em`.
int16_t OverlapRegionDivisor(int16_t em);

}  // namespace vm
