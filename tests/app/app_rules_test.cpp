// Opening fonts by their extension, where a Type 1 font's kerning is looked for, the sizes that
// follow the screen, and the command line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "app/open_file.h"
#include "app/startup.h"

namespace vm {
namespace {

namespace fs = std::filesystem;

// Every test works on real files, because the search compares names as they are on disk; their
// content is a mere "x", so whether one imports is decided by the functions put into Openers().
class KerningFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The space and the accented letter put both into every path tried here; the process id
        // and the test's name keep test programs that run side by side out of each other's
        // folders.
        folder_ = fs::temp_directory_path() /
                  ("vm kerning é " + std::to_string(::getpid()) + " " +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before TearDown may have left a folder of this name, and one leftover
        // file would change the candidates.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    void touch(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
    fs::path folder_;
};

TEST_F(KerningFiles, AreTriedAfmThenPfmThenThePfmFolderInAnyCase) {
    const fs::path font = folder_ / "Book Face.PFB";
    // The font file itself is never created: the candidates come from its name and folder alone,
    // and finding none gives an empty list, not a failure.
    EXPECT_TRUE(KerningCandidates(font).empty());
    touch(folder_ / "pfm" / "book face.Pfm");
    EXPECT_EQ(KerningCandidates(font), std::vector<fs::path>{folder_ / "pfm" / "book face.Pfm"});
    touch(folder_ / "BOOK FACE.afm");
    touch(folder_ / "Book Face.pfm");
    // The order is the search's own, not that of creation: the file in the pfm folder was made
    // first and comes last. Each path keeps its spelling on disk, not the font's.
    EXPECT_EQ(KerningCandidates(font),
              (std::vector<fs::path>{folder_ / "BOOK FACE.afm", folder_ / "Book Face.pfm",
                                     folder_ / "pfm" / "book face.Pfm"}));
}

TEST_F(KerningFiles, ComeFromTheFirstFileThatImports) {
    const fs::path font = folder_ / "Face.pfb";
    touch(folder_ / "Face.pfm");
    touch(folder_ / "Face.afm");
    touch(folder_ / "PFM" / "Face.pfm");
    // Openers() outlives the test and the functions put into it refer to locals here, so the old
    // ones are kept and put back at the end. The checks are all EXPECT, which do not return early
    // past that.
    const auto saved = Openers().importKerning;
    std::vector<fs::path> tried;
    // The AFM beside the font cannot be read: the search goes on and ends at the PFM beside it.
    Openers().importKerning = [&](const fs::path& path, MemHandle) {
        tried.push_back(path);
        // Refuses Face.afm and takes Face.pfm, so PFM/Face.pfm, the third candidate, must never
        // reach `tried`.
        return path.extension() == ".pfm";
    };
    const auto savedStyle = Openers().importPfmStyle;
    std::vector<fs::path> styled;
    Openers().importPfmStyle = [&](const fs::path& path, MemHandle) { styled.push_back(path); };
    EXPECT_TRUE(ImportKerningBesideFont(font, MemHandle{}));
    EXPECT_EQ(tried, (std::vector<fs::path>{folder_ / "Face.afm", folder_ / "Face.pfm"}));
    // A PFM that gave the pairs gave its style values with them.
    EXPECT_TRUE(styled.empty());
    // The AFM gives the pairs; the PFM beside it still gives the style values.
    tried.clear();
    Openers().importKerning = [&](const fs::path& path, MemHandle) {
        tried.push_back(path);
        return true;
    };
    EXPECT_TRUE(ImportKerningBesideFont(font, MemHandle{}));
    EXPECT_EQ(tried, std::vector<fs::path>{folder_ / "Face.afm"});
    EXPECT_EQ(styled, std::vector<fs::path>{folder_ / "Face.pfm"});
    // Only the PFM in the folder: it still gives them.
    fs::remove(folder_ / "Face.pfm");
    styled.clear();
    EXPECT_TRUE(ImportKerningBesideFont(font, MemHandle{}));
    EXPECT_EQ(styled, std::vector<fs::path>{folder_ / "PFM" / "Face.pfm"});
    // When no file gives pairs the style values are not asked for either, although PFM/Face.pfm is
    // still there.
    Openers().importKerning = [&](const fs::path&, MemHandle) { return false; };
    styled.clear();
    EXPECT_FALSE(ImportKerningBesideFont(font, MemHandle{}));
    EXPECT_TRUE(styled.empty());
    Openers().importKerning = saved;
    Openers().importPfmStyle = savedStyle;
}

TEST_F(KerningFiles, AreFoundBesideAPathWithoutAFolder) {
    touch(folder_ / "PFM" / "x.PFM");
    const fs::path here = fs::current_path();
    // "x.pfb" has an empty parent path, so the search has to look in the working folder. That
    // folder belongs to the whole process: it is set back before the ASSERT, which could leave the
    // test early, and before TearDown deletes the folder.
    fs::current_path(folder_);
    const std::vector<fs::path> found = KerningCandidates("x.pfb");
    fs::current_path(here);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].filename(), "x.PFM");
}

TEST(ClassifyFontFile, UsesTheExtensionInAnyCaseAndNothingElse) {
    struct Case {
        const char* path;
        FontFileKind kind;
    };
    // Whatever is not recognised counts as Native: "ttf" is a name without an extension, the dot
    // of "/f.pfb/font" belongs to its folder, and ".ttf2" merely begins like a known one.
    const Case cases[] = {
        {"a.pfb", FontFileKind::Type1},       {"/f/A.NXT", FontFileKind::Type1},
        {"/f/x.TtF", FontFileKind::TrueType}, {"/f/x.vlm", FontFileKind::Native},
        {"ttf", FontFileKind::Native},        {"/f.pfb/font", FontFileKind::Native},
        {"/f/x.ttf2", FontFileKind::Native},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifyFontFile(c.path), c.kind) << c.path;
}

TEST(UiMetrics, TheLargeSizesNeedAWideScreenAndThePreference) {
    // Each condition fails once by itself: 800 is too narrow even with the preference, and 1024
    // without the preference stays small. Together they give the large sizes, so 1024 already
    // counts as wide.
    EXPECT_EQ(ChooseUiMetrics(800, true).toolCellSize, 18);
    EXPECT_EQ(ChooseUiMetrics(1024, false).gridCellWidth, 33);
    const UiMetrics large = ChooseUiMetrics(1024, true);
    EXPECT_EQ(large.toolCellSize, 24);
    EXPECT_EQ(large.gridCellWidth, 43);
    EXPECT_EQ(large.labelFontHeight, 11);
    EXPECT_FLOAT_EQ(large.uiScale, 1.3F);
}

TEST(CommandLine, IsOnePathWhateverSpacesItHolds) {
    EXPECT_EQ(CommandLinePath({}), "");
    EXPECT_EQ(CommandLinePath({"/fonts/My Font.vlm"}), "/fonts/My Font.vlm");
    // A path that the shell split at its space is joined again with one space between the
    // arguments.
    EXPECT_EQ(CommandLinePath({"/fonts/My", "Font.vlm"}), "/fonts/My Font.vlm");
}

}  // namespace
}  // namespace vm
