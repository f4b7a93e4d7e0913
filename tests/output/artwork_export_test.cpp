// Artwork export: the file's layout and numbers, judged by Ghostscript, which must run it
// without error and find every mark inside the bounding box the file declares.
#include "output/artwork/ai_export.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "../scratch_folder.h"
#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/glyph_names.h"
#include "fontdb/limits.h"
#include "foundation/failure.h"
#include "foundation/matrix.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

namespace fs = std::filesystem;
using testing_support::ScratchFolder;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

/// What a command prints on standard output and standard error, and whether it succeeded.
std::pair<bool, std::string> Capture(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {false, out};
    char buffer[512];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    return {::pclose(pipe) == 0, out};
}

struct Box {
    double left, bottom, right, top;
};

Box FindBox(const std::string& text, const std::string& key) {
    const std::regex pattern(key + R"(:?\s*(-?[\d.]+) (-?[\d.]+) (-?[\d.]+) (-?[\d.]+))");
    std::smatch m;
    if (!std::regex_search(text, m, pattern)) return {0, 0, -1, -1};
    return {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
}

class ArtworkExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMemoryManager();
        font_ = NewUntitledFont(800, 200, 256);
        SetFontPath(font_, folder_ / "Sample.vlm");
    }
    void TearDown() override { CloseFont(font_); }

    /// A box `w` units wide and 700 high standing on the baseline at x = 0.
    void addBox(uint16_t code, int16_t w) {
        const CharHandle ch = NewChar(font_, code);
        ch->width = w;
        const MemHandle path = AddNewElement(ch, ElementKind::ClosedPath);
        for (const FontPoint p :
             {FontPoint{0, 0}, FontPoint{w, 0}, FontPoint{w, -700}, FontPoint{0, -700}}) {
            const PathPoint point{PointType::Corner, {}, 0, p, p, p};
            InsertPoint(path, PathPointCount(path), &point);
        }
        ReleaseChar(font_, ch);
    }
    /// Selects the characters from `first` on (the new font's space stays out).
    void selectFrom(uint16_t first) {
        for (uint16_t slot = 0; slot < font_->slotCount; ++slot)
            SetSlotFlag(font_, slot, slot >= first && CharExists(font_, slot), SlotFlag::Selected);
    }

    RecordingHost host_;
    ScratchFolder folder_;
    FontHandle font_;
};

TEST_F(ArtworkExportTest, WritesGroupsInRowsWithTheirMarks) {
    addBox('A', 500);  // 24 points of the row
    addBox('B', 510);  // ends on 24.48 points
    SetGlyphName(font_, 'B', "odd name\r(x)");
    selectFrom('A');
    ExportAiFile(font_, true);
    EXPECT_EQ(ArtworkPath(font_), folder_ / "Sample.AI");
    const std::string text = ReadAll(folder_ / "Sample.AI");
    EXPECT_EQ(text.rfind("%!PS-Adobe-2.0 EPSF-1.2\r\n", 0), 0u);
    EXPECT_NE(text.find("%%Note:/A = 65 9 681 500 0 \r\n"), std::string::npos);
    // A name cannot end its comment line.
    EXPECT_NE(text.find("%%Note:/odd#20name#0D(x) = 66 33 681 510 0 \r\n"), std::string::npos);
    // The origin and width marks stand where the character does.
    EXPECT_NE(text.find("u\r\n%%Note:/A = 65 9 681 500 0 \r\n9 681 m \r\nS \r\n"),
              std::string::npos);
    EXPECT_NE(text.find("s \r\n57.480 681 m \r\nS \r\nU\r\n\r\n"), std::string::npos);
    EXPECT_NE(text.find("57.480 714.600 l \r\n"), std::string::npos);
    EXPECT_NE(text.find("s \r\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("U\r\n\r\n%%Trailer\r\n_E end\r\n"));
}

TEST_F(ArtworkExportTest, APartWritesItsCharactersPathsThroughItsMatrix) {
    addBox('A', 500);
    const CharHandle c = NewChar(font_, 'C');
    c->width = 600;
    for (const uint16_t code : {uint16_t{'A'}, uint16_t('A' | kBackgroundBit)}) {
        const MemHandle element = AddNewElement(c, ElementKind::Part);
        AffineMatrix move;
        SetTranslateMatrix(move, 100, -50);  // right and up
        Handle<PartElement>(element)->code = code;
        SetElementMatrix(*Handle<PartElement>(element), move);
    }
    ReleaseChar(font_, c);
    selectFrom('A');
    ExportAiFile(font_, true);
    const std::string text = ReadAll(folder_ / "Sample.AI");
    // 'C' stands at 33 points; the part moves A's corner 100 units right and 50 up. The part of
    // the background plane writes nothing.
    const size_t group = text.find(
        "%%Note:/C = 67 33 681 600 0 \r\n33 681 m \r\nS \r\n"
        "37.800 683.400 m \r\n61.800 683.400 l \r\n");
    ASSERT_NE(group, std::string::npos) << text;
    EXPECT_NE(text.find("s \r\n61.800 681 m \r\nS \r\nU\r\n", group), std::string::npos);
}

TEST_F(ArtworkExportTest, GhostscriptRunsTheSheetInsideItsBoundingBox) {
    if (!Capture("command -v gs").first)
        FAIL() << "scripts/setup installs what this needs: "
               << "no gs";
    // Enough characters for many rows: the sheet runs below the page.
    for (uint16_t code = '!'; code < 250; ++code) addBox(code, 900);
    selectFrom('!');
    ExportAiFile(font_, true);
    const fs::path file = folder_ / "Sample.AI";
    const Box declared = FindBox(ReadAll(file), "%%BoundingBox");
    ASSERT_LT(declared.bottom, 0);
    // With EPSCrop the origin moves to the box's corner, so the marks must lie within its size.
    const auto [ok, output] =
        Capture("gs -q -dNOPAUSE -dBATCH -dSAFER -dEPSCrop -sDEVICE=bbox '" + file.string() + "'");
    ASSERT_TRUE(ok) << output;
    EXPECT_EQ(output.find("Error"), std::string::npos) << output;
    const Box drawn = FindBox(output, "%%HiResBoundingBox");
    ASSERT_LE(drawn.left, drawn.right) << output;
    EXPECT_GE(drawn.left, 0);
    EXPECT_GE(drawn.bottom, 0);
    EXPECT_LE(drawn.right, declared.right - declared.left);
    EXPECT_LE(drawn.top, declared.top - declared.bottom);
    // The last row reaches below the first row's baseline by many row heights.
    EXPECT_LT(drawn.bottom + declared.bottom, 100);
}

TEST_F(ArtworkExportTest, FailuresLeaveNoFileBehind) {
    addBox('A', 500);
    selectFrom('A');
    SetFontPath(font_, folder_ / "missing" / "Sample.vlm");
    try {
        ExportAiFile(font_, true);
        ADD_FAILURE() << "exported into a folder that does not exist";
    } catch (const FailureError& error) {
        EXPECT_EQ(error.code(), Message::CannotGeneratePostScript);
    }
    // Escape ends it silently, and an earlier file stays as it was.
    SetFontPath(font_, folder_ / "Sample.vlm");
    std::ofstream(folder_ / "Sample.AI") << "earlier";
    host_.escapeOnPoll = host_.keyPolls + 1;
    try {
        ExportAiFile(font_, true);
        ADD_FAILURE() << "Escape was not seen";
    } catch (const FailureError& error) {
        EXPECT_EQ(error.code(), Message::Silent);
    }
    EXPECT_EQ(ReadAll(folder_ / "Sample.AI"), "earlier");
    EXPECT_EQ(fs::directory_iterator(folder_.path()) == fs::directory_iterator(), false);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_.path())) ++files;
    EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace vm
