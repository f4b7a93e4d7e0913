// The scan converter's edges, crossings and end passes; see scan_converter.h.
#include "raster/scan_converter.h"

#include <algorithm>
#include <cstdlib>

#include "raster/raster_target.h"
#include "render/render_state.h"

namespace vm {
namespace {

/// A point in sixteenths of a pixel, y upwards.
struct SubPoint {
    int32_t x = 0;
    int32_t y = 0;
};

/// Pixel centres lie at this remainder of a sixteenth position.
constexpr int32_t kCentre = kSubpixels / 2;
constexpr int kSubpixelShift = 4;
/// A curve piece whose ends are closer than this (two pixels, as |dx| + |dy|) becomes one edge.
constexpr int32_t kFlatCurveDistance = 2 * kSubpixels;
/// Splitting stops here whatever the distance; no real curve gets this deep.
constexpr int kMaxCurveDepth = 32;
/// A vertical run between two crossings of a column centre keeps a pixel when it is longer than
/// this (a quarter pixel).
constexpr int32_t kDropoutRun = kSubpixels / 4;
/// Scan lines and columns beyond this many pixels from the origin cannot reach any target.
constexpr int32_t kReachLimit = 65536 * kSubpixels;

struct ScanConverter {
    GridFitTable table;
    AffineMatrix matrix;
    int32_t gx = 0;
    int32_t gy = 0;
    SubPoint start;
    SubPoint current;
    RasterCrossings lists;

    ScanConverter() { SetScaleMatrix(matrix, kFixedOne, kFixedOne); }
};

ScanConverter& State() {
    static ScanConverter state;
    return state;
}

/// The first position at a centre (≡ 8 modulo 16) that is not below `from`.
int32_t FirstCentreFrom(int32_t from) {
    return (((from - kCentre) + kSubpixels - 1) >> kSubpixelShift << kSubpixelShift) + kCentre;
}

/// a × b / c truncated toward zero; c is never 0 here.
int32_t MulDivTruncated(int64_t a, int64_t b, int64_t c) { return static_cast<int32_t>(a * b / c); }

SubPoint MapPoint(IntPoint p) {
    ScanConverter& state = State();
    if (!state.matrix.flags.has(MatrixFlag::Identity)) p = TransformPointRounded(state.matrix, p);
    return {state.table.MapX(p.x), state.table.MapY(p.y)};
}

void RecordColumnCrossings(SubPoint p0, SubPoint p1) {
    if (p0.x == p1.x) return;
    const SubPoint a = p0.x < p1.x ? p0 : p1;
    const SubPoint b = p0.x < p1.x ? p1 : p0;
    RasterCrossings& lists = State().lists;
    const int32_t last = std::min(b.x, kReachLimit);
    for (int32_t c = FirstCentreFrom(std::max(a.x, -kReachLimit)); c < last; c += kSubpixels) {
        if (lists.columnCount >= kMaxRasterCrossings) return;
        const int32_t y = b.y - MulDivTruncated(b.x - c, int64_t{b.y} - a.y, int64_t{b.x} - a.x);
        lists.columns[lists.columnCount++] = {c, y};
    }
}

/// Inverts a row from the crossing's pixel to the right end of the target rectangle. A crossing
/// left or right of the rectangle inverts from its edge; one above or below it inverts nothing,
/// since a row folded into the edge row would leave there the stripes of what lies beyond.
void ToggleFrom(int32_t column, int32_t scanLine) {
    const ScanConverter& state = State();
    RasterTarget& target = CurrentRasterTarget();
    const PixelRect& rect = target.rect;
    if (rect.IsEmpty()) return;
    const int32_t x = std::clamp(column + state.gx, rect.left, rect.right - 1);
    const int32_t y = state.gy - scanLine;
    if (y < rect.top || y >= rect.bottom) return;
    target.InvertSpan(y, x, rect.right);
}

void RecordScanLineCrossings(SubPoint p0, SubPoint p1) {
    if (p0.y == p1.y) return;
    const bool descending = p0.y > p1.y;
    const SubPoint low = descending ? p1 : p0;
    const SubPoint high = descending ? p0 : p1;
    RasterCrossings& lists = State().lists;
    const int32_t last = std::min(high.y, kReachLimit);
    for (int32_t s = FirstCentreFrom(std::max(low.y, -kReachLimit)); s < last; s += kSubpixels) {
        const int32_t scanLine = s >> kSubpixelShift;
        const int32_t x =
            high.x - MulDivTruncated(high.y - s, int64_t{high.x} - low.x, int64_t{high.y} - low.y);
        const int32_t column = (x + kCentre) >> kSubpixelShift;
        if (descending && lists.descendingCount < kMaxRasterCrossings) {
            lists.descending[lists.descendingCount++] = {column, scanLine};
        }
        ToggleFrom(column, scanLine);
    }
}

void AddEdge(SubPoint p0, SubPoint p1) {
    RecordColumnCrossings(p0, p1);
    RecordScanLineCrossings(p0, p1);
}

int32_t Half(int64_t sum) { return static_cast<int32_t>(sum >> 1); }
SubPoint Middle(SubPoint a, SubPoint b) {
    return {Half(int64_t{a.x} + b.x), Half(int64_t{a.y} + b.y)};
}

void AddCurve(SubPoint p0, SubPoint p1, SubPoint p2, SubPoint p3, int depth) {
    const int64_t reach = std::abs(int64_t{p3.x} - p0.x) + std::abs(int64_t{p3.y} - p0.y);
    if (reach < kFlatCurveDistance || depth >= kMaxCurveDepth) {
        AddEdge(p0, p3);
        return;
    }
    const SubPoint l1 = Middle(p0, p1);
    const SubPoint m = Middle(p1, p2);
    const SubPoint r2 = Middle(p2, p3);
    const SubPoint l2 = Middle(l1, m);
    const SubPoint r1 = Middle(m, r2);
    const SubPoint c = Middle(l2, r1);
    AddCurve(p0, l1, l2, c, depth + 1);
    AddCurve(c, r1, r2, p3, depth + 1);
}

void SetPixelIfInside(int32_t column, int32_t scanLine) {
    const ScanConverter& state = State();
    RasterTarget& target = CurrentRasterTarget();
    const int32_t x = column + state.gx;
    const int32_t y = state.gy - scanLine;
    if (target.rect.Contains(x, y)) target.SetInk(x, y);
}

void SetDropoutPixels() {
    RasterCrossings& lists = State().lists;
    if (lists.columnCount >= kMaxRasterCrossings) return;
    // Entries that compare equal are equal, so any sort gives the same pairs.
    std::sort(lists.columns.begin(), lists.columns.begin() + lists.columnCount);
    for (int i = 0; i + 1 < lists.columnCount; i += 2) {
        const ColumnCrossing& lower = lists.columns[i];
        const ColumnCrossing& upper = lists.columns[i + 1];
        // Only an open outline leaves a column with an odd count; its pairs mean nothing.
        if (lower.x != upper.x || upper.y - lower.y <= kDropoutRun) continue;
        const int32_t middle = ((lower.y >> 1) + (upper.y >> 1)) >> kSubpixelShift;
        SetPixelIfInside(lower.x >> kSubpixelShift, middle);
    }
}

}  // namespace

bool SetupScanConverter(const GridFitSource& source, Fixed sx, Fixed sy, int16_t gx, int16_t gy) {
    ScanConverter& state = State();
    SetGridFitter(&state.table);
    const auto inRange = [](Fixed s) { return s > Fixed() && s <= kFixedOne; };
    if (!inRange(sx) || !inRange(sy)) {
        state.table.Clear();
        return false;
    }
    state.gx = gx;
    state.gy = gy;
    SetScaleMatrix(state.matrix, kFixedOne, kFixedOne);
    state.table.Build(source, sx, sy, gy);
    return true;
}

int16_t GridFitX(int16_t x) { return State().table.GridFitX(x); }
int16_t GridFitY(int16_t y) { return State().table.GridFitY(y); }

AffineMatrix GetRasterMatrix() { return State().matrix; }
void SetRasterMatrix(const AffineMatrix& matrix) { State().matrix = matrix; }

IntPoint RasterOffset() {
    return {static_cast<int16_t>(State().gx), static_cast<int16_t>(State().gy)};
}

void RasterReset() {
    RasterCrossings& lists = State().lists;
    lists.descendingCount = 0;
    lists.columnCount = 0;
}

void RasterMoveTo(IntPoint p) { State().start = State().current = MapPoint(p); }

void RasterLineTo(IntPoint p) {
    const SubPoint to = MapPoint(p);
    AddEdge(State().current, to);
    State().current = to;
}

void RasterCurveTo(IntPoint control1, IntPoint control2, IntPoint end) {
    const SubPoint c1 = MapPoint(control1);
    const SubPoint c2 = MapPoint(control2);
    const SubPoint to = MapPoint(end);
    AddCurve(State().current, c1, c2, to, 0);
    State().current = to;
}

void RasterClosePath() {
    AddEdge(State().current, State().start);
    State().current = State().start;
}

void RasterFinish() {
    const RasterCrossings& lists = State().lists;
    for (int i = 0; i < lists.descendingCount; ++i) {
        SetPixelIfInside(lists.descending[i].column, lists.descending[i].scanLine);
    }
    SetDropoutPixels();
}

NestedRasterLists::NestedRasterLists() : saved_(State().lists) {}
NestedRasterLists::~NestedRasterLists() { State().lists = saved_; }

NestedRasterSetup::NestedRasterSetup()
    : table_(State().table), matrix_(State().matrix), offset_(RasterOffset()) {}

NestedRasterSetup::~NestedRasterSetup() {
    ScanConverter& state = State();
    state.table = table_;
    state.matrix = matrix_;
    state.gx = offset_.x;
    state.gy = offset_.y;
    SetGridFitter(&state.table);
}

}  // namespace vm
