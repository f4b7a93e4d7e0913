// The fontdriver steps that generate Type 1 fonts.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string_view>

#include "../output/type1_fixture.h"
#include "../scratch_folder.h"
#include "font_driver.h"
#include "fontdb/native_file/native_file.h"

namespace vm {
namespace {

// Saves a sample font to a scratch folder, closes it, then runs the driver once on the saved file
// with the flex, pfb and nxt steps together. The files must then exist beside the output, and the
// NXT form must disassemble to text that holds /OtherSubrs. The external t1disasm tool has to be
// on the PATH for this.
TEST(FontDriverType1Steps, FlexThenPfbAndNxtWriteBothFormsBesideTheOutput) {
    InitMemoryManager();
    testing_support::ScratchFolder folder;
    FontHandle source = output_testing::MakeSampleFont(2048, folder / "source.vlm");
    SaveFont(source);
    CloseFont(source);
    const std::string input = (folder / "source.vlm").string();
    const std::string output = (folder / "out.VLM").string();
    const std::array<std::string_view, 5> arguments = {input, output, "flex", "pfb", "nxt"};
    EXPECT_EQ(RunFontDriver(arguments), 0);
    for (const char* name : {"SaR_____.PFB", "SaR_____.AFM", "SaR_____.PFM", "SaR_____.INF",
                             "SaR_____.CFG", "out.NXT", "out.AFM"})
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    const std::string disassembly = (folder / "dis.txt").string();
    // An assertion that stops the test, because the read below needs the file that this command
    // writes.
    ASSERT_EQ(
        std::system(("t1disasm " + (folder / "out.NXT").string() + " " + disassembly).c_str()), 0);
    EXPECT_NE(testing_support::ReadFile(disassembly).find("/OtherSubrs"), std::string::npos);

    // With the same input and output, a step name that the driver does not accept gives 1 instead
    // of 0.
    const std::array<std::string_view, 3> unknown = {input, output, "pfa"};
    EXPECT_EQ(RunFontDriver(unknown), 1);
}

}  // namespace
}  // namespace vm
