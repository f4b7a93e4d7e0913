/*
 * Feeds hand-built outlines to BuildGlyphProgram and checks the TrueType instructions that come
 * back. Outline makes the glyph, while Inputs owns the stems and control values and runs the
 * generator through Build. Short programs are compared byte for byte, longer ones searched for the
 * opcodes that matter. Point numbers in the expected bytes follow the order in which the points
 * are listed, so reordering an outline changes them.
 */
#include "hinting/truetype/glyph_instructions.h"

#include <gtest/gtest.h>

#include "hinting/truetype/outline_features.h"
#include "hinting/truetype/tt_emitter.h"

namespace vm::testing {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kMarkedCorner = 0xE1;  // on-curve, straight end, x and y extreme
constexpr uint32_t kStems = 1;

TTGlyphPoint Pt(int16_t x, int16_t y, uint8_t flags = kTTOnCurve) { return {flags, 0, x, y}; }

// Without ends the points form one contour. The list must not be empty, because the y range starts
// from its first point and the last index is size - 1.
GlyphOutline Outline(std::vector<TTGlyphPoint> points, std::vector<uint16_t> ends = {}) {
    GlyphOutline g;
    g.points = std::move(points);
    g.endPoints = ends.empty() ? std::vector<uint16_t>{uint16_t(g.points.size() - 1)} : ends;
    g.yMin = g.yMax = g.points[0].y;
    for (const TTGlyphPoint& p : g.points) {
        g.yMin = std::min(g.yMin, p.y);
        g.yMax = std::max(g.yMax, p.y);
    }
    return g;
}

/// The inputs of one glyph, owning what the generator only refers to.
struct Inputs {
    TTStemSet stems;
    DiagonalStemList diagonals;
    ControlValueList cvt;
    // Holds indexes into cvt or kNoControlValue, so the two have to be changed together.
    CvtReferences refs;
    int16_t upem = 1000;
    uint32_t flags = kStems;
    // Kept from one Build call to the next, so a test can read afterwards what the programs need.
    TTMaxpNeeds maxp;

    // An empty result means that the glyph gets no program.
    std::optional<Bytes> Build(const GlyphOutline& g) {
        const GlyphProgramInputs in{stems, diagonals, cvt, refs, 20, upem, flags};
        return BuildGlyphProgram(g, in, maxp);
    }
};

// An upright stroke 80 wide and 700 high: points 0 and 1 form its left edge, 2 and 3 its right
// one.
GlyphOutline Rectangle(uint8_t flags = kMarkedCorner) {
    return Outline(
        {Pt(100, 0, flags), Pt(100, 700, flags), Pt(180, 700, flags), Pt(180, 0, flags)});
}

Inputs RectangleInputs() {
    Inputs in;
    in.stems.vertical = {{100, 180, 80, StemKind::BlackStem}};
    in.cvt = {{700, ControlValueClass::TopHeights, 1},
              {0, ControlValueClass::BottomHeights, 1},
              {80, ControlValueClass::VerticalStemWidths, 1}};
    in.refs = {0, 1, kNoControlValue, kNoControlValue};
    return in;
}

TEST(GlyphInstructionsTest, ARectangleGetsItsHeightsAndItsStem) {
    Inputs in = RectangleInputs();
    const Bytes expected = {0x40, 0x0B, 0x03, 0x02, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00,
                            0x03, 0x00, 0x01, 0x00, 0x3F, 0x3C, 0x3F, 0x3C, 0x01, 0x2F,
                            0x3C, 0xFD, 0x3C, 0x31, 0x30, 0xB2, 0x04, 0x00, 0x05, 0x2B};
    EXPECT_EQ(in.Build(Rectangle()), expected);
    EXPECT_GE(in.maxp.maxSizeOfInstructions, 30);
    EXPECT_GE(in.maxp.maxStackElements, 11 + 4) << "and the side-bearing function's stack";
}

TEST(GlyphInstructionsTest, WithoutAControlValueRoundingStandsInForIt) {
    Inputs in = RectangleInputs();
    in.cvt = {{700, ControlValueClass::TopHeights, 1}};
    // Index 1 would now lie past the end of the one-entry table, so the bottom loses its reference
    // as well.
    in.refs = {0, kNoControlValue, kNoControlValue, kNoControlValue};
    // The bottom and the stem's far side have no control value: MDAP[1] and MDRP[11101].
    const Bytes expected = {0x40, 0x09, 0x03, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x03,
                            0x00, 0x00, 0x2F, 0x3C, 0x3F, 0x3C, 0x01, 0x2F, 0x3C, 0xDD,
                            0x3C, 0x31, 0x30, 0xB2, 0x04, 0x00, 0x05, 0x2B};
    EXPECT_EQ(in.Build(Rectangle()), expected);
}

TEST(GlyphInstructionsTest, SmallGlyphsGetOnlyInterpolationAndTheClosingCall) {
    Inputs in;
    // A height of 50 is under 12 percent of the em of 1000, so nothing is anchored, and without
    // stems or marks no point number has to be pushed.
    const GlyphOutline low = Outline({Pt(0, 0), Pt(50, 50), Pt(100, 0), Pt(50, 10)});
    EXPECT_EQ(in.Build(low), (Bytes{0x31, 0x30, 0xB2, 0x04, 0x00, 0x05, 0x2B}));

    // Marks on points 1 and 3 alone bring in those two numbers and one instruction for each.
    const uint8_t xExtreme = kTTOnCurve | kXExtremeMark;
    const GlyphOutline marked =
        Outline({Pt(0, 0), Pt(50, 50, xExtreme), Pt(100, 0), Pt(50, 10, xExtreme)});
    EXPECT_EQ(in.Build(marked), (Bytes{0x40, 0x02, 0x03, 0x01, 0x01, 0x2E, 0x2E, 0x31, 0x30, 0xB2,
                                       0x04, 0x00, 0x05, 0x2B}));

    const GlyphOutline upright = Outline({Pt(10, 0), Pt(10, 50), Pt(10, 100)});
    EXPECT_EQ(in.Build(upright), (Bytes{0x31, 0x30})) << "one x only: no CALL";
}

TEST(GlyphInstructionsTest, SomeGlyphsGetNoProgramAtAll) {
    Inputs in;
    EXPECT_FALSE(in.Build(Outline({Pt(0, 0)})));
    std::vector<TTGlyphPoint> points;
    std::vector<uint16_t> ends;
    // Three points are enough for a program, as the upright line above shows, so it is the number
    // of contours that rules this glyph out.
    for (uint16_t c = 0; c < 9; ++c) {
        for (int k = 0; k < 3; ++k) points.push_back(Pt(int16_t(c * 10 + k), int16_t(k * 5)));
        ends.push_back(uint16_t(points.size() - 1));
    }
    EXPECT_FALSE(in.Build(Outline(points, ends))) << "nine contours";
    // Glyphs that are refused must not raise the font's maxima.
    EXPECT_EQ(in.maxp.maxStackElements, 0);
    in.flags = 0x08;
    EXPECT_FALSE(in.Build(Rectangle())) << "no hints asked for";
}

TEST(GlyphInstructionsTest, HeightsAreAnchoredFromTwelvePercentOfTheEm) {
    // 12 percent of 2048 is 245.76, cut to 245: a glyph of exactly that height is anchored and one
    // of 244 is not.
    for (const auto& [height, anchored] : {std::pair{245, true}, std::pair{244, false}}) {
        Inputs in;
        in.upem = 2048;
        in.cvt = {{int16_t(height), ControlValueClass::TopHeights, 1},
                  {0, ControlValueClass::BottomHeights, 1}};
        const GlyphOutline g = Outline({Pt(0, 0), Pt(50, int16_t(height)), Pt(100, 0)});
        const Bytes p = *in.Build(g);
        // One MIAP for the top and one for the bottom. The count covers the whole program, pushed
        // numbers included, so the outline must not bring in a number equal to the opcode.
        EXPECT_EQ(std::count(p.begin(), p.end(), kMIAP_Round), anchored ? 2 : 0) << height;
    }
}

TEST(GlyphInstructionsTest, TwoStemsShiftTheGlyphToItsRoundedLeftmostPoint) {
    Inputs in;
    // Both stems lie at 1000, far beyond the rightmost point at 80, so they can only matter by
    // their number. The leftmost point is 3, at x 20.
    in.stems.vertical = {{1000, 1001, 1, StemKind::HeightMark},
                         {1000, 1001, 1, StemKind::HeightMark}};
    const GlyphOutline g = Outline({Pt(50, 0), Pt(60, 10), Pt(70, 0), Pt(20, 5), Pt(80, 7)});
    const Bytes p = *in.Build(g);
    // 70 (SROUND), 3 (MDAP), 1 (SHZ) queued in that order: pushed last to first.
    // Then SVTCA[1] for the vertical stems, which find no points.
    EXPECT_EQ(p, (Bytes{0x40, 0x03, 0x01, 0x03, 0x46, 0x76, 0x2F, 0x37, 0x18, 0x01, 0x31, 0x30,
                        0xB2, 0x05, 0x03, 0x05, 0x2B}));
}

TEST(GlyphInstructionsTest, ManyAlignedPointsLoopAndAVertexWithoutAlignmentKeepsNoSRP0) {
    // A bottom with four more marked points on its line.
    const uint8_t m = kTTOnCurve | kStraightEndMark;
    Inputs in;
    in.cvt = {{500, ControlValueClass::TopHeights, 1}, {0, ControlValueClass::BottomHeights, 1}};
    // Points 0, 3, 4, 5 and 6 make up the bottom: one is placed by MIAP and the other four are
    // aligned to it in one loop. Point 5 is 1 unit off the line and still counts.
    const GlyphOutline flat = Outline({Pt(0, 0, m), Pt(0, 500, m), Pt(900, 500, m), Pt(900, 0, m),
                                       Pt(700, 0, m), Pt(500, 1, m), Pt(300, 0, m)});
    const Bytes p = *in.Build(flat);
    const Bytes looped = {0x3F, 0x17, 0x3C};  // MIAP, SLOOP, ALIGNRP
    EXPECT_NE(std::search(p.begin(), p.end(), looped.begin(), looped.end()), p.end());

    Inputs vertex;
    // For a VertexMark the three numbers are the x positions of points 6, 9 and 4, not two edges
    // and a width, and the program pushes those points in that order.
    vertex.stems.vertical = {{60, 90, 40, StemKind::VertexMark}};
    std::vector<TTGlyphPoint> points(10, Pt(0, 0, 0));
    points[4] = Pt(40, 0);
    points[9] = Pt(90, 0);
    points[6] = Pt(60, 20);
    const Bytes v = *vertex.Build(Outline(points));
    // SVTCA[1] before the stems and again before the first vertex.
    EXPECT_EQ(v, (Bytes{0x40, 0x03, 0x06, 0x09, 0x04, 0x01, 0x01, 0x11, 0x12, 0x39, 0x31, 0x30,
                        0xB2, 0x0A, 0x00, 0x05, 0x2B}));
}

TEST(GlyphInstructionsTest, ACounterGrowsFromItsPlacedSideAndABlackStemIsSkipped) {
    // An H; its right stem is placed first, so the counter's right edge is touched already.
    const uint8_t c = kMarkedCorner;
    const GlyphOutline h =
        Outline({Pt(100, 700, c), Pt(180, 700, c), Pt(180, 400, c), Pt(420, 400, c),
                 Pt(420, 700, c), Pt(500, 700, c), Pt(500, 0, c), Pt(420, 0, c), Pt(420, 330, c),
                 Pt(180, 330, c), Pt(180, 0, c), Pt(100, 0, c)});
    for (const StemKind kind : {StemKind::CounterStem, StemKind::BlackStem}) {
        Inputs in;
        in.upem = 16000;  // no height anchoring
        in.cvt = {{80, ControlValueClass::VerticalStemWidths, 1}};
        in.stems.vertical = {{500, 420, 80, StemKind::BlackStem}, {180, 420, 240, kind}};
        const Bytes p = *in.Build(h);
        const Bytes fromPlaced = {kSRP0, kMDRP_SetWhiteRound};
        const bool grown =
            std::search(p.begin(), p.end(), fromPlaced.begin(), fromPlaced.end()) != p.end();
        EXPECT_EQ(grown, kind == StemKind::CounterStem);
        // The right stem takes its width from the control value 80. The second stem adds no MIRP
        // in either run: the counter uses an MDRP and the black stem is left out.
        EXPECT_EQ(std::count(p.begin(), p.end(), kMIRP_SetMinBlackRound), 1);
    }
}

TEST(GlyphInstructionsTest, LargeGlyphsCallWithWords) {
    Inputs in;
    std::vector<TTGlyphPoint> points;
    // x stays within 100 to 106, so moving point 12 to 10 makes it the leftmost. The count of 300
    // no longer fits in a byte, which forces the two-byte form.
    for (int i = 0; i < 300; ++i) points.push_back(Pt(int16_t(100 + i % 7), int16_t(i % 3)));
    points[12].x = 10;
    const Bytes p = *in.Build(Outline(points));
    const Bytes tail = {0xBA, 0x01, 0x2C, 0x00, 0x0C, 0x00, 0x05, 0x2B};
    ASSERT_GE(p.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), p.end() - 8));
}

TEST(GlyphInstructionsTest, TheFreedomVectorFollowsTheNeighbouringSegment) {
    struct Case {
        int16_t ox, oy;  // o relative to c
        Bytes freedom;
    };
    // The direction to o is scaled to length 1 and turned so that y is positive: (-300, -400) is
    // 500 long and gives (0.6, 0.8). In 2.14 fixed point that is 0.6 * 16384 = 9830 = 0x2666 and
    // 0.8 * 16384 = 13107 = 0x3333. With o on the right only x changes sign, to 0xD99A.
    const Case cases[] = {
        {-300, -400, {0xB9, 0x26, 0x66, 0x33, 0x33, 0x0B}},
        {300, -400, {0xB9, 0xD9, 0x9A, 0x33, 0x33, 0x0B}},
        {-2, -400, {0x04}},  // steep enough for the y axis
    };
    for (const Case& c : cases) {
        Inputs in;
        in.flags = 2;
        in.upem = 16000;  // too low a glyph to anchor its heights
        // The long edge runs from 0 down to c (point 1), whose other neighbour is o; the short
        // edge 3-4 lies 100 to its right.
        const uint8_t s = kTTOnCurve | kStraightEndMark;
        const GlyphOutline g =
            Outline({Pt(1000, 1000, s), Pt(1000, 0, s), Pt(int16_t(1000 + c.ox), c.oy, s),
                     Pt(1100, 100, s), Pt(1100, 900, s)});
        // Diagonal edges have y growing downwards and the outline has it growing upwards, so
        // points 0 and 1 at y 1000 and 0 appear here as -1000 and 0.
        in.diagonals = {{100, {{1000, -1000}, {1000, 0}}, {{1100, -100}, {1100, -900}}}};
        const Bytes p = *in.Build(g);
        EXPECT_NE(std::search(p.begin(), p.end(), c.freedom.begin(), c.freedom.end()), p.end())
            << c.ox << "," << c.oy;
    }
}

}  // namespace
}  // namespace vm::testing
