// Shapes for the matching and blending tests: a square, an octagon-like circle of curve points,
// and a way to tell whether a path still draws the same outline.
#pragma once

#include <vector>

#include "../fontdb/fontdb_fixture.h"
#include "fontdb/geometry/path_bounds.h"
#include "render/render_state.h"

namespace vm::testing {

class BlendTest : public FontDbTest {
protected:
    void SetUp() override {
        FontDbTest::SetUp();
        InitRenderStatePool();
    }
    void TearDown() override {
        for (const CharHandle ch : chars_) UnlinkAndFreeChar(FontHandle(), ch);
        FontDbTest::TearDown();
    }

    /// A character of no font, freed when the test ends.
    CharHandle NewCharacter() {
        chars_.push_back(NewChar(FontHandle(), 'A'));
        return chars_.back();
    }

private:
    std::vector<CharHandle> chars_;
};

/// A closed square of four corners, clockwise on the screen from its top left.
inline MemHandle AddSquare(CharHandle ch, int16_t left, int16_t top, int16_t size) {
    const auto right = static_cast<int16_t>(left + size), bottom = static_cast<int16_t>(top + size);
    return AddPath(
        ch, ElementKind::ClosedPath,
        {Corner(left, top), Corner(right, top), Corner(right, bottom), Corner(left, bottom)});
}

/// A closed polygon of n corners on a circle, starting at its top left.
inline MemHandle AddPolygon(CharHandle ch, std::vector<FontPoint> points) {
    const MemHandle path = AddNewElement(ch, ElementKind::ClosedPath);
    int32_t i = 0;
    for (const FontPoint p : points) {
        const PathPoint point = Corner(p.x, p.y);
        InsertPoint(path, i++, &point);
    }
    return path;
}

inline std::vector<FontPoint> PointsOf(MemHandle path) {
    std::vector<FontPoint> out;
    for (const PathPoint& p : PathPoints(path)) out.push_back(p.pos);
    return out;
}

/// The distance from p to segment a-b, squared, in units.
inline double SegmentDistance2(FontPoint p, FontPoint a, FontPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

/// True when every point of `now` lies within a unit of the closed polygon `before`, and every
/// point of `before` is still one of `now`'s: the outline is the same, with points added.
inline bool SameOutline(const std::vector<FontPoint>& before, const std::vector<FontPoint>& now) {
    for (const FontPoint p : before) {
        bool kept = false;
        for (const FontPoint q : now) kept = kept || (p == q);
        if (!kept) return false;
    }
    for (const FontPoint p : now) {
        double best = 1e18;
        for (size_t i = 0; i < before.size(); ++i)
            best = std::min(best, SegmentDistance2(p, before[i], before[(i + 1) % before.size()]));
        if (best > 1.0) return false;
    }
    return true;
}

}  // namespace vm::testing
