// Flattening a recorded path into a measured polyline.
#include "render/measured_polyline.h"

#include <cstdlib>
#include <limits>

#include "render/flatten.h"
#include "render/render_state.h"

namespace vm {
namespace {

/// Halved differences from this magnitude on would overflow a `Fixed` difference.
constexpr int32_t kHalvedDifferenceLimit = Fixed::FromInt(16384).raw();

/// The length of the segment from `from` to `to`, in 64 bits so that a long one cannot wrap.
/// Large segments are measured on halved coordinates, whose difference always fits.
int64_t SegmentLength(FixedPoint from, FixedPoint to) {
    // Halving before subtracting keeps the difference within 32 bits. From x = -20000 to 20000, hx
    // is 20000.0, over the limit of 16384.0, so the halved length 20000 is doubled to 40000.
    const int32_t hx = (to.x.raw() >> 1) - (from.x.raw() >> 1);
    const int32_t hy = (to.y.raw() >> 1) - (from.y.raw() >> 1);
    if (std::abs(hx) >= kHalvedDifferenceLimit || std::abs(hy) >= kHalvedDifferenceLimit) {
        return 2 * int64_t{FixedHypot(Fixed::FromRaw(hx), Fixed::FromRaw(hy)).raw()};
    }
    // The full differences fit a Fixed here and keep the lowest bit that halving drops.
    return FixedHypot(to.x - from.x, to.y - from.y).raw();
}

class PolylineBuilder final : public RenderPathSink {
public:
    explicit PolylineBuilder(Handle<MeasuredPolyline> polyline) : polyline_(polyline) {}

    void MoveTo(IntPoint p) override {
        const FixedPoint point = ToFixed(p);
        // The cursor is set first, so that Append measures a length of 0 for the opening point.
        polyline_->firstPoint = polyline_->cursorPoint = point;
        if (polyline_->pointCount > 0) {
            polyline_->pointCount = 0;
            polyline_->totalLength = Fixed();
            SetHandleSize(polyline_.raw(), sizeof(MeasuredPolyline));
        }
        Append(point);
    }
    void LineTo(IntPoint p) override { Append(ToFixed(p)); }
    void CurveTo(IntPoint control1, IntPoint control2, IntPoint end) override {
        const FixedPoint cursor = polyline_->cursorPoint;
        // Rounding loses nothing: moves and lines leave the cursor on whole coordinates, and a
        // flattened curve ends on its exact end point.
        const IntPoint start{FixedRound(cursor.x), FixedRound(cursor.y)};
        FlattenedFixedPoints samples;
        const int count = FlattenCubic({start, control1, control2, end}, samples);
        for (int i = 0; i < count; ++i) Append(samples[i]);
    }
    void ClosePath() override {
        polyline_->closed = true;
        const int count = polyline_->pointCount;
        // A lone point, or a last point already equal to the first, gets no closing segment.
        if (count >= 2 && PolylinePoint(polyline_, count - 1) != PolylinePoint(polyline_, 0)) {
            Append(PolylinePoint(polyline_, 0));
        }
    }

private:
    static FixedPoint ToFixed(IntPoint p) { return {Fixed::FromInt(p.x), Fixed::FromInt(p.y)}; }

    // Takes the point by value, since resizing may move the block that ClosePath's reference to
    // point 0 lies in.
    void Append(FixedPoint point) {
        const int count = polyline_->pointCount;
        SetHandleSize(polyline_.raw(), static_cast<uint32_t>(sizeof(MeasuredPolyline) +
                                                             (count + 1) * sizeof(FixedPoint)));
        PolylinePoint(polyline_, count) = point;
        MeasuredPolyline& head = *polyline_;
        // Summed in 64 bits so that overflow shows: 30000 plus 5000 does not fit a Fixed and is
        // stored as the limit.
        const int64_t total =
            int64_t{head.totalLength.raw()} + SegmentLength(head.cursorPoint, point);
        head.totalLength = total > std::numeric_limits<int32_t>::max()
                               ? kPolylineLengthLimit
                               : Fixed::FromRaw(static_cast<int32_t>(total));
        head.cursorPoint = point;
        head.pointCount = static_cast<int16_t>(count + 1);
    }

    Handle<MeasuredPolyline> polyline_;
};

}  // namespace

// The points start right behind the head. The index is not checked; Append grows the handle before
// it writes at index pointCount.
FixedPoint& PolylinePoint(Handle<MeasuredPolyline> polyline, int i) {
    auto* points = reinterpret_cast<FixedPoint*>(polyline.get() + 1);
    return points[i];
}

OwnedHandle<MeasuredPolyline> FlattenRenderPath() {
    auto polyline = OwnedHandle<MeasuredPolyline>::Make();
    PolylineBuilder builder(polyline.get());
    WalkRenderPath(builder);
    MeasuredPolyline& head = *polyline;
    // Append left the cursor on the last point added, while the consumer starts from the first.
    head.cursorPoint = head.firstPoint;
    head.lengthToCursor = Fixed();
    head.cursorIndex = 0;
    return polyline;
}

}  // namespace vm
