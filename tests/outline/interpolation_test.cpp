/*
 * Checks how master characters are made to correspond and are then blended.
 * CheckInterpolationSources compares the sources and, depending on its flags, edits them in place
 * by adding points, restarting paths or correcting direction; it lists the masters it altered and
 * sets their Modified flag. BlendChars writes the blend of two masters into a third character and
 * throws a FailureError when they do not match. Since the masters themselves can change, the tests
 * look at the sources after a call as well as at the result.
 */
#include "outline/interpolation.h"

#include <gtest/gtest.h>

#include "../scratch_folder.h"
#include "blend_fixture.h"
#include "foundation/report_log.h"
#include "foundation/show_message.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

using testing::AddPath;
using testing::AddPolygon;
using testing::AddSquare;
using testing::Corner;
using testing::PointsOf;

using InterpolationTest = testing::BlendTest;

// Gives the blend fraction in fixed point, so 25 becomes 0.25. Values below 0 or above 100 are
// allowed and extrapolate.
Fixed Percent(int p) { return FixedDivide(Fixed::FromInt(p), Fixed::FromInt(100)); }

TEST_F(InterpolationTest, ABlendMovesEveryCoordinateAndExtrapolatesBeyondTheMasters) {
    struct Case {
        int percent;
        FontPoint expected;
    };
    // Each result is first + (second - first) * fraction. At 150 percent, x is 0 + 100 * 1.5 = 150
    // and y is 0 + 200 * 1.5 = 300; at -100 percent the point lands as far on the other side of
    // the first master.
    const Case cases[] = {{0, {0, 0}},       {100, {100, 200}},    {50, {50, 100}},
                          {150, {150, 300}}, {-100, {-100, -200}}, {25, {25, 50}}};
    for (const Case& c : cases) {
        const CharHandle a = NewCharacter(), b = NewCharacter(), out = NewCharacter();
        AddPath(a, ElementKind::OpenPath, {Corner(0, 0)});
        AddPath(b, ElementKind::OpenPath, {Corner(100, 200)});
        a->width = 500;
        b->width = 600;
        // The destination starts with a path of two other points, so the checks below also show
        // that a blend replaces the old contents instead of adding to them.
        AddPath(out, ElementKind::OpenPath, {Corner(7, 7), Corner(8, 8)});
        BlendChars(a, b, out, Percent(c.percent), true);
        ASSERT_EQ(out->elementCount, 1) << c.percent;
        EXPECT_EQ(PathPoints(CharElement(out, 0))[0].pos, c.expected) << c.percent;
        // The widths differ by 100, so each percent adds one unit: 150 percent gives 650 and -100
        // percent gives 400.
        EXPECT_EQ(out->width, 500 + c.percent) << c.percent;
    }
}

TEST_F(InterpolationTest, ABlendIsExactAtTheMastersAndWithinAUnitBetween) {
    const CharHandle a = NewCharacter(), b = NewCharacter(), out = NewCharacter();
    // Some coordinates travel almost 16000 units, such as 7999 to -8000. Over that distance an
    // error of 1/65536 in the fraction already moves a point by about a quarter of a unit, so a
    // coarser fraction would soon show.
    const std::vector<FontPoint> first{{-7000, 13}, {333, -4001}, {7999, 7999}, {1, 2}};
    const std::vector<FontPoint> second{{6999, -13}, {-334, 4001}, {-8000, 7001}, {2, 1}};
    AddPolygon(a, first);
    AddPolygon(b, second);
    for (int percent = 0; percent <= 100; ++percent) {
        BlendChars(a, b, out, Percent(percent), true);
        const std::vector<FontPoint> blended = PointsOf(CharElement(out, 0));
        for (size_t i = 0; i < first.size(); ++i) {
            const double t = percent / 100.0;
            const double ex = first[i].x + (second[i].x - first[i].x) * t;
            const double ey = first[i].y + (second[i].y - first[i].y) * t;
            // At both ends the blend must return the master's own coordinates, with no rounding
            // allowed; the one unit of slack below is meant for the percentages between.
            if (percent == 0) {
                EXPECT_EQ(blended[i], first[i]);
            }
            if (percent == 100) {
                EXPECT_EQ(blended[i], second[i]);
            }
            EXPECT_LE(std::abs(blended[i].x - ex), 1.0) << percent << " point " << i;
            EXPECT_LE(std::abs(blended[i].y - ey), 1.0) << percent << " point " << i;
        }
    }
}

TEST_F(InterpolationTest, IncompatibleSourcesGiveTheirMessageAndWhere) {
    struct Case {
        const char* what;
        int build;
        InterpolationFlags flags;
        Message problem;
        // Counted from 1, so the open path added second is element 2. When the counts of elements
        // differ there is no single path to name, and kElementCountsDiffer stands here instead.
        int16_t element;
    };
    const Case cases[] = {
        {"3 and 4 elements", 0, {}, Message::MastersContourCount, kElementCountsDiffer},
        {"closed against open at element 2", 1, {}, Message::MastersFilledState, 2},
        {"10 and 12 points", 2, {}, Message::MastersPointCount, 1},
        {"10 and 12 points, inserting", 2, InterpolationFlag::InsertPoints, Message::Silent, 1},
    };
    for (const Case& c : cases) {
        const CharHandle a = NewCharacter(), b = NewCharacter();
        if (c.build == 0) {
            for (int i = 0; i < 3; ++i) AddSquare(a, 0, 0, 100);
            for (int i = 0; i < 4; ++i) AddSquare(b, 0, 0, 100);
        } else if (c.build == 1) {
            // The first pair matches, so the check has to get past element 1 before it meets the
            // closed and the open path.
            AddSquare(a, 0, 0, 100);
            AddSquare(b, 0, 0, 100);
            AddSquare(a, 0, 0, 50);
            AddPath(b, ElementKind::OpenPath, {Corner(0, 0), Corner(50, 0), Corner(50, 50)});
        } else {
            // Both outlines run along the same 400 by 300 rectangle, out at y = 0 and back at y =
            // 300. Steps of 100 give 5 points a side and steps of 80 give 6, hence 10 against 12.
            std::vector<FontPoint> ten, twelve;
            for (int16_t i = 0; i < 5; ++i) ten.push_back({static_cast<int16_t>(i * 100), 0});
            for (int16_t i = 0; i < 5; ++i)
                ten.push_back({static_cast<int16_t>(400 - i * 100), 300});
            for (int16_t i = 0; i < 6; ++i) twelve.push_back({static_cast<int16_t>(i * 80), 0});
            for (int16_t i = 0; i < 6; ++i)
                twelve.push_back({static_cast<int16_t>(400 - i * 80), 300});
            AddPolygon(a, ten);
            AddPolygon(b, twelve);
        }
        const CharHandle sources[] = {a, b};
        const InterpolationCheck check = CheckInterpolationSources(sources, c.flags);
        EXPECT_EQ(check.problem, c.problem) << c.what;
        EXPECT_EQ(check.element, c.element) << c.what;
        if (check.compatible()) {
            // The check itself evens out the counts by editing the masters, so they are read again
            // here.
            EXPECT_EQ(PathPointCount(CharElement(a, 0)), PathPointCount(CharElement(b, 0)));
            EXPECT_FALSE(check.changed.empty()) << c.what << ": the changed masters are named";
            EXPECT_TRUE(a->flags.has(CharFlag::Modified) || b->flags.has(CharFlag::Modified));
        } else if (c.problem != Message::MastersContourCount) {
            // Here the characters are counted from 1, so 2 is b. The difference is reported
            // against the later source, with a as the one it is compared to.
            EXPECT_EQ(check.character, 2) << c.what;
        }
    }
}

TEST_F(InterpolationTest, IncompatibleMastersGiveTheirMessageAndLogLine) {
    struct Case {
        const char* what;
        bool extraPath;
        const char* message;
        const char* logLine;
    };
    const Case cases[] = {
        {"a path more", true, "Source characters must have the same number of contours.",
         "Character 65 in font 2 has a different number of paths than the other characters\n"},
        {"an open path against a closed one", false,
         "Source characters must both be filled or unfilled.",
         "Congruency check error in font 2, character 65, path 1, point 0\n"},
    };
    for (const Case& c : cases) {
        // A new host for each case keeps the message count below at one.
        RecordingHost host;
        const testing_support::ScratchFolder folder;
        OpenReportLog(folder.path());
        const CharHandle a = NewCharacter(), b = NewCharacter();
        AddSquare(a, 0, 0, 100);
        if (c.extraPath) {
            AddSquare(b, 0, 0, 100);
            AddSquare(b, 10, 10, 50);
        } else {
            AddPath(b, ElementKind::OpenPath, {Corner(0, 0), Corner(100, 0)});
        }
        const CharHandle sources[] = {a, b};
        const InterpolationCheck check = CheckInterpolationSources(sources, {});
        ShowMessage(check.problem, Caption::Error);
        // The character code comes from this argument, not from the check: 'A' is 65, the number
        // in the expected log lines.
        WriteInterpolationReport(check, 'A');
        // Closed before it is read back, so that the whole report is in the file by then.
        CloseReportLog();
        ASSERT_EQ(host.messages.size(), 1u) << c.what;
        EXPECT_EQ(host.messages[0].text, c.message) << c.what;
        const std::string log = testing_support::ReadFile(folder / kReportLogName);
        EXPECT_NE(log.find(c.logLine), std::string::npos) << c.what << ": " << log;
    }
}

TEST_F(InterpolationTest, TheFontsStrokeWidthIsBlendedAsTheWidthItStandsFor) {
    const FontHandle font = NewFont(4);
    // A master holding kFontStrokeWidth counts as 20 in the blend, so with 40 on the other side
    // the half-way value is (20 + 40) / 2 = 30. When both masters hold the marker, the result
    // keeps the marker instead of a fixed 20, and so goes on following the font.
    font->strokeWidth = 20;
    struct Case {
        int16_t first, second, expected;
    };
    const Case cases[] = {{kFontStrokeWidth, 40, 30},
                          {40, kFontStrokeWidth, 30},
                          {kFontStrokeWidth, kFontStrokeWidth, kFontStrokeWidth},
                          {10, 30, 20}};
    for (const Case& c : cases) {
        // The masters are made inside the font because the marker takes its value from there.
        const CharHandle a = NewChar(font, 'a'), b = NewChar(font, 'b'), out = NewCharacter();
        a->strokeWidth = c.first;
        b->strokeWidth = c.second;
        BlendChars(a, b, out, Percent(50), false);
        EXPECT_EQ(out->strokeWidth, c.expected) << c.first << " and " << c.second;
        UnlinkAndFreeChar(font, a);
        UnlinkAndFreeChar(font, b);
    }
}

TEST_F(InterpolationTest, MatchingTouchesOnlyMastersThatNeedItAndMarksThoseItMoved) {
    // Equal counts: however different the points look, the masters stay as drawn.
    {
        const CharHandle a = NewCharacter(), b = NewCharacter();
        // Both lists start at (0, 0). Equal counts alone do not rule out a change: the next test
        // has four points on each side and still sees one master restarted.
        const std::vector<FontPoint> first{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, 50}};
        const std::vector<FontPoint> second{{0, 0}, {50, 20}, {100, 0}, {100, 100}, {0, 100}};
        AddPolygon(a, first);
        AddPolygon(b, second);
        const CharHandle sources[] = {a, b};
        const InterpolationCheck check =
            CheckInterpolationSources(sources, InterpolationFlag::InsertPoints);
        EXPECT_TRUE(check.compatible());
        EXPECT_TRUE(check.changed.empty());
        EXPECT_EQ(PointsOf(CharElement(a, 0)), first);
        EXPECT_EQ(PointsOf(CharElement(b, 0)), second);
    }
    // The octagon gets no point, but matching restarts it: it is marked changed.
    {
        const CharHandle a = NewCharacter(), b = NewCharacter();
        AddSquare(a, 0, 0, 300);
        AddPolygon(b, {{200, 300},
                       {100, 300},
                       {0, 200},
                       {0, 100},
                       {100, 0},
                       {200, 0},
                       {300, 100},
                       {300, 200}});
        const CharHandle sources[] = {a, b};
        const InterpolationCheck check =
            CheckInterpolationSources(sources, InterpolationFlag::InsertPoints);
        ASSERT_TRUE(check.compatible());
        // This point was sixth in the list above. Restarting turns the order round the outline
        // without moving a point, so that the octagon starts where it pairs with the square.
        EXPECT_EQ(PathPoints(CharElement(b, 0))[0].pos, (FontPoint{200, 0}));
        // The list holds indexes into sources, counted from 0, so 1 is b; the character field of
        // the same result counts from 1.
        EXPECT_NE(std::ranges::find(check.changed, size_t{1}), check.changed.end());
        EXPECT_TRUE(b->flags.has(CharFlag::Modified));
        // The square is the one that gains points, going from 4 to 8 to match the octagon.
        EXPECT_EQ(PathPointCount(CharElement(a, 0)), 8u);
    }
}

TEST_F(InterpolationTest, MastersOfEqualCountsThatStartAtOtherCornersAreRestartedToPairThem) {
    // The larger square starts at its bottom right, the smaller at its top right.
    const std::vector<FontPoint> small{{100, 0}, {100, 100}, {0, 100}, {0, 0}};
    const std::vector<FontPoint> large{{110, 110}, {-10, 110}, {-10, -10}, {110, -10}};
    // The last point of large comes first and the rest keep their order. Now (100, 0) pairs with
    // (110, -10), 10 units away on each axis, where before it was paired with (110, 110) at the
    // next corner.
    const std::vector<FontPoint> restarted{{110, -10}, {110, 110}, {-10, 110}, {-10, -10}};
    struct Case {
        InterpolationFlags flags;
        // A reference, not a copy: the loop compares its address with that of restarted to tell
        // which case it is running.
        const std::vector<FontPoint>& expected;
    };
    const Case cases[] = {{InterpolationFlag::InsertPoints, restarted},
                          {InterpolationFlags{}, large}};
    for (const Case& c : cases) {
        const CharHandle a = NewCharacter(), b = NewCharacter();
        AddPolygon(a, small);
        AddPolygon(b, large);
        const CharHandle sources[] = {a, b};
        const InterpolationCheck check = CheckInterpolationSources(sources, c.flags);
        ASSERT_TRUE(check.compatible());
        EXPECT_EQ(PointsOf(CharElement(a, 0)), small);
        EXPECT_EQ(PointsOf(CharElement(b, 0)), c.expected);
        const bool moved = &c.expected == &restarted;
        // Without InsertPoints the pair still counts as compatible, but nothing is restarted, so
        // the list must be empty and b unmarked.
        EXPECT_EQ(check.changed, moved ? std::vector<size_t>{1} : std::vector<size_t>{});
        EXPECT_EQ(b->flags.has(CharFlag::Modified), moved);
    }
}

TEST_F(InterpolationTest, AMasterThatDirectionCorrectionChangedIsMarked) {
    const FontHandle font = NewFont(4);
    const CharHandle a = NewChar(font, 'a'), b = NewChar(font, 'b');
    AddPolygon(a, {{0, 0}, {0, 100}, {100, 100}, {100, 0}});  // counter-clockwise
    AddSquare(b, 0, 0, 100);
    const CharHandle sources[] = {a, b};
    // Copied before the check, which reverses the path inside the master itself.
    const std::vector<FontPoint> before = PointsOf(CharElement(a, 0));
    const InterpolationCheck check =
        CheckInterpolationSources(sources, InterpolationFlag::CorrectDirection);
    EXPECT_TRUE(check.compatible());
    EXPECT_NE(PointsOf(CharElement(a, 0)), before);
    EXPECT_NE(std::ranges::find(check.changed, size_t{0}), check.changed.end());
    EXPECT_TRUE(a->flags.has(CharFlag::Modified));
    UnlinkAndFreeChar(font, a);
    UnlinkAndFreeChar(font, b);
}

TEST_F(InterpolationTest, PartsArePairedByCodeAndTheReorderedMasterIsMarked) {
    // Master a holds its parts in the order 66, 65 and b in the order 65, 66. Pairing by code
    // blends 65 from 0 and 10 to 5, and 66 from 100 and 300 to 200; pairing by position would give
    // 55 for the first. Putting a in order is an edit, so a is marked and b, already in order, is
    // not.
    const CharHandle a = NewCharacter(), b = NewCharacter(), out = NewCharacter();
    testing::AddPart(a, 66, 100, 0);
    testing::AddPart(a, 65, 0, 0);
    testing::AddPart(b, 65, 10, 0);
    testing::AddPart(b, 66, 300, 0);
    BlendChars(a, b, out, Percent(50), true);
    ASSERT_EQ(out->elementCount, 2);
    const Handle<PartElement> first(CharElement(out, 0)), second(CharElement(out, 1));
    EXPECT_EQ(first->code, 65);
    EXPECT_EQ(GetMatrixElement(GetElementMatrix(*first), MatrixElement::Tx), 5.0);
    EXPECT_EQ(second->code, 66);
    EXPECT_EQ(GetMatrixElement(GetElementMatrix(*second), MatrixElement::Tx), 200.0);
    EXPECT_TRUE(a->flags.has(CharFlag::Modified));
    EXPECT_FALSE(b->flags.has(CharFlag::Modified));
}

TEST_F(InterpolationTest, SourcesThatDoNotCorrespondLeaveTheDestinationAlone) {
    const CharHandle a = NewCharacter(), b = NewCharacter(), out = NewCharacter();
    AddSquare(a, 0, 0, 100);
    AddPolygon(b, {{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}});
    AddPath(out, ElementKind::OpenPath, {Corner(7, 7)});
    out->width = 77;
    try {
        BlendChars(a, b, out, Percent(50), true);
        // Reached only if the blend did not throw, which would mean that 4 points had been matched
        // with 5.
        ADD_FAILURE() << "a blend of 4 points with 5";
    } catch (const FailureError& failure) {
        EXPECT_EQ(failure.code(), Message::MastersPointCount);
    }
    // The old path and the width of 77 must both survive the failure, so a caller can catch the
    // error and go on using the destination.
    ASSERT_EQ(out->elementCount, 1);
    EXPECT_EQ(PathPoints(CharElement(out, 0))[0].pos, (FontPoint{7, 7}));
    EXPECT_EQ(out->width, 77);
}

TEST_F(InterpolationTest, CancelAtAnyPollLeavesTheSourcesValid) {
    for (int poll = 1; poll <= 8; ++poll) {
        RecordingHost host;
        // Moves the cancel one poll later in each round, so that it falls at different stages of
        // the matching.
        host.escapeOnPoll = poll;
        const CharHandle a = NewCharacter(), b = NewCharacter();
        AddSquare(a, 0, 0, 300);
        AddPolygon(b, {{100, 0},
                       {200, 0},
                       {300, 100},
                       {300, 200},
                       {200, 300},
                       {100, 300},
                       {0, 200},
                       {0, 100}});
        const CharHandle sources[] = {a, b};
        try {
            // Both outcomes are accepted: a cancel ends in a FailureError with the Silent code,
            // while a round whose poll number is not reached runs through and must find the
            // masters compatible.
            const InterpolationCheck check =
                CheckInterpolationSources(sources, InterpolationFlag::InsertPoints);
            EXPECT_TRUE(check.compatible()) << poll;
        } catch (const FailureError& failure) {
            EXPECT_EQ(failure.code(), Message::Silent) << poll;
        }
        for (const CharHandle ch : sources) {
            ASSERT_EQ(ch->elementCount, 1) << poll;
            const uint16_t n = PathPointCount(CharElement(ch, 0));
            // The square has 4 points before matching and 8 after it, and the octagon has 8
            // throughout. A count between them would mean that the cancel had left a path with
            // only some of its new points.
            EXPECT_TRUE(n == 4 || n == 8) << poll << ": " << n;
        }
    }
}

}  // namespace
}  // namespace vm
