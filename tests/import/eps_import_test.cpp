// Import EPS into a character: a square in each dialect lands exactly where the em puts it,
// exported artwork comes back in its shape, and every file that cannot be read (damaged, of no
// known dialect, or made by other programs) ends with a message and the character as it was.
#include "import/eps/eps_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../scratch_folder.h"
#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/undo.h"
#include "foundation/failure.h"
#include "import/name_table.h"
#include "output/artwork/ai_export.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

namespace fs = std::filesystem;
using testing_support::ScratchFolder;

// Equality compares the kind and the points in their stored order, so a path that starts at
// another corner counts as different unless both sides go through Sorted.
struct Shape {
    ElementKind kind;
    std::vector<std::pair<int, int>> points;  // font units, y down
    bool operator==(const Shape&) const = default;
};

// A snapshot in plain values, which a test can take before an import and compare afterwards. A
// missing character gives an empty list, the same as one without paths, so tests that care about
// the difference ask CharExists.
std::vector<Shape> Shapes(FontHandle font, uint16_t code) {
    std::vector<Shape> shapes;
    const HeldChar ch(font, code);
    if (!ch) return shapes;
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch.get(), i);
        if (!IsPathElement(element)) continue;
        Shape shape{GetElementKind(element), {}};
        // The on-curve position alone is kept; a changed control point does not show in a Shape.
        for (const PathPoint& p : PathPoints(element)) shape.points.emplace_back(p.pos.x, p.pos.y);
        shapes.push_back(shape);
    }
    return shapes;
}

// Sorting removes the start point and the direction of the path, which the dialects are free to
// choose. The parameter is a copy, so the caller's list keeps its order.
std::vector<std::pair<int, int>> Sorted(std::vector<std::pair<int, int>> points) {
    std::ranges::sort(points);
    return points;
}

/// The square from (100, 100) to (300, 300) in the file's space, as each dialect writes it.
const std::pair<std::string, std::string> kSquares[] = {
    {"Illustrator 1.1",
     "%!PS-Adobe-2.0 EPSF-1.2\n%%DocumentProcSets:Adobe_Illustrator_1.1 0 0\n%%EndComments\n"
     "/m {moveto} def\n%%EndSetup\n0 g 1 w\n100 100 m 300 100 l 300 300 l 100 300 l f\n"},
    {"Illustrator 88",
     "%!PS-Adobe-2.0 EPSF-1.2\n%%DocumentProcSets: Adobe_Illustrator_881 0 0\n%%EndSetup\n"
     "100 100 m 300 100 L 300 300 L 100 300 L 100 100 L S"},
    {"drawing program",
     "%!PS-Adobe-2.0 EPSF-1.2\n%%Creator: Tavelkin\n%%EndProlog\n"
     "newpath 100 100 moveto 200 0 rlineto 0 200 rlineto -200 0 rlineto closepath fill\n"},
    {"its version 2 header",
     "%!PS\n%%BeginProcSet: Tavelkin_header 2 0\n%%EndSetup\n"
     "{ 100 100 moveto 300 100 lineto 300 300 lineto 100 300 lineto closepath } fp fill\n"},
    {"its version 3 header",
     "%!PS\n%%BeginProcSet: Tavelkin_header 3 0\n%%EndSetup\n"
     "u 100 100 m 300 100 l 300 300 l 100 300 l ef U\n"},
    {"TypeStyler header",
     "%!PS\n%%BeginProcSet: TypeStyler_header 1 0\n%%EndSetup\n"
     "100 628 m 300 628 l 300 428 l 100 428 l closepath fill\n"},
};

class EpsImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMemoryManager();
        // 800 units above the baseline and 200 below make the em of 1000 that the expected
        // coordinates rest on. With y down, the em runs from -800 to 200.
        font_ = NewUntitledFont(800, 200, 256);
        ASSERT_EQ(font_->em, 1000);
    }
    void TearDown() override {
        CloseFont(font_);
        // The keyword tables are the process's; other tests fill the registry with their own.
        for (int id = 0; id < static_cast<int>(kNameTableCount); ++id) FreeNameTable(id);
    }

    // The temporary stream closes at the end of its statement, so the file is complete before the
    // path is handed to an import. Writing a name again replaces the earlier file.
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
        return folder_ / name;
    }
    // Returns -1 for success and otherwise the number of the message carried by the failure. It
    // calls the import below the command level, where failures are still exceptions and no message
    // box is involved.
    int importCode(const fs::path& path, uint16_t code, EpsScaling scaling = EpsScaling::ToEm) {
        try {
            ImportEpsIntoChar(path, font_, code, scaling);
        } catch (const FailureError& error) {
            return MessageNumber(error.code());
        }
        return -1;
    }
    /// A character with one open path whose ends meet, as a user may leave one.
    void addOpenLoop(uint16_t code) {
        // First and last point are both (0, 0), yet the kind is OpenPath. An import that tidied
        // the whole character, not just its own artwork, would close this path and be caught.
        const CharHandle ch = NewChar(font_, code);
        const MemHandle path = AddNewElement(ch, ElementKind::OpenPath);
        for (const FontPoint p :
             {FontPoint{0, 0}, FontPoint{100, 0}, FontPoint{100, -100}, FontPoint{0, 0}}) {
            // Position and both control points coincide, which makes the segments straight.
            const PathPoint point{PointType::Corner, {}, 0, p, p, p};
            // The current point count is the index just past the end, so points are appended in
            // order.
            InsertPoint(path, PathPointCount(path), &point);
        }
        ReleaseChar(font_, ch);
    }

    RecordingHost host;
    ScratchFolder folder_;
    FontHandle font_;
};

TEST_F(EpsImportTest, ASquareOfEachDialectSpansTheEm) {
    // The square is 200 high and the em 1000, so the scale is 5. Its bottom goes to the descender
    // line at 200 and its top to -800. The width becomes 1000, with 5% of it, 50, as a margin on
    // each side: x runs from 50 to 1050 and the character is 1100 wide.
    const Shape expected{ElementKind::ClosedPath,
                         Sorted({{50, 200}, {1050, 200}, {1050, -800}, {50, -800}})};
    uint16_t code = 'A';
    for (const auto& [dialect, text] : kSquares) {
        // An import adds to what a character holds, so each dialect gets a character of its own,
        // from 'A' on.
        ASSERT_EQ(importCode(write("square.eps", text), code), -1) << dialect;
        std::vector<Shape> shapes = Shapes(font_, code);
        ASSERT_EQ(shapes.size(), 1u) << dialect;
        shapes[0].points = Sorted(shapes[0].points);
        // The Illustrator 88 square names its first corner again at the end; matching four points
        // shows that the repeated one is dropped.
        EXPECT_EQ(shapes[0], expected) << dialect;
        const HeldChar ch(font_, code);
        EXPECT_EQ(ch->width, 1100) << dialect;
        EXPECT_EQ(GetCharUndoOps(ch.get()).undo, UndoKind::ImportEps);
        ++code;
    }
}

TEST_F(EpsImportTest, AltScalesToTheAscentAndAHeaderLeadsToThePostScript) {
    ASSERT_EQ(importCode(write("square.ai", kSquares[0].second), 'A', EpsScaling::ToAscent), -1);
    auto shapes = Shapes(font_, 'A');
    ASSERT_EQ(shapes.size(), 1u);
    // Here the height of 200 becomes the ascent of 800, a scale of 4, and the bottom rests on the
    // baseline at 0. The margins are 5% of 800, so 40 on each side and a width of 880.
    EXPECT_EQ(Sorted(shapes[0].points), Sorted({{40, 0}, {840, 0}, {840, -800}, {40, -800}}));
    EXPECT_EQ(HeldChar(font_, 'A')->width, 880);

    // A DOS EPS file: the preview before and after the PostScript part is never read.
    const std::string postscript = kSquares[2].second;
    std::string file = "\xC5\xD0\xD3\xC6";
    const auto word = [&file](uint32_t v) {
        // The header's words are little-endian, low byte first.
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>(v >> (8 * i)));
    };
    const std::string preview(40, '\xFF');  // would be a syntax error if it were read
    // Start of the PostScript part, counted from the beginning of the file: 4 bytes of signature,
    // two words of 4 and the preview of 40 give 52.
    word(static_cast<uint32_t>(12 + preview.size()));
    word(static_cast<uint32_t>(postscript.size()));
    // Filler on both sides tests both words: a wrong start runs into the first block, an ignored
    // length into the second.
    file += preview + postscript + preview;
    ASSERT_EQ(importCode(write("dos.eps", file), 'B'), -1);
    EXPECT_EQ(Shapes(font_, 'B').size(), 1u);
}

TEST_F(EpsImportTest, ArtworkIsAddedAndTheCharactersOwnPathsStayAsTheyWere) {
    addOpenLoop('C');
    const std::vector<Shape> before = Shapes(font_, 'C');
    ASSERT_EQ(importCode(write("square.eps", kSquares[0].second), 'C'), -1);
    const std::vector<Shape> after = Shapes(font_, 'C');
    ASSERT_EQ(after.size(), 2u);
    // The character's own path keeps its place at the front, its points and its open kind,
    // although its ends meet.
    EXPECT_EQ(after[0], before[0]);
    // A path of a moveto and three lines back to its start becomes a closed triangle.
    ASSERT_EQ(
        importCode(write("triangle.eps", "%!\n%%EndSetup\n0 0 m 100 0 l 50 100 l 0 0 l S\n"), 'D'),
        -1);
    const auto triangle = Shapes(font_, 'D');
    ASSERT_EQ(triangle.size(), 1u);
    EXPECT_EQ(triangle[0].kind, ElementKind::ClosedPath);
    // Four points are written and the last repeats the first, so three remain once the path is
    // closed.
    EXPECT_EQ(triangle[0].points.size(), 3u);
}

TEST_F(EpsImportTest, FilesThatCannotBeReadLeaveTheCharacterAsItWas) {
    // The two codes separate text that cannot be parsed from text that parses but yields no usable
    // outline.
    const int kInvalid = MessageNumber(Message::NotValidEpsFile);
    const int kNoOutline = MessageNumber(Message::UndefinedError);
    struct Case {
        std::string text;
        int code;
    };
    // A few cases need arithmetic. With a height of 0.001 the scale to the em is a million, which
    // would throw x = 20000 far outside the font. The concat case gives four numbers where a
    // matrix has six.
    const Case cases[] = {
        {"GIF89a", kInvalid},
        {"\xC5\xD0\xD3\xC6\x10", kInvalid},             // a header cut short
        {"%!PS\n100 100 m 200 200 l S\n", kNoOutline},  // no page body
        {"%!\n%%EndSetup\n1 1 m 2 2 m\n", kNoOutline},
        {"%!\n%%EndSetup\n0 0 m 100 0 l S\n", kNoOutline},        // no height
        {"%!\n%%EndSetup\n0 0 m 20000 0.001 l S\n", kNoOutline},  // beyond the font's range
        {"%!\n%%EndSetup\n5 5 l\n", kInvalid},                    // a line without a current point
        {"%!\n%%EndSetup\n0 0 m 9 9 l [ 1 2 }\n", kInvalid},
        {"%!\n%%EndSetup\n0 0 m 9 9 l (never ended", kInvalid},
        {"%!\n%%EndSetup\n[1 0 0 1] concat 0 0 m 9 9 l S\n", kInvalid},
        {"%!\n%%EndSetup\n0 0 m 9 9 l S >\n", kInvalid},
    };
    addOpenLoop('E');
    const std::vector<Shape> before = Shapes(font_, 'E');
    for (const Case& c : cases) {
        // Each text is tried on 'E', which exists and must keep its path, and then on 'F', which
        // does not exist and must not be created. 'F' therefore stays missing for the next round
        // as well.
        EXPECT_EQ(importCode(write("bad.eps", c.text), 'E'), c.code) << c.text;
        EXPECT_EQ(Shapes(font_, 'E'), before) << c.text;
        const HeldChar ch(font_, 'E');
        // A refused import must not leave an undo step, as there would be nothing to take back.
        EXPECT_EQ(GetCharUndoOps(ch.get()).undo, UndoKind::None) << c.text;
        EXPECT_FALSE(CharExists(font_, 'F')) << c.text;  // nothing made on the way
        EXPECT_EQ(importCode(write("bad.eps", c.text), 'F'), c.code);
        EXPECT_FALSE(CharExists(font_, 'F')) << c.text;
    }
    EXPECT_EQ(importCode(folder_ / "missing.eps", 'E'), MessageNumber(Message::CannotOpenFile));
}

TEST_F(EpsImportTest, TheCommandShowsWhatWentWrongAndCancelShowsNothing) {
    addOpenLoop('G');
    const std::vector<Shape> before = Shapes(font_, 'G');
    const fs::path bad = write("bad.eps", "%!\n%%EndSetup\n5 5 l\n");
    // The command turns the failure into a false result and one message box, where importCode sees
    // the exception itself.
    EXPECT_FALSE(ImportEpsFile(bad, font_, 'G'));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("may not be a valid EPS file"), std::string::npos);
    EXPECT_NE(host.messages[0].text.find("bad.eps"), std::string::npos);
    EXPECT_EQ(host.messages[0].caption, "Import EPS");

    // Cancel in the progress dialog while a long file is read.
    std::string text = "%!\n%%EndSetup\n0 0 m 100 100 l S\n";
    while (text.size() < 8192) text += "% filler line of a long file\n";
    // The box from the bad file is dropped, so the list can be expected empty after the cancelled
    // import.
    host.messages.clear();
    host.cancelOnPump = 1;
    // The text is valid, a stroke followed by comments, so the false result comes from the cancel
    // and not from a syntax error. The stroke stands at the head of the file, and still nothing of
    // it may reach the character.
    EXPECT_FALSE(ImportEpsFile(write("long.eps", text), font_, 'G'));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(Shapes(font_, 'G'), before);
}

TEST_F(EpsImportTest, AnExportedGlyphComesBackInItsShape) {
    // A closed 'D'-like shape with a curve, on a 1000-unit em.
    const CharHandle ch = NewChar(font_, 'D');
    ch->width = 600;
    const MemHandle path = AddNewElement(ch, ElementKind::ClosedPath);
    // The three pairs are the position, the control point on the way in and the one on the way
    // out. The curve leaves (300, -700) towards (533, -700) and arrives at (533, -350) from (533,
    // -610). The shape spans x 100 to 533 and y -700 to 0.
    const PathPoint points[] = {
        {PointType::Corner, {}, 0, {100, 0}, {100, 0}, {100, 0}},
        {PointType::Corner, {}, 0, {100, -700}, {100, -700}, {100, -700}},
        {PointType::Corner, {}, 0, {300, -700}, {300, -700}, {533, -700}},
        {PointType::Corner, {}, 0, {533, -350}, {533, -610}, {533, -90}},
        {PointType::Corner, {}, 0, {300, 0}, {533, 0}, {300, 0}},
    };
    for (const PathPoint& p : points) InsertPoint(path, PathPointCount(path), &p);
    ReleaseChar(font_, ch);
    // Clears the flag on the other slots as it sets it on 'D', so the export finds a single
    // selected glyph.
    for (uint16_t slot = 0; slot < font_->slotCount; ++slot)
        SetSlotFlag(font_, slot, slot == 'D', SlotFlag::Selected);
    // The font's path decides where the artwork goes: the import below reads Sample.AI from the
    // same folder.
    SetFontPath(font_, folder_ / "Sample.vlm");
    ExportAiFile(font_, true);
    // Imported into 'd', so the result is not mixed with the original path in 'D'.
    ASSERT_EQ(importCode(folder_ / "Sample.AI", 'd'), -1);

    // The glyph normalised as the import places artwork: its height becomes the em, from the
    // descender line, with 5% of its width on each side.
    const double height = 700, width = 433, scale = 1000 / height;
    // With a scale of 1000 / 700 the left edge x = 100 goes to 30.9 and the right edge 533 to
    // 649.5. In y the sum reduces to y * scale + 200, so 0 goes to 200 and -700 to -800.
    const auto normalised = [&](int x, int y) {
        return std::pair<double, double>{(x - 100 + 0.05 * width) * scale,
                                         -((-y - 200 / scale) * scale)};
    };
    const auto shapes = Shapes(font_, 'd');
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].kind, ElementKind::ClosedPath);
    ASSERT_EQ(shapes[0].points.size(), std::size(points));
    double worst = 0;
    for (const PathPoint& p : points) {
        const auto [ex, ey] = normalised(p.pos.x, p.pos.y);
        double nearest = 1e9;
        // Each original point is matched with the nearest imported one, by the larger of its x and
        // y distances, because the path may come back with another start or direction. The equal
        // point count is asserted before this.
        for (const auto& [x, y] : shapes[0].points)
            nearest = std::min(nearest, std::max(std::abs(x - ex), std::abs(y - ey)));
        worst = std::max(worst, nearest);
    }
    RecordProperty("worst_error_units", std::to_string(worst));
    // The expected places are fractions such as 649.5 while the font stores whole units, so a
    // small rounding error is allowed.
    EXPECT_LE(worst, 2.0);
    // 433 * 1000 / 700 * 1.1 is about 680: the scaled width and its two margins.
    EXPECT_NEAR(HeldChar(font_, 'd')->width, width * scale * 1.1, 2);
}

/// Runs a command line; true when it succeeded.
bool Succeeds(const std::string& command) {
    // The shell's exit status decides, so a program that is not installed counts as a failure. Its
    // output is discarded to keep the test log readable.
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_F(EpsImportTest, FilesOfOtherProgramsAreRefusedPromptly) {
    // A missing tool fails the test instead of skipping it, so the check cannot drop out
    // unnoticed.
    if (!Succeeds("command -v potrace") || !Succeeds("command -v gs"))
        FAIL() << "scripts/setup installs what this needs: "
               << "no potrace or gs";
    std::string bitmap = "P1\n16 16\n";
    // Ones are black in a PBM; columns and rows 4 to 11 form a square of 8 by 8 with a white
    // border for potrace to trace.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) bitmap += (x > 3 && x < 12 && y > 3 && y < 12) ? "1 " : "0 ";
    write("square.pbm", bitmap);
    ASSERT_TRUE(Succeeds("potrace -e -o '" + (folder_ / "traced.eps").string() + "' '" +
                         (folder_ / "square.pbm").string() + "'"));
    write("page.ps",
          "%!PS\nnewpath 100 100 moveto 300 100 lineto 300 300 lineto closepath fill\n"
          "showpage\n");
    ASSERT_TRUE(Succeeds("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=eps2write -sOutputFile='" +
                         (folder_ / "written.eps").string() + "' '" +
                         (folder_ / "page.ps").string() + "'"));
    addOpenLoop('H');
    const std::vector<Shape> before = Shapes(font_, 'H');
    for (const char* name : {"traced.eps", "written.eps"}) {
        // Cleared for each file, so that the count of one below belongs to this import alone.
        host.messages.clear();
        EXPECT_FALSE(ImportEpsFile(folder_ / name, font_, 'H')) << name;
        EXPECT_EQ(host.messages.size(), 1u) << name;
        EXPECT_EQ(Shapes(font_, 'H'), before) << name;
    }
}

}  // namespace
}  // namespace vm
