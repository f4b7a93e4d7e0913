/*
 * Flattens a character's closed paths into one list of y-up segments, copied by value.
 */
#include "hinting/outline_segments.h"

#include "fontdb/geometry/db_records.h"
#include "fontdb/geometry/element_iterator.h"

namespace vm {
namespace {

// An outline point (50, -700) becomes (50, 700).
UpPoint Up(IntPoint p) { return {p.x, -int32_t{p.y}}; }

}  // namespace

std::vector<OutlineSegment> CollectClosedSegments(CharHandle ch) {
    std::vector<OutlineSegment> segments;
    for (uint16_t e = 0; e < ch->elementCount; ++e) {
        const MemHandle path = CharElement(ch, e);
        if (GetElementKind(path) != ElementKind::ClosedPath) continue;
        const auto count = static_cast<int16_t>(PathPointCount(path));
        for (int16_t i = 0; i < count; ++i) {
            SegmentPoints p;
            // The last point pairs with the first, which yields the closing segment.
            const SegmentShape shape = GetSegmentPoints(path, i, NextPointIndex(path, i), p);
            // Point pairs reported as bad are dropped, so a path can give fewer segments than it
            // has points.
            if (shape == SegmentShape::BadIndex) continue;
            segments.push_back({Up(p[kSegStart]), Up(p[kSegEnd]), Up(p[kSegStartOut]),
                                Up(p[kSegEndIn]), shape == SegmentShape::Curve});
        }
    }
    return segments;
}

}  // namespace vm
