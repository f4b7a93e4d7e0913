// Killing the program while it saves: the font file on disk is then the old one or the new one,
// each readable, and nothing is left beside it that the next save would trip over.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../output/type1_fixture.h"
#include "../scratch_folder.h"
#include "fontdb/font.h"
#include "fontdb/native_file/native_file.h"
#include "foundation/failure.h"
#include "foundation/handle.h"
#include "platform/recording_host.h"

extern char** environ;

namespace vm {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::ReadFile;
using testing_support::WriteFile;

/// A font of 855 characters, whose native file takes a while to write.
const fs::path kRoman = "/usr/share/fonts/X11/Type1/NimbusRoman-Regular.pfb";
/// Moments at which a run is killed, spread evenly from the end of opening to the end of saving.
constexpr int kKillPoints = 12;

/// Runs the driver with its output thrown away; its process id.
pid_t StartDriver(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string program = VM_FONTDRIVER;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

/// The exit status of a driver that ran to its end, or -1 when a signal ended it.
int WaitForDriver(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// How long a run of the driver takes, to its end.
Clock::duration TimeDriver(const std::vector<std::string>& arguments) {
    const Clock::time_point started = Clock::now();
    EXPECT_EQ(WaitForDriver(StartDriver(arguments)), 0);
    return Clock::now() - started;
}

/// Hidden files in the folder: the temporaries a write leaves behind.
std::vector<std::string> HiddenFiles(const fs::path& folder) {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".")) found.push_back(entry.path());
    return found;
}

bool ReadsBack(const fs::path& file) {
    return RunUnderFailureFrame(
        [&] {
            const LoadedFont loaded = LoadFontDatabase(file);
            const bool complete = loaded.outcome == ReadOutcome::Complete;
            CloseFont(loaded.font);
            if (!complete) Failure(Message::FileIncomplete);
        },
        [](const FailureError&) {});
}

TEST(InterruptedSave, KillingTheProgramLeavesTheOldFileOrTheNew) {
    ASSERT_TRUE(fs::exists(kRoman));
    InitMemoryManager();
    const RecordingHost host;
    const testing_support::ScratchFolder folder;
    const fs::path imported = folder / "Roman.pfb";
    const fs::path input = folder / "Roman.VLM";
    const fs::path target = folder / "Target.VLM";
    fs::copy_file(kRoman, imported);
    // A native file as the input, since an import gives the font new random ids every time.
    ASSERT_EQ(WaitForDriver(StartDriver({imported, input, "save"})), 0);

    const FontHandle small = output_testing::MakeSampleFont(1000, target);
    SaveFont(small);
    CloseFont(small);
    const std::string oldFile = ReadFile(target);

    const std::vector<std::string> arguments = {input, target, "save"};
    const Clock::duration opening = TimeDriver({input, target});
    const Clock::duration wholeRun = TimeDriver(arguments);
    const std::string newFile = ReadFile(target);
    ASSERT_TRUE(newFile != oldFile);
    const Clock::duration saving = std::max(wholeRun - opening, Clock::duration::zero());

    int keptOld = 0;
    int tookNew = 0;
    for (int point = 1; point <= kKillPoints; ++point) {
        SCOPED_TRACE("kill point " + std::to_string(point));
        WriteFile(target, oldFile);
        const pid_t driver = StartDriver(arguments);
        ASSERT_GT(driver, 0);
        std::this_thread::sleep_for(opening + saving * point / (kKillPoints + 1));
        ::kill(driver, SIGKILL);
        WaitForDriver(driver);

        const std::string now = ReadFile(target);
        EXPECT_TRUE(now == oldFile || now == newFile) << "a file of " << now.size() << " bytes";
        keptOld += now == oldFile;
        tookNew += now == newFile;
        EXPECT_TRUE(ReadsBack(target));
        // A kill in the instant between naming the finished file and renaming it over the
        // target leaves that complete copy beside it; nothing partial may ever be left.
        for (const std::string& hidden : HiddenFiles(folder.path())) {
            EXPECT_TRUE(ReadFile(hidden) == newFile) << hidden << " is left, and incomplete";
            fs::remove(hidden);
        }
    }
    RecordProperty("kills_that_kept_the_old_file", keptOld);
    RecordProperty("kills_that_found_the_new_file", tookNew);

    // The next save runs as if nothing had happened.
    ASSERT_EQ(WaitForDriver(StartDriver({input, target, "save"})), 0);
    EXPECT_TRUE(ReadFile(target) == newFile);
    EXPECT_EQ(HiddenFiles(folder.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace vm
