// The element iterator, point neighbours, segment points, selection counts and path emission.
#include "fontdb/geometry/element_iterator.h"

#include "geometry_test_support.h"

namespace vm::testing {
namespace {

using ElementIteratorTest = GeometryTest;

// Walks characters holding paths, images and parts, and compares the visited items, neighbour
// indices, segment data and emitted path operations with expected lists. Walk drives the iterator
// to its end under an element mask and a point mask, and collects pairs of element and point index
// as Item values that compare by content. The same character then serves the selection counters,
// which have to agree with the walk under the selected masks.
struct Item {
    uint16_t element;
    int16_t point;
    bool operator==(const Item&) const = default;
};

std::vector<Item> Walk(CharHandle ch, uint16_t elementMask, uint16_t pointMask) {
    // The iterator carries both masks and its own position, and each NextElementItem call advances
    // it. Once the walk is over, it rests on the element count with a point index of -1.
    ElementIterator it{.character = ch, .elementMask = elementMask, .pointMask = pointMask};
    std::vector<Item> items;
    while (NextElementItem(it)) items.push_back({it.elementIndex, it.pointIndex});
    EXPECT_EQ(it.elementIndex, ch->elementCount);
    EXPECT_EQ(it.pointIndex, -1);
    return items;
}

void SelectElement(MemHandle element) {
    Handle<ElementHead>(element)->flags.set(ElementFlag::Selected);
}

TEST_F(ElementIteratorTest, WalksItemsInOrderUnderEachMask) {
    const CharHandle ch = MakeChar('A');
    EXPECT_TRUE(Walk(ch, kVisitAll, kVisitAll).empty());
    EXPECT_EQ(CountSelectedItems(ch), 0);

    // 0: a path with its points selected but its own bit clear; 1: an empty path; 2: a selected
    // image; 3: a selected path with points 0 and 2 selected; 4: an unselected part.
    AddPath(ch, ElementKind::ClosedPath, {Selected(Corner(0, 0)), Selected(Corner(1, 0))});
    AddNewElement(ch, ElementKind::OpenPath);
    SelectElement(AddImage(ch, 8, 8));
    SelectElement(AddPath(ch, ElementKind::OpenPath,
                          {Selected(Corner(0, 0)), Corner(5, 5), Selected(Corner(9, 9))}));
    AddPart(ch, 'B');

    // An image or a part has no points, so its item repeats the element index as its point index,
    // as in {2, 2}. The empty path at index 1 yields no item.
    EXPECT_EQ(Walk(ch, kVisitAll, kVisitAll),
              (std::vector<Item>{{0, 0}, {0, 1}, {2, 2}, {3, 0}, {3, 1}, {3, 2}, {4, 4}}));
    EXPECT_EQ(Walk(ch, kVisitSelected, kVisitSelected),
              (std::vector<Item>{{2, 2}, {3, 0}, {3, 2}}));
    // An image and a part count once even when the point mask asks for something else.
    EXPECT_EQ(Walk(ch, kVisitAll, kVisitAutomaticPoints), (std::vector<Item>{{2, 2}, {4, 4}}));
    // The image counts as one item and the selected path adds points 0 and 2. The selected points
    // of element 0 are left out because that path's own bit is clear.
    EXPECT_EQ(CountSelectedItems(ch), 3);
    EXPECT_EQ(CountSelectedPathPoints(ch), 2);
    // Counting within a single path ignores the path's own bit, so element 0 reports its two
    // points here; a part simply reports 0.
    EXPECT_EQ(CountSelectedPointsInPath(CharElement(ch, 0)), 2);
    EXPECT_EQ(CountSelectedPointsInPath(CharElement(ch, 4)), 0);
}

TEST_F(ElementIteratorTest, NeighboursWrapOnlyOnClosedPaths) {
    const CharHandle ch = MakeChar('A');
    const MemHandle closed =
        AddPath(ch, ElementKind::ClosedPath, {Corner(0, 0), Corner(1, 0), Corner(1, 1)});
    const MemHandle open =
        AddPath(ch, ElementKind::OpenPath, {Corner(0, 0), Corner(1, 0), Corner(1, 1)});
    struct Case {
        MemHandle path;
        int16_t index, next, prev;
    };
    // An index of -1 stands for no point. Going back from it reaches the last point of a closed
    // path, while on an open path it stays -1.
    for (const Case& c : {Case{closed, 0, 1, 2}, Case{closed, 2, 0, 1}, Case{closed, -1, -1, 2},
                          Case{open, 0, 1, -1}, Case{open, 2, -1, 1}, Case{open, -1, -1, -1}}) {
        EXPECT_EQ(NextPointIndex(c.path, c.index), c.next) << c.index;
        EXPECT_EQ(PrevPointIndex(c.path, c.index), c.prev) << c.index;
    }
}

TEST_F(ElementIteratorTest, SegmentPointsTellStraightFromCurvedAndRefuseBadIndices) {
    const CharHandle ch = MakeChar('A');
    const MemHandle path =
        AddPath(ch, ElementKind::ClosedPath,
                {Corner(0, 0), Curve(100, 0, {90, -10}, {110, 10}), Corner(100, 100)});
    SegmentPoints seg{};
    EXPECT_EQ(GetSegmentPoints(path, 0, 1, seg), SegmentShape::Curve);
    // The fields hold the start, the end, the start's outgoing control and the end's incoming
    // control. A corner's controls lie on the corner itself, so one control off its point is
    // enough to make the segment a curve.
    EXPECT_EQ(seg, (SegmentPoints{IntPoint{0, 0}, {100, 0}, {0, 0}, {90, -10}}));
    // From the last point to the first is a valid segment of a closed path, and two corners make
    // it straight.
    EXPECT_EQ(GetSegmentPoints(path, 2, 0, seg), SegmentShape::Straight);
    const SegmentPoints before = seg;
    EXPECT_EQ(GetSegmentPoints(path, 0, 3, seg), SegmentShape::BadIndex);
    EXPECT_EQ(GetSegmentPoints(path, -1, 0, seg), SegmentShape::BadIndex);
    // A refused index must leave the output untouched, so callers still hold their previous
    // segment.
    EXPECT_EQ(seg, before);
}

TEST_F(ElementIteratorTest, EmitsPathsSegmentBySegment) {
    const CharHandle ch = MakeChar('A');
    const MemHandle single = AddPath(ch, ElementKind::ClosedPath, {Corner(5, 6)});
    const MemHandle open = AddPath(ch, ElementKind::OpenPath,
                                   {Corner(0, 0), Curve(10, 0, {5, -5}, {10, 0}), Corner(10, 10)});
    const MemHandle empty = AddNewElement(ch, ElementKind::ClosedPath);
    const MemHandle image = AddImage(ch, 8, 8);
    struct Case {
        MemHandle element;
        std::vector<PathOp> ops;
    };
    using enum PathOp;
    // A closed path with one point still draws a segment back to itself before closing. In the
    // open path the second segment is a line, because the curve point's outgoing control coincides
    // with its position.
    for (const Case& c :
         {Case{single, {MoveTo, LineTo, ClosePath}}, Case{open, {MoveTo, CurveTo, LineTo}},
          Case{empty, {}}, Case{image, {}}}) {
        // Each case starts from a new render state; otherwise the operations of earlier cases
        // would remain in the path and be recorded again.
        InitRenderState(1, 1);
        EmitPathElement(c.element);
        PathOpRecorder recorder;
        WalkRenderPath(recorder);
        EXPECT_EQ(recorder.ops, c.ops);
    }
}

}  // namespace
}  // namespace vm::testing
