// Opening small TrueType files made for each case: how codes come from the cmap, how glyphs
// become paths and parts, and what of the other tables the font keeps.
#include "import/truetype/truetype_import.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../scratch_folder.h"
#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/font_names.h"
#include "fontdb/glyph_names.h"
#include "fontdb/kerning.h"
#include "fontdb/os2_record.h"
#include "foundation/failure.h"
#include "platform/recording_host.h"
#include "truetype_fixture.h"

namespace vm {
namespace {

using namespace testing;

const Bytes kSquare = SimpleGlyph({{{100, 0}, {100, 500}, {400, 500}, {400, 0}}});

class TrueTypeImportTest : public ::testing::Test {
protected:
    // Every allocation moves every unlocked block: a pointer kept across one is found.
    void SetUp() override {
        InitMemoryManager();
        SetMoveEveryAllocation(true);
    }
    void TearDown() override {
        SetMoveEveryAllocation(false);
        while (FontHandle font = FirstOpenFont()) CloseFont(font);
    }

    FontHandle Open(const TestFont& spec) {
        const std::filesystem::path path = folder_ / "test.ttf";
        const Bytes bytes = spec.Build();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return ImportTrueTypeFont(path);
    }
    /// The message of a failed open, Silent when it opened.
    Message OpenFailure(const TestFont& spec) {
        try {
            CloseFont(Open(spec));
            return Message::Silent;
        } catch (const FailureError& error) {
            EXPECT_FALSE(FirstOpenFont());
            return error.code();
        }
    }

    struct Path {
        ElementKind kind;
        std::vector<PathPoint> points;
    };
    static std::vector<Path> Paths(FontHandle font, uint16_t code) {
        std::vector<Path> paths;
        const HeldChar ch(font, code);
        if (!ch) return paths;
        for (uint16_t i = 0; i < ch->elementCount; ++i) {
            const MemHandle e = CharElement(ch.get(), i);
            if (!IsPathElement(e)) continue;
            const std::span<const PathPoint> points = PathPoints(e);
            paths.push_back({GetElementKind(e), {points.begin(), points.end()}});
        }
        return paths;
    }
    static std::vector<PartElement> Parts(FontHandle font, uint16_t code) {
        std::vector<PartElement> parts;
        const HeldChar ch(font, code);
        for (uint16_t i = 0; ch && i < ch->elementCount; ++i) {
            const MemHandle e = CharElement(ch.get(), i);
            if (GetElementKind(e) == ElementKind::Part) parts.push_back(*Handle<PartElement>(e));
        }
        return parts;
    }

    RecordingHost host_;
    testing_support::ScratchFolder folder_;
};

/// A font whose glyphs after the first two are `glyphs`, 'A' on from glyph 2.
TestFont LettersFont(std::vector<Bytes> glyphs) {
    TestFont f;
    std::map<uint16_t, uint16_t> map;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        f.glyphs.push_back(glyphs[i]);
        map[static_cast<uint16_t>('A' + i)] = static_cast<uint16_t>(2 + i);
    }
    f.cmaps.push_back({{3, 1}, Format4(map)});
    return f;
}

TEST_F(TrueTypeImportTest, QuadraticContoursBecomeCubicPaths) {
    const FontHandle font = Open(LettersFont({
        kSquare,
        // Two off-curve points in a row, and a contour of one point.
        SimpleGlyph({{{0, 0}, {0, 300, false}, {300, 300, false}, {300, 0}}, {{50, 50}}}),
    }));
    const std::vector<Path> square = Paths(font, 'A');
    ASSERT_EQ(square.size(), 1u);
    EXPECT_EQ(square[0].kind, ElementKind::ClosedPath);
    ASSERT_EQ(square[0].points.size(), 4u);
    EXPECT_EQ(square[0].points[1].pos, (FontPoint{100, -500}));
    {
        const HeldChar a(font, 'A');
        EXPECT_EQ(a->width, 600);
        EXPECT_EQ(a->unicode, 'A');
    }

    const std::vector<Path> curve = Paths(font, 'B');
    ASSERT_EQ(curve.size(), 2u);
    // The implied point (150, 300) joins two cubic pieces, each exact for its quadratic.
    ASSERT_EQ(curve[0].points.size(), 3u);
    EXPECT_EQ(curve[0].points[1].pos, (FontPoint{150, -300}));
    EXPECT_EQ(curve[0].points[0].out, (FontPoint{0, -200}));
    EXPECT_EQ(curve[0].points[1].in, (FontPoint{50, -300}));
    EXPECT_EQ(curve[1].kind, ElementKind::OpenPath);
    EXPECT_EQ(curve[1].points.size(), 1u);
}

TEST_F(TrueTypeImportTest, TheCmapSubtableIsChosenByFormat) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::pair<uint16_t, uint16_t>, Bytes>> cmaps;
        uint16_t code;
    };
    Bytes bytes(262, 0);
    bytes[1] = 0;
    bytes[3] = 6 + 256 - 256;  // fixed below
    ByteWriter format0;
    format0.u16be(0);
    format0.u16be(262);
    format0.u16be(0);
    for (int c = 0; c < 256; ++c) format0.u8(c == 'Z' ? 2 : 0);
    for (const Case& c : {Case{"format 4 after format 6",
                               {{{1, 0}, Format6('X', {2})}, {{3, 1}, Format4({{'A', 2}})}},
                               'A'},
                          Case{"format 6 before format 0",
                               {{{1, 0}, Format6('X', {2})}, {{1, 0}, format0.bytes()}},
                               'X'},
                          Case{"format 0 alone", {{{1, 0}, format0.bytes()}}, 'Z'}}) {
        SCOPED_TRACE(c.what);
        TestFont f;
        f.glyphs.push_back(kSquare);
        f.cmaps = c.cmaps;
        const FontHandle font = Open(f);
        EXPECT_EQ(Paths(font, c.code).size(), 1u);
        CloseFont(font);
    }
}

TEST_F(TrueTypeImportTest, GlyphsGetCodesAsTheCharacterSetWants) {
    // A symbol font: its Windows names are of encoding 0, its characters in U+F000 on.
    TestFont symbol;
    symbol.glyphs.push_back(kSquare);
    symbol.cmaps.push_back({{3, 0}, Format4({{0xF041, 2}})});
    symbol.name = NameTable({{3, 0, 1033, 4, "Dingbats"}});
    const FontHandle font = Open(symbol);
    EXPECT_EQ(font->charSet, kSymbolCharSet);
    EXPECT_EQ(font->extra.pclSymbolSet, 621);
    EXPECT_EQ(Paths(font, 'A').size(), 1u);
    CloseFont(font);

    // The middle dot, which the code vector gives as U+2219, goes to code 183.
    TestFont dot = LettersFont({});
    dot.glyphs.push_back(kSquare);
    dot.cmaps = {{{3, 1}, Format4({{0x00B7, 2}})}};
    const FontHandle latin = Open(dot);
    EXPECT_EQ(latin->charSet, kAnsiCharSet);
    const HeldChar middle(latin, 183);
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->unicode, 0x2219);
    CloseFont(latin);

    // A font with a bullet operator of its own gives it code 183; the middle dot keeps its
    // value at the first further code.
    TestFont both = LettersFont({});
    both.glyphs.push_back(kSquare);
    both.glyphs.push_back(SimpleGlyph({{{0, 0}, {0, 500}, {600, 500}, {600, 0}}}));
    both.cmaps = {{{3, 1}, Format4({{0x00B7, 2}, {0x2219, 3}})}};
    const FontHandle withBullet = Open(both);
    const HeldChar bullet(withBullet, 183);
    const HeldChar middleDot(withBullet, 274);
    ASSERT_TRUE(bullet && middleDot);
    EXPECT_EQ(bullet->unicode, 0x2219);
    EXPECT_EQ(middleDot->unicode, 0x00B7);
    EXPECT_EQ(Paths(withBullet, 183).at(0).points.at(2).pos.x, 600);
    EXPECT_EQ(Paths(withBullet, 274).at(0).points.at(2).pos.x, 400);
}

TEST_F(TrueTypeImportTest, OnlyGlyphsThatDrawBecomeCharacters) {
    TestFont f;
    f.glyphs[1] = kSquare;        // glyph 1 is drawn here, so it is a character
    f.glyphs.push_back({});       // 2: blank, with an advance
    f.glyphs.push_back(kSquare);  // 3
    f.glyphs.push_back(kSquare);  // 4: in no subtable
    f.glyphs.push_back({});       // 5: blank, without an advance (a zero-width joiner)
    f.advances = {500, 500, 300, 500, 500, 0};
    f.cmaps.push_back({{3, 1}, Format4({{'A', 1}, {'B', 0}, {'C', 2}, {'D', 3}, {'E', 5}})});
    const FontHandle font = Open(f);
    EXPECT_EQ(Paths(font, 'A').size(), 1u);
    EXPECT_FALSE(CharExists(font, 'B'));  // drawn by the missing glyph
    const std::vector<Path> blank = Paths(font, 'C');
    ASSERT_EQ(blank.size(), 1u);  // a blank keeps one point, as a space does
    EXPECT_EQ(blank[0].points.size(), 1u);
    // So does one without an advance: a character with nothing in it would not be saved.
    const std::vector<Path> joiner = Paths(font, 'E');
    ASSERT_EQ(joiner.size(), 1u);
    EXPECT_EQ(joiner[0].points.size(), 1u);
    EXPECT_EQ(HeldChar(font, 'E')->width, 0);
    // The glyph no character reaches takes a free code and no Unicode value.
    const HeldChar extra(font, 274);
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->unicode, 0);
    EXPECT_TRUE(host_.messages.empty());
}

TEST_F(TrueTypeImportTest, CompositesBecomePartsAndCyclesAreRefused) {
    const FontHandle font = Open(LettersFont({kSquare, CompositeGlyph({{2, 0, 0}, {2, 30, 600}})}));
    const std::vector<PartElement> parts = Parts(font, 'B');
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].code, 'A');
    const AffineMatrix m = GetElementMatrix(parts[1]);
    EXPECT_EQ(FixedRound(m.FixedAt(MatrixElement::Tx)), 30);
    EXPECT_EQ(FixedRound(m.FixedAt(MatrixElement::Ty)), -600);
    CloseFont(font);

    EXPECT_EQ(OpenFailure(LettersFont({CompositeGlyph({{3, 0, 0}}), CompositeGlyph({{2, 0, 0}})})),
              Message::CannotOpenTrueTypeFont);
}

TEST_F(TrueTypeImportTest, MetricsKerningAndNamesComeFromTheirTables) {
    TestFont f = LettersFont({kSquare, kSquare, kSquare});
    f.longMetrics = 1;  // monospaced: every glyph has the first advance
    f.advances = {700};
    f.kernSubtables = {KernSubtable({{2, 3, -40}}), KernSubtable({{3, 4, 25}, {9, 2, 10}})};
    f.post = PostTable(-12 * 65536 - 32768, {0, 0, 36, 300, 259}, {"custom", "second"});
    // Two Windows records share the family's string, which is put in host order once.
    f.name =
        NameTable({{3, 1, 1031, 1, "Shared"}, {3, 1, 1033, 1, "Shared"}, {3, 1, 1033, 4, "Test"}});
    const FontHandle font = Open(f);
    EXPECT_EQ(font->italicAngle, -125);  // as PostScript has it
    EXPECT_EQ(font->ascent, 800);
    EXPECT_EQ(font->descent, 200);
    EXPECT_EQ(font->leading, 90);
    EXPECT_EQ(LookupKernPair(font->kernTable, 'A', 'B'), -40);
    EXPECT_EQ(LookupKernPair(font->kernTable, 'B', 'C'), 25);
    EXPECT_EQ(KernPairCount(font->kernTable), 2);  // glyph 9 does not exist
    for (const uint16_t code : {'A', 'B', 'C'}) EXPECT_EQ(HeldChar(font, code)->width, 700);
    // A name past the strings is repaired; naming leaves the character set alone.
    EXPECT_EQ(GetGlyphName(font, 'B').text, "Vellumetrica_fixed_this_bogus_font");
    EXPECT_EQ(GetGlyphName(font, 'C').text, "second");
    EXPECT_EQ(GetGlyphName(font, 'A').text, "A");
    EXPECT_EQ(font->charSet, kAnsiCharSet);
    EXPECT_EQ(GetFontString(font, FontStringId::FullName).text, "Test");
    EXPECT_EQ(GetFontString(font, FontStringId::FamilyName).text, "Shared");
    // Without an OS/2 table the font has the default values.
    EXPECT_EQ(GetFontOS2(font), DefaultOS2(font));
}

TEST_F(TrueTypeImportTest, LargeEmsAreRescaledTo2048) {
    for (const auto& [em, kept] :
         {std::pair{4096, 2048}, std::pair{2048, 2048}, std::pair{1000, 1000}}) {
        TestFont f = LettersFont({kSquare});
        f.em = static_cast<uint16_t>(em);
        const FontHandle font = Open(f);
        EXPECT_EQ(font->em, kept) << em;
        CloseFont(font);
    }
}

TEST_F(TrueTypeImportTest, DamagedFilesFailWithTheReadersMessage) {
    TestFont noHhea = LettersFont({kSquare});
    noHhea.withHhea = false;
    noHhea.extra["fpgm"] = {0, 0, 0, 0};  // the table count stays that of a font
    TestFont emZero = LettersFont({kSquare});
    emZero.em = 0;
    TestFont pastGlyf = LettersFont({kSquare});
    pastGlyf.glyphs.back().resize(8);  // the end points are cut off
    for (const TestFont& f : {noHhea, emZero, pastGlyf})
        EXPECT_EQ(OpenFailure(f), Message::CannotOpenTrueTypeFont);
}

}  // namespace
}  // namespace vm
