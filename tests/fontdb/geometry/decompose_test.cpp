// Decomposing composite characters.
#include "fontdb/geometry/decompose.h"

#include "fontdb/undo.h"
#include "geometry_test_support.h"

namespace vm::testing {
namespace {

using DecomposeTest = GeometryTest;

// Composes characters from parts, decomposes them, and compares the kinds and points of the
// elements left behind. Kinds reduces a character to its element kinds in order, which shows at
// once whether a part was replaced, kept or removed. The tests also cover nesting, the choice
// between selected parts and all, the undo snapshot, and references that loop.
std::vector<ElementKind> Kinds(CharHandle ch) {
    std::vector<ElementKind> kinds;
    for (MemHandle e : CharElements(ch)) kinds.push_back(GetElementKind(e));
    return kinds;
}

TEST_F(DecomposeTest, ReplacesPartsByTransformedPathsThroughNestedParts) {
    const CharHandle inner = MakeChar('i');
    AddPolygon(inner, {{0, 0}, {100, 0}, {100, 100}});
    const CharHandle middle = MakeChar('m');
    const MemHandle half = AddPart(middle, 'i');
    AffineMatrix scale;
    SetScaleMatrix(scale, kFixedHalf, kFixedHalf);
    StoreElementMatrix<PartElement>(half, scale);
    const CharHandle outer = MakeChar('o');
    AddPart(outer, 'm', 100, 0);
    AddPart(outer, 'i', 0, 10);
    AddPart(outer, 'z');  // no such character: removed without a copy

    EXPECT_TRUE(DecomposeComposite(outer, true));
    ASSERT_EQ(Kinds(outer),
              (std::vector<ElementKind>{ElementKind::ClosedPath, ElementKind::ClosedPath}));
    const std::vector<PathPoint> scaled = PointsOf(CharElement(outer, 0));
    // Both matrices apply, the inner one first: the corner (100, 0) is halved to (50, 0) and then
    // moved by 100 to (150, 0).
    EXPECT_EQ(scaled[1].pos, (FontPoint{150, 0}));
    EXPECT_EQ(scaled[2].pos, (FontPoint{150, 50}));
    EXPECT_EQ(PointsOf(CharElement(outer, 1))[2].pos, (FontPoint{100, 110}));
    EXPECT_FALSE(GetElementFlags(CharElement(outer, 0)).has(ElementFlag::Selected));
    EXPECT_FALSE(DecomposeComposite(outer, true));  // nothing left to decompose
}

TEST_F(DecomposeTest, OnlySelectedPartsUnlessAll) {
    const CharHandle inner = MakeChar('i');
    AddPolygon(inner, {{0, 0}, {10, 0}, {10, 10}});
    const CharHandle ch = MakeChar('o');
    AddPart(ch, 'i');
    const MemHandle chosen = AddPart(ch, 'i', 50, 0);
    // Passing false restricts the work to selected parts. None is selected yet, so the call
    // returns false and changes nothing.
    EXPECT_FALSE(DecomposeComposite(ch, false));
    EXPECT_EQ(ch->undo, MemHandle{});  // no snapshot for nothing
    Handle<ElementHead>(chosen)->flags.set(ElementFlag::Selected);
    EXPECT_TRUE(DecomposeComposite(ch, false));
    // The new path takes the place of the part it came from, and the unselected part before it
    // stays a part.
    EXPECT_EQ(Kinds(ch), (std::vector<ElementKind>{ElementKind::Part, ElementKind::ClosedPath}));
    EXPECT_NE(ch->undo, MemHandle{});
}

// A file can hold parts that refer to themselves, directly or round a loop: decomposing them
// fails with a message and leaves the character as it was.
TEST_F(DecomposeTest, CyclesFailAndLeaveTheCharacter) {
    const CharHandle a = MakeChar('a');
    AddPolygon(a, {{0, 0}, {10, 0}, {10, 10}});
    AddPart(a, 'b');
    const CharHandle b = MakeChar('b');
    AddPart(b, 'a', 5, 0);
    const CharHandle self = MakeChar('s');
    AddPart(self, 's');
    // One character loops through 'b' and the other refers directly to itself. Comparing the kinds
    // before and after proves that no partly copied outlines remain once the call has failed.
    for (CharHandle ch : {a, self}) {
        const std::vector<ElementKind> before = Kinds(ch);
        EXPECT_EQ(FailureOf([&] { DecomposeComposite(ch, true); }), Message::PartTooDeeplyNested);
        EXPECT_EQ(Kinds(ch), before);
    }
}

}  // namespace
}  // namespace vm::testing
