// Replays the seeds and every input that once showed a fault (regressions/, named after what it
// found) through the fuzz target's entry, in the ordinary builds and under their sanitizers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../scratch_folder.h"
#include "fuzz_readers.h"

namespace vm::fuzzing {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Every input in the folder (the notes beside them, *.md, aside).
void ReplayFolder(const fs::path& folder) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".md") continue;
        SCOPED_TRACE(entry.path().filename().string());
        FuzzOneInput(ReadFile(entry.path()));
    }
}

TEST(FuzzReplay, SeedsAndFoundInputsRunClean) {
    const testing_support::ScratchFolder scratch;
    WriteFuzzSeeds(scratch.path());
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()),
              static_cast<int>(FuzzedFile::Count));
    ReplayFolder(scratch.path());
    ReplayFolder(VM_FUZZ_REGRESSIONS);
}

}  // namespace
}  // namespace vm::fuzzing
