// What the path geometry tests share: the font database fixture with a render state and a font,
// path builders, and seeded random simple contours with their exact area.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "fontdb/geometry/db_records.h"
#include "fontdb/geometry/element_iterator.h"
#include "render/render_state.h"

#include "../fontdb_fixture.h"

namespace vm::testing {

// Prepares a render state and a 1000-unit font before each test, and supplies the builders and
// measuring tools the geometry tests combine. Point helpers return altered copies that nest inside
// AddPath lists, while AddPolygon and AddPathFrom insert points into a new element. The sampling
// functions flatten outlines in doubles, so that area and simplicity can be judged independently
// of the integer code under test. RandomContour draws from a generator owned by the caller, which
// makes a seeded test repeatable.
class GeometryTest : public FontDbTest {
protected:
    void SetUp() override {
        // The database fixture has to be set up first, because the font created below lives in it.
        FontDbTest::SetUp();
        InitRenderStatePool();
        ResetRenderState();
        font_ = NewFont(kDefaultSlotCount);
        // Tests that need another em set it themselves before the first call that depends on it.
        font_->em = 1000;
    }

    CharHandle MakeChar(uint16_t code) { return NewChar(font_, code); }

    FontHandle font_;
};

// The point is taken by value, so the caller's original stays unselected. Only the point's bit is
// set; the path's own bit has to be set separately.
inline PathPoint Selected(PathPoint p) {
    p.flags.set(PointFlag::Selected);
    return p;
}

inline PathPoint Automatic(PathPoint p, Flags<PointFlag> extra = {}) {
    p.flags.set(PointFlag::AutomaticControls);
    p.flags.set(extra);
    return p;
}

// Corner points give straight edges throughout, and the order of the list decides the direction of
// the path.
inline MemHandle AddPolygon(CharHandle ch, std::initializer_list<FontPoint> corners) {
    const MemHandle path = AddNewElement(ch, ElementKind::ClosedPath);
    int32_t index = 0;
    for (FontPoint c : corners) {
        const PathPoint p = Corner(c.x, c.y);
        InsertPoint(path, index++, &p);
    }
    return path;
}

// A copy is returned because PathPoints gives only a view, while tests compare points after
// further changes to the character.
inline std::vector<PathPoint> PointsOf(MemHandle path) {
    const std::span<const PathPoint> points = PathPoints(path);
    return {points.begin(), points.end()};
}

struct DoublePoint {
    double x, y;
};

/// The segment a -> b of the path sampled at `steps` + 1 parameters, exactly in doubles.
inline std::vector<DoublePoint> SampleSegment(const PathPoint& a, const PathPoint& b, int steps) {
    std::vector<DoublePoint> out;
    // Both ends are included, so 32 steps give 33 points. The step count must be at least 1, since
    // the parameter is k / steps.
    for (int k = 0; k <= steps; ++k) {
        const double t = double(k) / steps, s = 1 - t;
        const auto mix = [&](double p0, double p1, double p2, double p3) {
            // These are the cubic Bezier weights. When both controls lie on their end points, the
            // samples still run along the straight chord, though unevenly spaced.
            return s * s * s * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3;
        };
        out.push_back(
            {mix(a.pos.x, a.out.x, b.in.x, b.pos.x), mix(a.pos.y, a.out.y, b.in.y, b.pos.y)});
    }
    return out;
}

/// The closed outline flattened finely.
inline std::vector<DoublePoint> SampleOutline(const std::vector<PathPoint>& points,
                                              int steps = 32) {
    std::vector<DoublePoint> out;
    for (size_t i = 0; i < points.size(); ++i) {
        std::vector<DoublePoint> seg =
            SampleSegment(points[i], points[(i + 1) % points.size()], steps);
        // The last sample of a segment is the first of the next one and is left out to avoid
        // zero-length edges. A triangle at 32 steps gives 96 points.
        out.insert(out.end(), seg.begin(), seg.end() - 1);
    }
    return out;
}

/// Twice the signed area of a polygon; positive runs clockwise on the screen (y down).
inline double SignedArea2(const std::vector<DoublePoint>& polygon) {
    // Sums the cross product of each corner with its successor. The unit square (0, 0), (1, 0),
    // (1, 1), (0, 1) adds 0 + 1 + 1 + 0 = 2, twice its area.
    double sum = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const DoublePoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

// Two segments cross when each has its ends on opposite sides of the other's line. An end lying
// exactly on that line does not count, so touching or collinear segments return false.
inline bool SegmentsCross(DoublePoint a, DoublePoint b, DoublePoint c, DoublePoint d) {
    const auto orient = [](DoublePoint p, DoublePoint q, DoublePoint r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    const double d1 = orient(c, d, a), d2 = orient(c, d, b);
    const double d3 = orient(a, b, c), d4 = orient(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 &&
           d4 != 0;
}

/// True when no two non-adjacent edges of the closed polygon cross.
inline bool IsSimple(const std::vector<DoublePoint>& polygon) {
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        // Starting at i + 2 skips the neighbouring edge, which shares a corner. A triangle
        // therefore passes without a single test.
        for (size_t j = i + 2; j < n; ++j) {
            // The first and last edges are neighbours too, through the closing corner.
            if (i == 0 && j == n - 1) continue;
            if (SegmentsCross(polygon[i], polygon[(i + 1) % n], polygon[j], polygon[(j + 1) % n])) {
                return false;
            }
        }
    }
    return true;
}

/// A star-shaped contour around (cx, cy): corners at increasing angles and random radii, with
/// a share of the segments made curves whose controls leave the chord a little.
inline std::vector<PathPoint> RandomContour(std::mt19937& rng, bool curves, int16_t cx = 0,
                                            int16_t cy = 0, int radius = 400) {
    std::uniform_int_distribution<int> count(3, 9);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int n = count(rng);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) angles.push_back(unit(rng) * 2 * M_PI);
    // Sorted angles carry the contour around its centre in one sweep. Reversing them about half
    // the time makes both directions occur.
    std::sort(angles.begin(), angles.end());
    if (unit(rng) < 0.5) std::reverse(angles.begin(), angles.end());
    std::vector<PathPoint> points;
    for (double a : angles) {
        // Radii range from 0.4 to 1.0 of the given one, which keeps corners away from the centre.
        const double r = radius * (0.4 + 0.6 * unit(rng));
        points.push_back(Corner(static_cast<int16_t>(cx + r * std::cos(a)),
                                static_cast<int16_t>(cy + r * std::sin(a))));
    }
    if (!curves) return points;
    for (int i = 0; i < n; ++i) {
        if (unit(rng) < 0.3) continue;
        PathPoint& a = points[size_t(i)];
        PathPoint& b = points[size_t((i + 1) % n)];
        const double dx = b.pos.x - a.pos.x, dy = b.pos.y - a.pos.y;
        // Each bulge lies between -0.25 and 0.25 of the chord length. The controls sit at one and
        // two thirds of the chord and are shifted sideways by that amount.
        const double bulge1 = (unit(rng) - 0.5) * 0.5, bulge2 = (unit(rng) - 0.5) * 0.5;
        const auto at = [&](double along, double across) {
            return FontPoint{static_cast<int16_t>(a.pos.x + along * dx - across * dy),
                             static_cast<int16_t>(a.pos.y + along * dy + across * dx)};
        };
        a.out = at(1.0 / 3, bulge1);
        b.in = at(2.0 / 3, bulge2);
    }
    return points;
}

// Unlike AddPolygon, this inserts complete points, so controls and flags of a generated contour
// are carried over.
inline MemHandle AddPathFrom(CharHandle ch, ElementKind kind,
                             const std::vector<PathPoint>& points) {
    const MemHandle path = AddNewElement(ch, kind);
    for (size_t i = 0; i < points.size(); ++i) {
        InsertPoint(path, static_cast<int32_t>(i), &points[i]);
    }
    return path;
}

/// Records every op of the current render path.
struct PathOpRecorder : RenderPathSink {
    std::vector<PathOp> ops;
    std::vector<IntPoint> ends;
    void MoveTo(IntPoint p) override { Add(PathOp::MoveTo, p); }
    void LineTo(IntPoint p) override { Add(PathOp::LineTo, p); }
    void CurveTo(IntPoint, IntPoint, IntPoint end) override { Add(PathOp::CurveTo, end); }
    void ClosePath() override { Add(PathOp::ClosePath, {}); }
    // Both lists grow together, so an operation and its end point share an index. ClosePath has no
    // end of its own and records the origin to keep them aligned.
    void Add(PathOp op, IntPoint p) {
        ops.push_back(op);
        ends.push_back(p);
    }
};

}  // namespace vm::testing
