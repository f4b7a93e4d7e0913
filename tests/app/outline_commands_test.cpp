// The font window's outline commands over a selection: which characters they change, what they
// announce, how a failure or Escape ends them, and the report of Interpolate.
#include "app/fontwin/outline_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../outline/outline_test_support.h"
#include "../scratch_folder.h"
#include "app/fontwin/font_selection.h"
#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/parts.h"
#include "foundation/failure.h"
#include "foundation/report_log.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

using testing::AddCorners;
using testing::AddImageOf;
using testing::AddPart;
using testing::FailureOf;

// Each test gets a fresh fixture, with the memory manager ready before any font is made. The
// helpers build characters out of plain rectangles, set the selection the commands walk over, and
// read back path counts and boxes, so expected values can be worked out by hand.
class OutlineCommandsTest : public ::testing::Test {
protected:
    OutlineCommandsTest() { InitMemoryManager(); }
    // Closes whatever a test left open, so tests need not close their fonts, even after a failed
    // assertion. The loop ends only because CloseFont takes the font off the list that
    // FirstOpenFont reads.
    ~OutlineCommandsTest() override {
        while (FontHandle font = FirstOpenFont()) CloseFont(font);
    }

    static FontHandle NewFont() { return NewUntitledFont(800, 200, 256, 1); }

    /// A clockwise rectangle (y grows downwards) in the character of `code`, made when missing.
    static void AddRect(FontHandle font, uint16_t code, int16_t left, int16_t top, int16_t right,
                        int16_t bottom) {
        // A second call for the same code adds another path to the same character; that is how the
        // overlapping squares are made. Whichever branch supplies the handle, it is released at
        // the end.
        CharHandle ch = GetCharByCode(font, code);
        if (!ch) ch = NewChar(font, code);
        AddCorners(ch, ElementKind::ClosedPath,
                   {{left, top}, {right, top}, {right, bottom}, {left, bottom}});
        ReleaseChar(font, ch);
    }

    // The listed codes become the whole selection, since the old one is cleared first. The range
    // is updated last, once all flags are set.
    static void Select(FontHandle font, std::initializer_list<uint16_t> codes) {
        SetAllSelected(font, false);
        for (const uint16_t code : codes) SetCodeSelected(font, true, code);
        UpdateSelectionRange(font);
    }

    // Counts elements of every kind, so the result is a path count only where the character holds
    // nothing but paths. The character must exist, because the handle is used without a check.
    static uint16_t Paths(FontHandle font, uint16_t code) {
        return HeldChar(font, code)->elementCount;
    }

    static FontRect Box(FontHandle font, uint16_t code) {
        const HeldChar ch(font, code);
        FontRect box = kEmptyFontRect;
        GetCharBounds(ch.get(), box, BoundsFlag::EmptyFirst);
        return box;
    }

    // As a member, the host is built before the constructor's body and destroyed after the
    // destructor's, so it is still there while the leftover fonts are closed.
    RecordingHost host;
};

TEST_F(OutlineCommandsTest, EachCommandChangesAndMarksOnlyTheSelectedCharacters) {
    struct Case {
        const char* what;
        std::function<void(FontHandle)> run;
        /// The paths of 'A' (two overlapping squares) afterwards, and its box.
        uint16_t paths;
        // The box round all paths together, in the order left, top, right, bottom.
        FontRect box;
    };
    // The two squares together span 0 to 300 across and -300 to 0 down. A weight change of 20
    // moves each edge out by half, 10, giving -10 and 310. A pen of width 10 reaches 5 to either
    // side of the line, giving -5 and 305, and two bands of two contours make 4 paths.
    const Case cases[] = {
        {"remove overlap", RemoveOverlapSelection, 1, {0, -300, 300, 0}},
        {"change weight by 20",
         [](FontHandle f) { ChangeWeightSelection(f, ExpandFlag::Side2, Fixed::FromInt(20)); },
         2,
         {-10, -310, 310, 10}},
        // Each square's outline becomes a band: an outer and an inner contour.
        {"expand stroke, width 10",
         [](FontHandle f) { ExpandStrokeSelection(f, {.width = 10}); },
         4,
         {-5, -305, 305, 5}},
        {"correct direction",
         [](FontHandle f) { CorrectSelectionDirection(f, false); },
         2,
         {0, -300, 300, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FontHandle font = NewFont();
        AddRect(font, 'A', 0, -200, 200, 0);
        AddRect(font, 'A', 100, -300, 300, -100);
        AddRect(font, 'Z', 0, -200, 200, 0);  // not selected
        font->flags.clear(FontFlag::Modified);
        // The marks are cleared after the rectangles are drawn, so one found later can only come
        // from the command.
        for (const uint16_t code : {'A', 'Z'})
            HeldChar(font, code)->flags.clear(CharFlag::Modified);
        Select(font, {'A', 'B'});  // 'B' has no character: passed over
        c.run(font);
        EXPECT_EQ(Paths(font, 'A'), c.paths);
        const FontRect box = Box(font, 'A');
        // One unit of play on each edge leaves room for rounding in the outline arithmetic.
        EXPECT_NEAR(box.left, c.box.left, 1);
        EXPECT_NEAR(box.top, c.box.top, 1);
        EXPECT_NEAR(box.right, c.box.right, 1);
        EXPECT_NEAR(box.bottom, c.box.bottom, 1);
        EXPECT_TRUE(IsCharModified(font, 'A'));
        EXPECT_FALSE(CharExists(font, 'B'));
        EXPECT_FALSE(IsCharModified(font, 'Z'));
        // Had the weight change touched 'Z', its right edge would lie at 210.
        EXPECT_EQ(Box(font, 'Z').right, 200);
        CloseFont(font);
    }
}

TEST_F(OutlineCommandsTest, NothingToMergeIsPassedOverAndEscapeEndsTheWalk) {
    const FontHandle font = NewFont();
    AddRect(font, 'A', 0, -200, 200, 0);  // nothing overlaps
    for (const uint16_t code : {'B', 'C', 'D'}) {
        AddRect(font, code, 0, -200, 200, 0);
        AddRect(font, code, 100, -300, 300, -100);
    }
    // Only the mark of 'A' is cleared, since only that one is checked: finding nothing to merge
    // must not count as a change.
    HeldChar(font, 'A')->flags.clear(CharFlag::Modified);
    Select(font, {'A', 'B', 'C', 'D'});
    host.escapeOnPoll = 2;  // seen after 'B'
    // Escape comes out as a failure with Message::Silent. It undoes nothing: 'B' keeps its merged
    // path.
    EXPECT_EQ(FailureOf([&] { RemoveOverlapSelection(font); }), Message::Silent);
    EXPECT_FALSE(IsCharModified(font, 'A'));
    EXPECT_EQ(Paths(font, 'A'), 1);
    EXPECT_EQ(Paths(font, 'B'), 1);
    EXPECT_EQ(Paths(font, 'C'), 2) << "the walk stopped after the character at hand";
    EXPECT_EQ(Paths(font, 'D'), 2);
}

TEST_F(OutlineCommandsTest, DecomposeReplacesPartsAndAZeroPenChangesNothing) {
    const FontHandle font = NewFont();
    AddRect(font, 'a', 0, -200, 200, 0);
    {
        const CharHandle composite = NewChar(font, 'b');
        // The part is 'a' moved 100 to the right, so its right edge falls at 200 + 100 = 300,
        // which the decomposed path must keep.
        AddPart(composite, 'a', 100, 0);
        ReleaseChar(font, composite);
    }
    Select(font, {'a', 'b'});
    ExpandStrokeSelection(font, {.width = 0});
    // Any pen with a width would have pushed this edge beyond 200.
    EXPECT_EQ(Box(font, 'a').right, 200);
    DecomposeSelection(font);
    const HeldChar b(font, 'b');
    // Asserted, not just expected, because the next line reads element 0.
    ASSERT_EQ(b->elementCount, 1);
    EXPECT_EQ(GetElementKind(CharElement(b.get(), 0)), ElementKind::ClosedPath);
    EXPECT_EQ(Box(font, 'b').right, 300);
}

TEST_F(OutlineCommandsTest, TraceFillsTheForegroundFromTheBackgroundTemplate) {
    const FontHandle font = NewFont();
    Select(font, {'A', 'B'});
    TraceSelection(font);  // no background anywhere: an empty run
    // Even a run without work opens the progress display once and closes it once.
    EXPECT_EQ(host.progressOpens, 1);
    EXPECT_EQ(host.progressCloses, 1);
    EXPECT_FALSE(CharExists(font, 'A'));

    // A 40-pixel square placed over 400 units of the background of 'A'.
    Surface square(PixelFormat::Mono, 60, 60);
    for (int32_t y = 10; y < 50; ++y)
        for (int32_t x = 10; x < 50; ++x) square.setPixel(x, y, 1);
    {
        const CharHandle background = NewChar(font, 'A' | kBackgroundBit);
        // 60 pixels over 600 units make 10 units a pixel, so the set pixels 10 to 49 cover 100 to
        // 500. The tolerance of 10 below is one pixel.
        AddImageOf(background, square, {0, -600, 600, 0});
        ReleaseChar(font, background);
    }
    TraceSelection(font);
    ASSERT_TRUE(CharExists(font, 'A')) << "the foreground is made for the trace";
    EXPECT_EQ(Paths(font, 'A'), 1);
    const FontRect box = Box(font, 'A');
    EXPECT_NEAR(box.left, 100, 10);
    EXPECT_NEAR(box.right, 500, 10);
    EXPECT_TRUE(IsCharModified(font, 'A'));
    EXPECT_FALSE(CharExists(font, 'B'));
}

TEST_F(OutlineCommandsTest, InterpolateBlendsWhatMatchesAndReportsTheRest) {
    const testing_support::ScratchFolder scratch;
    const std::filesystem::path folder = scratch.path() / "interpolate log";
    std::filesystem::create_directories(folder);
    OpenReportLog(folder);

    const FontHandle light = NewFont();
    const FontHandle bold = NewFont();
    const FontHandle blend = NewFont();
    AddRect(light, 'A', 0, -100, 100, 0);
    AddRect(bold, 'A', 0, -300, 300, 0);
    AddRect(light, 'B', 0, -100, 100, 0);  // one path against two
    AddRect(bold, 'B', 0, -100, 100, 0);
    AddRect(bold, 'B', 200, -100, 300, 0);
    AddRect(light, 'C', 0, -100, 100, 0);  // missing in the second master: no line
    blend->masters[0] = light.raw();
    blend->masters[1] = bold.raw();
    Select(blend, {'A', 'B', 'C'});
    // The default settings blend half way: the right edges of 'A', 100 and 300, meet at 200.
    const InterpolationSettings half;
    // The failure is raised for 'B', yet the blended 'A' stays in the font.
    EXPECT_EQ(FailureOf([&] { InterpolateSelection(blend, half); }),
              Message::CannotInterpolateCharacters);
    EXPECT_EQ(Box(blend, 'A').right, 200);
    EXPECT_TRUE(IsCharModified(blend, 'A'));
    EXPECT_EQ(HeldChar(blend, 'B')->elementCount, 0) << "made, and left empty";
    EXPECT_FALSE(CharExists(blend, 'C'));
    EXPECT_TRUE(ReportWasWritten());

    const std::filesystem::path log = ReportLogPath();
    // The log is closed before it is read back, so the text is complete.
    CloseReportLog();
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // 66 is the code of 'B', and font 2 is masters[1], the bold one with two paths. 67 below is
    // 'C', which is passed over without a line.
    EXPECT_NE(text.str().find("Character 66 in font 2 has a different number of paths"),
              std::string::npos)
        << text.str();
    EXPECT_EQ(text.str().find("Character 67"), std::string::npos);
}

}  // namespace
}  // namespace vm
