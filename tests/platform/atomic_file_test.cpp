/*
 * Writes through AtomicFile into a scratch folder and reads the target back to see when new
 * contents become visible. The fixture puts a target holding "old" in place first; the tests then
 * write, commit, flush early or simply drop the object. Counting the folder's entries shows
 * whether anything lies beside the target. The inner blocks end the AtomicFile's life before the
 * final look at the folder.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vm {
namespace {

namespace fs = std::filesystem;

// Reads the bytes untranslated; a file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class AtomicFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder_ = fs::temp_directory_path() / ("vm-atomic-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        target_ = folder_ / "Font ü.vlm";
        // The unnamed stream closes at the end of the statement, so "old" is in the file before a
        // test begins.
        std::ofstream(target_) << "old";
    }
    void TearDown() override { fs::remove_all(folder_); }
    size_t EntriesInFolder() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), {}));
    }

    fs::path folder_;
    fs::path target_;
};

TEST_F(AtomicFileTest, CommitReplacesTheTarget) {
    {
        AtomicFile file(target_);
        ASSERT_TRUE(file.ok());
        ASSERT_TRUE(file.write(std::string_view("new contents")));
        EXPECT_EQ(ReadAll(target_), "old") << "nothing shows before the commit";
        ASSERT_TRUE(file.commit());
    }
    EXPECT_EQ(ReadAll(target_), "new contents");
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(AtomicFileTest, WritesOfEverySizeArriveInOrder) {
    // The write buffer holds 64 KiB: pieces that fill it, cross its end, or are longer than it
    // all land once, in order, with what was buffered before them.
    constexpr size_t kBuffer = 64 * 1024;
    struct Case {
        const char* what;
        std::vector<size_t> pieces;
    };
    // In the first case 40000 and 30000 bytes make 70000, which passes the 65536-byte buffer by
    // 4464; the last piece is longer than the whole buffer.
    const Case cases[] = {
        {"small pieces across the end of the buffer", {40000, 30000, 1, 70000}},
        {"a piece that fills the buffer exactly", {100, kBuffer - 100, 5}},
        {"a run longer than the buffer after buffered bytes", {10, 3 * kBuffer + 7, 10}},
        {"empty pieces", {0, 3, 0, kBuffer, 0}},
    };
    for (const Case& c : cases) {
        std::string expected;
        {
            AtomicFile file(target_);
            ASSERT_TRUE(file.ok()) << c.what;
            for (size_t i = 0; i < c.pieces.size(); ++i) {
                // Each piece has its own letter, so one that is lost, doubled or out of place
                // changes the contents.
                const std::string piece(c.pieces[i], static_cast<char>('a' + i));
                ASSERT_TRUE(file.write(std::string_view(piece))) << c.what;
                expected += piece;
            }
            // The size already counts bytes that are still in the buffer, before the commit.
            EXPECT_EQ(file.size(), expected.size()) << c.what;
            ASSERT_TRUE(file.commit()) << c.what;
        }
        EXPECT_TRUE(ReadAll(target_) == expected) << c.what;
    }
}

// A flush started early hands over what the buffer holds and no more: the target still shows
// nothing, and what is written afterwards, more than a buffer's worth, lands too.
TEST_F(AtomicFileTest, EarlyFlushKeepsTheFileUnseenAndWhole) {
    const std::string head = "head ";
    // More than three full buffers, so writing has to go on after the early flush.
    const std::string tail(200'000, 'x');
    {
        AtomicFile file(target_);
        ASSERT_TRUE(file.write(std::string_view(head)));
        file.startFlush();
        EXPECT_EQ(ReadAll(target_), "old");
        EXPECT_EQ(EntriesInFolder(), 1u) << "the file is still unnamed";
        ASSERT_TRUE(file.write(std::string_view(tail)));
        ASSERT_TRUE(file.commit());
    }
    EXPECT_EQ(ReadAll(target_), head + tail);
    EXPECT_EQ(EntriesInFolder(), 1u);
}

// Leaving the block without a commit must discard what was written.
TEST_F(AtomicFileTest, AbandonedWriteLeavesTheOldFileAndNoTemporary) {
    {
        AtomicFile file(target_);
        ASSERT_TRUE(file.write(std::string_view("half")));
    }
    EXPECT_EQ(ReadAll(target_), "old");
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(AtomicFileTest, UnwritableFolderFailsCleanly) {
    // The parent folder does not exist, so opening fails, and the later calls must report failure
    // too.
    AtomicFile file(folder_ / "missing" / "x.vlm");
    EXPECT_FALSE(file.ok());
    EXPECT_FALSE(file.write(std::string_view("x")));
    EXPECT_FALSE(file.commit());
}

}  // namespace
}  // namespace vm
