#include "platform/draw/scan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace vm {
namespace {

__extension__ typedef __int128 Int128;

/// Below this magnitude every product of the crossing formula fits in 64 bits.
constexpr int64_t kSmallCoordinate = int64_t{1} << 29;
/// Ellipse boxes are cut to this range so that the squared terms fit in 128 bits.
constexpr int64_t kEllipseLimit = int64_t{1} << 30;

template <typename T>
T FloorDiv(T numerator, T denominator) {  // denominator > 0
    T quotient = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0) --quotient;
    return quotient;
}

template <typename T>
T CeilDiv(T numerator, T denominator) {  // denominator > 0
    T quotient = numerator / denominator;
    if (numerator % denominator != 0 && numerator > 0) ++quotient;
    return quotient;
}

/// An edge with its upper end first; it meets the pixel rows firstRow .. endRow - 1.
struct Edge {
    int64_t x0, y0, dx, dy;  // dy > 0
    int32_t firstRow, endRow;
    int8_t direction;  // +1 when the polygon runs downwards along it
};

struct Crossing {
    int64_t x;
    int8_t direction;
};

std::vector<Edge> CollectEdges(std::span<const Point> points, std::span<const int32_t> counts,
                               bool* small) {
    std::vector<Edge> edges;
    size_t start = 0;
    *small = true;
    for (const int32_t count : counts) {
        if (count <= 0) continue;
        const size_t n = std::min<size_t>(static_cast<size_t>(count), points.size() - start);
        for (size_t i = 0; i < n; ++i) {
            const Point a = points[start + i];
            const Point b = points[start + (i + 1) % n];
            if (std::llabs(a.x) >= kSmallCoordinate || std::llabs(a.y) >= kSmallCoordinate)
                *small = false;
            if (a.y == b.y) continue;
            const bool down = a.y < b.y;
            const Point top = down ? a : b;
            const Point bottom = down ? b : a;
            edges.push_back({top.x, top.y, int64_t{bottom.x} - top.x, int64_t{bottom.y} - top.y,
                             top.y, bottom.y, static_cast<int8_t>(down ? 1 : -1)});
        }
        start += n;
        if (start >= points.size()) break;
    }
    return edges;
}

/// The first pixel column whose centre lies at or right of the edge on row y:
/// ceil(x0 + (y + 0.5 - y0) × dx / dy - 0.5), in exact integers.
template <typename T>
int64_t CrossingColumn(const Edge& e, int32_t y) {
    const T numerator = (T{2} * e.x0 - 1) * e.dy + (T{2} * y + 1 - T{2} * e.y0) * e.dx;
    return static_cast<int64_t>(CeilDiv<T>(numerator, T{2} * e.dy));
}

template <typename T>
void ScanEdges(std::vector<Edge>& edges, FillRule rule, const Rect& window,
               const RowSpanSink& sink) {
    if (edges.empty()) return;
    std::sort(edges.begin(), edges.end(),
              [](const Edge& a, const Edge& b) { return a.firstRow < b.firstRow; });
    int32_t lastRow = edges.front().endRow;
    for (const Edge& e : edges) lastRow = std::max(lastRow, e.endRow);
    const int32_t rowBegin = std::max(window.top, edges.front().firstRow);
    const int32_t rowEnd = std::min(window.bottom, lastRow);

    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    size_t next = 0;
    for (int32_t y = rowBegin; y < rowEnd; ++y) {
        while (next < edges.size() && edges[next].firstRow <= y) active.push_back(&edges[next++]);
        std::erase_if(active, [y](const Edge* e) { return e->endRow <= y; });
        crossings.clear();
        for (const Edge* e : active) crossings.push_back({CrossingColumn<T>(*e, y), e->direction});
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& a, const Crossing& b) { return a.x < b.x; });

        int winding = 0;
        bool inside = false;
        int64_t runStart = 0;
        for (size_t i = 0; i < crossings.size();) {
            const int64_t x = crossings[i].x;
            for (; i < crossings.size() && crossings[i].x == x; ++i)
                winding += crossings[i].direction;
            const bool now = rule == FillRule::EvenOdd ? (winding & 1) != 0 : winding != 0;
            if (now == inside) continue;
            inside = now;
            if (inside) {
                runStart = x;
                continue;
            }
            const int64_t left = std::max<int64_t>(runStart, window.left);
            const int64_t right = std::min<int64_t>(x, window.right);
            if (left < right) sink(y, static_cast<int32_t>(left), static_cast<int32_t>(right));
        }
    }
}

int64_t Major(Point p, bool xMajor) { return xMajor ? p.x : p.y; }
int64_t Minor(Point p, bool xMajor) { return xMajor ? p.y : p.x; }

}  // namespace

void ScanPolygons(std::span<const Point> points, std::span<const int32_t> counts, FillRule rule,
                  const Rect& window, const RowSpanSink& sink) {
    if (window.isEmpty() || points.empty()) return;
    bool small = true;
    std::vector<Edge> edges = CollectEdges(points, counts, &small);
    if (small)
        ScanEdges<int64_t>(edges, rule, window, sink);
    else
        ScanEdges<Int128>(edges, rule, window, sink);
}

bool IsXMajor(Point from, Point to) {
    return std::llabs(int64_t{to.x} - from.x) >= std::llabs(int64_t{to.y} - from.y);
}

void ScanLine(Point from, Point to, const Rect& window, const std::function<void(Point)>& visit) {
    if (from == to || window.isEmpty()) return;
    const bool xMajor = IsXMajor(from, to);
    // Walk from the end with the smaller major coordinate, so both directions choose alike.
    Point start = from, end = to;
    if (Major(start, xMajor) > Major(end, xMajor)) std::swap(start, end);
    const int64_t majorStart = Major(start, xMajor);
    const int64_t span = Major(end, xMajor) - majorStart;  // > 0
    const int64_t rise = Minor(end, xMajor) - Minor(start, xMajor);
    const int64_t omitted = Major(to, xMajor);

    const int64_t windowLow = xMajor ? window.left : window.top;
    const int64_t windowHigh = xMajor ? window.right : window.bottom;
    const int64_t minorLow = xMajor ? window.top : window.left;
    const int64_t minorHigh = xMajor ? window.bottom : window.right;
    const int64_t first = std::max(majorStart, windowLow);
    const int64_t last = std::min(majorStart + span, windowHigh - 1);
    if (first > last) return;

    // minor(t) = start minor + floor((2 (t - start) rise + span) / (2 span)), kept as a
    // quotient and a remainder that each step corrects by at most one.
    const int64_t denominator = 2 * span;
    const Int128 numerator = Int128{2} * (first - majorStart) * rise + span;
    int64_t quotient = static_cast<int64_t>(FloorDiv<Int128>(numerator, denominator));
    int64_t remainder = static_cast<int64_t>(numerator - Int128{quotient} * denominator);
    const int64_t minorStart = Minor(start, xMajor);
    for (int64_t t = first; t <= last; ++t) {
        const int64_t minor = minorStart + quotient;
        if (t != omitted && minor >= minorLow && minor < minorHigh) {
            const auto major32 = static_cast<int32_t>(t);
            const auto minor32 = static_cast<int32_t>(minor);
            visit(xMajor ? Point{major32, minor32} : Point{minor32, major32});
        }
        remainder += 2 * rise;
        if (remainder >= denominator) {
            remainder -= denominator;
            ++quotient;
        } else if (remainder < 0) {
            remainder += denominator;
            --quotient;
        }
    }
}

void ScanEllipse(const Rect& box, const Rect& window, const RowSpanSink& sink) {
    const auto cut = [](int32_t v) {
        return std::clamp<int64_t>(v, -kEllipseLimit, kEllipseLimit);
    };
    const Rect b = box.normalized();
    const int64_t left = cut(b.left), right = cut(b.right), top = cut(b.top),
                  bottom = cut(b.bottom);
    if (left >= right || top >= bottom) return;
    // In doubled coordinates about the centre, X = 2x + 1 - (left + right) for the centre of
    // pixel x, and the ellipse is X² B² + Y² A² <= A² B² with A, B the box's width and height.
    const Int128 a = right - left, bb = bottom - top;
    const Int128 a2 = a * a, b2 = bb * bb;
    const int64_t rowBegin = std::max<int64_t>(top, window.top);
    const int64_t rowEnd = std::min<int64_t>(bottom, window.bottom);
    for (int64_t y = rowBegin; y < rowEnd; ++y) {
        const Int128 yy = 2 * y + 1 - (top + bottom);
        const Int128 room = a2 * (b2 - yy * yy);  // X² B² may not exceed this
        if (room < 0) continue;
        // The largest |X| with X² B² <= room, from a floating estimate set right exactly.
        auto limit = static_cast<int64_t>(
            std::sqrt(static_cast<long double>(room) / static_cast<long double>(b2)));
        while (Int128{limit + 1} * (limit + 1) * b2 <= room) ++limit;
        while (limit > 0 && Int128{limit} * limit * b2 > room) --limit;
        // Pixels with -limit <= 2x + 1 - (left + right) <= limit.
        const int64_t first = CeilDiv<int64_t>(left + right - 1 - limit, 2);
        const int64_t end = FloorDiv<int64_t>(left + right - 1 + limit, 2) + 1;
        const int64_t runLeft = std::max<int64_t>(first, window.left);
        const int64_t runRight = std::min<int64_t>(end, window.right);
        if (runLeft < runRight)
            sink(static_cast<int32_t>(y), static_cast<int32_t>(runLeft),
                 static_cast<int32_t>(runRight));
    }
}

}  // namespace vm
