/*
 * Compares generated TrueType code with expected bytes, without running it. The emitter tests show
 * how TTEmitter either queues a value for a push at the front of the program or writes it in
 * place. The program tests call BuildFontProgram and BuildControlProgram with a small list of
 * control values, and also check the limits these raise in TTMaxpNeeds. A deliberate change to the
 * generated code has to be matched by a change to the bytes here.
 */
#include "hinting/truetype/tt_programs.h"

#include <gtest/gtest.h>

#include "hinting/truetype/tt_emitter.h"

namespace vm::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// Push only queues a byte-sized value, while EmitByte appends at once. The opcode is therefore
// written first, and Flush then puts the pushes before it.
TEST(TTEmitterTest, SmallValuesAreQueuedAndFlushedInReverseInFront) {
    TTEmitter e;
    for (int i = 0; i < 300; ++i) e.Push(i % 256);
    e.EmitByte(kIUP_X);
    e.Flush();
    const Bytes& p = e.program();
    // One push instruction takes at most 255 bytes, so 300 values need two blocks of 255 and 45.
    // With an opcode and a count for each block that makes 304 bytes, and the IUP opcode is the
    // one more.
    ASSERT_EQ(p.size(), 1u + 304u);
    EXPECT_EQ(p[0], kNPUSHB);
    EXPECT_EQ(p[1], 255);
    EXPECT_EQ(p[2], 299 % 256) << "the last queued is pushed first";
    // The second block starts after 2 + 255 bytes, at 257. Its 45 values fill places 259 to 303.
    EXPECT_EQ(p[257], kNPUSHB);
    EXPECT_EQ(p[258], 45);
    EXPECT_EQ(p[303], 0) << "the first queued ends on top";
    EXPECT_EQ(p.back(), kIUP_X);
}

TEST(TTEmitterTest, OtherValuesArePushedInPlaceAsWords) {
    struct Case {
        int32_t a, b;
        Bytes bytes;
        size_t queued;
    };
    // The limit is what fits an unsigned byte: 255 is queued and writes nothing yet, while 256 and
    // -1 go straight into the program as two bytes, high byte first.
    const Case cases[] = {
        {256, -1, {0xB8, 0x01, 0x00}, 0},
        {-1, -1, {0xB8, 0xFF, 0xFF}, 0},
        {255, -1, {}, 1},
    };
    for (const Case& c : cases) {
        TTEmitter e;
        e.Push(c.a);
        EXPECT_EQ(e.program(), c.bytes) << c.a;
        EXPECT_EQ(e.queued(), c.queued);
    }
    TTEmitter small;
    small.EmitOp2(kMIAP_Round, 3, 7);
    EXPECT_EQ(small.program(), (Bytes{kMIAP_Round}));
    EXPECT_EQ(small.queued(), 2u);
    TTEmitter wide;
    // One operand over 255 makes both go in place, 300 as 01 2C and 7 as 00 07. The pair must not
    // be split: queued values are pushed at the very front, so a queued 7 would end up beneath the
    // 300 instead of on top of it.
    wide.EmitOp2(kMIAP_Round, 300, 7);
    EXPECT_EQ(wide.program(), (Bytes{0xB9, 0x01, 0x2C, 0x00, 0x07, kMIAP_Round}));
    EXPECT_EQ(wide.StackEstimate(), 4u);
}

TEST(TTProgramsTest, TheFontProgramIsFixed) {
    const Bytes expected = {
        0x40, 0x05, 0x05, 0x04, 0x03, 0x02, 0x00, 0x2C, 0x76, 0x45, 0x20, 0xB0, 0x03, 0x25, 0x45,
        0x23, 0x61, 0x68, 0x18, 0x23, 0x68, 0x60, 0x44, 0x2D, 0x2C, 0x45, 0x20, 0xB0, 0x03, 0x25,
        0x45, 0x23, 0x61, 0x68, 0x23, 0x68, 0x60, 0x44, 0x2D, 0x2C, 0x20, 0x20, 0xB8, 0xFF, 0xC0,
        0x38, 0x12, 0xB1, 0x40, 0x01, 0x36, 0x38, 0x2D, 0x2C, 0x20, 0x20, 0xB0, 0x40, 0x38, 0x12,
        0xB0, 0x01, 0x36, 0xB8, 0xFF, 0xC0, 0x38, 0x2D, 0x2C, 0x01, 0xB0, 0x46, 0x76, 0x20, 0x47,
        0x68, 0x18, 0x23, 0x46, 0x61, 0x68, 0x20, 0x58, 0x20, 0xB0, 0x03, 0x25, 0x23, 0x38, 0xB0,
        0x02, 0x25, 0x12, 0xB0, 0x01, 0x36, 0x65, 0x38, 0x59, 0x2D};
    // The builder takes no font and no options, only the limits to raise, so its whole output can
    // be compared byte for byte.
    TTMaxpNeeds maxp;
    EXPECT_EQ(BuildFontProgram(maxp), expected);
    EXPECT_GE(maxp.maxStackElements, 5) << "its own pushes count";
}

// The CvtReferences in the tests below are indexes into this list: 0 is the top height 700 and 2
// is the bottom height 0. Reordering the entries would change the expected programs.
ControlValueList ExampleList() {
    return {{700, ControlValueClass::TopHeights, 5},
            {500, ControlValueClass::TopHeights, 3},
            {0, ControlValueClass::BottomHeights, 8},
            {80, ControlValueClass::VerticalStemWidths, 10}};
}

TEST(TTProgramsTest, TheControlProgramRoundsHeightsAndStems) {
    const CvtReferences refs{0, 2, kNoControlValue, kNoControlValue};
    TTMaxpNeeds maxp;
    const Bytes expected = {0x40, 0x08, 0x03, 0x03, 0x02, 0x02, 0x00, 0x00, 0x45, 0x02, 0x8D,
                            0xB8, 0x01, 0xFF, 0x85, 0x76, 0x18, 0xB3, 0x01, 0x00, 0x46, 0x00,
                            0x2B, 0x45, 0x68, 0x44, 0x45, 0x68, 0x44, 0x45, 0x68, 0x44};
    EXPECT_EQ(BuildControlProgram(ExampleList(), refs, 1, maxp), expected);
    EXPECT_GE(maxp.maxStackElements, 10);
    // The limit is the length of the program above, 32 bytes.
    EXPECT_EQ(maxp.maxSizeOfInstructions, 32);
    EXPECT_EQ(maxp.maxTwilightPoints, 8);
    EXPECT_EQ(maxp.maxZones, 2);

    // Limits are only ever raised, since the font, control and glyph programs share one maxp: a
    // program of 32 bytes must leave 900 as it is.
    TTMaxpNeeds larger;
    larger.maxStackElements = 500;
    larger.maxSizeOfInstructions = 900;
    BuildControlProgram(ExampleList(), refs, 1, larger);
    EXPECT_EQ(larger.maxStackElements, 500);
    EXPECT_EQ(larger.maxSizeOfInstructions, 900);
}

TEST(TTProgramsTest, FlagsChooseTheScanModeAndWhetherHeightsAreRounded) {
    const CvtReferences refs{0, 2, kNoControlValue, kNoControlValue};
    const CvtReferences noBaseline{0, kNoControlValue, kNoControlValue, kNoControlValue};
    struct Case {
        uint32_t flags;
        CvtReferences refs;
        Bytes bytes;
    };
    // The third byte follows the flags: 2 for 0x01, 1 for 0x08 even when 0x10 is set too, and 0
    // for 0x10 alone. Without a baseline reference the heights are left out even under 0x01, and
    // 0x200 gives an empty program.
    const Case cases[] = {
        {0x08, refs, {0x40, 0x01, 0x01, 0x8D, 0xB8, 0x01, 0xFF, 0x85}},
        {0x18, refs, {0x40, 0x01, 0x01, 0x8D, 0xB8, 0x01, 0xFF, 0x85}},
        {0x10, refs, {0x40, 0x01, 0x00, 0x8D, 0xB8, 0x01, 0xFF, 0x85}},
        {0x01, noBaseline, {0x40, 0x01, 0x02, 0x8D, 0xB8, 0x01, 0xFF, 0x85}},
        {0x200, refs, {}},
    };
    for (const Case& c : cases) {
        TTMaxpNeeds maxp;
        EXPECT_EQ(BuildControlProgram(ExampleList(), c.refs, c.flags, maxp), c.bytes) << c.flags;
    }
}

TEST(TTProgramsTest, ControlValuesFrom256AreRoundedThroughWords) {
    ControlValueList list = ExampleList();
    list.resize(300, {90, ControlValueClass::HorizontalStemWidths, 1});
    // Index 299 is 0x012B, too large for a queued byte. Making this last entry a vertical stem
    // width puts its rounding at the very end of the program, where the test looks.
    list[299].cls = ControlValueClass::VerticalStemWidths;
    TTMaxpNeeds maxp;
    const Bytes p = BuildControlProgram(list, {0, 2, kNoControlValue, kNoControlValue}, 1, maxp);
    // Entry 299 is pushed once in place and duplicated, so WCVTP finds its value on top.
    const Bytes tail = {0xB8, 0x01, 0x2B, kDUP, kRCVT, kROUND_Grey, kWCVTP};
    // The size is checked first because the comparison steps back from the end by the length of
    // the tail.
    ASSERT_GE(p.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), p.end() - static_cast<long>(tail.size())));
}

}  // namespace
}  // namespace vm::testing
