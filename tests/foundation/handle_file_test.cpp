/*
 * Appends the bytes of handles to an AtomicFile after data written directly, commits, and reads
 * the file back to compare order and content. An empty handle must add nothing, and the source
 * must not be left locked.
 */
#include "foundation/handle_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../scratch_folder.h"
#include "heap_fixture.h"

namespace vm {
namespace {

class HandleFiles : public FreshHeap {};

TEST_F(HandleFiles, AppendsTheDataOrFailsAsAWriteError) {
    const testing_support::ScratchFolder scratch;
    const std::filesystem::path& folder = scratch.path();
    const auto path = folder / "out.bin";
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
    const MemHandle handle = NewHandleFromData(bytes);
    {
        AtomicFile file(path);
        ASSERT_TRUE(file.write(std::string_view("ab")));
        AppendHandleToFile(file, handle);
        AppendHandleToFile(file, NewHandle(0));
        ASSERT_TRUE(file.commit());
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> written{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(written, (std::vector<uint8_t>{'a', 'b', 1, 2, 3, 4, 5}));
    EXPECT_FALSE(IsHandleLocked(handle));

    // The folder "missing" is not created, so the file cannot be written there, and the append has
    // to report that as a failure.
    AtomicFile broken(folder / "missing" / "out.bin");
    EXPECT_EQ(FailureOf([&] { AppendHandleToFile(broken, handle); }), Message::CannotWriteDisk);
}

}  // namespace
}  // namespace vm
