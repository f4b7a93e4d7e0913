// The engine driver opens Type 1 fonts as File > Open does, and imports kerning as a step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "font_driver.h"
#include "fontdb/kerning.h"
#include "fontdb/native_file/native_file.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

namespace fs = std::filesystem;

const fs::path kRoman = "/usr/share/fonts/X11/Type1/NimbusRoman-Regular.pfb";
const fs::path kRomanAfm = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.afm";
const fs::path kCharter = "/usr/share/fonts/X11/Type1/c0648bt_.pfb";

// Each test works in a folder of its own, named from the process id and the test's name, so tests
// running side by side do not overwrite each other's out.VLM.
class Type1InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMemoryManager();
        dir_ = fs::temp_directory_path() /
               ("vm-driver-type1-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The views point into args, which is taken by value and so outlives the driver's run.
    int run(std::vector<std::string> args) {
        const std::vector<std::string_view> views(args.begin(), args.end());
        return RunFontDriver(views);
    }
    // Counts the pairs in the file on disk, so a run with a save step must come first. The count
    // is read before CloseFont.
    uint16_t savedPairs() {
        const LoadedFont saved = LoadFontDatabase(dir_ / "out.VLM");
        const uint16_t pairs = KernPairCount(saved.font->kernTable);
        CloseFont(saved.font);
        return pairs;
    }

    RecordingHost host_;
    fs::path dir_;
};

TEST_F(Type1InputTest, OpensTheFontWithTheMetricsBesideIt) {
    EXPECT_EQ(run({kCharter, dir_ / "out.VLM", "save"}), 0);
    EXPECT_EQ(savedPairs(), 271);
    // This run saves over the first one's out.VLM; a leftover file would still count 271 pairs,
    // not 3845.
    EXPECT_EQ(run({kRoman, dir_ / "out.VLM", "kern=" + kRomanAfm.string(), "save"}), 0);
    EXPECT_EQ(savedPairs(), 3845);
    EXPECT_TRUE(host_.messages.empty());
}

TEST_F(Type1InputTest, ADamagedFontOrAMissingMetricsFileFails) {
    const fs::path damaged = dir_ / "cut.pfb";
    fs::copy_file(kRoman, damaged);
    // Truncation keeps the first half, so the font starts normally and breaks off midway.
    fs::resize_file(damaged, fs::file_size(damaged) / 2);
    EXPECT_EQ(run({damaged, dir_ / "out.VLM", "save"}), 1);
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(host_.messages[0].text, "Cannot open type 1 font.");
    // The same font opens in the test above, so the failure here comes from the kern= step.
    EXPECT_EQ(run({kRoman, dir_ / "out.VLM", "kern=" + (dir_ / "none.afm").string()}), 1);
}

}  // namespace
}  // namespace vm
