#include "foundation/handle_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "heap_fixture.h"

namespace vm {
namespace {

class HandleFiles : public FreshHeap {};

TEST_F(HandleFiles, AppendsTheDataOrFailsAsAWriteError) {
    const auto folder =
        std::filesystem::temp_directory_path() /
        ("vm-handle-file-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(folder);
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

    AtomicFile broken(folder / "missing" / "out.bin");
    EXPECT_EQ(FailureOf([&] { AppendHandleToFile(broken, handle); }), Message::CannotWriteDisk);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vm
