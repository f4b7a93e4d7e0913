// Opening small Type 1 fonts made to order: what the interpreter builds, where glyphs go, the
// forms of font program that real fonts use, and damaged fonts, which must fail cleanly.
#include "import/type1/type1_import.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fontdb/geometry/db_records.h"
#include "fontdb/glyph_names.h"
#include "fontdb/hint_table.h"
#include "foundation/failure.h"
#include "hinting/standard_stems.h"
#include "hinting/stem_finder.h"
#include "import/import_font.h"
#include "import/type1/charstring_interpreter.h"
#include "outline_nodes.h"
#include "output/type1/generate_type1.h"
#include "platform/recording_host.h"
#include "real_font_fixture.h"
#include FT_OUTLINE_H
#include "type1_fixture.h"

namespace vm {
namespace {

namespace fs = std::filesystem;
using testing::Charstring;
using testing::FixtureFont;
using testing::Op;

constexpr uint16_t kCodeA = 'A';

/// A closed square at (x, y), 100 wide.
std::vector<uint8_t> Square(int32_t sbx, int32_t width,
                            std::initializer_list<testing::CharstringItem> more = {}) {
    std::vector<uint8_t> body = Charstring({sbx, width, Op::Hsbw});
    const std::vector<uint8_t> extra = Charstring(more);
    body.insert(body.end(), extra.begin(), extra.end());
    const std::vector<uint8_t> square =
        Charstring({0, 100, Op::RMoveTo, 100, Op::HLineTo, 100, Op::VLineTo, -100, Op::HLineTo,
                    Op::ClosePath, Op::EndChar});
    body.insert(body.end(), square.begin(), square.end());
    return body;
}

class Type1ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMemoryManager();
        SetMoveEveryAllocation(true);
        dir_ = fs::temp_directory_path() /
               ("vm-type1-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        SetMoveEveryAllocation(false);
        while (FontHandle font = FirstOpenFont()) CloseFont(font);
        fs::remove_all(dir_);
    }

    fs::path write(const std::vector<uint8_t>& bytes, const std::string& name = "font.pfb") {
        const fs::path path = dir_ / name;
        testing::WriteBytes(path, bytes);
        return path;
    }
    FontHandle open(const FixtureFont& font) {
        return ImportType1Font(write(testing::BuildFixtureProgram(font)));
    }
    /// The failure code of opening the bytes; Silent when it opened.
    Message failureOf(const std::vector<uint8_t>& bytes) {
        const fs::path path = write(bytes);
        try {
            CloseFont(ImportType1Font(path));
        } catch (const FailureError& error) {
            return error.code();
        }
        return Message::Silent;
    }

    RecordingHost host_;
    fs::path dir_;
};

std::vector<StemHint> Hints(FontHandle font, uint16_t code, HintList list) {
    const HeldChar ch(font, code);
    return GetCharHints(font, ch.get(), list);
}

TEST(CharstringStack, PoppingManyAtOnceIsPoppingEachInTurn) {
    // Depths below the count pop round the ring, as single pops do; beyond the ring's size the
    // newest values have overwritten the oldest.
    for (const int depth : {0, 2, 5, 6, 7, 99, 100, 104, 250}) {
        CharstringStack many;
        for (int i = 0; i < depth; ++i) many.push(1000 + i);
        CharstringStack each = many;
        const std::array<int32_t, 6> popped = many.pop<6>();
        for (auto it = popped.rbegin(); it != popped.rend(); ++it) EXPECT_EQ(*it, each.pop());
        EXPECT_EQ(many.pop(), each.pop()) << "depth " << depth;
    }
}

TEST_F(Type1ImportTest, CharstringsBecomePathsWidthsAndStems) {
    FixtureFont fixture;
    // A open path left by rmoveto, then a square closed by closepath; stems twice over.
    fixture.glyphs = {
        {"A", Charstring({20,          600,         Op::Hsbw,    10,
                          30,          Op::VStem,   10,          30,
                          Op::VStem,   0,           50,          Op::HStem,
                          0,           0,           Op::RMoveTo, 50,
                          0,           Op::RLineTo, 0,           200,
                          Op::RMoveTo, 100,         Op::HLineTo, 100,
                          Op::VLineTo, -100,        Op::HLineTo, Op::ClosePath,
                          Op::EndChar})},
        // return in the middle: the walk goes on to the last byte.
        {"B", Charstring({0, 400, Op::Hsbw, Op::Return, 0, 0, Op::RMoveTo, 10, 10, Op::RLineTo,
                          Op::ClosePath, Op::EndChar})},
    };
    const FontHandle font = open(fixture);
    {
        const HeldChar a(font, kCodeA);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->width, 600);
        ASSERT_EQ(a->elementCount, 2);
        EXPECT_EQ(GetElementKind(CharElement(a.get(), 0)), ElementKind::OpenPath);
        EXPECT_EQ(GetElementKind(CharElement(a.get(), 1)), ElementKind::ClosedPath);
        EXPECT_EQ(PathPointCount(CharElement(a.get(), 1)), 4);
        // Stored with y downwards: the square lies above the baseline.
        EXPECT_EQ(PathPoints(CharElement(a.get(), 1))[0].pos, (FontPoint{70, -200}));
    }
    const std::vector<StemHint> vertical = Hints(font, kCodeA, HintList::Vertical);
    ASSERT_EQ(vertical.size(), 1u);
    EXPECT_EQ(vertical[0], (StemHint{{}, 30, 60, 30}));  // plus the side bearing
    EXPECT_EQ(Hints(font, kCodeA, HintList::Horizontal).size(), 1u);
    const HeldChar b(font, 'B');
    EXPECT_EQ(b->elementCount, 1);
}

// A closing point within a unit of the first is the first point again; one further off is not.
TEST_F(Type1ImportTest, AClosingPointOnTheFirstIsFoldedIntoIt) {
    const auto at = [](int16_t x, int16_t y, FontPoint in) {
        return PathPoint{PointType::Corner, {}, 0, {x, y}, in, {x, y}};
    };
    const FontPoint lastIn{7, 7};
    struct Case {
        FontPoint last;
        size_t pointsLeft;
    };
    for (const Case c :
         {Case{{10, 20}, 2}, Case{{11, 19}, 2}, Case{{12, 20}, 3}, Case{{10, 22}, 3}}) {
        SCOPED_TRACE(c.last.x * 100 + c.last.y);
        std::vector<PathPoint> points = {at(10, 20, {10, 20}), at(50, 20, {50, 20}),
                                         at(c.last.x, c.last.y, lastIn)};
        FoldClosingPoint(points);
        ASSERT_EQ(points.size(), c.pointsLeft);
        EXPECT_EQ(points.front().in, (c.pointsLeft == 2 ? lastIn : FontPoint{10, 20}));
    }
    std::vector<PathPoint> single = {at(1, 1, {1, 1})};
    FoldClosingPoint(single);
    EXPECT_EQ(single.size(), 1u);
}

// A damaged font may name a glyph twice: the later one replaces the hints of the code.
TEST_F(Type1ImportTest, AGlyphPlacedAgainKeepsOnlyItsOwnStems) {
    FixtureFont fixture;
    fixture.glyphs = {
        {"A", Charstring({0, 600, Op::Hsbw, 10, 30, Op::VStem, 0, 50, Op::HStem, Op::EndChar})},
        {"A", Charstring({0, 500, Op::Hsbw, 40, 20, Op::VStem, Op::EndChar})},
    };
    const FontHandle font = open(fixture);
    const std::vector<StemHint> vertical = Hints(font, kCodeA, HintList::Vertical);
    ASSERT_EQ(vertical.size(), 1u);
    EXPECT_EQ(vertical[0], (StemHint{{}, 40, 60, 20}));
    EXPECT_TRUE(Hints(font, kCodeA, HintList::Horizontal).empty());
}

TEST_F(Type1ImportTest, FlexBecomesTwoCurvesAndHintReplacementAddsEachStemOnce) {
    FixtureFont fixture;
    // Subr 0 ends a flex, 1 starts it, 2 is a flex point; 3 and 4 are replacement hint sets.
    fixture.subrs = {
        Charstring({3, 0, Op::CallOtherSubr, Op::Pop, Op::Pop, Op::SetCurrentPoint, Op::Return}),
        Charstring({0, 1, Op::CallOtherSubr, Op::Return}),
        Charstring({0, 2, Op::CallOtherSubr, Op::Return}),
        Charstring({0, 40, Op::HStem, 100, 20, Op::HStem, Op::Return}),
        Charstring({0, 40, Op::HStem, 300, 20, Op::HStem, Op::Return}),
    };
    std::vector<uint8_t> glyph = Charstring({0, 500, Op::Hsbw, 3, 1, 3, Op::CallOtherSubr, Op::Pop,
                                             Op::CallSubr, 0, 0, Op::RMoveTo, 1, Op::CallSubr});
    // The reference point, then the six points of the two curves, ending at (200, 0).
    for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{
             {100, 10}, {-50, 0}, {30, 0}, {20, 10}, {30, 0}, {20, 0}, {50, -20}}) {
        const std::vector<uint8_t> move = Charstring({dx, dy, Op::RMoveTo, 2, Op::CallSubr});
        glyph.insert(glyph.end(), move.begin(), move.end());
    }
    const std::vector<uint8_t> tail =
        Charstring({50, 200, 0, 0, Op::CallSubr, 0, 100, Op::RLineTo, 4, 1, 3, Op::CallOtherSubr,
                    Op::Pop, Op::CallSubr, Op::ClosePath, Op::EndChar});
    glyph.insert(glyph.end(), tail.begin(), tail.end());
    fixture.glyphs = {{"A", glyph}};
    const FontHandle font = open(fixture);
    const std::vector<testing::Contour> contours = testing::CharContours(font, kCodeA);
    ASSERT_EQ(contours.size(), 1u);
    // Start, the two curve ends and the point the line reached from the flex end.
    ASSERT_EQ(contours[0].size(), 4u);
    bool foundFlexEnd = false;
    bool foundLineEnd = false;
    for (const testing::Node& node : contours[0]) {
        foundFlexEnd |= node.at == testing::Pt{200, 0};
        foundLineEnd |= node.at == testing::Pt{200, 100};
    }
    EXPECT_TRUE(foundFlexEnd && foundLineEnd);
    const std::vector<StemHint> horizontal = Hints(font, kCodeA, HintList::Horizontal);
    EXPECT_EQ(horizontal.size(), 3u);  // 0-40 shared by both sets, 100-120 and 300-320
}

TEST_F(Type1ImportTest, GlyphsGoToTheirCodesAndKeepTheirNames) {
    FixtureFont standard;
    standard.glyphs = {{"A", Square(0, 500)}, {"ornament", Square(0, 500)}};
    FontHandle font = open(standard);
    EXPECT_TRUE(CharExists(font, kCodeA));
    EXPECT_EQ(GetGlyphName(font, 274).text, "ornament");
    EXPECT_EQ(GetCharUnicode(font, 274), 0);  // unencoded: no value, not its code
    CloseFont(font);

    FixtureFont custom;
    custom.encoding =
        "256 array\n0 1 255 {1 index exch /.notdef put} for\n"
        "dup 97 /alpha put\ndup 65 /A put\nreadonly";
    custom.glyphs = {{"alpha", Square(0, 500)},
                     {"A", Square(0, 500)},
                     {"extra", Square(0, 500)},
                     // An advance and nothing drawn: kept as the single point of a space.
                     {"blank", Charstring({0, 300, Op::Hsbw, Op::EndChar})}};
    font = open(custom);
    EXPECT_EQ(GetGlyphName(font, 'a').text, "alpha");
    EXPECT_EQ(GetCharUnicode(font, 'a'), 0xF000 + 'a');
    EXPECT_EQ(GetGlyphName(font, 256).text, "extra");
    EXPECT_EQ(GetCharUnicode(font, 256), 0);
    const HeldChar blank(font, 257);
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->width, 300);
    ASSERT_EQ(blank->elementCount, 1);
    EXPECT_EQ(PathPointCount(CharElement(blank.get(), 0)), 1);
}

TEST_F(Type1ImportTest, TheNoBreakSpaceIsTheFontsOwnOrAsWideAsItsSpace) {
    const std::vector<uint8_t> space = Charstring({0, 278, Op::Hsbw, Op::EndChar});
    FixtureFont withoutOne;  // the no-break space is in the font, but not at an encoded code
    withoutOne.glyphs = {{"space", space}, {"uni00A0", space}, {"A", Square(0, 500)}};
    FixtureFont withOne;
    withOne.encoding =
        "256 array\n0 1 255 {1 index exch /.notdef put} for\n"
        "dup 32 /space put\ndup 65 /A put\ndup 160 /nbspace put\nreadonly";
    withOne.glyphs = {{"space", space},
                      {"A", Square(0, 500)},
                      {"nbspace", Charstring({0, 400, Op::Hsbw, Op::EndChar})}};
    for (const auto& [fixture, width] : {std::pair{withoutOne, 278}, std::pair{withOne, 400}}) {
        const FontHandle font = open(fixture);
        EXPECT_EQ(HeldChar(font, 160)->width, width);
        CloseFont(font);
    }
}

TEST_F(Type1ImportTest, AGlyphAtASpaceCodeDrawsOnlyItself) {
    // A symbol font may draw at the codes of the spaces, which a new font holds from the start.
    FixtureFont symbol;
    symbol.encoding =
        "256 array\n0 1 255 {1 index exch /.notdef put} for\n"
        "dup 32 /square put\ndup 160 /euro put\nreadonly";
    symbol.glyphs = {{"square", Square(0, 500)}, {"euro", Square(0, 500)}};
    const FontHandle font = open(symbol);
    for (const uint16_t code : {32, 160}) {
        const HeldChar ch(font, code);
        ASSERT_EQ(ch->elementCount, 1) << code;
        EXPECT_EQ(PathPointCount(CharElement(ch.get(), 0)), 4) << code;
    }
}

TEST_F(Type1ImportTest, SeacBecomesTwoPartsAndTheFontMatrixScalesEverything) {
    FixtureFont fixture;
    fixture.fontMatrix = "[0.0005 0 0 0.0005 0 0]";
    fixture.glyphs = {
        {"A", Square(0, 1200, {0, 40, Op::VStem})},
        {"acute", Square(100, 600)},
        // Aacute: base A (65) and acute (194) moved by (300 - 100, 400).
        {"Aacute", Charstring({0, 1200, Op::Hsbw, 100, 300, 400, 65, 194, Op::Seac, Op::EndChar})},
        // Paths drawn before and after the components keep their places around them.
        {"Adieresis", Square(0, 1200,
                             {0, 0, Op::RMoveTo, 50, Op::HLineTo, Op::ClosePath, 100, 300, 400, 65,
                              194, Op::Seac})}};
    const FontHandle font = open(fixture);
    const HeldChar a(font, kCodeA);
    EXPECT_EQ(a->width, 600);
    EXPECT_EQ(Hints(font, kCodeA, HintList::Vertical)[0].width, 20);
    const uint16_t aacute = 193;  // its default code
    const HeldChar composite(font, aacute);
    ASSERT_TRUE(composite);
    ASSERT_EQ(composite->elementCount, 2);
    const PartElement accent = *Handle<PartElement>(CharElement(composite.get(), 1));
    EXPECT_EQ(GetGlyphName(font, accent.code).text, "acute");
    const AffineMatrix m = GetElementMatrix(accent);
    EXPECT_EQ(FixedRound(m.FixedAt(MatrixElement::Tx)), 100);  // (300 - 100) / 2, no left edge
    EXPECT_EQ(FixedRound(m.FixedAt(MatrixElement::Ty)), -200);
    const uint16_t adieresis = 196;
    const HeldChar drawnAround(font, adieresis);
    ASSERT_TRUE(drawnAround);
    const ElementKind kinds[] = {ElementKind::ClosedPath, ElementKind::Part, ElementKind::Part,
                                 ElementKind::ClosedPath};
    ASSERT_EQ(drawnAround->elementCount, std::size(kinds));
    for (uint16_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(GetElementKind(CharElement(drawnAround.get(), i)), kinds[i]) << i;
    const std::vector<testing::Contour> square = testing::CharContours(font, kCodeA);
    ASSERT_EQ(square.size(), 1u);
    for (const testing::Node& node : square[0]) EXPECT_LE(node.at.x, 50);
}

/// The box around all contours, in font units with y upwards: left, bottom, right, top.
std::array<int32_t, 4> ContourBox(const std::vector<testing::Contour>& contours) {
    std::array<int32_t, 4> box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const testing::Contour& contour : contours) {
        for (const testing::Node& node : contour) {
            box = {std::min(box[0], node.at.x), std::min(box[1], node.at.y),
                   std::max(box[2], node.at.x), std::max(box[3], node.at.y)};
        }
    }
    return box;
}

/// FreeType's box of a glyph, by name, in font units.
std::optional<std::array<int32_t, 4>> FreeTypeBox(const fs::path& font, const std::string& name) {
    const testing::FreeTypeFace ft(font);
    if (!ft.ok) return std::nullopt;
    const FT_UInt index = FT_Get_Name_Index(ft.face, name.c_str());
    if (index == 0 || FT_Load_Glyph(ft.face, index, FT_LOAD_NO_SCALE) != 0) return std::nullopt;
    FT_BBox box;
    FT_Outline_Get_CBox(&ft.face->glyph->outline, &box);
    return std::array<int32_t, 4>{static_cast<int32_t>(box.xMin), static_cast<int32_t>(box.yMin),
                                  static_cast<int32_t>(box.xMax), static_cast<int32_t>(box.yMax)};
}

/// Ghostscript's box of the path of a glyph, by name, of a font program in its text form, drawn
/// at 1000 units to the em.
std::optional<std::array<int32_t, 4>> GhostscriptBox(const fs::path& program,
                                                     const std::string& name) {
    const fs::path job = program.parent_path() / "box.ps";
    std::ofstream(job) << "(" << program.string() << ") run\n"
                       << "/Fixture findfont dup length dict copy dup /Encoding 256 array dup 0 /"
                       << name << " put put /Boxed exch definefont 1000 scalefont setfont\n"
                       << "newpath 0 0 moveto <00> false charpath flattenpath pathbbox\n"
                       << "4 { round cvi 4 1 roll } repeat 4 array astore ==\n";
    const fs::path answer = program.parent_path() / "box.txt";
    const std::string command =
        "gs -q -dNODISPLAY -dBATCH -dNOPAUSE --permit-file-read=" + program.parent_path().string() +
        "/ " + job.string() + " > " + answer.string() + " 2>&1";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::ifstream in(answer);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::array<int32_t, 4> box{};
    if (std::sscanf(text.c_str(), "[%d %d %d %d]", &box[0], &box[1], &box[2], &box[3]) != 4)
        return std::nullopt;
    return box;
}

TEST_F(Type1ImportTest, SeacAccentsLandWhereTheJudgesPutThem) {
    // The composite's side bearing is its base's, 40; the accent's is 100. An accent offset equal
    // to the accent's side bearing, with no rise, places the accent part at (0, 0), which must not
    // make it a base.
    struct Case {
        const char* name;
        int32_t adx;
        int32_t ady;
    };
    const Case cases[] = {{"Aacute", 100, 0}, {"Agrave", 100, 300}, {"Acircumflex", 250, 0}};
    FixtureFont fixture;
    fixture.glyphs = {{"A", Square(40, 600)},
                      {"acute", Square(100, 400)},
                      {"grave", Square(100, 400)},
                      {"circumflex", Square(100, 400)}};
    const int32_t accentCodes[] = {194, 193, 195};  // StandardEncoding
    for (size_t i = 0; i < std::size(cases); ++i)
        fixture.glyphs.push_back(
            {cases[i].name, Charstring({40, 600, Op::Hsbw, 100, cases[i].adx, cases[i].ady, 65,
                                        accentCodes[i], Op::Seac, Op::EndChar})});
    const std::vector<uint8_t> program = testing::BuildFixtureProgram(fixture);
    const fs::path pfa = write(program, "fixture.pfa");
    const FontHandle font = ImportType1Font(write(program));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t code = 0;
        while (code < font->slotCount && GetGlyphName(font, code).text != c.name) ++code;
        const std::array<int32_t, 4> ours = ContourBox(testing::CharContours(font, code));
        const std::optional<std::array<int32_t, 4>> freetype = FreeTypeBox(pfa, c.name);
        ASSERT_TRUE(freetype);
        EXPECT_EQ(ours, *freetype);
        const std::optional<std::array<int32_t, 4>> ghostscript = GhostscriptBox(pfa, c.name);
        ASSERT_TRUE(ghostscript);
        EXPECT_EQ(ours, *ghostscript);
    }
}

// Horizontal hints of widths -20 and -21 mark a top and a bottom edge. They are kept as ghosts
// (under the font matrix too, with their widths), so the standard stems are the real stems'
// and generating writes them as ghosts again; a vertical hint of such a width is a stem.
TEST_F(Type1ImportTest, GhostHintsStayGhosts) {
    using F = StemHintFlag;
    struct Case {
        const char* matrix;
        int32_t scale;
    };
    for (const Case c : {Case{"[0.001 0 0 0.001 0 0]", 1}, Case{"[0.0005 0 0 0.0005 0 0]", 2}}) {
        FixtureFont fixture;
        fixture.fontMatrix = c.matrix;
        // Six zone values, as many fonts give: the standard stems come from the statistics.
        fixture.privateValues =
            "/BlueValues [-10 0 450 460 650 660] def\n/StdHW [38] def\n/StdVW [80] def\n";
        const int32_t k = c.scale;
        fixture.glyphs = {{"A", Square(0, 600 * k,
                                       {680 * k, -20, Op::HStem, 21, -21, Op::HStem, 300 * k,
                                        38 * k, Op::HStem, 100 * k, -20 * k, Op::VStem})},
                          {"B", Square(0, 600 * k, {680 * k, -20, Op::HStem, 21, -21, Op::HStem})}};
        const FontHandle font = open(fixture);
        const std::vector<StemHint> expected{
            {F::Ghost, 680, 660, -20}, {F::Ghost, 21, 0, -21}, {{}, 300, 338, 38}};
        EXPECT_EQ(Hints(font, kCodeA, HintList::Horizontal), expected) << c.matrix;
        EXPECT_EQ(Hints(font, kCodeA, HintList::Vertical)[0].flags, Flags<StemHintFlag>{});
        ComputeStandardStems(font);  // as Recalc does
        EXPECT_EQ(font->StdHW[0], 38) << c.matrix;

        HintFinder* const previous = InstallHintFinder(nullptr);
        InstallAutomaticHintFinder();
        SetFontPath(font, dir_ / "Ghosts.vlm");
        GeneratePostScriptFont(font, Type1FileForm::Unix);
        InstallHintFinder(previous);
        const FontHandle again = ImportType1Font(Type1FontFilePath(font, Type1FileForm::Unix));
        const std::vector<StemHint> reread = Hints(again, kCodeA, HintList::Horizontal);
        for (const StemHint& ghost : {expected[0], expected[1]})
            EXPECT_NE(std::ranges::find(reread, ghost), reread.end()) << c.matrix;
        CloseFont(again);
        CloseFont(font);
    }
}

/// A square of the given width with `stems` vertical and as many horizontal stems, all apart.
std::vector<uint8_t> StemmedSquare(int32_t width, int stems) {
    std::vector<uint8_t> body = Charstring({0, width, Op::Hsbw});
    const auto append = [&](const std::vector<uint8_t>& more) {
        body.insert(body.end(), more.begin(), more.end());
    };
    for (int32_t i = 0; i < stems; ++i) {
        append(Charstring({i * 20, 10, Op::VStem}));
        append(Charstring({i * 20, 12, Op::HStem}));
    }
    append(Charstring({0, 100, Op::RMoveTo, 100, Op::HLineTo, 100, Op::VLineTo, -100, Op::HLineTo,
                       Op::ClosePath, Op::EndChar}));
    return body;
}

/// The codes of the font's characters drawn as StemmedSquare of `width`.
std::vector<uint16_t> SquareCodes(FontHandle font, int16_t width) {
    std::vector<uint16_t> codes;
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        const HeldChar ch(font, code);
        if (ch && ch->width == width && ch->elementCount == 1 &&
            GetElementKind(CharElement(ch.get(), 0)) == ElementKind::ClosedPath &&
            PathPointCount(CharElement(ch.get(), 0)) == 4)
            codes.push_back(code);
    }
    return codes;
}

// One table holds a font's hints. A font with more stems than it can take opens whole: the
// glyphs whose stems fit keep them all, the others keep their outlines without stored hints,
// and the font generates and opens again, the finder hinting what still has room.
TEST_F(Type1ImportTest, StemsBeyondAFullHintTableLeaveOnlyThoseGlyphsUnhinted) {
    constexpr int kGlyphs = 900;
    constexpr int kStems = 6;  // of each direction: 104 bytes a glyph, about 600 fill the table
    constexpr int16_t kWidth = 530;
    FixtureFont fixture;
    for (int i = 0; i < kGlyphs; ++i)
        fixture.glyphs.push_back({"g" + std::to_string(i), StemmedSquare(kWidth, kStems)});
    const FontHandle font = open(fixture);

    const std::vector<uint16_t> codes = SquareCodes(font, kWidth);
    ASSERT_EQ(codes.size(), size_t{kGlyphs});
    size_t hinted = 0;
    for (const uint16_t code : codes) {
        if (GetHintBlockOffset(font->hints, code) == 0) continue;
        ++hinted;
        const std::vector<StemHint> vertical = Hints(font, code, HintList::Vertical);
        ASSERT_EQ(vertical.size(), size_t{kStems}) << code;
        EXPECT_EQ(vertical[kStems - 1], (StemHint{{}, 100, 110, 10}));
        EXPECT_EQ(Hints(font, code, HintList::Horizontal).size(), size_t{kStems});
    }
    EXPECT_GT(hinted, size_t{kGlyphs / 2});
    EXPECT_LT(hinted, size_t{kGlyphs});
    RecordProperty("GlyphsWithStems", std::to_string(hinted));
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(host_.messages[0].text.find("The hint table is full: " +
                                          std::to_string(kGlyphs - hinted) + " glyphs of file "),
              0u);

    HintFinder* const previous = InstallHintFinder(nullptr);
    InstallAutomaticHintFinder();
    SetFontPath(font, dir_ / "Stems.vlm");
    try {
        GeneratePostScriptFont(font, Type1FileForm::Unix);
    } catch (const FailureError& error) {
        ADD_FAILURE() << "generating failed with " << MessageNumber(error.code());
    }
    InstallHintFinder(previous);
    const FontHandle again = ImportType1Font(Type1FontFilePath(font, Type1FileForm::Unix));
    EXPECT_EQ(SquareCodes(again, kWidth).size(), size_t{kGlyphs});
}

TEST_F(Type1ImportTest, FontProgramsInTheFormsRealFontsUseOpen) {
    const auto base = [] {
        FixtureFont font;
        font.glyphs = {{"A", Square(0, 500)}, {"B", Square(0, 510, {1, Op::CallSubr})}};
        font.subrs = {Charstring({Op::Return}), Charstring({0, 10, Op::HStem, Op::Return})};
        return font;
    };
    struct Case {
        const char* name;
        std::function<void(FixtureFont&)> change;
    };
    const Case cases[] = {
        {"CR LF after eexec", [](FixtureFont& f) { f.afterEexec = "\r\n"; }},
        {"charstrings in the clear", [](FixtureFont& f) { f.lenIV = -1; }},
        {"fewer Subrs than declared", [](FixtureFont& f) { f.declaredSubrs = 5; }},
        {"hires in the notice", [](FixtureFont& f) { f.notice = "For hires printers"; }},
        {"entries on one line", [](FixtureFont& f) { f.entriesOnOneLine = true; }},
        {"StdVW without StdHW",
         [](FixtureFont& f) {
             f.privateValues = "/BlueValues [-10 0 450 460] def /StdVW [80] def\n";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureFont fixture = base();
        c.change(fixture);
        const std::vector<uint8_t> program = testing::BuildFixtureProgram(fixture);
        for (const std::vector<uint8_t>& bytes : {program, testing::AsPfbSegments(program)}) {
            FontHandle font;
            const fs::path path = write(bytes);
            try {
                font = ImportType1Font(path);
            } catch (const FailureError& error) {
                ADD_FAILURE() << "failure " << MessageNumber(error.code());
                continue;
            }
            {
                const HeldChar b(font, 'B');
                ASSERT_TRUE(b);
                EXPECT_EQ(b->width, 510);
            }
            if (std::string(c.name) == "StdVW without StdHW") {
                EXPECT_EQ(font->StdVW[0], 80);
            }
            CloseFont(font);
        }
    }
    EXPECT_TRUE(host_.messages.empty());
}

TEST_F(Type1ImportTest, DamagedFontsFailPromptlyAndLeaveNoFont) {
    const auto withGlyph = [](std::vector<uint8_t> charstring) {
        FixtureFont font;
        font.glyphs = {{"A", Square(0, 500)}, {"B", std::move(charstring)}};
        font.subrs = {Charstring({0, Op::CallSubr, Op::Return})};  // calls itself
        return testing::BuildFixtureProgram(font);
    };
    // Subrs 1 to 10 each call the next one thirty times: far too much work, never too deep.
    FixtureFont busy;
    busy.subrs.push_back(Charstring({Op::Return}));
    for (int i = 1; i <= 10; ++i) {
        std::vector<uint8_t> body;
        for (int k = 0; k < 30; ++k) {
            const std::vector<uint8_t> call = Charstring({i + 1 <= 10 ? i + 1 : 0, Op::CallSubr});
            body.insert(body.end(), call.begin(), call.end());
        }
        busy.subrs.push_back(body);
    }
    busy.glyphs = {{"A", Charstring({0, 500, Op::Hsbw, 1, Op::CallSubr, Op::EndChar})}};
    std::vector<uint8_t> cut = Charstring({0, 500, Op::Hsbw});
    cut.push_back(255);  // a five-byte number with one byte
    cut.push_back(1);
    FixtureFont cycle;
    cycle.glyphs = {{"A", Charstring({0, 500, Op::Hsbw, 0, 0, 0, 65, 66, Op::Seac})},
                    {"B", Charstring({0, 500, Op::Hsbw, 0, 0, 0, 66, 65, Op::Seac})}};
    std::vector<uint8_t> wrongType = withGlyph(Square(0, 500));
    const std::string type1 = "/FontType 1";
    std::search(wrongType.begin(), wrongType.end(), type1.begin(), type1.end())[10] = '3';
    FixtureFont negative;
    negative.glyphs = {{"A", Square(0, 500), -5}};
    FixtureFont tooLong;
    tooLong.glyphs = {{"A", Square(0, 500), 100000}};
    // One more point than the count of a path's points can say.
    std::vector<uint8_t> manyPoints = Charstring({0, 500, Op::Hsbw, 0, 0, Op::RMoveTo});
    const std::vector<uint8_t> step = Charstring({1, Op::HLineTo});
    for (int i = 0; i < 65535; ++i) manyPoints.insert(manyPoints.end(), step.begin(), step.end());

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"Subr calling itself", withGlyph(Charstring({0, 500, Op::Hsbw, 0, Op::CallSubr}))},
        {"Subr beyond the array", withGlyph(Charstring({0, 500, Op::Hsbw, 7, Op::CallSubr}))},
        {"negative Subr", withGlyph(Charstring({0, 500, Op::Hsbw, -1, Op::CallSubr}))},
        {"division by zero", withGlyph(Charstring({0, 500, Op::Hsbw, 5, 0, Op::Div}))},
        {"blend without masters",
         withGlyph(Charstring({0, 500, Op::Hsbw, 1, 2, 2, 14, Op::CallOtherSubr}))},
        {"token cut off", withGlyph(cut)},
        {"path of too many points", withGlyph(manyPoints)},
        {"endless work", testing::BuildFixtureProgram(busy)},
        {"seac cycle", testing::BuildFixtureProgram(cycle)},
        {"negative length", testing::BuildFixtureProgram(negative)},
        {"length beyond a charstring", testing::BuildFixtureProgram(tooLong)},
        {"not Type 1", wrongType},
        {"no eexec", {'%', '!', ' ', '/', 'F', 'o', 'n', 't', 'T', 'y', 'p', 'e', ' ', '1'}},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(failureOf(c.bytes), Message::CannotOpenType1Font);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_FALSE(FirstOpenFont());
    }
}

TEST_F(Type1ImportTest, HostileNumbersInTheProgramFail) {
    FixtureFont font;
    font.glyphs = {{"A", Square(0, 500)}};
    const std::string program = [&] {
        const std::vector<uint8_t> bytes = testing::BuildFixtureProgram(font);
        return std::string(bytes.begin(), bytes.end());
    }();
    // Changes to the clear text, where the reader trusts nothing either.
    struct Case {
        const char* name;
        std::string from;
        std::string to;
    };
    const Case cases[] = {
        {"matrix not a number", "0.001 0 0 0.001 0 0]", "0.001 0 0 0.001 0 x]"},
        {"huge matrix", "0.001 0 0 0.001", "1e300 0 0 1e300"},
        {"code beyond a byte", "/Encoding StandardEncoding def",
         "/Encoding 256 array dup 300 /A put readonly def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string changed = program;
        const size_t at = changed.find(c.from);
        ASSERT_NE(at, std::string::npos);
        changed.replace(at, c.from.size(), c.to);
        const Message code = failureOf({changed.begin(), changed.end()});
        // A huge matrix saturates and still opens; the others cannot.
        if (std::string(c.name) != "huge matrix") {
            EXPECT_EQ(code, Message::CannotOpenType1Font);
        }
        EXPECT_FALSE(FirstOpenFont());
    }
}

}  // namespace
}  // namespace vm
