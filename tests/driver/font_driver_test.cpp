// The engine driver: opening, saving and reporting.
#include "font_driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/native_file/native_file.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

namespace fs = std::filesystem;

// Each test runs the whole driver on a small font saved to disk, then judges it by the exit
// status, the messages caught by the recording host and the files left behind. SetUp saves that
// font as in.VLM, the tests pass it to run(), and most load the output again to look inside. The
// host lives as long as the test, so message counts add up over its runs.
class FontDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMemoryManager();
        // The process id and test name keep tests that run at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() /
               ("vm-driver-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const FontHandle font = NewUntitledFont(800, 200, 256);
        const CharHandle a = NewChar(font, 'A');
        // A has a path of one point only, so the outline steps, which run on every character, must
        // also cope with a path that encloses nothing.
        const MemHandle path = AddNewElement(a, ElementKind::ClosedPath);
        PathPoint point{};
        point.type = PointType::Corner;
        InsertPoint(path, 0, &point);
        // SaveFont takes no path of its own, so the font must be given one first.
        SetFontPath(font, input());
        SaveFont(font);
        CloseFont(font);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path input() const { return dir_ / "in.VLM"; }
    fs::path output() const { return dir_ / "out.VLM"; }
    int run(std::vector<std::string> args) {
        // The views borrow the strings of args, which is taken by value and so outlives the
        // driver's run.
        const std::vector<std::string_view> views(args.begin(), args.end());
        return RunFontDriver(views);
    }

    RecordingHost host_;
    fs::path dir_;
};

TEST_F(FontDriverTest, SaveWritesTheOutputAsTheFontWasRead) {
    EXPECT_EQ(run({input(), output(), "save"}), 0);
    EXPECT_TRUE(host_.messages.empty());
    const LoadedFont saved = LoadFontDatabase(output());
    EXPECT_TRUE(CharExists(saved.font, 'A'));
    EXPECT_TRUE(CharExists(saved.font, ' '));
    CloseFont(saved.font);
    EXPECT_EQ(run({input(), dir_ / "none.VLM"}), 0);  // no steps: nothing written
    EXPECT_FALSE(fs::exists(dir_ / "none.VLM"));
}

TEST_F(FontDriverTest, FailuresAreReportedAndEndWithOne) {
    EXPECT_EQ(run({(dir_ / "missing.VLM").string(), output(), "save"}), 1);
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_NE(host_.messages[0].text.find("missing.VLM"), std::string::npos);

    // The folder "no" does not exist, so the save step fails, and the driver replaces the cause
    // with its one message for saves.
    EXPECT_EQ(run({input(), dir_ / "no" / "out.VLM", "save"}), 1);
    ASSERT_EQ(host_.messages.size(), 2u);
    EXPECT_EQ(host_.messages[1].text, "Cannot save font onto file.");

    // Step names are checked before the input is opened, and the complaint goes to standard error,
    // not to the host.
    EXPECT_EQ(run({input(), output(), "bogus"}), 1);
    EXPECT_EQ(host_.messages.size(), 2u);  // refused before anything is opened
}

TEST_F(FontDriverTest, AFileCutShortOpensWithANotice) {
    const auto size = fs::file_size(input());
    fs::resize_file(input(), size - 10);  // into the end chunk
    // A short file is a notice and not a failure: the steps still run and the status stays 0.
    EXPECT_EQ(run({input(), output(), "save"}), 0);
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(host_.messages[0].text, "File " + input().string() +
                                          " is incomplete. It has been opened with what it holds.");
    EXPECT_TRUE(fs::exists(output()));
}

TEST_F(FontDriverTest, OutlineStepsRunOverEveryCharacter) {
    {
        const FontHandle font = LoadFontDatabase(input()).font;
        const CharHandle o = NewChar(font, 'O');
        // The squares span x 0 to 200 and 100 to 300, the second also 100 units higher (y grows
        // downwards), so they share a 100 by 100 corner.
        for (const int16_t shift : {0, 100}) {
            const MemHandle path = AddNewElement(o, ElementKind::ClosedPath);
            const int16_t corners[4][2] = {{0, -200}, {200, -200}, {200, 0}, {0, 0}};
            for (int i = 0; i < 4; ++i) {
                PathPoint point{};
                point.type = PointType::Corner;
                point.pos = point.in = point.out = {static_cast<int16_t>(corners[i][0] + shift),
                                                    static_cast<int16_t>(corners[i][1] - shift)};
                InsertPoint(path, i, &point);
            }
        }
        ReleaseChar(font, o);
        SaveFont(font);
        CloseFont(font);
    }
    EXPECT_EQ(run({input(), output(), "decompose", "direction", "overlap", "weight=20", "save"}),
              0);
    EXPECT_TRUE(host_.messages.empty());
    const LoadedFont saved = LoadFontDatabase(output());
    {
        const HeldChar o(saved.font, 'O');
        ASSERT_EQ(o->elementCount, 1) << "the two squares were merged";
        int16_t left = INT16_MAX, right = INT16_MIN;
        for (const PathPoint& p : PathPoints(CharElement(o.get(), 0))) {
            left = std::min(left, p.pos.x);
            right = std::max(right, p.pos.x);
        }
        // The merged outline spans 0 to 300, and a weight of 20 moves each side out by 10, giving
        // -10 and 310, with one unit left for rounding.
        EXPECT_NEAR(left, -10, 1);
        EXPECT_NEAR(right, 310, 1);
    }
    CloseFont(saved.font);

    // In turn: no digits, nothing at all, beyond the weight limit, below the smallest pen, and
    // text left over after the 2.
    for (const char* bad : {"weight=x", "weight=", "weight=9000", "stroke=-3", "stroke=2.5"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(run({input(), output(), bad}), 1);
    }
    EXPECT_EQ(run({input(), output(), "stroke=10", "weight=0"}), 0);
}

TEST_F(FontDriverTest, ArtworkComesInAndGoesOut) {
    std::ofstream(dir_ / "square.eps") << "%!PS-Adobe-2.0 EPSF-1.2\n%%EndSetup\n"
                                          "100 100 m 300 100 l 300 300 l 100 300 l f\n";
    EXPECT_EQ(run({input(), output(), "eps=66:" + (dir_ / "square.eps").string(), "save"}), 0);
    // The first run's output is the input here, and the artwork is named after this run's own
    // output path.
    EXPECT_EQ(run({output(), dir_ / "again.VLM", "ai"}), 0);
    EXPECT_TRUE(host_.messages.empty());
    std::ifstream artwork(dir_ / "again.AI");
    const std::string text((std::istreambuf_iterator<char>(artwork)), {});
    EXPECT_NE(text.find("%%Note:/B = 66 "), std::string::npos);
    const LoadedFont saved = LoadFontDatabase(output());
    EXPECT_EQ(HeldChar(saved.font, 'B')->width, 1100);
    CloseFont(saved.font);

    // The line has no starting point before it, so the import fails and its message names the
    // file.
    std::ofstream(dir_ / "bad.eps") << "%!\n%%EndSetup\n5 5 l\n";
    EXPECT_EQ(run({input(), output(), "eps=66:" + (dir_ / "bad.eps").string()}), 1);
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_NE(host_.messages[0].text.find("bad.eps"), std::string::npos);
    // A code that is not decimal is refused when the step runs, with a note on standard error
    // only.
    EXPECT_EQ(run({input(), output(), "eps=x:" + (dir_ / "square.eps").string()}), 1);
}

}  // namespace
}  // namespace vm
