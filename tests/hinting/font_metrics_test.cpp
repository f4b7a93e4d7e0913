#include "hinting/font_metrics.h"

#include <bit>

#include "hinting_fixture.h"

namespace vm::testing {
namespace {

using FontMetricsTest = HintingTest;

CharHandle AddLetter(FontHandle font, uint16_t code, int16_t bottom, int16_t top) {
    const CharHandle ch = MakeChar(font, code);
    AddBox(ch, 50, bottom, 150, top);
    return ch;
}

BlueValueSet BlueValuesOf(FontHandle font) {
    BlueValueSet values{};
    CopyBlueValues(font, values, false);
    return values;
}

float BlueScaleOf(FontHandle font) { return std::bit_cast<float>(font->blueScaleBits); }

/// H on the baseline at the cap height, x and p at the x-height, p and d to the descender and
/// ascender.
FontHandle MakeSmallFont() {
    const FontHandle font = MakeFont(1000, 800, 200);
    AddLetter(font, 'H', 0, 700);
    AddLetter(font, 'x', 0, 500);
    AddLetter(font, 'd', 0, 720);
    AddLetter(font, 'p', -200, 500);
    return font;
}

TEST_F(FontMetricsTest, ASmallFontGetsItsZonesAndMetrics) {
    const FontHandle font = MakeSmallFont();
    PrepareFontMetrics(font);
    // Zones that counted one position each are made a few units high; the baseline zone, which
    // would end at the baseline, reaches 10 units below it.
    EXPECT_EQ(BlueValuesOf(font), (BlueValueSet{-10, 0, 500, 505, 700, 710, 720, 725}));
    EXPECT_EQ(font->capHeight, 700);
    EXPECT_EQ(font->outputXHeight, 500);
    EXPECT_EQ(font->xHeight, 0) << "the y-down x-height cache is not the output value";
    EXPECT_EQ(font->ascender, 720);
    EXPECT_EQ(font->descender, -200);
    EXPECT_EQ(font->glyphCount, 4);
    EXPECT_EQ(font->fontBBox, (FontRect{50, -720, 150, 200}));
    EXPECT_EQ(BlueScaleOf(font), 1.0f / 22);
}

TEST_F(FontMetricsTest, TallZonesNarrowAroundTheirMeanAndZonesStayApart) {
    const FontHandle font = MakeFont(1000, 800, 200);
    AddLetter(font, 'H', 0, 700);
    AddLetter(font, 'E', 0, 760);  // the cap zone, 60 high, shrinks to 22 either side of 730
    AddLetter(font, 'd', 0, 740);  // the ascender begins inside the cap zone
    PrepareFontMetrics(font);
    const BlueValueSet v = BlueValuesOf(font);
    EXPECT_EQ(v[4], 708);
    EXPECT_EQ(v[5], 752);
    EXPECT_EQ(v[6], 755);  // 3 above the cap zone's top
    EXPECT_EQ(v[7], 756);
    EXPECT_EQ(font->capHeight, 708);
    // The tallest zone (44 high) sets BlueScale.
    EXPECT_EQ(BlueScaleOf(font), 1.0f / 44);
}

TEST_F(FontMetricsTest, ScalesZonesToAThousandUnitEm) {
    const FontHandle font = MakeFont(2048, 1638, 410);
    AddLetter(font, 'H', 0, 1434);
    AddLetter(font, 'x', 0, 1024);
    PrepareFontMetrics(font);
    const BlueValueSet v = BlueValuesOf(font);
    EXPECT_EQ(v[2], 500);  // 1024 × 1000 / 2048
    EXPECT_EQ(v[4], 700);  // 1434 × 1000 / 2048 = 700.2
    EXPECT_EQ(FlexLimitFor(2048), 12);
    EXPECT_EQ(FlexLimitFor(1000), 6);
}

TEST_F(FontMetricsTest, HandSetZonesAreKeptUnlessUnset) {
    const FontHandle font = MakeSmallFont();
    const BlueValueSet mine{-15, 0, 480, 520, 690, 720, 730, 760};
    BlueValueSet copy = mine;
    CopyBlueValues(font, copy, true);
    font->flags.set(FontFlag::ZonesSetByHand);
    PrepareFontMetrics(font);
    EXPECT_EQ(BlueValuesOf(font), mine);
    EXPECT_EQ(BlueScaleOf(font), 1.0f / 40);  // from the hand-set x zone
    // Not set (the first value marks it) means computed, whatever the flag says.
    font->BlueValues[0] = kBlueValuesNotSet;
    PrepareFontMetrics(font);
    EXPECT_EQ(BlueValuesOf(font)[2], 500);
}

TEST_F(FontMetricsTest, ACharacterBeyondTheLimitsAsksWhetherToGoOn) {
    const FontHandle font = MakeSmallFont();
    AddLetter(font, 'k', 0, 9000);
    host.answers = {BoxButton::Cancel};
    try {
        PrepareFontMetrics(font);
        ADD_FAILURE() << "Cancel went on";
    } catch (const FailureError& e) {
        EXPECT_EQ(e.code(), Message::Silent);
    }
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("k exceeds +/- 8000"), std::string::npos);
    EXPECT_EQ(font->BlueValues[0], kBlueValuesNotSet);

    host.answers = {BoxButton::Ok};
    PrepareFontMetrics(font);
    EXPECT_EQ(font->glyphCount, 5);
    EXPECT_NE(font->BlueValues[0], kBlueValuesNotSet);
}

TEST_F(FontMetricsTest, AFontWithoutPKeepsItsDescent) {
    const FontHandle font = MakeFont(1000, 800, 200);
    AddLetter(font, 'H', 0, 700);
    PrepareFontMetrics(font);
    EXPECT_EQ(font->descender, -200);
}

}  // namespace
}  // namespace vm::testing
