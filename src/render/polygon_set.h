// The polygon set: a recorded path turned into polygons that a device context can fill.
//
// Building walks the current render state's path (device units): curves are flattened, repeated
// points dropped, long edges halved until no piece is longer than kMaxPolygonEdge in x or in y,
// sub-polygons of three points or fewer (the closing point included) dropped, and a subpath that
// starts where an earlier sub-polygon ended is joined onto it. The set is then filled on a device
// context or turned into a region.
//
// The limits are those of the stored polygon arrays and stay, since fills and regions of large
// outlines have always been cut by them: beyond kMaxPolygonPoints points the rest is ignored, and
// beyond kMaxSubPolygons subpaths later ones continue the last sub-polygon.
//
// Points and counts live in handles that are made on first use and kept, so that drawing a
// character normally allocates nothing; the points handle shrinks back after a large path.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "foundation/geometry.h"
#include "foundation/handle.h"
#include "platform/draw/region.h"

namespace vm {

class DeviceContext;

inline constexpr uint16_t kMaxPolygonPoints = 15000;
inline constexpr uint16_t kMaxSubPolygons = 1000;
/// The longest edge kept, in device units along x or y.
inline constexpr int32_t kMaxPolygonEdge = 800;
/// A sub-polygon needs more points than this, the closing point included.
inline constexpr int kMaxDroppedSubPolygonPoints = 3;
/// The points handle holds a multiple of this many points.
inline constexpr uint16_t kPolygonPointsStep = 200;

class PolygonSet {
public:
    PolygonSet() = default;
    PolygonSet(const PolygonSet&) = delete;
    PolygonSet& operator=(const PolygonSet&) = delete;

    /// Builds the set anew from the current render state's path, which stays as it is. Raises
    /// Message::OutOfMemory when the arrays cannot be made or grown; the set may then hold part
    /// of the path, and the next build starts afresh.
    void Build();

    /// Fills the set on `dc` by the rule; nothing when it holds three points or fewer.
    void Fill(bool evenOdd, DeviceContext& dc) const;
    /// The pixels that Fill would paint; none when the set holds three points or fewer.
    std::optional<Region> MakeRegion(bool evenOdd) const;

    uint16_t pointCount() const { return total_; }
    /// The number of sub-polygons (0 when the set holds no points).
    int subPolygonCount() const;
    /// Copies, for reading: every point in order, and the count of each sub-polygon.
    std::vector<IntPoint> points() const;
    std::vector<int16_t> counts() const;

private:
    class Builder;
    friend class Builder;

    void Reset();
    void AddPoint(IntPoint p);
    void StartSubPolygon();
    bool DropSmallSubPolygon();
    bool JoinEarlierSubPolygon(IntPoint p);
    void GrowPoints();
    void Gather() const;

    OwnedHandle<IntPoint> points_;
    OwnedHandle<int16_t> counts_;
    uint16_t capacity_ = 0;
    uint16_t total_ = 0;
    uint16_t current_ = 0;
    mutable std::vector<Point> scratchPoints_;
    mutable std::vector<int32_t> scratchCounts_;
};

/// The set shared by the render state's fills and by CreatePathRegion.
PolygonSet& PathPolygons();

/// Builds the shared set from the current render state's path.
void BuildPathPolygons();
/// Fills the shared set on `dc`.
void FillPolygons(bool evenOdd, DeviceContext& dc);
/// Builds the shared set and returns its pixels; none when it holds three points or fewer.
std::optional<Region> CreatePathRegion(bool evenOdd);

}  // namespace vm
