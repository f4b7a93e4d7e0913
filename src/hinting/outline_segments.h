// The segments of a character's closed paths, turned y-up, as the stem finder reads them.
//
// Stems are found in the coordinates that stem hints are stored in: x to the right and y upward
// (the outline's y negated). The segments are copied out of the character once, so the finder
// holds no pointer into a handle while it works.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdb/geometry/db_records.h"

namespace vm {

/// A point in font units with y growing upwards.
struct UpPoint {
    int32_t x = 0;
    int32_t y = 0;
    constexpr bool operator==(const UpPoint&) const = default;
};

/// One segment of a path: from `a` (with its outgoing control point) to `b` (with its incoming
/// control point). A segment whose two control points are both retracted is straight.
struct OutlineSegment {
    UpPoint a;
    UpPoint b;
    UpPoint aOut;
    UpPoint bIn;
    bool curve = false;
};

/// Every segment of every closed path of the character, in element and point order; the last
/// segment of each path closes it. Open paths, images and parts contribute nothing.
std::vector<OutlineSegment> CollectClosedSegments(CharHandle ch);

}  // namespace vm
