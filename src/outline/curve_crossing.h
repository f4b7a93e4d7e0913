// Where two cubic Bezier curves cross, by recursive halving in 16.16.
//
// Both curves are cut in half again and again, and only the pairs of halves whose control
// polygons' boxes overlap are kept. A cubic lies inside the box of its four points, so a pair of
// boxes that do not meet holds no crossing, and the halves shrink geometrically toward the
// crossings:
//
//        A ────╮                 level 0: one box each, they overlap
//              ╰──╮   ╭── B      level 1: A left × B left, A left × B right, ...
//                 ╰─┼─╯          level k: pieces 2^-k as long; boxes that miss are dropped
//                 ╭─╯╰─          decide: both pieces under 1/128 unit, chord midpoints close
//
// The search is depth first, so the first pair tried that narrows down to a crossing wins. The
// ordinary search tries the left halves first and so returns the crossing nearest the start of
// A; the interior search tries first the half whose interval centre lies nearer t = 1/2, and
// ignores crossings at the ends of both curves (where adjacent segments of a path meet).
//
// Each span carries the parameter interval it covers on its whole curve. The interval is only a
// label: on a long curve it reaches the 16.16 resolution (a single value) before the piece is
// small, and the search goes on halving the curve, so that crossings of long segments are found
// as surely as those of short ones.
//
// Nothing here allocates: each level keeps its halves on the stack.
#pragma once

#include "fontdb/geometry/cubic_analytics.h"
#include "foundation/fixed.h"

namespace vm {

/// One cubic and the part of its whole curve's parameter range that it covers.
struct CurveSpan {
    FixedCubic curve;  // start, control 1, control 2, end
    Fixed tLow;
    Fixed tHigh = kFixedOne;
};

/// A span of a whole curve, [0, 1].
CurveSpan WholeSpan(const FixedCubic& curve);

/// True when the curves cross or touch; each span is then narrowed to the piece that holds the
/// crossing with the lowest parameter on `a`. Shared end points count as crossings.
bool BezierCurvesIntersect(CurveSpan& a, CurveSpan& b);

/// The same without shared end points, and without crossings that lie at an end of both curves.
bool BezierCurvesCrossInterior(CurveSpan& a, CurveSpan& b);

/// Raises `counter` once per interior crossing found, stopping above kMaxCountedCrossings.
void CountCurveCrossings(const FixedCubic& a, const FixedCubic& b, int& counter);

/// True when the smallest boxes around the two sets of four points overlap or touch.
bool ControlBoxesOverlap(const FixedCubic& a, const FixedCubic& b);

}  // namespace vm
