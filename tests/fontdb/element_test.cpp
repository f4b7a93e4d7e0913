// Elements, path points and copies of characters.
#include "fontdb/element.h"

#include <limits>

#include "fontdb_fixture.h"

namespace vm::testing {
namespace {

using ElementTest = FontDbTest;

// Builds paths, images and parts, alone or inside characters, and checks handle sizes, counts,
// points and flags after each operation. The fixture moves unlocked blocks at every allocation, so
// the tests keep handles and fetch the contents again after each change instead of holding
// pointers. Elements made on their own are disposed of by the test, while those added to a
// character go with it in UnlinkAndFreeChar, which takes a null font for a character that belongs
// to none. Refused calls are run through FailureOf, which turns the raised failure into a code to
// compare.
TEST_F(ElementTest, NewElementsStartAsTheLayoutsSay) {
    const MemHandle path = NewElement(ElementKind::OpenPath);
    const MemHandle image = NewElement(ElementKind::Image);
    const MemHandle part = NewElement(ElementKind::Part);
    EXPECT_EQ(GetHandleSize(path), kPathHeaderSize);
    EXPECT_EQ(Handle<PathHeader>(path)->words[0], -32768);
    EXPECT_EQ(Handle<PathHeader>(path)->words[3], -32768);
    EXPECT_EQ(GetHandleSize(image), kImageElementSize);
    EXPECT_TRUE(Handle<ImageElement>(image)->matrixFlags.has(MatrixFlag::Identity));
    EXPECT_EQ(GetHandleSize(part), kPartElementSize);
    EXPECT_EQ(Handle<PartElement>(part)->cachedBounds, kNewPartBounds);
    EXPECT_TRUE(IsIdentityMatrix(GetElementMatrix(*Handle<PartElement>(part))));
    // A kind that NewElement does not make gives a null handle and raises no failure.
    EXPECT_FALSE(NewElement(static_cast<ElementKind>(24)));
    for (const MemHandle element : {path, image, part}) DisposeElement(element);
}

TEST_F(ElementTest, PathsMadeWithTheirPointsHoldThemAtTheirFullSize) {
    const std::vector<PathPoint> points = {Corner(1, 2), Corner(3, 4), Corner(5, 6)};
    const MemHandle path = NewPathElement(ElementKind::ClosedPath, points);
    EXPECT_EQ(GetElementKind(path), ElementKind::ClosedPath);
    EXPECT_EQ(GetHandleSize(path), kPathHeaderSize + 3 * kPathPointSize);
    EXPECT_EQ(Handle<PathHeader>(path)->words[1], kNewPathWords[1]);
    ASSERT_EQ(PathPointCount(path), 3);
    EXPECT_EQ(PathPoints(path)[2].pos, (FontPoint{5, 6}));
    DisposeElement(path);

    // That is 65,536 points, one more than a 16-bit count can express; unchecked, the count would
    // wrap to 0.
    const std::vector<PathPoint> tooMany(size_t{std::numeric_limits<uint16_t>::max()} + 1);
    EXPECT_EQ(FailureOf([&] { NewPathElement(ElementKind::OpenPath, tooMany); }),
              Message::BadPointIndex);
    // The points are valid here, so it is the kind that is refused: a part holds no points.
    EXPECT_EQ(FailureOf([&] { NewPathElement(ElementKind::Part, points); }), Message::BadItemType);
}

TEST_F(ElementTest, ElementsAppendedTogetherFollowTheOnesHeldInTheirOrder) {
    const CharHandle ch = NewChar({}, 'A');
    const MemHandle first = AddNewElement(ch, ElementKind::Part);
    std::vector<OwnedHandle<>> more;
    more.emplace_back(NewPathElement(ElementKind::OpenPath, {}));
    more.emplace_back(NewElement(ElementKind::Image));
    // The raw handles are noted before the call, because AppendElements takes the elements over
    // and leaves their owners empty.
    const std::vector<MemHandle> raw = {more[0].raw(), more[1].raw()};
    AppendElements(ch, more);
    ASSERT_EQ(ch->elementCount, 3);
    EXPECT_EQ(CharElement(ch, 0), first);
    EXPECT_EQ(CharElement(ch, 1), raw[0]);
    EXPECT_EQ(CharElement(ch, 2), raw[1]);
    // Emptied owners show that the character now holds the elements; if they still held them, each
    // element would be freed twice.
    EXPECT_FALSE(more[0] || more[1]);
    AppendElements(ch, {});
    EXPECT_EQ(ch->elementCount, 3);
    // More than the character can hold, even a count that would wrap to a small one, is
    // refused whole.
    for (const size_t count : {size_t{20'000}, size_t{65'533}}) {
        // With the 3 elements held, 20,000 makes 20,003, which fits in 16 bits and is still
        // refused, while 65,533 makes 65,536, which would wrap to 0. The owners in the vector are
        // empty, so the size of the list alone has to cause the failure.
        std::vector<OwnedHandle<>> tooMany(count);
        EXPECT_EQ(FailureOf([&] { AppendElements(ch, tooMany); }), Message::OutOfMemory);
        EXPECT_EQ(ch->elementCount, 3);
    }
    UnlinkAndFreeChar({}, ch);
}

TEST_F(ElementTest, PointIndicesOutOfRangeFailAndChangeNothing) {
    const CharHandle ch = NewChar({}, 'A');
    const MemHandle path = AddPath(ch, ElementKind::OpenPath, {Corner(1, 1), Corner(2, 2)});
    const MemHandle part = AddNewElement(ch, ElementKind::Part);
    const PathPoint p = Corner(9, 9);
    // With the path's two, one more than a path can count.
    const std::vector<PathPoint> tooMany(65534, p);
    // The call is stored as a function so that it runs inside FailureOf, one case after another on
    // the same path.
    struct Case {
        const char* what;
        std::function<void()> body;
        std::optional<Message> failure;
    };
    // The path has 2 points, so an insertion may go at 0 to 2 and a deletion at 0 to 1; the cases
    // take the nearest index outside each range.
    const Case cases[] = {
        {"insert at -1", [&] { InsertPoint(path, -1, &p); }, Message::BadPointIndex},
        {"insert at n + 1", [&] { InsertPoint(path, 3, &p); }, Message::BadPointIndex},
        {"delete at n", [&] { DeletePoint(path, 2); }, Message::BadPointIndex},
        {"delete at -1", [&] { DeletePoint(path, -1); }, Message::BadPointIndex},
        {"insert into a part", [&] { InsertPoint(part, 0, &p); }, Message::BadItemType},
        {"delete from a part", [&] { DeletePoint(part, 0); }, Message::BadItemType},
        {"append past the count", [&] { AppendPathPoints(path, tooMany); }, Message::BadPointIndex},
        {"append to a part", [&] { AppendPathPoints(part, std::span(&p, 1)); },
         Message::BadItemType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FailureOf(c.body), c.failure);
        // Checked after each case, since the next one relies on the path still having its two
        // points.
        EXPECT_EQ(GetHandleSize(path), kPathHeaderSize + 2 * kPathPointSize);
        EXPECT_EQ(PathPoints(path)[1].pos, (FontPoint{2, 2}));
    }
    InsertPoint(path, 2, &p);       // at n appends
    InsertPoint(path, 0, nullptr);  // zeros
    const std::vector<PathPoint> more = {Corner(5, 6), Corner(7, 8)};
    AppendPathPoints(path, more);
    AppendPathPoints(path, {});
    // Two points at the start, two inserted and two appended make 6; the empty append adds none.
    // The order is now the zero point, (1, 1), (2, 2), (9, 9), (5, 6), (7, 8).
    ASSERT_EQ(PathPointCount(path), 6);
    EXPECT_EQ(GetHandleSize(path), kPathHeaderSize + 6 * kPathPointSize);
    EXPECT_EQ(PathPoints(path)[0].type, PointType{});
    EXPECT_EQ(PathPoints(path)[3].pos, (FontPoint{9, 9}));
    EXPECT_EQ(PathPoints(path)[4].pos, (FontPoint{5, 6}));
    EXPECT_EQ(PathPoints(path)[5].pos, (FontPoint{7, 8}));
    UnlinkAndFreeChar({}, ch);
}

TEST_F(ElementTest, InsertingIntoAFullPathFailsRatherThanWrapTheCount) {
    // A handle cannot hold that many points, so the count is set by hand: the check must come
    // before the count is trusted to place the new point.
    const CharHandle ch = NewChar({}, 'A');
    const MemHandle path = AddPath(ch, ElementKind::OpenPath, {Corner(1, 1)});
    Handle<PathHeader>(path)->pointCount = std::numeric_limits<uint16_t>::max();
    const PathPoint p = Corner(9, 9);
    // Both indices lie within 0 to n for n = 65,535, so the index check alone would let them pass
    // and the full count has to be what refuses them.
    for (const int32_t at : {0, 65535}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(FailureOf([&] { InsertPoint(path, at, &p); }), Message::BadPointIndex);
        EXPECT_EQ(PathPointCount(path), 65535);
        EXPECT_EQ(GetHandleSize(path), kPathHeaderSize + kPathPointSize);
    }
    // The count goes back to the one point that the handle really holds before the character is
    // freed.
    Handle<PathHeader>(path)->pointCount = 1;
    UnlinkAndFreeChar({}, ch);
}

// The new point is passed as a pointer into the block that has to grow. Growth can move that
// block, and the insertion shifts its points up by one, so the value must be taken before either
// happens. Index 0 then holds (2, 2), the point that was second.
TEST_F(ElementTest, InsertingAPointOfTheSamePathCopiesItFirst) {
    const CharHandle ch = NewChar({}, 'A');
    const MemHandle path = AddPath(ch, ElementKind::OpenPath, {Corner(1, 1), Corner(2, 2)});
    InsertPoint(path, 0, &PathPoints(path)[1]);  // the source moves as the path grows
    EXPECT_EQ(PathPoints(path)[0].pos, (FontPoint{2, 2}));
    UnlinkAndFreeChar({}, ch);
}

TEST_F(ElementTest, EmptyPathsArePurgedAndOthersStay) {
    const CharHandle ch = NewChar({}, 'A');
    AddPath(ch, ElementKind::OpenPath, {});
    const MemHandle one = AddPath(ch, ElementKind::ClosedPath, {Corner(0, 0)});
    AddPath(ch, ElementKind::ClosedPath, {});
    AddPath(ch, ElementKind::OpenPath, {});
    AddPart(ch, 'B');
    DeletePoint(one, 0);  // leaves the second path empty too
    AddPath(ch, ElementKind::OpenPath, {Corner(5, 5)});
    // Six elements go in: three paths made empty, one emptied by the deletion, a part and a path
    // with one point. The empty paths are neighbours, so a removal must not skip the element that
    // moves into the freed place. The part has no points either, but it is not a path and stays.
    PurgeEmptyPaths(ch);
    ASSERT_EQ(ch->elementCount, 2);
    EXPECT_EQ(GetElementKind(CharElement(ch, 0)), ElementKind::Part);
    EXPECT_EQ(PathPointCount(CharElement(ch, 1)), 1);
    UnlinkAndFreeChar({}, ch);
}

TEST_F(ElementTest, CopiesWithAnotherKindAndWithoutSelection) {
    const CharHandle ch = NewChar({}, 'A');
    PathPoint selected = Corner(3, 4);
    // The second flag has nothing to do with selection; it must survive the copy while Selected is
    // dropped.
    selected.flags = PointFlag::Selected | PointFlag::LongInArm;
    const MemHandle path = AddPath(ch, ElementKind::OpenPath, {selected, Corner(5, 6)});
    Handle<PathHeader>(path)->flags.set(ElementFlag::Selected);
    // The kind comes from the argument, not from the source: an open path is copied as a closed
    // one.
    const MemHandle closed = AddElementCopy(ch, ElementKind::ClosedPath, path);
    EXPECT_EQ(GetElementKind(closed), ElementKind::ClosedPath);
    EXPECT_FALSE(GetElementFlags(closed).has(ElementFlag::Selected));
    EXPECT_EQ(PathPoints(closed)[0].flags, Flags<PointFlag>(PointFlag::LongInArm));
    EXPECT_EQ(PathPoints(closed)[1].pos, (FontPoint{5, 6}));
    EXPECT_TRUE(PathPoints(path)[0].flags.has(PointFlag::Selected));  // the source keeps its own
    UnlinkAndFreeChar({}, ch);
}

TEST_F(ElementTest, CopiedCharactersOwnTheirImageBits) {
    const FontHandle font = NewFont(256);
    const CharHandle source = NewChar(font, 'A');
    AddPath(source, ElementKind::ClosedPath, {Corner(0, 0), Corner(100, 0), Corner(50, 80)});
    // A row of 16 pixels takes ((16 + 15) / 16) * 2 = 2 bytes, so 4 rows make the 8 bytes of 0xA5
    // compared at the end.
    const MemHandle image = AddImage(source, 16, 4);
    Handle<ImageElement>(image)->flags.set(ElementFlag::RenderingValid);
    const MemHandle rendering = NewHandleClear(8);
    Handle<ImageElement>(image)->rendering = rendering;
    AddPart(source, 'B', 10, 20);
    source->width = 640;
    source->basepoint = PackPoint({7, -9});

    // Passing false leaves the image out: of path, image and part, two remain, and the part moves
    // up to index 1.
    const CharHandle without = CopyChar(source, false);
    ASSERT_EQ(without->elementCount, 2);
    EXPECT_EQ(GetElementKind(CharElement(without, 1)), ElementKind::Part);
    EXPECT_EQ(without->font, font);
    // The copy names the same font but is not linked into it, so a lookup of 'A' must not return
    // it.
    EXPECT_FALSE(CharExists(font, 'A') && GetCharByCode(font, 'A') == without);

    const CharHandle with = CopyChar(source, true);
    ASSERT_EQ(with->elementCount, 3);
    EXPECT_EQ(with->width, 640);
    EXPECT_EQ(with->basepoint, PackPoint({7, -9}));
    const Handle<ImageElement> copied(CharElement(with, 1));
    // A different handle with equal contents: the bits are duplicated, not shared.
    EXPECT_NE(copied->bits, Handle<ImageElement>(image)->bits);
    EXPECT_EQ(HandleData(copied->bits), HandleData(Handle<ImageElement>(image)->bits));
    // The rendering is not duplicated. The copy starts with none and with its valid flag clear, so
    // freeing the copy cannot free the rendering of the source.
    EXPECT_FALSE(copied->rendering);
    EXPECT_FALSE(copied->flags.has(ElementFlag::RenderingValid));

    // Each frees its own bits: freeing the copies first leaves the source's intact.
    UnlinkAndFreeChar({}, with);
    UnlinkAndFreeChar({}, without);
    EXPECT_EQ(HandleData(Handle<ImageElement>(image)->bits), std::vector<uint8_t>(8, 0xA5));
    EXPECT_TRUE(IsHandleValid(rendering));
}

TEST_F(ElementTest, DeletingAnImageFreesItsRenderingOnlyWhenValid) {
    const CharHandle ch = NewChar({}, 'A');
    const MemHandle stale = AddImage(ch, 8, 2);
    const MemHandle staleRendering = NewHandleClear(4);
    // RenderingValid is left clear here, so deleting the image must not free this handle; the test
    // still has to dispose of it.
    Handle<ImageElement>(stale)->rendering = staleRendering;
    DeleteElementByHandle(ch, stale);
    EXPECT_EQ(ch->elementCount, 0);
    EXPECT_TRUE(IsHandleValid(staleRendering));
    DisposeHandle(staleRendering);
    DeleteElementByHandle(ch, stale);  // no longer held: nothing
    UnlinkAndFreeChar({}, ch);
}

}  // namespace
}  // namespace vm::testing
