// The glyph names of a font's lowest codes, read in one pass.
#include "fontdb/glyph_names_below.h"

#include <string>
#include <vector>

#include "fontdb_fixture.h"

namespace vm::testing {
namespace {

using GlyphNamesBelowTest = FontDbTest;

TEST_F(GlyphNamesBelowTest, AgreeWithEachNameUpToTheCount) {
    const FontHandle font = NewFont(256);
    SetGlyphName(font, 65, "Alpha");
    SetGlyphName(font, 255, "last");   // the end of a block
    SetGlyphName(font, 256, "first");  // the start of the next
    SetGlyphName(font, 1001, "y");
    SetGlyphName(font, 1001, "");  // an emptied name falls back to the default
    for (const FontHandle which : {FontHandle{}, font}) {
        for (const uint32_t count : {0u, 255u, 256u, 257u, 1002u, kGlyphNameCodes}) {
            SCOPED_TRACE(count);
            const std::vector<NameResult> names = GetGlyphNamesBelow(which, count);
            ASSERT_EQ(names.size(), count);
            for (uint32_t code = 0; code < count; ++code)
                ASSERT_EQ(names[code], GetGlyphName(which, code)) << code;
        }
    }
    // No code beyond the last that can have a name.
    EXPECT_EQ(GetGlyphNamesBelow(font, kGlyphNameCodes + 10).size(), kGlyphNameCodes);
}

}  // namespace
}  // namespace vm::testing
