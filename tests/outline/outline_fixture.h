// What the outline tests share: a fresh memory manager, shapes built in code (rectangles,
// ellipses, rings, polygons), and judges that look at the filled pixels of a character.
//
// The judges flatten the paths themselves, in double precision, and fill them with the
// platform's scan converter, so that they do not lean on the render state the algorithms use.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The records come through the geometry header, which renames two of their names.
#include "fontdb/geometry/db_records.h"
// clang-format off
#include "../fontdb/fontdb_fixture.h"
// clang-format on
#include "platform/draw/region.h"

namespace vm::testing {

class OutlineTest : public FontDbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    /// A character of no font.
    CharHandle NewTestChar();

private:
    std::vector<CharHandle> chars_;
};

/// Path builders. Clockwise means clockwise on the screen (y grows downwards).
PathPoint PlainPoint(PointType type, FontPoint pos, FontPoint in, FontPoint out);
/// A closed path through the points as they are given.
MemHandle AddPoints(CharHandle ch, const std::vector<PathPoint>& points);
MemHandle AddRect(CharHandle ch, int16_t left, int16_t top, int16_t right, int16_t bottom,
                  bool clockwise = true);
MemHandle AddEllipse(CharHandle ch, int16_t cx, int16_t cy, int16_t rx, int16_t ry,
                     bool clockwise = true);
MemHandle AddPolygon(CharHandle ch, const std::vector<FontPoint>& corners);
/// An O: an outer ellipse clockwise, an inner one counter-clockwise.
void AddRing(CharHandle ch, int16_t cx, int16_t cy, int16_t rx, int16_t ry, int16_t stroke);
void SetFillRule(CharHandle ch, CharFillRule rule);

/// Pixels per font unit of the judges.
inline constexpr int32_t kJudgeScale = 2;

/// The filled area of the character's closed paths under its fill rule, at kJudgeScale.
Region InkOf(CharHandle ch);
/// One closed path's even-odd area at kJudgeScale.
Region ContourInk(MemHandle path);

/// Pixels of `after` that differ from `before` farther than `units` from before's edges.
Region InkChangedBeyond(const Region& before, const Region& after, int32_t units);
/// Index pairs of closed paths that overlap partially (beyond one-pixel slivers).
std::vector<std::pair<int, int>> CrossingContours(CharHandle ch);

/// Every path point of every element, for comparing a character with itself before.
std::vector<std::vector<PathPoint>> PathsOf(CharHandle ch);
bool SamePaths(const std::vector<std::vector<PathPoint>>& a,
               const std::vector<std::vector<PathPoint>>& b);

/// Writes the ink of the character into VM_DRAW_IMAGES as `name`.png, when that is set.
void MaybeWriteInk(CharHandle ch, const std::string& name);

}  // namespace vm::testing
