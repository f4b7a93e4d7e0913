/*
 * Checks file access against real files in a scratch folder made afresh for each scenario.
 * WriteFile prepares the contents, File::Open returns an empty optional on failure, and the tests
 * assert on that before they use the file. The rest follows the file position through seeks, reads
 * and writes, and what is left on disk after a delete.
 */
#include "platform/file.h"

#include <gtest/gtest.h>

#include "../scratch_folder.h"

namespace vm {
namespace {

using testing_support::ReadFile;
using testing_support::ScratchFolder;
using testing_support::WriteFile;

TEST(File, LengthLeavesThePositionWhereItWas) {
    ScratchFolder folder;
    WriteFile(folder / "data", "0123456789");
    std::optional<File> file = File::Open(folder / "data", FileMode::Read);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->seek(3));
    EXPECT_EQ(GetFileLength(*file), 10);
    EXPECT_EQ(file->position(), 3);
    // Each digit equals its own offset, so reading '3' proves that the real read position survived
    // the length query, not just the reported one.
    uint8_t next = 0;
    EXPECT_EQ(file->read({&next, 1}), 1u);
    EXPECT_EQ(next, '3');
}

TEST(File, LengthCountsBytesWrittenButNotYetFlushed) {
    struct Case {
        const char* what;
        FileMode mode;
        int64_t length;
    };
    // CreateWrite drops the ten old bytes, so four remain. ReadWrite keeps them, and four bytes
    // written from offset 8 end at 12.
    const Case cases[] = {
        {"a new file", FileMode::CreateWrite, 4},
        {"written past the end of an old file", FileMode::ReadWrite, 12},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        WriteFile(folder / "data", "0123456789");
        std::optional<File> file = File::Open(folder / "data", c.mode);
        ASSERT_TRUE(file) << c.what;
        if (c.mode == FileMode::ReadWrite) {
            ASSERT_TRUE(file->seek(8)) << c.what;
        }
        ASSERT_TRUE(file->write(std::string_view("abcd"))) << c.what;
        EXPECT_EQ(file->length(), c.length) << c.what;
    }
}

TEST(File, LinesAreReadWithTheirLineFeedAndCutAtTheLimit) {
    ScratchFolder folder;
    WriteFile(folder / "lines", "one\r\nlonger line\nlast");
    std::optional<File> file = File::Open(folder / "lines", FileMode::Read);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->readLine(255), "one\r\n");
    // The limit cuts the line after six characters, and the next call continues with the rest of
    // it.
    EXPECT_EQ(file->readLine(6), "longer");
    EXPECT_EQ(file->readLine(255), " line\n");
    EXPECT_EQ(file->readLine(255), "last");
    // An empty string marks the end of the file; a blank line would still carry its line feed.
    EXPECT_EQ(file->readLine(255), "");
}

TEST(File, CloseAndDeleteRemovesOnlyWhatIsOpen) {
    ScratchFolder folder;
    const auto path = folder / "partial.pfb";
    std::optional<File> file = File::Open(path, FileMode::CreateWrite);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write(std::string_view("half")));
    CloseAndDeleteFile(*file, path);
    EXPECT_FALSE(file->isOpen());
    EXPECT_FALSE(std::filesystem::exists(path));

    WriteFile(path, "someone else's");
    // A File that was never opened must leave the path alone, even though a file exists there.
    File closed;
    CloseAndDeleteFile(closed, path);
    EXPECT_EQ(ReadFile(path), "someone else's");
}

TEST(File, MissingFileDoesNotOpen) {
    ScratchFolder folder;
    EXPECT_FALSE(File::Open(folder / "none", FileMode::Read));
    EXPECT_FALSE(File::Open(folder / "none", FileMode::ReadWrite));
    // CreateWrite makes the file but not the folders above it.
    EXPECT_FALSE(File::Open(folder / "no-folder" / "x", FileMode::CreateWrite));
}

}  // namespace
}  // namespace vm
