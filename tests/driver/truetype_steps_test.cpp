// The fontdriver's TrueType input and its ttf step: a TrueType font of 2,600 glyphs goes through
// the native file, Type 1 and TrueType, and the space keeps its width all the way.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <filesystem>
#include <string_view>

#include "../scratch_folder.h"
#include "font_driver.h"
#include "fontdb/character.h"
#include "fontdb/native_file/native_file.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

namespace fs = std::filesystem;
const fs::path kLiberationSerif =
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
/// The space of the source, in its 2048 units, and in the 1000 units of Type 1.
constexpr FT_Pos kSpaceAdvance = 512;
constexpr FT_Pos kType1SpaceAdvance = 250;

struct Face {
    explicit Face(const fs::path& path) {
        ok = FT_Init_FreeType(&library) == 0 && FT_New_Face(library, path.c_str(), 0, &face) == 0;
    }
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    FT_Pos SpaceAdvance() const {
        if (FT_Load_Char(face, ' ', FT_LOAD_NO_SCALE) != 0) return -1;
        return face->glyph->metrics.horiAdvance;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool ok = false;
};

TEST(FontDriverTrueTypeSteps, ATrueTypeFontGoesThroughEveryFormatKeepingItsSpace) {
    InitMemoryManager();
    RecordingHost host;
    testing_support::ScratchFolder folder;
    const std::string output = (folder / "serif.vlm").string();
    const std::array<std::string_view, 5> arguments = {kLiberationSerif.native(), output, "save",
                                                       "pfb", "ttf"};
    ASSERT_EQ(RunFontDriver(arguments), 0);
    EXPECT_TRUE(host.messages.empty());

    const LoadedFont saved = LoadFontDatabase(folder / "serif.vlm");
    ASSERT_TRUE(saved.font);
    int characters = 0;
    for (uint16_t code = 0; code < saved.font->slotCount; ++code)
        characters += CharExists(saved.font, code);
    EXPECT_GE(characters, 2590);  // every glyph but the missing and null ones
    EXPECT_EQ(HeldChar(saved.font, ' ')->width, kSpaceAdvance);
    CloseFont(saved.font);

    const Face type1(folder / "LiS_____.PFB");
    ASSERT_TRUE(type1.ok);
    EXPECT_GE(type1.face->num_glyphs, 2590);
    EXPECT_EQ(type1.SpaceAdvance(), kType1SpaceAdvance);
    const Face trueType(folder / "serif.TTF");
    ASSERT_TRUE(trueType.ok);
    EXPECT_GE(trueType.face->num_glyphs, 2590);
    EXPECT_EQ(trueType.SpaceAdvance(), kSpaceAdvance);
}

}  // namespace
}  // namespace vm
