// Expand stroke: paths drawn as centre lines become filled outlines of a pen width.
//
// Every segment is offset by half the width to one or both sides; the offset pieces are joined
// again (miter, round or bevel) and the two sides of an open path are connected by caps (butt,
// round or square). The same engine offsets closed contours to one side only, which is how a
// character is made heavier or lighter, and with per-point widths it outlines a pressure stroke.
//
// These change the character in place and neither save undo snapshots nor announce the change;
// the commands that call them do.
#pragma once

#include <cstdint>

#include "fontdb/geometry/db_records.h"
#include "foundation/fixed.h"
#include "foundation/flags.h"

namespace vm {

enum class ExpandFlag : uint16_t {
    /// Side 1: the path walked backwards, offset by the same rule (the opposite side of the
    /// path's own direction).
    Side1 = 0x1,
    /// Side 2: the path walked forwards, offset to (t.y, -t.x) of each tangent t: the outside of
    /// a contour that runs clockwise on the screen.
    Side2 = 0x2,
    /// An open path's two sides become one closed contour, and a stroked character is filled.
    Close = 0x4,
    /// Scale the result back to the extent it had before, across and down.
    KeepWidth = 0x8,
    KeepHeight = 0x10,
    /// Correct path directions first: read by the callers, not by the engine.
    CorrectDirectionFirst = 0x20,
    /// Every path of the character; otherwise only the selected ones, each kept to its own size.
    AllPaths = 0x1000,
};
using ExpandFlags = Flags<ExpandFlag>;

// The stored cap and join numbers.
enum class CapType : uint8_t { Butt = 0, Round = 1, Square = 2 };
enum class JoinType : uint8_t { Miter = 0, Round = 1, Bevel = 2 };

/// Offset ends that lie closer than a few of these (font units) meet at their midpoint instead
/// of being joined. Every caller passes the same gap.
inline constexpr Fixed kStrokeJoinGap = Fixed::FromInt(2);

/// Both sides, closed: what Expand stroke with the normal pen does.
inline constexpr ExpandFlags kExpandBothSidesClosed =
    ExpandFlag::Side1 | ExpandFlag::Side2 | ExpandFlag::Close;

/// The normal-pen command: both sides, closed, with the cap and join of the preferences.
/// `width` is the full pen width in font units.
void ApplyExpandStroke(CharHandle ch, Fixed width, bool allPaths);

/// Expands the paths of the character. A width of 0 takes each point's work word as its pen
/// width. Ends by classifying the points and correcting the path directions.
void ExpandStrokeChar(CharHandle ch, ExpandFlags flags, Fixed width, CapType cap, JoinType join,
                      Fixed joinGap);

/// Replaces one path by its expansion. Paths of fewer than two points are left alone; on a
/// failure the path is as it was.
void ExpandStrokePath(MemHandle path, ExpandFlags flags, Fixed width, CapType cap, JoinType join,
                      Fixed joinGap);

/// The segment P0 P1 P2 P3 offset by hA at its start and hB at its end, to the side (t.y, -t.x)
/// of its tangents; the handles keep their directions, scaled by the ratio of the chords.
std::array<FixedPoint, 4> OffsetCubicSegment(Fixed hA, Fixed hB,
                                             const std::array<FixedPoint, 4>& cubic);

/// The matrix that scales `current` back to the width (KeepWidth) and height (KeepHeight) of
/// `target`; the identity when `current` has no width or no height.
AffineMatrix KeepSizeMatrix(ExpandFlags flags, const FontRect& target, const FontRect& current);

/// Maps every point and both arms of a path; other elements are left alone.
void ApplyMatrixToPath(MemHandle element, const AffineMatrix& m);

}  // namespace vm
