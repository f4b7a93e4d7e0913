// Generated Type 1 fonts judged by programs we did not write: FreeType reads their outlines and
// kerning, Ghostscript renders them, t1disasm takes them apart.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../scratch_folder.h"
#include "fontdb/geometry/db_records.h"
#include "fontdb/glyph_names.h"
#include "output/metrics/written_glyphs.h"
#include "output/postscript/postscript_names.h"
#include "output/postscript/template_values.h"
#include "output/type1/generate_type1.h"
#include "platform/recording_host.h"
#include "type1_fixture.h"

namespace vm {
namespace {

using namespace output_testing;
using testing_support::ReadFile;
using testing_support::ScratchFolder;
using testing_support::WriteFile;

// A position in the 1000-unit design with y up. Doubles keep the fraction that a source point gets
// when it is scaled from another em, so MatchError can measure how far the written integers moved.
struct Point2 {
    double x;
    double y;
};

/// The points FreeType must find for a character: on-curve points and the control points of
/// its curves, at 1000 units per em with y up, exactly.
void SourcePoints(FontHandle font, uint16_t code, const AffineMatrix* m, int depth,
                  std::vector<Point2>& out) {
    // A code without a character adds no points, and the depth limit ends the recursion if parts
    // should refer to each other in a circle.
    const HeldChar ch(font, code);
    if (!ch || depth > kMaxPartWalkDepth) return;
    const double scale = 1000.0 / font->em;
    const auto map = [&](FontPoint p) {
        double x = p.x, y = p.y;
        if (m) {
            using E = MatrixElement;
            // The new x waits in nx because the y row below still needs the old one.
            const double nx = GetMatrixElement(*m, E::A) * x + GetMatrixElement(*m, E::C) * y +
                              GetMatrixElement(*m, E::Tx);
            y = GetMatrixElement(*m, E::B) * x + GetMatrixElement(*m, E::D) * y +
                GetMatrixElement(*m, E::Ty);
            x = nx;
        }
        // The matrix works in the font's own axes, where y runs down, so the sign turns only after
        // it has been applied.
        return Point2{x * scale, -y * scale};
    };
    for (uint16_t e = 0; e < ch->elementCount; ++e) {
        const MemHandle element = CharElement(ch.get(), e);
        if (GetElementKind(element) == ElementKind::Part) {
            AffineMatrix combined = LoadElementMatrix<PartElement>(element);
            // ConcatMatrix leaves its result in the second argument. Starting from a copy of the
            // outer matrix keeps that matrix unchanged for the parts that follow in this
            // composite.
            if (m) {
                combined = *m;
                ConcatMatrix(LoadElementMatrix<PartElement>(element), combined);
            }
            SourcePoints(font, Handle<PartElement>(element)->code, &combined, depth + 1, out);
            continue;
        }
        const std::vector<PathPoint> points(PathPoints(element).begin(), PathPoints(element).end());
        const bool closed = GetElementKind(element) == ElementKind::ClosedPath;
        if (points.size() < 2) continue;
        for (size_t i = 0; i < points.size(); ++i) {
            // The successor of the last point wraps round to the first, so a closed path also
            // yields the control points of its closing curve. An open path breaks off after its
            // last point instead.
            const size_t next = (i + 1) % points.size();
            out.push_back(map(points[i].pos));
            if (!closed && i + 1 == points.size()) break;
            // A segment is a line only when both of its handles lie on their points; one handle
            // off its point is enough to add both control points. The square gives 4 points, the
            // dipped bar 5 plus 4 controls, and each ellipse of the O 4 plus 8.
            const bool straight =
                points[i].out == points[i].pos && points[next].in == points[next].pos;
            if (!straight) {
                out.push_back(map(points[i].out));
                out.push_back(map(points[next].in));
            }
        }
    }
}

// Reads a glyph's outline in font units: unscaled and unhinted, so its numbers compare directly
// with those of SourcePoints. A name the font lacks gives index 0, which is .notdef, and fails the
// expectation. The points are copied out because the next load reuses the face's glyph slot.
std::vector<Point2> FreeTypePoints(FT_Face face, const std::string& glyph) {
    const FT_UInt index = FT_Get_Name_Index(face, glyph.c_str());
    EXPECT_NE(index, 0u) << glyph;
    EXPECT_EQ(FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0) << glyph;
    std::vector<Point2> points;
    const FT_Outline& outline = face->glyph->outline;
    for (int i = 0; i < outline.n_points; ++i)
        points.push_back({double(outline.points[i].x), double(outline.points[i].y)});
    return points;
}

/// The largest distance from a source point to its FreeType point, matching each once; a
/// count that differs fails.
double MatchError(std::vector<Point2> expected, std::vector<Point2> found) {
    // The returned 1e9 lies above every tolerance used here. Matching by nearness ignores order,
    // so a contour may start elsewhere or run the other way and still agree.
    if (expected.size() != found.size()) return 1e9;
    double worst = 0;
    for (const Point2& e : expected) {
        size_t best = found.size();
        double bestDistance = 1e9;
        for (size_t i = 0; i < found.size(); ++i) {
            // The larger of the two axis differences is taken, so a tolerance of 0.5 allows half a
            // unit on x and on y at once, as rounding each coordinate can cause.
            const double d = std::max(std::abs(found[i].x - e.x), std::abs(found[i].y - e.y));
            if (d < bestDistance) bestDistance = d, best = i;
        }
        worst = std::max(worst, bestDistance);
        // A found point is used up once matched, so two source points at one place need two points
        // in the glyph.
        found.erase(found.begin() + static_cast<ptrdiff_t>(best));
    }
    return worst;
}

// Returns the raw status of the shell, 0 for success. A program that is not installed gives
// another value, so its test fails instead of being skipped.
int RunQuietly(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

/// Ghostscript shows the sample characters (the composites by name) into a PNG; true when it
/// ran cleanly and drew ink.
bool RendersInGhostscript(const std::filesystem::path& font, const std::string& name,
                          const std::filesystem::path& png) {
    // At 36 dpi a point is half a pixel, so the 900 by 300 page is 1800 by 600 points. The six
    // glyphs advance 4400 units, 880 points at size 200, and fit on one line. glyphshow reaches
    // the composites without going through the encoding.
    const std::filesystem::path job = png.parent_path() / "show.ps";
    WriteFile(job, "(" + font.string() + ") (r) file .loadfont\n/" + name +
                       " findfont 200 scalefont setfont 20 60 moveto (HOTA) show /Aacute glyphshow "
                       "/Agrave glyphshow showpage\n");
    // Ghostscript restricts the files a job may open, so the folder with the font is permitted by
    // name.
    const std::string folder = font.parent_path().string() + "/";
    const int status = RunQuietly(
        "gs -q -dBATCH -dNOPAUSE -sDEVICE=pngmono -r36 -g900x300 --permit-file-read=" + folder +
        " -sOutputFile=" + png.string() + " " + job.string());
    if (status != 0) return false;
    return std::filesystem::exists(png) && std::filesystem::file_size(png) > 100;
}

// Runs with an em, flex off or on, and a file form. The host and the scratch folder are members,
// so they exist before SetUp and outlast TearDown.
class GeneratedType1 : public ::testing::TestWithParam<std::tuple<int16_t, bool, Type1FileForm>> {
protected:
    void SetUp() override { InitMemoryManager(); }
    // Closes what is still open even when an ASSERT has left the test early, so the next run
    // starts without fonts.
    void TearDown() override {
        while (FontHandle font = FirstOpenFont()) CloseFont(font);
    }
    RecordingHost host;
    ScratchFolder folder;
};

// Generates the font once, then questions the same files in turn: t1disasm for the structure of
// the program, FreeType for outlines and kerning, Ghostscript for rendering.
TEST_P(GeneratedType1, JudgesAcceptItsOutlinesRenderingAndKerning) {
    const auto [em, flex, form] = GetParam();
    FontHandle font = MakeSampleFont(em, folder / "Sample.VLM");
    // The flag has to be set before generating, since it decides how the dipped bar is written.
    font->flags.set(FontFlag::UseFlex, flex);
    GeneratePostScriptFont(font, form);
    const std::filesystem::path path = Type1FontFilePath(font, form);
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(RunQuietly("t1disasm " + path.string() + " " + (folder / "dis.txt").string()), 0);
    const std::string disassembly = ReadFile(folder / "dis.txt");
    EXPECT_NE(disassembly.find("/CharStrings"), std::string::npos);
    EXPECT_EQ(disassembly.find("callothersubr") != std::string::npos, true);
    EXPECT_EQ(disassembly.find("/OtherSubrs") != std::string::npos, flex);
    // Cuts out the program of the bar alone. Subroutine 1 opens a flex section in Type 1, and the
    // leading tab keeps a call such as "11 callsubr" from matching.
    const size_t bar = disassembly.find("/T {");
    const std::string barProgram = disassembly.substr(bar, disassembly.find("} ND", bar) - bar);
    EXPECT_EQ(barProgram.find("\t1 callsubr") != std::string::npos, flex) << barProgram;

    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(library, path.string().c_str(), 0, &face), 0);
    struct Glyph {
        uint16_t code;
        double tolerance;
    };
    // At em 1000 the units go out unchanged and must match exactly. At 2048 each coordinate is
    // rounded to a whole unit: 100 becomes 204 in the font, which is 99.61 in the design, and 100
    // in the file is 0.39 away.
    const double plain = em == 1000 ? 0 : 0.5;
    // Composites get more room because the rounding of a part's offset can add to the rounding of
    // its points. FreeType returns a seac as one outline with base and accent together, just as
    // SourcePoints walks through the parts.
    for (const Glyph& g :
         {Glyph{kSquareCode, plain}, Glyph{kOCode, plain}, Glyph{kBarCode, plain},
          Glyph{kBaseCode, plain}, Glyph{kSeacCode, 1.5}, Glyph{kInlinedCode, 1.5}}) {
        std::vector<Point2> expected;
        SourcePoints(font, g.code, nullptr, 0, expected);
        const std::string name = OutputGlyphName(font, g.code);
        EXPECT_LE(MatchError(expected, FreeTypePoints(face, name)), g.tolerance + 1e-9)
            << name << " em " << em << " flex " << flex;
    }
    // Reads a pair in font units. The vector starts at zero, so a lookup that fails shows up as a
    // missing kern.
    const auto kern = [&](uint16_t left, uint16_t right) {
        FT_Vector v{};
        FT_Get_Kerning(face, FT_Get_Name_Index(face, OutputGlyphName(font, left).c_str()),
                       FT_Get_Name_Index(face, OutputGlyphName(font, right).c_str()),
                       FT_KERNING_UNSCALED, &v);
        return v.x;
    };
    const std::filesystem::path afm = std::filesystem::path(path).replace_extension(".AFM");
    // A Type 1 font program holds no kerning itself; FreeType has pairs to give only after the
    // metrics file is attached.
    ASSERT_EQ(FT_Attach_File(face, afm.string().c_str()), 0);
    // At em 2048 the fixture stores -81, which is -39.55 in 1000 units and rounds back to -40.
    EXPECT_EQ(kern(kBaseCode, kOCode), -40);
    // U cuts toward zero, so U(-20, 2048) is -40, the same value the fixture stored as -U(20,
    // 2048).
    EXPECT_EQ(kern(kSquareCode, kSeacCode), em == 1000 ? -20 : ToType1Units(U(-20, em), em));
    FT_Done_Face(face);
    if (form == Type1FileForm::Pc) {
        // A fresh face makes the pairs come from the PFM alone; the earlier one would still answer
        // from its AFM.
        ASSERT_EQ(FT_New_Face(library, path.string().c_str(), 0, &face), 0);
        const std::filesystem::path pfm = std::filesystem::path(path).replace_extension(".PFM");
        ASSERT_EQ(FT_Attach_File(face, pfm.string().c_str()), 0);
        EXPECT_EQ(kern(kBaseCode, kOCode), -40);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);

    EXPECT_TRUE(RendersInGhostscript(path, OutputFontName(font), folder / "show.png"));
}

// One clash of names: the codes to create, then the names to force on some of them once all exist.
// The first and last code also form the kerning pair.
struct SharedNameCase {
    const char* what;
    std::vector<uint16_t> codes;  // each gets a square of its own width
    std::vector<std::pair<uint16_t, const char*>> names;
};

// Two characters given one glyph name must still be two glyphs: FreeType finds each code's own
// drawing through the encoding, and each name, the AFM's included, draws one character only.
TEST(GeneratedType1Names, EveryCharacterKeepsItsOwnGlyphWhenNamesCollide) {
    InitMemoryManager();
    const RecordingHost host;
    // The first case gives 'B' the name that 'A' has by default. The import case puts the clash on
    // codes above 255, which a one-byte encoding cannot reach.
    const std::vector<SharedNameCase> cases = {
        {"typed duplicate", {'A', 'B'}, {{'B', "A"}}},
        {"duplicate from import", {'A', 300, 301}, {{300, "uniFFFD"}, {301, "uniFFFD"}}},
        {"three alike", {'a', 'b', 'c'}, {{'a', "x"}, {'b', "x"}, {'c', "x"}}},
        {"default name taken", {'D', 'E'}, {{'D', "E"}}},
        {"typed .notdef", {'A'}, {{'A', ".notdef"}}},
    };
    for (const SharedNameCase& c : cases) {
        const ScratchFolder folder;
        // Ascent and descent add up to an em of 1000, so widths and kerns are written unchanged
        // and can be compared exactly.
        FontHandle font = NewUntitledFont(800, 200, 512);
        SetFontPath(font, folder / "Names.VLM");
        for (size_t i = 0; i < c.codes.size(); ++i) {
            CharHandle ch = NewChar(font, c.codes[i]);
            // Widths of 300, 350 and 400 tell the glyphs apart: the advance read back below shows
            // whose drawing a name leads to.
            ch->width = static_cast<int16_t>(300 + 50 * i);
            AddSquare(ch, 1000, 50, 0, static_cast<int32_t>(100 + 50 * i));
        }
        for (const auto& [code, name] : c.names) SetGlyphName(font, code, name);
        SetKernPair(font->kernTable, c.codes.front(), c.codes.back(), -30);
        GeneratePostScriptFont(font, Type1FileForm::Pc);
        const std::filesystem::path path = Type1FontFilePath(font, Type1FileForm::Pc);

        FT_Library library;
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
        FT_Face face;
        ASSERT_EQ(FT_New_Face(library, path.string().c_str(), 0, &face), 0) << c.what;
        // One CharStrings entry for each written character and .notdef, none twice.
        EXPECT_EQ(face->num_glyphs, std::ranges::count(WrittenGlyphs(font), true) + 1) << c.what;
        // FreeType offers the custom charmap when the font carries its own encoding array, and the
        // standard one when it refers to StandardEncoding.
        if (FT_Select_Charmap(face, FT_ENCODING_ADOBE_CUSTOM) != 0) {
            ASSERT_EQ(FT_Select_Charmap(face, FT_ENCODING_ADOBE_STANDARD), 0) << c.what;
        }
        // Gives the names the characters go out under, which need not be those the case set, since
        // names that clash have to be told apart.
        const OutputGlyphNames names(font);
        const std::string afm = ReadFile(std::filesystem::path(path).replace_extension(".AFM"));
        std::vector<std::string> seen;
        for (const uint16_t code : c.codes) {
            const std::string& name = names(code);
            EXPECT_EQ(std::ranges::count(seen, name), 0) << c.what << ": " << name;
            seen.push_back(name);
            // The blank before and the semicolon after make this match a whole name, not the start
            // of a longer one.
            EXPECT_NE(afm.find("N " + name + " ;"), std::string::npos) << c.what << ": " << name;
            const FT_UInt index = FT_Get_Name_Index(face, name.c_str());
            // Higher codes have no place in the encoding and are reached by name only.
            if (code < 256) {
                EXPECT_EQ(FT_Get_Char_Index(face, code), index) << c.what << ": " << code;
            }
            ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE), 0) << c.what << ": " << name;
            EXPECT_EQ(face->glyph->metrics.horiAdvance, HeldChar(font, code)->width)
                << c.what << ": " << name;
        }
        ASSERT_EQ(FT_Attach_File(
                      face, std::filesystem::path(path).replace_extension(".AFM").string().c_str()),
                  0);
        FT_Vector kern{};
        FT_Get_Kerning(face, FT_Get_Name_Index(face, names(c.codes.front()).c_str()),
                       FT_Get_Name_Index(face, names(c.codes.back()).c_str()), FT_KERNING_UNSCALED,
                       &kern);
        // With a single character the pair would be the glyph with itself, so only cases with two
        // or more are checked.
        if (c.codes.size() > 1) {
            EXPECT_EQ(kern.x, -30) << c.what;
        }
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        CloseFont(font);
    }
}

// Two ems, flex off and on, and two forms make eight runs; 1000 tests exact output and 2048 tests
// rounding.
INSTANTIATE_TEST_SUITE_P(
    EmsFlexAndForms, GeneratedType1,
    ::testing::Combine(::testing::Values(int16_t{1000}, int16_t{2048}), ::testing::Bool(),
                       ::testing::Values(Type1FileForm::Pc, Type1FileForm::Unix)));

}  // namespace
}  // namespace vm
