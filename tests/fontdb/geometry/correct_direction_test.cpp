// Correcting path directions and the regions of characters.
#include "fontdb/geometry/correct_direction.h"

#include "fontdb/geometry/path_direction.h"
#include "fontdb/geometry/path_edit.h"
#include "foundation/matrix.h"
#include "geometry_test_support.h"
#include "platform/recording_host.h"

namespace vm::testing {
namespace {

using CorrectDirectionTest = GeometryTest;

// Places squares, parts and random contours in characters, runs CorrectPathDirections, and checks
// element order, direction and start point of the result. Square lays out its corners with y
// growing downward, so its clockwise flag means clockwise on the screen. Direction and
// StartsRightmost then question the corrected paths. Further tests cover cancelling by escape, the
// regions made from elements, and the rule that a second correction changes nothing.
MemHandle Square(CharHandle ch, int16_t left, int16_t top, int16_t size, bool clockwise) {
    const auto right = static_cast<int16_t>(left + size), bottom = static_cast<int16_t>(top + size);
    return clockwise ? AddPolygon(ch, {{left, top}, {right, top}, {right, bottom}, {left, bottom}})
                     : AddPolygon(ch, {{left, top}, {left, bottom}, {right, bottom}, {right, top}});
}

PathDirection Direction(MemHandle path) {
    // The direction is remembered with the path. Dropping it first forces a fresh computation from
    // the points, so a stale value cannot make a check pass.
    InvalidatePathDirection(path);
    return IsPathClockwise(path);
}

bool StartsRightmost(MemHandle path) {
    // Index 0 means that the path already begins at the point this rule would pick.
    return FindExtremePointIndex(path, ExtremeRule::Rightmost) == 0;
}

TEST_F(CorrectDirectionTest, PutsAnOFirstClockwiseAndItsHoleCounterClockwise) {
    const CharHandle ch = MakeChar('O');
    // The hole is added first and runs the wrong way, so the correction has to change both the
    // element order and a direction.
    const MemHandle hole = Square(ch, 100, 100, 200, true);
    const MemHandle outer = Square(ch, 0, 0, 400, true);
    CorrectPathDirections(font_, ch);
    EXPECT_EQ(CharElement(ch, 0), outer);
    EXPECT_EQ(CharElement(ch, 1), hole);
    EXPECT_EQ(Direction(outer), PathDirection::Clockwise);
    EXPECT_EQ(Direction(hole), PathDirection::CounterClockwise);
    EXPECT_TRUE(StartsRightmost(outer));
    EXPECT_TRUE(StartsRightmost(hole));
    EXPECT_EQ(PathPoints(outer)[0].pos, (FontPoint{400, 400}));  // rightmost, then lowest
}

TEST_F(CorrectDirectionTest, SinglePathsAreRestartedAndOrientedAlone) {
    const CharHandle ch = MakeChar('a');
    const MemHandle path = Square(ch, 0, 0, 100, false);
    CorrectPathDirections(font_, ch);
    EXPECT_EQ(Direction(path), PathDirection::Clockwise);
    EXPECT_TRUE(StartsRightmost(path));

    const CharHandle line = MakeChar('l');
    const MemHandle open =
        AddPath(line, ElementKind::OpenPath, {Corner(0, 0), Corner(50, 0), Corner(90, 9)});
    CorrectPathDirections(font_, line);
    // An open path can start only at one of its ends. Of (0, 0) and (90, 9) the latter lies
    // further right, so the points are reversed.
    EXPECT_EQ(PathPoints(open)[0].pos, (FontPoint{90, 9}));  // reversed so that it starts there
}

TEST_F(CorrectDirectionTest, EquallyDeepPathsGoRightThenUp) {
    const CharHandle sideBySide = MakeChar('m');
    const MemHandle left = Square(sideBySide, 0, 0, 100, true);
    const MemHandle right = Square(sideBySide, 300, 0, 100, true);
    CorrectPathDirections(font_, sideBySide);
    // Neither square contains the other, so position decides: the one further right comes first.
    EXPECT_EQ(CharElement(sideBySide, 0), right);
    EXPECT_EQ(CharElement(sideBySide, 1), left);

    const CharHandle stacked = MakeChar('s');
    const MemHandle lower = Square(stacked, 0, 0, 100, true);
    const MemHandle upper = Square(stacked, 0, -300, 100, true);
    CorrectPathDirections(font_, stacked);
    // Both squares share their left and right edges, so height breaks the tie. With y growing
    // downward, the square at -300 is the upper one.
    EXPECT_EQ(CharElement(stacked, 0), upper);
    EXPECT_EQ(CharElement(stacked, 1), lower);
}

TEST_F(CorrectDirectionTest, PartOverlapTurnsEvenOddIntoNonZero) {
    const CharHandle ch = MakeChar('x');
    // The fill rule is kept as a bit field inside the character flags, hence the cast. Nonzero
    // winding is the value with all bits of the mask clear, which is what the final check expects.
    ch->flags.set(static_cast<CharFlag>(CharFillRule::EvenOdd));
    Square(ch, 0, 0, 200, true);
    Square(ch, 100, 100, 200, false);
    CorrectPathDirections(font_, ch);
    EXPECT_EQ(ch->flags.bits() & static_cast<uint32_t>(CharFlag::FillRuleMask), 0u);
}

// A part's area lies where the part draws its character: a path inside it is a hole, a path
// where the character would lie unmoved is not.
TEST_F(CorrectDirectionTest, PartsTakePartInTheNestingWhereTheyAreDrawn) {
    const CharHandle base = MakeChar('b');
    Square(base, 0, 0, 400, true);
    const CharHandle ch = MakeChar('c');
    AddPart(ch, 'b', 1000, 0);
    // The part draws its square from x = 1000 to 1400, so this path at 1100 lies inside it and
    // becomes a hole. The next one, at 100, would lie inside only if the part's offset were
    // ignored.
    const MemHandle inside = Square(ch, 1100, 100, 100, true);
    const MemHandle beside = Square(ch, 100, 100, 100, true);
    CorrectPathDirections(font_, ch);
    EXPECT_EQ(Direction(inside), PathDirection::CounterClockwise);
    EXPECT_EQ(Direction(beside), PathDirection::Clockwise);

    const CharHandle twoParts = MakeChar('d');
    AddPart(twoParts, 'b', 10, 0);
    AddPart(twoParts, 'b');
    const MemHandle second = CharElement(twoParts, 1);
    CorrectPathDirections(font_, twoParts);
    // The part drawn at x = 10 already stands before the one at 0, so right before left leaves the
    // order alone.
    EXPECT_EQ(CharElement(twoParts, 1), second);
}

TEST_F(CorrectDirectionTest, EscapeEndsItSilentlyBeforeTheOrderChanges) {
    RecordingHost host;
    host.escapeOnPoll = 3;  // two polls build the regions, the third tests their nesting
    const CharHandle ch = MakeChar('O');
    const MemHandle hole = Square(ch, 100, 100, 200, true);
    Square(ch, 0, 0, 400, true);
    // Cancelling is raised as a failure with the Silent message, which the host does not show. The
    // hole, still at index 0, proves that no element had been moved by then.
    EXPECT_EQ(FailureOf([&] { CorrectPathDirections(font_, ch); }), Message::Silent);
    EXPECT_EQ(CharElement(ch, 0), hole);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(CorrectDirectionTest, RegionsOfPartsAreTheirCharactersWhereThePartsPlaceThem) {
    font_->em = 100;  // the region scale is then 1
    const CharHandle base = MakeChar('b');
    Square(base, 0, 0, 10, true);
    const CharHandle ch = MakeChar('c');
    AddPart(ch, 'b', 20, 0);
    AddPath(ch, ElementKind::OpenPath, {Corner(0, 0), Corner(50, 50)});
    InitRenderState(1, 1);
    AffineMatrix identity;
    // A translation by zero serves as the identity matrix, so the placement in the region comes
    // from the part alone.
    SetTranslateMatrix(identity, 0, 0);
    Region region;
    for (uint16_t i = 0; i < ch->elementCount; ++i)
        AddElementToRegion(font_, CharElement(ch, i), region, false, identity);
    EXPECT_EQ(region, Region::fromRect({20, -10, 30, 0}));  // the open path adds nothing
}

// Correcting twice changes nothing more than correcting once, on random sets of contours.
TEST_F(CorrectDirectionTest, CorrectingTwiceChangesNothingMore) {
    // The fixed seed keeps the sequence of contours the same from run to run, so the trial number
    // in a failure message is enough to find the case again.
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> offset(-600, 600);
    for (int trial = 0; trial < 60; ++trial) {
        const CharHandle ch = MakeChar(static_cast<uint16_t>(trial));
        const int contours = 1 + trial % 4;
        for (int k = 0; k < contours; ++k) {
            const std::vector<PathPoint> points =
                RandomContour(rng, k % 2 == 0, static_cast<int16_t>(offset(rng)),
                              static_cast<int16_t>(offset(rng)), k == 0 ? 500 : 150);
            AddPathFrom(ch, ElementKind::ClosedPath, points);
        }
        CorrectPathDirections(font_, ch);
        std::vector<std::vector<uint8_t>> once;
        // Raw element bytes are compared in element order, so a changed start point, direction,
        // point flag or position in the list shows up as a difference.
        for (MemHandle e : CharElements(ch)) once.push_back(HandleData(e));
        const uint32_t flags = ch->flags.bits();
        CorrectPathDirections(font_, ch);
        std::vector<std::vector<uint8_t>> twice;
        for (MemHandle e : CharElements(ch)) twice.push_back(HandleData(e));
        ASSERT_EQ(twice, once) << "trial " << trial;
        EXPECT_EQ(ch->flags.bits(), flags);
    }
}

}  // namespace
}  // namespace vm::testing
