// Merging a pair of crossing contours: what comes out for each pair of directions, and where the
// crossing search gives up.
#include "outline/contour_merge.h"

#include "fontdb/geometry/path_direction.h"
#include "foundation/failure.h"
#include "outline_fixture.h"

namespace vm::testing {
namespace {

// Crosses two contours of one character and examines what MergeContourPair appends. The merge
// takes two element indices and leaves its results after the given pair, which is why AppendedInks
// starts at index 2. Results are compared as ink, since neither their order nor their starting
// points matter. Other cases cover a pair without crossings, a pair with too many, and the removal
// of repeated points from a scratch path.
class ContourMergeTest : public OutlineTest {};

/// The contours the merge appended, after the two it was given.
std::vector<Region> AppendedInks(CharHandle ch) {
    std::vector<Region> inks;
    for (uint16_t i = 2; i < ch->elementCount; ++i) inks.push_back(ContourInk(CharElement(ch, i)));
    return inks;
}

TEST_F(ContourMergeTest, SquaresOverlappingAtACornerSplitByWindingNumber) {
    struct Case {
        const char* name;
        bool secondClockwise;
    };
    for (const Case c : {Case{"same direction", true}, Case{"opposite directions", false}}) {
        SCOPED_TRACE(c.name);
        const CharHandle ch = NewTestChar();
        AddRect(ch, 0, 0, 200, 200);
        AddRect(ch, 100, 100, 300, 300, c.secondClockwise);
        // The inks of the two inputs are taken before the merge, so the expected shapes do not
        // depend on what it does to the character.
        const Region a = ContourInk(CharElement(ch, 0)), b = ContourInk(CharElement(ch, 1));
        ASSERT_TRUE(MergeContourPair(0, 1, ch));
        const std::vector<Region> inks = AppendedInks(ch);
        ASSERT_EQ(inks.size(), 2u);
        // Same direction: the union outline and the overlap; opposite: the two L shapes.
        const Region expected[2] = {c.secondClockwise ? (a | b) : (a - b),
                                    c.secondClockwise ? (a & b) : (b - a)};
        // Each expected shape may turn up in either result. The union covers 70000 square units
        // and the overlap 10000, while the two L shapes cover 30000 each.
        for (const Region& want : expected) {
            const bool found = InkChangedBeyond(want, inks[0], 1).isEmpty() ||
                               InkChangedBeyond(want, inks[1], 1).isEmpty();
            EXPECT_TRUE(found);
        }
        for (uint16_t i = 2; i < ch->elementCount; ++i) {
            EXPECT_NE(IsPathClockwise(CharElement(ch, i)), PathDirection::Undecided);
        }
    }
}

TEST_F(ContourMergeTest, ContoursWithoutCrossingsAreLeftUnchanged) {
    const CharHandle ch = NewTestChar();
    AddRect(ch, 0, 0, 300, 300);
    AddRect(ch, 100, 100, 200, 200);
    const auto paths = PathsOf(ch);
    // The small square lies wholly inside the large one: their inks overlap but their edges never
    // meet, and it is the edges that count.
    EXPECT_FALSE(MergeContourPair(0, 1, ch));
    EXPECT_TRUE(SamePaths(paths, PathsOf(ch)));
}

TEST_F(ContourMergeTest, FiftyCrossingsAreTooComplex) {
    // A comb of 13 teeth laid across a bar crosses it 52 times.
    std::vector<FontPoint> comb;
    for (int16_t tooth = 0; tooth < 13; ++tooth) {
        const auto x = static_cast<int16_t>(tooth * 40);
        comb.push_back({x, 0});
        comb.push_back({static_cast<int16_t>(x + 20), 0});
        comb.push_back({static_cast<int16_t>(x + 20), 300});
        comb.push_back({static_cast<int16_t>(x + 40), 300});
    }
    comb.push_back({520, 400});
    comb.push_back({0, 400});
    const CharHandle ch = NewTestChar();
    AddPolygon(ch, comb);
    // The bar stands out 10 units on both sides, so the comb's edge at x = 0 crosses it as well.
    // That edge, the 13 at x + 20 and the 12 between teeth make 26 edges with two crossings each.
    AddRect(ch, -10, 100, 530, 200);
    EXPECT_EQ(FailureOf([&] { MergeContourPair(0, 1, ch); }), Message::CannotRemoveOverlap);
}

TEST(DuplicatePoints, RepeatedPositionsGoAndTheLastPointStays) {
    ScratchPath path{{}, true};
    for (const FontPoint p :
         {FontPoint{0, 0}, FontPoint{0, 0}, FontPoint{10, 0}, FontPoint{0, 0}}) {
        path.points.push_back(PathPoint{PointType::Corner, {}, 0, p, p, p});
    }
    EXPECT_TRUE(RemoveDuplicatePoints(path));
    // One of the leading pair goes, and the closing (0, 0) meets the first point again across the
    // seam of the closed path, so four points become two.
    EXPECT_EQ(path.points.size(), 2u);
    ScratchPath single{{path.points[0], path.points[0]}, true};
    // A point was removed here too, so the result does not report removal; false comes with a path
    // that has shrunk to a single point.
    EXPECT_FALSE(RemoveDuplicatePoints(single));
    EXPECT_EQ(single.points.size(), 1u);
}

}  // namespace
}  // namespace vm::testing
