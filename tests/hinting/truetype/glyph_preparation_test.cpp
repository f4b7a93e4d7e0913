/*
 * Checks the steps between a character and its hinting: the quadratic copy and its stems from
 * MakeQuadraticGlyph, the measurements AnalyzeGlyphStems takes of the original, the sorting of
 * straight segments by direction, and the control values gathered over a font. The tests on glyphs
 * build a small font through the fixture. Its helpers take y growing upwards while the stored
 * coordinates grow downwards, which is why a top of 700 is expected as -700.
 */
#include "hinting/truetype/glyph_preparation.h"

#include "../hinting_fixture.h"
#include "hinting/truetype/control_values.h"
#include "hinting/truetype/truetype_hinting.h"

namespace vm::testing {
namespace {

using GlyphPreparationTest = HintingTest;

constexpr uint32_t kSimplified = static_cast<uint32_t>(TTGeneratorFlag::SimplifiedHinting);

// A V of straight strokes: two slanted stems, 100 wide across.
CharHandle MakeV(FontHandle font) {
    const CharHandle ch = MakeChar(font, 'V');
    // The sides of a stroke need not be exactly parallel: the outer one runs 250 across for 700
    // down and the inner one 200 for 600, about 19.7 and 18.4 degrees from upright, and they still
    // pair.
    AddPolygon(ch, {{0, 700}, {100, 700}, {300, 100}, {500, 700}, {600, 700}, {350, 0}, {250, 0}});
    return ch;
}

TEST_F(GlyphPreparationTest, TheGlyphIsQuadraticAndTheStemsAreFound) {
    const FontHandle font = MakeFont(1000, 800, 200);
    const CharHandle ch = MakeV(font);
    AddContour(ch, {CurveAt({700, 0}, {700, 0}, {700, 300}),
                    CurveAt({900, 300}, {900, 300}, {900, 0}), CornerAt({800, -100})});
    TTStemSet stems;
    DiagonalStemList diagonals;
    const OwnedChar glyph = MakeQuadraticGlyph(ch, stems, diagonals, kSimplified);
    ASSERT_EQ(glyph->elementCount, 2u);
    for (const PathPoint& p : PathPoints(CharElement(glyph.get(), 0)))
        EXPECT_EQ(p.type, PointType::QuadraticPiece);
    EXPECT_FALSE(glyph->font == FontHandle{}) << "it names the font without being linked in";
    EXPECT_EQ(diagonals.size(), 2u) << "diagonal stems are found even when simplified";

    TTStemSet analysed;
    // Starts with one record, so an empty list afterwards shows that the call clears it.
    // Simplified hinting finds no diagonals here, unlike in MakeQuadraticGlyph above, and flags of
    // 0 bring both back.
    DiagonalStemList none{{}};
    AnalyzeGlyphStems(ch, analysed, none, kSimplified);
    EXPECT_TRUE(none.empty());
    AnalyzeGlyphStems(ch, analysed, none, 0);
    EXPECT_EQ(none.size(), 2u);
}

TEST_F(GlyphPreparationTest, OnlyStraightPiecesAreClassifiedAndMarked) {
    const FontHandle font = MakeFont(1000, 800, 200);
    const CharHandle ch = MakeChar(font, 'D');
    // The left side is the one vertical, and the runs between x 100 and 300 at the top and bottom
    // are the two horizontals. The bowl is a curve and belongs to no list.
    AddContour(
        ch, {CornerAt({100, 0}), CornerAt({100, 700}), CurveAt({300, 700}, {300, 700}, {600, 700}),
             CurveAt({300, 0}, {600, 0}, {300, 0})});
    TTStemSet stems;
    DiagonalStemList diagonals;
    const OwnedChar glyph = MakeQuadraticGlyph(ch, stems, diagonals, 0);
    FeatureLists lists;
    ClassifyStraightSegments(glyph.get(), lists);
    EXPECT_EQ(lists.vertical.size(), 1u);
    EXPECT_EQ(lists.horizontal.size(), 2u);
    EXPECT_TRUE(lists.diagonal.empty());
    // A piece is straight when its control point coincides with its start, so this counts the
    // curved ones.
    size_t curvePieces = 0;
    for (const PathPoint& p : PathPoints(CharElement(glyph.get(), 0)))
        if (p.in != p.pos) ++curvePieces;
    EXPECT_GE(curvePieces, 1u);
}

TEST_F(GlyphPreparationTest, ImagesAreLeftOutAndUntransformedPartsKept) {
    const FontHandle font = MakeFont(1000, 800, 200);
    const CharHandle base = MakeChar(font, 'a');
    AddBox(base, 0, 0, 100, 100);
    const CharHandle ch = MakeChar(font, 'b');
    AddNewElement(ch, ElementKind::Image);
    // The part keeps the transformation it was created with, so it can stay a reference to 'a'.
    const MemHandle part = AddNewElement(ch, ElementKind::Part);
    Handle<PartElement>(part)->code = 'a';
    TTStemSet stems;
    DiagonalStemList diagonals;
    const OwnedChar glyph = MakeQuadraticGlyph(ch, stems, diagonals, 0);
    ASSERT_EQ(glyph->elementCount, 1u);
    const MemHandle kept = CharElement(glyph.get(), 0);
    EXPECT_EQ(GetElementKind(kept), ElementKind::Part);
    EXPECT_EQ(Handle<PartElement>(kept)->code, 'a');
}

TEST_F(GlyphPreparationTest, SamplingLeavesTheCharacterAsItWas) {
    const FontHandle font = MakeFont(1000, 800, 200);
    const CharHandle ch = MakeChar(font, 'I');
    AddBox(ch, 100, 0, 180, 700);
    // Wrong bounds with the valid flag off: the analysis has to measure the box itself, and must
    // neither use nor repair what is stored here.
    ch->flags.clear(CharFlag::BoundsValid);
    ch->bounds = {1, 2, 3, 4};
    const Flags<CharFlag> flags = ch->flags;
    TTStemSet stems;
    DiagonalStemList diagonals;
    const AnalyzedBox box = AnalyzeGlyphStems(ch, stems, diagonals, 0);
    EXPECT_TRUE(box.valid);
    EXPECT_EQ(box.bounds, (FontRect{100, -700, 180, 0}));
    EXPECT_EQ(ch->bounds, (FontRect{1, 2, 3, 4}));
    EXPECT_EQ(ch->flags, flags);
    EXPECT_FALSE(ch->undo) << "no snapshot is taken of the character";
}

TEST_F(GlyphPreparationTest, ControlValuesClusterPerClass) {
    ControlValueList tops{{700, ControlValueClass::TopHeights, 1},
                          {705, ControlValueClass::TopHeights, 1}};
    EXPECT_EQ(ClusterControlValues(tops, 1000), 20);
    // The mean of 700 and 705 is 702.5, cut to 702, and the counts add up to 2.
    EXPECT_EQ(tops, (ControlValueList{{702, ControlValueClass::TopHeights, 2}}));

    ControlValueList widths{{100, ControlValueClass::VerticalStemWidths, 2},
                            {80, ControlValueClass::VerticalStemWidths, 10},
                            {60, ControlValueClass::BottomHeights, 1}};
    ClusterControlValues(widths, 1000);
    // Width 100 lies 20 from the commoner 80 and disappears, leaving 80 and its count of 10
    // unchanged. The height 60 is just as near to 80 but belongs to another class.
    EXPECT_EQ(widths, (ControlValueList{{60, ControlValueClass::BottomHeights, 1},
                                        {80, ControlValueClass::VerticalStemWidths, 10}}));
}

TEST_F(GlyphPreparationTest, HandSetZonesAreComparedInFontUnits) {
    // An em of 2000 with zones given in thousandths: the cap height 700..720 is 1400..1440.
    const FontHandle font = MakeFont(2000, 1600, 400);
    font->flags.set(FontFlag::ZonesSetByHand);
    const int16_t blues[8] = {-10, 0, 480, 500, 700, 720, kBlueValuesNotSet, kBlueValuesNotSet};
    std::copy(std::begin(blues), std::end(blues), font->BlueValues);
    AddBox(MakeChar(font, 'I'), 100, 0, 300, 1420);
    // Nine elements: too many to sample; its top would otherwise be the most frequent.
    const CharHandle busy = MakeChar(font, 'E');
    // The top at 1000 falls in the scaled x-height zone of 960..1000, so sampling this glyph could
    // also give the font an x-height reference.
    for (int16_t i = 0; i < 9; ++i) AddBox(busy, int16_t(i * 100), 0, int16_t(i * 100 + 50), 1000);

    TTStemSet stems;
    DiagonalStemList diagonals;
    const FontControlValues cv = BuildFontControlValues(font, stems, diagonals, 1);
    // The reference may be kNoControlValue, so it is checked before it serves as an index.
    ASSERT_GE(cv.references.capHeight, 0);
    EXPECT_EQ(cv.list[size_t(cv.references.capHeight)].value, 1420);
    ASSERT_GE(cv.references.baseline, 0);
    EXPECT_EQ(cv.references.xHeight, kNoControlValue);
    for (const ControlValue& v : cv.list) EXPECT_NE(v.value, 1000) << "nothing of the E";
}

}  // namespace
}  // namespace vm::testing
