/*
 * Exercises the graphics state that records paths, stacks saved states, maps user points to device
 * pixels and strokes. The tests drive it through free functions that act on one shared current
 * state, so the order of calls matters and the fixture resets that state around each test.
 * Recorded paths are checked as byte lengths, handles and text from Ops(); strokes go to a surface
 * through the current draw context and are read back as pixels.
 */
#include "render/render_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/failure.h"
#include "platform/draw/device_context.h"
#include "render_test_support.h"

namespace vm {
namespace {

class RenderStateTest : public RenderTest {
protected:
    /// A state without any path: the base state keeps its handle from earlier drawings, so a
    /// saved state that forgets the inherited one.
    static void StartWithoutPath() {
        // The save comes first because RenderNewPath on the base state keeps the handle, while one
        // level down it lets go of it. A failed ASSERT here ends this helper alone, not the
        // calling test.
        SaveRenderState();
        RenderNewPath();
        ASSERT_FALSE(CurrentRenderState().path);
    }
};

TEST_F(RenderStateTest, PathGrowsInStepsAndOpsThatEndAtTheCapacityFit) {
    StartWithoutPath();
    RenderMoveTo(0, 0);
    EXPECT_EQ(CurrentRenderState().pathCapacity, 200u);
    // The head takes 10 bytes, and the moveto and these 30 linetos take 6 each, which makes the 31
    // ops counted below.
    for (int i = 1; i < 31; ++i) RenderLineTo(static_cast<int16_t>(i), 0);
    // 10 + 31 × 6 = 196 bytes; a closepath then ends at 198, still inside.
    EXPECT_EQ(RecordedPathLength(), 196u);
    EXPECT_EQ(CurrentRenderState().pathCapacity, 200u);
    RenderClosePath();
    RenderLineTo(1, 1);  // 198 + 6 > 200
    EXPECT_EQ(CurrentRenderState().pathCapacity, 400u);
    EXPECT_EQ(RecordedPathLength(), 204u);
}

TEST_F(RenderStateTest, ClosePathWithoutAPathOnlyMovesTheCurrentPoint) {
    StartWithoutPath();
    RenderClosePath();
    EXPECT_EQ(RecordedPathLength(), 0u);
    EXPECT_EQ(CurrentRenderState().currentPoint, kNoPoint);

    RenderMoveTo(3, 4);
    RenderLineTo(10, 4);
    RenderClosePath();
    EXPECT_EQ(CurrentRenderState().currentPoint, (IntPoint{3, 4}));
    EXPECT_EQ(Ops(), (std::vector<std::string>{"M 3 4", "L 10 4", "Z"}));
}

TEST_F(RenderStateTest, ASavedStateCopiesThePathOnlyWhenItRecords) {
    RenderMoveTo(0, 0);
    RenderLineTo(10, 0);
    const MemHandle parentPath = CurrentRenderState().path;

    SaveRenderState();
    // The first op recorded after a save gives the state its own copy of the path, so the parent's
    // ops stay as they were; the restore then frees that copy.
    RenderLineTo(10, 10);
    const MemHandle copy = CurrentRenderState().path;
    EXPECT_NE(copy, parentPath);
    EXPECT_EQ(Ops(), (std::vector<std::string>{"M 0 0", "L 10 0", "L 10 10"}));
    RestoreRenderState();
    EXPECT_FALSE(IsHandleValid(copy));
    EXPECT_EQ(CurrentRenderState().path, parentPath);
    EXPECT_EQ(Ops(), (std::vector<std::string>{"M 0 0", "L 10 0"}));

    // Filling an inherited path consumes it without a copy; the parent keeps it.
    Surface surface(PixelFormat::Argb32, 20, 20, RowAlignment::Word32, 0xFFFFFFFF);
    DeviceContext dc(surface);
    SetCurrentDrawDC(&dc);
    RenderLineTo(10, 10);
    RenderClosePath();
    const uint32_t length = RecordedPathLength();
    SaveRenderState();
    EXPECT_EQ(CurrentRenderState().path, parentPath);
    FillRenderPath();
    EXPECT_FALSE(CurrentRenderState().path);
    RestoreRenderState();
    EXPECT_EQ(CurrentRenderState().path, parentPath);
    EXPECT_EQ(RecordedPathLength(), length);
    SetCurrentDrawDC(nullptr);
}

TEST_F(RenderStateTest, TheBaseStateKeepsItsHandleAndRestoreThereDoesNothing) {
    RenderMoveTo(1, 1);
    const MemHandle path = CurrentRenderState().path;
    // On the base state a new path means the same handle, cut back to its 10-byte head.
    RenderNewPath();
    EXPECT_EQ(CurrentRenderState().path, path);
    EXPECT_EQ(RecordedPathLength(), 10u);

    SetRenderLineWidth(3);
    RestoreRenderState();
    EXPECT_EQ(RenderStateDepth(), 0);
    EXPECT_EQ(CurrentRenderState().lineWidth, 3);
    EXPECT_EQ(CurrentRenderState().path, path);
}

TEST_F(RenderStateTest, SavingBeyondThePoolFailsAndChangesNothing) {
    for (int i = 0; i < kMaxSavedRenderStates; ++i) SaveRenderState();
    // Recording here gives the deepest state a path of its own, so the last check can tell that
    // EndRenderState frees it while unwinding.
    RenderMoveTo(5, 5);
    const RenderState before = CurrentRenderState();
    try {
        SaveRenderState();
        FAIL() << "a 31st save succeeded";
    } catch (const FailureError& error) {
        EXPECT_EQ(error.code(), Message::UndefinedError);
    }
    EXPECT_EQ(RenderStateDepth(), kMaxSavedRenderStates);
    EXPECT_EQ(CurrentRenderState().path, before.path);
    EXPECT_EQ(Ops(), (std::vector<std::string>{"M 5 5"}));
    EndRenderState();
    EXPECT_EQ(RenderStateDepth(), 0);
    EXPECT_FALSE(IsHandleValid(before.path));
}

TEST_F(RenderStateTest, APathThatCannotGrowFailsAndKeepsWhatItHad) {
    StartWithoutPath();
    RenderMoveTo(0, 0);
    uint32_t length = 0;
    try {
        for (;;) {
            // Taken before each pair of linetos, so a failure leaves one of two lengths: unchanged
            // if the first lineto failed, with the previous round's "L 0 0" last, or 6 bytes more
            // if the second failed, with "L 1 1" last.
            length = RecordedPathLength();
            RenderLineTo(1, 1);
            RenderLineTo(0, 0);
        }
    } catch (const FailureError& error) {
        EXPECT_EQ(error.code(), Message::OutOfMemory);
    }
    EXPECT_GT(length, 60000u);
    EXPECT_LE(RecordedPathLength(), length + 6);
    EXPECT_EQ(RecordedPathLength() % 6, 4u);  // the head and whole ops
    EXPECT_EQ(Ops().back(), RecordedPathLength() == length ? "L 0 0" : "L 1 1");
}

struct DeviceCase {
    const char* name;
    int16_t numerator, denominator;
    Fixed scale;
    IntPoint origin;
    IntPoint user;
    IntPoint device;
};

TEST_F(RenderStateTest, TransformToDeviceRoundsNearAndClampsFar) {
    const Fixed k100 = Fixed::FromInt(100);
    // Worked through: 2 × 1/4 = 0.5 rounds to 1 and -0.5 to -1. 311 × 100 = 31100 lies beyond
    // 31000, so x becomes (31100 + 1) / 2 = 15550 and y (31100 - 1) / 2 = 15549. Clamping is
    // symmetric, at 32767 and -32767.
    const DeviceCase cases[] = {
        {"identity", 1, 1, kFixedOne, {0, 0}, {123, -45}, {123, -45}},
        {"halves away from zero", 1, 4, kFixedOne, {0, 0}, {2, -2}, {1, -1}},
        {"origin added", 1, 4, kFixedOne, {100, -50}, {6, 6}, {102, -48}},
        // Beyond ±31000 the scaling truncates, x biased up and y down by half the denominator.
        {"far, truncating", 1, 2, k100, {0, 0}, {311, 311}, {15550, 15549}},
        {"far, origin included", 1, 1, k100, {7, -7}, {320, -320}, {32007, -32007}},
        {"far, clamped", 1, 1, k100, {0, 0}, {1000, -1000}, {32767, -32767}},
        // 32767 × 100 × 30000 would wrap 32 bits twice over.
        {"huge, clamped", 30000, 1, k100, {0, 0}, {32767, -32767}, {32767, -32767}},
        {"near, scaled past the plane", 4, 1, kFixedOne, {0, 0}, {30000, -30000}, {32767, -32767}},
    };
    for (const DeviceCase& c : cases) {
        // Starting over for each case keeps the previous scale from multiplying into this one.
        InitRenderState(c.numerator, c.denominator);
        SetDeviceOrigin(c.origin);
        if (c.scale != kFixedOne) ScaleRenderTransform(c.scale, c.scale);
        EXPECT_EQ(TransformToDevice(c.user.x, c.user.y), c.device) << c.name;
    }
}

TEST_F(RenderStateTest, TransformsApplyTheLatestConcatenationFirst) {
    InitRenderState(1, 1);
    TranslateRenderTransform(10, 20);
    ScaleRenderTransform(Fixed::FromInt(2), Fixed::FromInt(3));
    // The scale, added last, acts first: 1 × 2 + 10 = 12 and 1 × 3 + 20 = 23. The other order
    // would give (1 + 10) × 2 = 22 and (1 + 20) × 3 = 63.
    EXPECT_EQ(TransformToDevice(1, 1), (IntPoint{12, 23}));
    // Distances ignore the translation and the origin.
    SetDeviceOrigin({100, 100});
    EXPECT_EQ(TransformRenderDistance(5, -5), (IntPoint{10, -15}));
}

/// Fits x to even units and leaves y alone.
class EvenXFitter final : public GridFitter {
public:
    int16_t GridFitX(int16_t x) const override { return static_cast<int16_t>(x & ~1); }
    int16_t GridFitY(int16_t y) const override { return y; }
};

TEST_F(RenderStateTest, GridFittingActsOnUserPointsOnlyWhenSwitchedOn) {
    const EvenXFitter fitter;
    InitRenderState(2, 1);
    SetGridFitter(&fitter);
    EXPECT_EQ(TransformToDevice(3, 3), (IntPoint{6, 6}));
    SetGridFitEnabled(true);
    // Fitting comes before the transform: x goes from 3 to 2 and is then doubled to 4. Fitting the
    // device point would leave 6, which is even already.
    EXPECT_EQ(TransformToDevice(3, 3), (IntPoint{4, 6}));
    // Distances are never fitted.
    EXPECT_EQ(TransformRenderDistance(3, 3), (IntPoint{6, 6}));
}

// A gray of 1 would be 0x10000, one more than 16 bits hold, so it is stored as 0xFFFF, and so is
// the 2. The three components get the same value.
TEST_F(RenderStateTest, GrayStoresTheFractionOrFull) {
    struct Case {
        Fixed gray;
        uint16_t stored;
    };
    const Case cases[] = {
        {kFixedOne, 0xFFFF}, {kFixedHalf, 0x8000}, {Fixed::FromInt(2), 0xFFFF}, {Fixed(), 0}};
    for (const Case& c : cases) {
        SetRenderGray(c.gray);
        const RenderState state = CurrentRenderState();
        EXPECT_EQ(state.gray[0], c.stored);
        EXPECT_EQ(state.gray[1], c.stored);
        EXPECT_EQ(state.gray[2], c.stored);
    }
    EXPECT_EQ(GetRenderMiterLimit(), Fixed::FromInt(10));
}

class StrokeTest : public RenderTest {
protected:
    StrokeTest()
        : surface_(PixelFormat::Argb32, 40, 40, RowAlignment::Word32, 0xFFFFFFFF), dc_(surface_) {
        SetCurrentDrawDC(&dc_);
    }
    // Runs before dc_ and surface_ are destroyed; the base destructor also clears the context, but
    // only after they are gone.
    ~StrokeTest() override { SetCurrentDrawDC(nullptr); }

    std::vector<Point> Ink() const { return InkPixels(surface_); }

    // Must be declared before dc_, which is constructed from it: members are initialised in
    // declaration order.
    Surface surface_;
    DeviceContext dc_;
};

TEST_F(StrokeTest, WidthZeroDrawsTheRecordedPointsAndWidthShiftsThem) {
    SetRenderLineWidth(0);
    RenderMoveTo(10, 10);
    RenderLineTo(13, 10);
    RenderLineTo(13, 10);  // a lineto to the current point draws nothing
    StrokeRenderPath();
    EXPECT_EQ(Ink(), (std::vector<Point>{{10, 10}, {11, 10}, {12, 10}}));
    EXPECT_EQ(RecordedPathLength(), 10u);  // the stroke drops the path

    surface_.fill(0xFFFFFFFF);
    // Half the width, 10 / 2 = 5, comes off both coordinates: the line from (20, 20) starts at
    // (15, 15), and its ink is still one pixel wide.
    SetRenderLineWidth(10);
    RenderMoveTo(20, 20);
    RenderLineTo(20, 22);
    StrokeRenderPath();
    EXPECT_EQ(Ink(), (std::vector<Point>{{15, 15}, {15, 16}}));
}

TEST_F(StrokeTest, ClosingDrawsBackToTheStart) {
    SetRenderLineWidth(0);
    RenderMoveTo(5, 5);
    RenderLineTo(8, 5);
    RenderLineTo(8, 8);
    RenderClosePath();
    StrokeRenderPath();
    const std::vector<Point> ink = Ink();
    // Three lines, each leaving out its last pixel: 3 + 3 + 3 pixels, the diagonal included.
    EXPECT_EQ(ink.size(), 9u);
    EXPECT_TRUE(std::ranges::count(ink, Point{5, 5}) == 1);
    // The closing line runs from (8, 8) through (7, 7) and (6, 6) and stops short of (5, 5), which
    // the first line has inked.
    EXPECT_TRUE(std::ranges::count(ink, Point{7, 7}) == 1);
}

}  // namespace
}  // namespace vm
