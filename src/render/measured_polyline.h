// A recorded path flattened into a polyline whose points carry their running arc length.
//
// Point matching walks such a polyline with a cursor, which is why the record keeps a cursor and
// the consumer's scratch beside the points. Only the last subpath of the path survives: a moveto
// starts the polyline afresh.
#pragma once

#include <cstdint>

#include "foundation/fixed.h"
#include "foundation/geometry.h"
#include "foundation/handle.h"

namespace vm {

/// The head of a measured polyline; pointCount FixedPoint records follow it in the same handle,
/// the first point included. The handle is exactly as large as the head and its points.
struct MeasuredPolyline {
    /// The consumer's scratch; not set here.
    Fixed bestDistance;
    /// Sum of the segment lengths; kPolylineLengthLimit when the sum does not fit.
    Fixed totalLength;
    /// The consumer's running length, 0 when the polyline is made.
    Fixed lengthToCursor;
    /// The consumer's segment index, 0 when the polyline is made.
    int16_t cursorIndex = 0;
    int16_t pointCount = 0;
    /// The path ended with a closepath.
    bool closed = false;
    /// The point of the last moveto.
    FixedPoint firstPoint;
    /// Where the next segment is measured from while building; the first point once made.
    FixedPoint cursorPoint;
};

/// The total length that stands for "too long to measure".
inline constexpr Fixed kPolylineLengthLimit = Fixed::FromInt(32767);

/// Point i of the polyline; valid until the next allocation.
FixedPoint& PolylinePoint(Handle<MeasuredPolyline> polyline, int i);

/// The current render state's path, its curves flattened, as a new measured polyline of its last
/// subpath. Raises Message::OutOfMemory when the polyline cannot be made or grown.
OwnedHandle<MeasuredPolyline> FlattenRenderPath();

}  // namespace vm
