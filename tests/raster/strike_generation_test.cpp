/*
 * Generates bitmap strikes from small fonts built in memory and checks their images, widths and
 * headers, and what is left after a cancel or a failure. A test adds glyph boxes to a font, calls
 * the screen-strike functions or GenerateBitmapStrikes, finds the strike by its size and reads it
 * back through its header, character rectangles, offset/width entries and bit image. The fixture's
 * font and the fake host are shared state: answers to message boxes must be queued before the call
 * that asks, and the messages shown pile up until a test clears them.
 */
#include "raster/strike_generation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../fontdb/fontdb_fixture.h"
#include "../hinting/hinting_fixture.h"
#include "fontdb/strike.h"
#include "foundation/progress.h"
#include "raster_test_support.h"
#include "render/render_state.h"

namespace vm::testing {
namespace {

// Supplies a font of 1000 units per em, ascent 800 and descent 200, with automatic hinting on. At
// 18 pixels that is 14.4 up and 3.6 down, hence the 14 and 4 that the tests expect of a screen
// strike.
class StrikeTest : public HintingTest {
protected:
    void SetUp() override {
        HintingTest::SetUp();
        InitRenderStatePool();
        font = MakeFont(1000, 800, 200);
        font->flags.set(FontFlag::AutoHint);
    }

    /// A letter-like glyph: a stem and a bar, placed by `shift` so that glyphs differ.
    CharHandle Glyph(uint16_t code, int16_t shift = 0, int16_t width = 600) {
        const CharHandle ch = MakeChar(font, code);
        ch->width = width;
        AddBox(ch, static_cast<int16_t>(60 + shift), 0, static_cast<int16_t>(160 + shift), 700);
        AddBox(ch, static_cast<int16_t>(60 + shift), 300, static_cast<int16_t>(450 + shift), 390);
        return ch;
    }

    FontHandle font;
};

/// The pixels of one code's image, row by row, as text: what "bit for bit the same" compares.
std::string ImageOf(MemHandle strike, uint16_t code) {
    const StrikeRect r = StrikeCharRect(strike, code);
    const StrikeBitmap bitmap = StrikeBitmapHeader(strike);
    const std::span<uint8_t> bits = StrikeImageBits(strike);
    std::string text;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            text += (bits[y * bitmap.rowBytes + x / 8] >> (7 - x % 8) & 1) ? '#' : '.';
        }
        text += '\n';
    }
    return text + "entry " + std::to_string(StrikeOwEntry(strike, code));
}

MemHandle StrikeOf(FontHandle font, uint16_t size) {
    const StrikeNodeHandle node = FindStrike(font, size);
    return node ? node->strike : MemHandle{};
}

// Returns the bytes by value, so a snapshot taken before a generation stays unchanged when the
// strike is rewritten.
std::vector<uint8_t> Bytes(MemHandle h) { return HandleData(h); }

TEST_F(StrikeTest, TheScreenStrikeIsMadeOnDemandAndKeptUnderSizeZero) {
    Glyph('A');
    const StrikeNodeHandle node = GetScreenStrike(font);
    EXPECT_EQ(node->pixelSize, kScreenStrikeSize);
    EXPECT_EQ(StrikeHeaderWord(node->strike, StrikeWord::Ascent), 14);
    EXPECT_EQ(StrikeHeaderWord(node->strike, StrikeWord::Descent), 4);
    EXPECT_EQ(GetScreenStrike(font), node);
    // The strike has the metrics of 18 pixels but is filed under its own key, so a lookup for 18
    // must not find it.
    EXPECT_FALSE(FindStrike(font, 18));
    EXPECT_NE(ImageOf(node->strike, 'A').find('#'), std::string::npos);
    EXPECT_FALSE(GridFitEnabled());
}

TEST_F(StrikeTest, AScreenStrikeMadePiecemealEndsAsTheWholeGenerationsInAnyOrder) {
    // Glyphs of various bearings, a negative one among them (it moves kernMax), and a tab.
    const auto fill = [&] {
        // The shifts run from -30 to 59 ('A' gives 65 × 37 % 90 - 30 = 35), so no capital starts
        // left of the origin. The lowercase 'w' added below does: 60 - 120 = -60 units, about one
        // pixel at 18.
        for (uint16_t code = 'A'; code <= 'Z'; ++code)
            Glyph(code, static_cast<int16_t>(code * 37 % 90 - 30));
        Glyph('W' + 32, -120, 900);
        Glyph(9);
    };
    fill();
    const std::vector<uint8_t> whole = Bytes(GetScreenStrike(font)->strike);
    struct Case {
        const char* name;
        std::vector<std::pair<uint16_t, uint16_t>> views;  // the codes shown, view after view
    };
    // 'B' is code 66. It falls inside 64 to 79 and 0 to 255 but in none of the three views of the
    // third case, where its image must stay blank until the whole strike is requested.
    for (const Case& c : {Case{"nothing shown", {}}, Case{"one row", {{64, 79}}},
                          Case{"late then early", {{112, 127}, {0, 20}, {70, 75}}},
                          Case{"everything", {{0, 255}}}}) {
        SCOPED_TRACE(c.name);
        // Closing the font and building an equal one makes each case start without a screen
        // strike; otherwise the strike finished by the previous case would be found.
        CloseFont(font);
        font = MakeFont(1000, 800, 200);
        font->flags.set(FontFlag::AutoHint);
        fill();
        bool shownB = false;  // only the codes shown so far are rendered
        for (const auto& [first, last] : c.views) {
            const StrikeNodeHandle node = GetScreenStrikeCodes(font, first, last);
            shownB = shownB || (first <= 'B' && 'B' <= last);
            EXPECT_EQ(ImageOf(node->strike, 'B').find('#') != std::string::npos, shownB);
        }
        // Asking for the whole strike renders the codes that were not shown yet. Comparing all
        // bytes, not just images, also covers the order of the images and the header, which must
        // not depend on the order of the views.
        const StrikeNodeHandle node = GetScreenStrike(font);
        EXPECT_FALSE(node->unrendered);
        EXPECT_EQ(Bytes(node->strike), whole);
    }
}

TEST_F(StrikeTest, RenderingACharacterAgainMakesAPiecemealStrikeWholeFirst) {
    for (uint16_t code = 'A'; code <= 'H'; ++code) Glyph(code, static_cast<int16_t>(code * 7 % 50));
    GetScreenStrikeCodes(font, 'A', 'B');
    // 'H' lies outside the range just shown, and 'C' to 'G' were never asked for. All eight must
    // have ink afterwards, so the call has to complete the strike and not just add the one
    // character.
    RenderCharToScreenStrike(font, 'H');
    const StrikeNodeHandle node = FindStrike(font, kScreenStrikeSize);
    EXPECT_FALSE(node->unrendered);
    for (uint16_t code = 'A'; code <= 'H'; ++code)
        EXPECT_NE(ImageOf(node->strike, code).find('#'), std::string::npos) << code;
}

TEST_F(StrikeTest, TheMissingGlyphFollowsTheScreenStrikesOwnHeightAfterTheMetricsChange) {
    Glyph('A');
    const MemHandle strike = GetScreenStrike(font)->strike;
    font->ascent = 1400;  // 25 pixels at the screen size; the screen strike is never rebuilt
    int16_t screen[] = {0};
    GenerateBitmapStrikes(font, screen, false, false);
    EXPECT_TRUE(host.messages.empty());
    ASSERT_EQ(StrikeHeaderWord(strike, StrikeWord::Ascent), 14);
    // The low byte of an entry is the advance, here half the strike's height: (14 + 4) >> 1 = 9.
    // Taking the ascent from the changed font would give (25 + 4) >> 1 = 14.
    EXPECT_EQ(StrikeOwEntry(strike, kMissingGlyphCode) & 0xFF, (14 + 4) >> 1);
}

TEST_F(StrikeTest, SizesAboveTheLimitAreSkippedAndWidthsAreCapped) {
    Glyph('A');
    Glyph('W', 0, 12500);  // 300 pixels at 24
    // The oversized 300 stands between two valid sizes, so the check for 24 also shows that
    // skipping a size does not end the loop.
    int16_t sizes[] = {12, 300, 24};
    GenerateBitmapStrikes(font, sizes, false, false);
    EXPECT_TRUE(FindStrike(font, 12));
    EXPECT_TRUE(FindStrike(font, 24));
    EXPECT_FALSE(FindStrike(font, 300));
    // The advance has one byte in the entry. Without the cap, 300 would spill into the offset byte
    // and leave 300 & 0xFF = 44 as the width.
    EXPECT_EQ(StrikeOwEntry(StrikeOf(font, 24), 'W') & 0xFF, kMaxStrikeAdvance);
    EXPECT_EQ(StrikeOwEntry(StrikeOf(font, 24), 'A') & 0xFF, 14);  // 600 units at 24/1000
}

TEST_F(StrikeTest, AbsentTabGetsAnEmptyEntryAndOtherAbsentCodesStayMissing) {
    const MemHandle strike = NewStrike(kStrikeFontType, 14, 4, 0);
    // The results tell the two absent codes apart: -1 for the tab, which still gets an entry of
    // zero width, and 0 for an ordinary code, whose entry stays marked as missing.
    EXPECT_EQ(RenderCharToStrike(font, strike, 9, 18, 800, 200, {}), -1);
    EXPECT_EQ(StrikeCharImageWidth(strike, 9), 0);
    EXPECT_EQ(StrikeOwEntry(strike, 9) & 0xFF, 0);
    EXPECT_EQ(RenderCharToStrike(font, strike, 65, 18, 800, 200, {}), 0);
    EXPECT_EQ(StrikeOwEntry(strike, 65), kMissingCharEntry);
    DisposeHandle(strike);
}

TEST_F(StrikeTest, ACharacterBeyondTheExtentLimitIsReportedAndCancelEndsTheWork) {
    const CharHandle tall = MakeChar(font, 'T');
    AddBox(tall, 0, 0, 100, 8100);
    const MemHandle strike = NewStrike(kStrikeFontType, 14, 4, 0);
    // Answering Ok skips the character: the call still returns its advance, but the strike gets no
    // image for it. Cancel, further down, ends the work with a silent failure instead.
    host.answers = {BoxButton::Ok};
    EXPECT_EQ(RenderCharToStrike(font, strike, 'T', 18, 800, 200, {}), tall->width);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("exceeds"), std::string::npos);
    EXPECT_EQ(StrikeCharImageWidth(strike, 'T'), 0);

    const CharHandle wide = MakeChar(font, 'U');
    AddBox(wide, -8200, 0, 100, 100);
    host.answers = {BoxButton::Cancel};
    EXPECT_EQ(FailureOf([&] { RenderCharToStrike(font, strike, 'U', 18, 800, 200, {}); }),
              Message::Silent);
    DisposeHandle(strike);
}

TEST_F(StrikeTest, RenderingOneCharacterAgainLeavesEveryOtherImageAsItWas) {
    for (uint16_t code = 'A'; code <= 'H'; ++code) Glyph(code, static_cast<int16_t>(code * 7 % 50));
    const CharHandle wide = Glyph('W', -120, 900);  // a negative bearing moves kernMax
    (void)wide;
    const StrikeNodeHandle node = GetScreenStrike(font);
    std::map<uint16_t, std::string> before;
    // The range includes 'I' to 'V', which the font does not have, so the entries of absent codes
    // are held to the same comparison.
    for (uint16_t code = 'A'; code <= 'W'; ++code) before[code] = ImageOf(node->strike, code);

    // 'W' is the glyph with the leftmost bearing. Rendering it again must not disturb kernMax,
    // because the offsets of all other images are relative to it.
    for (const uint16_t again : {'C', 'W', 'A'}) {
        RenderCharToScreenStrike(font, again);
        for (const auto& [code, image] : before) {
            EXPECT_EQ(ImageOf(node->strike, code), image) << "code " << code << " after " << again;
        }
    }
    // A changed character gets a new image, and the others still keep theirs.
    const CharHandle d = GetCharByCode(font, 'D');
    // The bar of 'D' ends at 450 + 26 = 476 units, so a box from 500 to 560 widens the glyph as
    // well as adding ink. Its neighbours must survive a change of image width, not just of
    // content.
    AddBox(d, 500, 600, 560, 700);
    ReleaseChar(font, d);
    RenderCharToScreenStrike(font, 'D');
    EXPECT_NE(ImageOf(node->strike, 'D'), before['D']);
    for (const auto& [code, image] : before) {
        if (code == 'D') continue;
        EXPECT_EQ(ImageOf(node->strike, code), image) << code;
    }
}

TEST_F(StrikeTest, AfterTheMetricsChangeRegeneratingAsksOnceAndCancelKeepsEveryStrike) {
    Glyph('A');
    Glyph('B', 30);
    int16_t sizes[] = {12, 24};
    GenerateBitmapStrikes(font, sizes, false, false);
    const std::vector<uint8_t> twelve = Bytes(StrikeOf(font, 12));
    const std::vector<uint8_t> twentyFour = Bytes(StrikeOf(font, 24));

    // The stored strikes have ascents of 10 and 19 pixels, from 9.6 and 19.2. With 900 units they
    // become 10.8 and 21.6, rounded to 11 and 22, so both strikes no longer match the font.
    font->ascent = 900;
    host.answers = {BoxButton::Cancel};
    EXPECT_EQ(FailureOf([&] { GenerateBitmapStrikes(font, sizes, false, false); }),
              Message::Silent);
    EXPECT_EQ(Bytes(StrikeOf(font, 12)), twelve);
    EXPECT_EQ(Bytes(StrikeOf(font, 24)), twentyFour);
    EXPECT_FALSE(IsProgressOpen());
    EXPECT_FALSE(GridFitEnabled());

    // The question that was cancelled is still in the list. Clearing it makes the count below
    // cover the second run alone, where two outdated sizes must lead to a single question.
    host.messages.clear();
    host.answers = {BoxButton::Ok};
    GenerateBitmapStrikes(font, sizes, false, false);
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(StrikeHeaderWord(StrikeOf(font, 12), StrikeWord::Ascent), 11);
    EXPECT_EQ(StrikeHeaderWord(StrikeOf(font, 24), StrikeWord::Ascent), 22);
    EXPECT_NE(ImageOf(StrikeOf(font, 24), 'B').find('#'), std::string::npos);
}

TEST_F(StrikeTest, ACancelledGenerationLeavesTheStrikesAsTheyWere) {
    for (uint16_t code = 'A'; code <= 'F'; ++code) Glyph(code, static_cast<int16_t>(code % 5 * 9));
    int16_t sizes[] = {12, 24};
    GenerateBitmapStrikes(font, sizes, false, false);
    const std::vector<uint8_t> twelve = Bytes(StrikeOf(font, 12));
    for (uint16_t code = 'A'; code <= 'F'; ++code)
        SetSlotFlag(font, code, true, SlotFlag::Selected);

    for (int poll = 1; poll < 12; poll += 3) {
        // The host counts polls over its whole life, so the escape is set relative to the count so
        // far. Polls 1, 4, 7 and 10 interrupt the generation at different stages.
        host.escapeOnPoll = host.keyPolls + poll;
        // 12 exists already and 16 is new, so a cancel has to undo both a replaced strike and an
        // added one.
        int16_t more[] = {12, 16, 24};
        EXPECT_EQ(FailureOf([&] { GenerateBitmapStrikes(font, more, true, true); }),
                  Message::Silent)
            << poll;
        EXPECT_EQ(Bytes(StrikeOf(font, 12)), twelve);
        EXPECT_FALSE(FindStrike(font, 16));
        EXPECT_TRUE(FindStrike(font, 24));
        EXPECT_FALSE(GridFitEnabled());
        EXPECT_FALSE(IsProgressOpen());
    }
}

// A strike is one record of at most 64 KB: a size whose bitmaps outgrow it is named in the
// message, and the generation ends with every strike as it was.
TEST_F(StrikeTest, ASizeTooLargeForOneRecordIsNamedAndChangesNothing) {
    // 224 glyphs a full em wide: about 224 × 100 pixels by 100 rows at 100 pixels, 280 KB.
    for (uint16_t code = 32; code < 256; ++code) Glyph(code, 0, 1000);
    int16_t small[] = {12};
    GenerateBitmapStrikes(font, small, false, false);
    const std::vector<uint8_t> twelve = Bytes(StrikeOf(font, 12));
    // With 'A' moved, a newly made 12-pixel strike would differ from the saved bytes. As 12 is
    // listed before the failing 100, equal bytes afterwards show that nothing from the first size
    // was kept.
    Glyph('A', 40);  // changed since the strikes were made
    int16_t sizes[] = {12, 100};
    EXPECT_EQ(FailureOf([&] { GenerateBitmapStrikes(font, sizes, false, false); }),
              Message::Silent);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              "Cannot generate bitmaps of 100 pixels: the bitmaps of one size must fit in 64 KB. "
              "Choose a smaller size.");
    EXPECT_EQ(Bytes(StrikeOf(font, 12)), twelve);
    EXPECT_FALSE(FindStrike(font, 100));
    EXPECT_FALSE(IsProgressOpen());
}

/// The columns of one row of a code's image that hold ink, counted from the character's origin.
std::vector<int> InkColumnsFromOrigin(MemHandle strike, uint16_t code, int row) {
    const StrikeRect r = StrikeCharRect(strike, code);
    const StrikeBitmap bitmap = StrikeBitmapHeader(strike);
    const std::span<uint8_t> bits = StrikeImageBits(strike);
    // The high byte of the entry is the image's offset from kernMax, which is negative when a
    // glyph reaches left of the origin. Their sum is the column of the image's left edge: an image
    // starting at -3.6 pixels begins in column -4.
    const int imageStart =
        (StrikeOwEntry(strike, code) >> 8) + StrikeHeaderWord(strike, StrikeWord::KernMax);
    std::vector<int> columns;
    for (int x = r.left; x < r.right; ++x) {
        if (bits[row * bitmap.rowBytes + x / 8] >> (7 - x % 8) & 1) {
            columns.push_back(imageStart + x - r.left);
        }
    }
    return columns;
}

TEST_F(StrikeTest, GlyphsLandInTheSameColumnsWhicheverRendererDrawsThem) {
    // A bar reaching 200 units left of the origin and a hyphen, at 18 pixels in fonts whose
    // ascent and descent round up together (13.5 + 4.5 pixels) and apart.
    const struct { int16_t ascent, descent; } fonts[] = {{800, 200}, {750, 250}};
    for (const auto& metrics : fonts) {
        std::vector<std::vector<int>> bars, hyphens;
        // The AutoHint flag is what makes the two passes differ; outlines, metrics and size are
        // the same.
        for (const bool hinted : {true, false}) {
            const FontHandle f = MakeFont(1000, metrics.ascent, metrics.descent);
            f->flags.set(FontFlag::AutoHint, hinted);
            const CharHandle bar = MakeChar(f, 'l');
            AddBox(bar, -200, 0, 200, 700);
            const CharHandle hyphen = MakeChar(f, '-');
            AddBox(hyphen, 50, 250, 350, 350);
            int16_t sizes[] = {18};
            GenerateBitmapStrikes(f, sizes, false, false);
            const MemHandle strike = StrikeOf(f, 18);
            // Row 8 is six rows above the baseline at 14. The bar is 12.6 pixels tall, so this row
            // crosses it whichever way its top is rounded.
            bars.push_back(InkColumnsFromOrigin(strike, 'l', 8));
            // the hyphen's row: 300 units up is 5.4 pixels above the baseline
            const int baseline = StrikeHeaderWord(strike, StrikeWord::Ascent);
            hyphens.push_back(InkColumnsFromOrigin(strike, '-', baseline - 6));
            // The hyphen spans 4.5 to 6.3 pixels above the baseline, and fitting may leave this
            // row empty, so the row below is tried too.
            if (hyphens.back().empty())
                hyphens.back() = InkColumnsFromOrigin(strike, '-', baseline - 5);
            CloseFont(f);
        }
        const std::string which = "ascent " + std::to_string(metrics.ascent);
        // -200..200 units are -3.6..3.6 pixels; 50..350 are 0.9..6.3 pixels: 5 pixel centres.
        EXPECT_EQ(bars[0], bars[1]) << which;
        EXPECT_EQ(bars[1], (std::vector<int>{-4, -3, -2, -1, 0, 1, 2, 3})) << which;
        // For the hyphen only the number of columns is compared, since fitting may shift it
        // sideways; the bar above must match column for column.
        EXPECT_EQ(hyphens[0].size(), 5u) << which << ": " << ::testing::PrintToString(hyphens[0]);
        EXPECT_EQ(hyphens[1].size(), 5u) << which << ": " << ::testing::PrintToString(hyphens[1]);
    }
}

TEST_F(StrikeTest, CodesRenderedAtEveryGenerationAreDrawnAfresh) {
    // Tab is rendered by every generation; a changed tab must not keep its old ink.
    const CharHandle tab = MakeChar(font, 9);
    const MemHandle first = AddBox(tab, 0, 0, 100, 700);
    int16_t sizes[] = {24};
    GenerateBitmapStrikes(font, sizes, false, false);
    // Swapping the element for one further right leaves old and new ink in different columns, so
    // leftovers from the first generation would show up in the image.
    DeleteElementByHandle(tab, first);
    AddBox(tab, 300, 0, 400, 700);
    MarkCharChanged(tab);
    GenerateBitmapStrikes(font, sizes, false, false);
    const std::string again = ImageOf(StrikeOf(font, 24), 9);

    // A font that never had the first box supplies the reference image.
    const FontHandle fresh = MakeFont(1000, 800, 200);
    fresh->flags.set(FontFlag::AutoHint);
    AddBox(MakeChar(fresh, 9), 300, 0, 400, 700);
    GenerateBitmapStrikes(fresh, sizes, false, false);
    EXPECT_EQ(again, ImageOf(StrikeOf(fresh, 24), 9));
}

/// An ellipse contour of four curves, y up, clockwise as seen (or not).
void AddEllipse(CharHandle ch, int16_t cx, int16_t cy, int16_t rx, int16_t ry, bool clockwise) {
    const auto kx = static_cast<int16_t>(rx * 552 / 1000),
               ky = static_cast<int16_t>(ry * 552 / 1000);
    const auto at = [&](int dx, int dy) {
        return Up{static_cast<int16_t>(cx + dx), static_cast<int16_t>(cy + dy)};
    };
    // The sign mirrors the path left to right, which reverses its direction without reordering the
    // points. In each CurveAt the control on the incoming side comes first: at the top that is -s
    // * kx, left of the point when going clockwise.
    const int s = clockwise ? 1 : -1;  // clockwise as seen: top, right, bottom, left
    AddContour(ch, {CurveAt(at(0, ry), at(-s * kx, ry), at(s * kx, ry)),
                    CurveAt(at(s * rx, 0), at(s * rx, ky), at(s * rx, -ky)),
                    CurveAt(at(0, -ry), at(s * kx, -ry), at(-s * kx, -ry)),
                    CurveAt(at(-s * rx, 0), at(-s * rx, -ky), at(-s * rx, ky))});
}

/// The strike's bit image, ink black, for looking at.
Surface StrikePicture(MemHandle strike) {
    const StrikeBitmap bitmap = StrikeBitmapHeader(strike);
    TargetBitmap picture(bitmap.width, bitmap.height);
    const std::span<uint8_t> bits = StrikeImageBits(strike);
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            if (bits[y * bitmap.rowBytes + x / 8] >> (7 - x % 8) & 1) {
                // Pixels are copied one by one because the two row lengths are computed separately
                // and need not agree.
                picture.bits[y * picture.rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return picture.Picture();
}

/// A line of text set from the strike: each image at its origin plus offset, pens advancing by
/// the widths, ink black, for looking at.
Surface TextPicture(MemHandle strike, std::string_view text) {
    const StrikeBitmap bitmap = StrikeBitmapHeader(strike);
    const int kernMax = StrikeHeaderWord(strike, StrikeWord::KernMax);
    // The 8 extra columns are margins of 4 on either side, which is why the pen starts at 4. Ink
    // is written without clipping, so the first and last glyphs must not reach beyond these
    // margins.
    int width = 8;
    for (const char c : text) width += StrikeOwEntry(strike, static_cast<uint8_t>(c)) & 0xFF;
    TargetBitmap line(width, bitmap.height + 4);
    const std::span<uint8_t> bits = StrikeImageBits(strike);
    int pen = 4;
    for (const char c : text) {
        const auto code = static_cast<uint8_t>(c);
        const StrikeRect r = StrikeCharRect(strike, code);
        const int start = pen + (StrikeOwEntry(strike, code) >> 8) + kernMax;
        for (int y = 0; y < bitmap.height; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                if (!(bits[y * bitmap.rowBytes + x / 8] >> (7 - x % 8) & 1)) continue;
                const int to = start + x - r.left;
                // Setting bits with |= lets glyphs overlap, as they do with negative bearings,
                // without erasing each other.
                line.bits[(y + 2) * line.rowBytes + to / 8] |=
                    static_cast<uint8_t>(0x80 >> (to % 8));
            }
        }
        pen += StrikeOwEntry(strike, code) & 0xFF;
    }
    return line.Picture();
}

TEST_F(StrikeTest, LettersAtSmallSizesKeepEqualStemsEqual) {
    for (const uint16_t code : {'H', 'N'}) {
        const CharHandle ch = MakeChar(font, code);
        ch->width = 640;
        AddBox(ch, 60, 0, 150, 700);
        AddBox(ch, 490, 0, 580, 700);
        // The crossing piece fills just the gap between the stems and stays at 320 units or
        // higher, clear of the row measured below.
        AddBox(ch, 150, code == 'H' ? 320 : 600, 490, code == 'H' ? 400 : 700);
    }
    const CharHandle o = MakeChar(font, 'o');
    o->width = 560;
    AddEllipse(o, 280, 250, 240, 260, true);
    AddEllipse(o, 280, 250, 150, 180, false);
    const CharHandle l = MakeChar(font, 'l');
    l->width = 240;
    AddBox(l, 75, 0, 165, 760);
    int16_t sizes[] = {12, 18, 24};
    GenerateBitmapStrikes(font, sizes, false, false);
    for (const int16_t size : {12, 18, 24}) {
        const MemHandle strike = StrikeOf(font, static_cast<uint16_t>(size));
        MaybeWriteRenderPng(StrikePicture(strike), ("strike_" + std::to_string(size)).c_str());
        MaybeWriteRenderPng(TextPicture(strike, "HoNlHollNoH"),
                            ("strike_text_" + std::to_string(size)).c_str());
        // Every vertical stem is 90 units wide: one width per strike, H, N and l alike.
        const int row = StrikeHeaderWord(strike, StrikeWord::Ascent) - 2;
        std::vector<int> widths;
        for (const uint16_t code : {'H', 'N', 'l'}) {
            const std::vector<int> ink = InkColumnsFromOrigin(strike, code, row);
            // Splits the sorted columns into runs of neighbours: columns 1, 2, 9, 10 give the
            // widths 2 and 2.
            for (size_t i = 0; i < ink.size();) {
                size_t j = i + 1;
                while (j < ink.size() && ink[j] == ink[j - 1] + 1) ++j;
                widths.push_back(static_cast<int>(j - i));
                i = j;
            }
        }
        // This has to be an ASSERT, because the next check reads widths[0].
        ASSERT_EQ(widths.size(), 5u) << size;
        EXPECT_TRUE(std::ranges::all_of(widths, [&](int w) { return w == widths[0]; }))
            << size << ": " << ::testing::PrintToString(widths);
        EXPECT_NE(ImageOf(strike, 'o').find('#'), std::string::npos);
    }
}

// Stands in for a user of strikes: it refuses disposal of the one size set in inUse and allows the
// others.
class InUseQuery final : public StrikeUseQuery {
public:
    uint16_t inUse = 0;
    bool canDisposeStrike(StrikeNodeHandle node) override { return node->pixelSize != inUse; }
};

TEST_F(StrikeTest, PruningKeepsTheListedSizesTheScreenStrikeAndStrikesInUse) {
    Glyph('A');
    GetScreenStrike(font);
    int16_t sizes[] = {10, 12, 14, 24};
    GenerateBitmapStrikes(font, sizes, false, false);
    InUseQuery query;
    query.inUse = 14;
    // The query is a local object and the installed pointer outlives the call, so it is taken out
    // again right after pruning, before the object goes out of scope.
    InstallStrikeUseQuery(&query);
    const int16_t keep[] = {12};
    PruneStrikes(font, keep);
    InstallStrikeUseQuery(nullptr);
    // Neither the screen strike nor 14 is in the keep list: the first survives by its kind, the
    // second because the query refuses its disposal. 10 and 24 have no such protection and go.
    EXPECT_TRUE(FindStrike(font, kScreenStrikeSize));
    EXPECT_TRUE(FindStrike(font, 12));
    EXPECT_TRUE(FindStrike(font, 14));
    EXPECT_FALSE(FindStrike(font, 10));
    EXPECT_FALSE(FindStrike(font, 24));
}

}  // namespace
}  // namespace vm::testing
