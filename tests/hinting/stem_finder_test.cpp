#include "hinting/stem_finder.h"

#include "hinting_fixture.h"

namespace vm::testing {
namespace {

using StemFinderTest = HintingTest;

// An H: two stems 80 wide joined by a crossbar 70 high, drawn as one outline.
CharHandle MakeH(FontHandle font) {
    const CharHandle ch = MakeChar(font, 'H');
    AddLetterH(ch);
    return ch;
}

// An n drawn with straight lines: stems 80 wide, a shoulder 70 high.
CharHandle MakeN(FontHandle font) {
    const CharHandle ch = MakeChar(font, 'n');
    AddPolygon(
        ch,
        {{100, 500}, {500, 500}, {500, 0}, {420, 0}, {420, 430}, {180, 430}, {180, 0}, {100, 0}});
    return ch;
}

// An O of four curves outside and a counter of four curves inside (running the other way), the
// points at the extremes with their handles level or upright, as designers draw them.
CharHandle MakeO(FontHandle font) {
    const CharHandle ch = MakeChar(font, 'O');
    AddContour(
        ch, {CurveAt({50, 350}, {50, 157}, {50, 543}), CurveAt({300, 700}, {162, 700}, {438, 700}),
             CurveAt({550, 350}, {550, 543}, {550, 157}), CurveAt({300, 0}, {438, 0}, {162, 0})});
    AddContour(
        ch,
        {CurveAt({130, 350}, {130, 505}, {130, 195}), CurveAt({300, 70}, {206, 70}, {394, 70}),
         CurveAt({470, 350}, {470, 195}, {470, 505}), CurveAt({300, 630}, {394, 630}, {206, 630})});
    return ch;
}

TEST_F(StemFinderTest, FindsTheDesignersStemsOfSimpleLetters) {
    const FontHandle font = MakeFont(1000, 800, 200);
    struct Case {
        CharHandle (*make)(FontHandle);
        std::vector<StemSpan> vertical;
        std::vector<StemSpan> horizontal;
    };
    const Case cases[] = {
        {MakeH, {{100, 180, 80}, {420, 500, 80}}, {{330, 400, 70}}},
        {MakeN, {{100, 180, 80}, {420, 500, 80}}, {{430, 500, 70}}},
        {MakeO, {{50, 130, 80}, {470, 550, 80}}, {{0, 70, 70}, {630, 700, 70}}},
    };
    for (const Case& c : cases) {
        const CharHandle ch = c.make(font);
        SCOPED_TRACE(static_cast<char>(ch->code));
        EXPECT_EQ(Spans(Hints(font, ch, HintList::Vertical)), c.vertical);
        EXPECT_EQ(Spans(Hints(font, ch, HintList::Horizontal)), c.horizontal);
        for (const StemHint& h : Hints(font, ch, HintList::Vertical))
            EXPECT_TRUE(h.flags.has(StemHintFlag::Automatic));
    }
}

TEST_F(StemFinderTest, FirstEdgeOfAStemFacesAwayFromTheCentre) {
    const FontHandle font = MakeFont(1000, 800, 200);
    const CharHandle ch = MakeH(font);
    const std::vector<StemHint> v = Hints(font, ch, HintList::Vertical);
    ASSERT_EQ(v.size(), 2u);
    for (const StemHint& h : v) {
        // Left of the centre the first edge is the left one; right of it, the right one.
        if (h.edge1 < 300)
            EXPECT_LT(h.edge1, h.edge2);
        else
            EXPECT_GT(h.edge1, h.edge2);
    }
}

TEST_F(StemFinderTest, ARectangleHasStemsOnlyWhenItRunsAsAnOuterContour) {
    const FontHandle font = MakeFont(1000, 800, 200);
    const CharHandle outer = MakeChar(font, 'a');
    AddBox(outer, 0, 0, 100, 80);
    EXPECT_TRUE(AutoHintChar(outer));
    EXPECT_EQ(Spans(Hints(font, outer, HintList::Vertical)),
              (std::vector<StemSpan>{{0, 100, 100}}));
    EXPECT_EQ(Spans(Hints(font, outer, HintList::Horizontal)),
              (std::vector<StemSpan>{{0, 80, 80}}));

    const CharHandle reversed = MakeChar(font, 'b');
    AddBox(reversed, 0, 0, 100, 80, false);
    EXPECT_FALSE(AutoHintChar(reversed));
    // Both lists are stored empty, so the finder does not run for it again.
    EXPECT_NE(GetHintBlockOffset(font->hints, 'b'), 0u);
    EXPECT_TRUE(Hints(font, reversed, HintList::Vertical).empty());
}

TEST_F(StemFinderTest, WidthLimitsFollowTheEm) {
    struct Case {
        int16_t em;
        int32_t minimum;
        int32_t maximum;
    };
    for (const Case c : {Case{1000, 10, 333}, Case{600, 10, 200}, Case{2048, 20, 682}}) {
        const StemWidthLimits limits = StemWidthLimitsFor(c.em);
        EXPECT_EQ(limits.minimum, c.minimum) << c.em;
        EXPECT_EQ(limits.maximum, c.maximum) << c.em;
    }
    // A stem at a limit is found; one past it is not.
    const FontHandle font = MakeFont(1000, 800, 200);
    struct Width {
        int16_t width;
        bool found;
    };
    uint16_t code = 'A';
    for (const Width w : {Width{9, false}, Width{10, true}, Width{333, true}, Width{334, false}}) {
        const CharHandle ch = MakeChar(font, code++);
        AddBox(ch, 0, 0, w.width, 50);
        EXPECT_EQ(Hints(font, ch, HintList::Vertical).size(), w.found ? 1u : 0u) << w.width;
    }
}

TEST_F(StemFinderTest, EdgesWithinTwoUnitsOfATakenEdgeSnapOntoIt) {
    const FontHandle font = MakeFont(1000, 800, 200);
    struct Case {
        int16_t left;
        std::vector<StemSpan> expected;
    };
    // A second stem below the first, sharing its right edge; its left edge 2 or 3 units off.
    const Case cases[] = {
        {102, {{100, 200, 100}}},
        {103, {{100, 200, 100}, {103, 200, 97}}},
    };
    uint16_t code = 'a';
    for (const Case& c : cases) {
        const CharHandle ch = MakeChar(font, code++);
        AddBox(ch, 100, 0, 200, 100);
        AddBox(ch, c.left, 300, 200, 400);
        EXPECT_EQ(Spans(Hints(font, ch, HintList::Vertical)), c.expected) << c.left;
    }
}

TEST_F(StemFinderTest, EdgesAreNotPairedAcrossTheOutline) {
    const FontHandle font = MakeFont(1000, 800, 200);
    // A bar 300 wide; a slanted counter in the middle has no upright edges of its own,
    // but the line between the bar's two sides runs through it.
    const CharHandle plain = MakeChar(font, 'a');
    AddBox(plain, 0, 0, 300, 100);
    const CharHandle pierced = MakeChar(font, 'b');
    AddBox(pierced, 0, 0, 300, 100);
    AddPolygon(pierced, {{120, 30}, {130, 70}, {170, 80}, {180, 20}});
    EXPECT_EQ(Spans(Hints(font, plain, HintList::Vertical)),
              (std::vector<StemSpan>{{0, 300, 300}}));
    EXPECT_TRUE(Hints(font, pierced, HintList::Vertical).empty());
}

TEST_F(StemFinderTest, CharactersThatCannotBeHintedGetNothing) {
    const FontHandle font = MakeFont(1000, 800, 200);
    const CharHandle open = MakeChar(font, 'a');
    AddPolygon(open, {{0, 80}, {100, 80}, {100, 0}, {0, 0}}, ElementKind::OpenPath);
    EXPECT_FALSE(AutoHintChar(open));

    const CharHandle unfilled = MakeChar(font, 'b');
    AddBox(unfilled, 0, 0, 100, 80);
    unfilled->flags = Flags<CharFlag>::FromBits(static_cast<uint32_t>(CharFillRule::NotFilled));
    EXPECT_FALSE(AutoHintChar(unfilled));
    EXPECT_EQ(GetHintBlockOffset(font->hints, 'b'), 0u);

    const CharHandle background = MakeChar(font, 'c' | kBackgroundBit);
    AddBox(background, 0, 0, 100, 80);
    EXPECT_FALSE(AutoHintChar(background));
}

TEST_F(StemFinderTest, DirectionTestsAllowFiveDegrees) {
    struct Case {
        UpPoint p, q;
        bool vertical, horizontal;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}, true, false},     // a retracted handle: upright, never level
        {{0, 0}, {0, 100}, true, false},   //
        {{0, 0}, {100, 0}, false, true},   //
        {{0, 0}, {8, 100}, true, false},   // 8 < 100 × 0.0875
        {{0, 0}, {9, 100}, false, false},  // 9 is not below 8.75 rounded (9)
        {{0, 0}, {100, 8}, false, true},   //
        {{0, 0}, {100, 9}, false, false},  //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNearlyVertical(c.p, c.q), c.vertical) << c.q.x << "," << c.q.y;
        EXPECT_EQ(IsNearlyHorizontal(c.p, c.q), c.horizontal) << c.q.x << "," << c.q.y;
    }
}

TEST_F(StemFinderTest, SegmentsCrossOnlyAwayFromTheirEnds) {
    EXPECT_TRUE(SegmentsCross({0, 0}, {100, 100}, {0, 100}, {100, 0}));
    EXPECT_FALSE(SegmentsCross({0, 0}, {100, 0}, {0, 10}, {100, 10}));     // parallel
    EXPECT_FALSE(SegmentsCross({0, 0}, {100, 0}, {50, 0}, {50, 100}));     // touches at an end
    EXPECT_FALSE(SegmentsCross({0, 0}, {100, 0}, {200, -10}, {200, 10}));  // apart
}

}  // namespace
}  // namespace vm::testing
