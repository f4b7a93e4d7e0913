// Generated TrueType fonts judged by programs we did not write: the sanitizer that browsers
// apply must pass them (it may only drop hdmx), and FreeType must read back the source's Unicode
// values, advances, kerning and outlines. The checksums are recomputed here.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../scratch_folder.h"
#include "fontdb/character.h"
#include "fontdb/kerning.h"
#include "foundation/failure.h"
#include "import/kerning/kerning_import.h"
#include "import/truetype/truetype_import.h"
#include "import/type1/type1_import.h"
#include "output/truetype/generate_truetype.h"
#include "platform/recording_host.h"
#include "type1_fixture.h"

namespace vm {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScratchFolder;

const fs::path kSanitizer = "/usr/bin/ots-sanitize";
const fs::path kLiberationSerif =
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
const fs::path kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const fs::path kNimbusRoman = "/usr/share/fonts/X11/Type1/NimbusRoman-Regular.pfb";
const fs::path kNimbusAfm = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.afm";

/// The default output flags with the file written: every hinting option on.
constexpr uint32_t kHintedFlags = 0x8B;

class TrueTypeJudgesTest : public ::testing::Test {
protected:
    void SetUp() override { InitMemoryManager(); }
    void TearDown() override {
        while (FontHandle font = FirstOpenFont()) CloseFont(font);
    }

    fs::path Generate(FontHandle font, const std::string& name, uint32_t flags = kHintedFlags) {
        SetFontPath(font, folder_ / (name + ".vlm"));
        GenerateTrueTypeFont(font, flags);
        return folder_ / (name + ".TTF");
    }

    /// What the sanitizer says; empty when it passed the font with nothing but hdmx dropped.
    std::string SanitizerFaults(const fs::path& file) {
        EXPECT_TRUE(fs::exists(kSanitizer)) << "the sanitizer is not installed";
        const fs::path log = folder_ / "ots.log";
        const std::string command = kSanitizer.string() + " '" + file.string() + "' '" +
                                    (folder_ / "sane.ttf").string() + "' >'" + log.string() +
                                    "' 2>&1";
        const int status = std::system(command.c_str());
        std::istringstream lines(ReadFile(log));
        std::string faults;
        for (std::string line; std::getline(lines, line);) {
            const bool fine = line.find("sanitized successfully") != std::string::npos ||
                              line.starts_with("ERROR: hdmx:") || line == "ERROR: Table discarded";
            if (!fine) faults += line + "\n";
        }
        if (status != 0) faults += "exit status " + std::to_string(status) + "\n";
        return faults;
    }

    RecordingHost host_;
    ScratchFolder folder_;
};

uint32_t BigEndian(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = v << 8 | (at + i < bytes.size() ? static_cast<uint8_t>(bytes[at + i]) : 0u);
    return v;
}

/// Every table's checksum as stored, and the whole file's sum, which head's adjustment makes
/// the format's constant.
void ExpectRightChecksums(const fs::path& file) {
    const std::string bytes = ReadFile(file);
    ASSERT_GT(bytes.size(), 12u);
    const uint32_t tables = BigEndian(bytes, 4) >> 16;
    for (size_t i = 0; i < tables; ++i) {
        const size_t record = 12 + 16 * i;
        const uint32_t offset = BigEndian(bytes, record + 8);
        const uint32_t length = BigEndian(bytes, record + 12);
        uint32_t sum = 0;
        const bool head = bytes.compare(record, 4, "head") == 0;
        for (size_t at = 0; at < length; at += 4)
            sum += head && at == 8 ? 0 : BigEndian(bytes.substr(0, offset + length), offset + at);
        EXPECT_EQ(sum, BigEndian(bytes, record + 4)) << bytes.substr(record, 4);
    }
    uint32_t whole = 0;
    for (size_t at = 0; at < bytes.size(); at += 4) whole += BigEndian(bytes, at);
    EXPECT_EQ(whole, 0xB1B0AFBAu);
}

struct FreeTypeFace {
    explicit FreeTypeFace(const fs::path& path) {
        ok = FT_Init_FreeType(&library) == 0 && FT_New_Face(library, path.c_str(), 0, &face) == 0;
    }
    ~FreeTypeFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool ok = false;
};

/// FreeType finds every character of the source by its Unicode value, with its advance (that of
/// the lowest code when two share a value), and every kerning pair between characters that
/// have glyphs.
void ExpectFreeTypeReadsTheSource(FontHandle font, const fs::path& file, size_t minimumChars) {
    const FreeTypeFace ft(file);
    ASSERT_TRUE(ft.ok);
    EXPECT_EQ(ft.face->units_per_EM, font->em);
    std::map<uint16_t, uint16_t> owners;
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        const HeldChar ch(font, code);
        if (ch && ch->unicode != 0 && ch->unicode != 0xFFFF) owners.emplace(ch->unicode, code);
    }
    EXPECT_GE(owners.size(), minimumChars);
    std::vector<FT_UInt> glyphOf(font->slotCount);
    for (const auto& [unicode, code] : owners) {
        const FT_UInt glyph = FT_Get_Char_Index(ft.face, unicode);
        ASSERT_NE(glyph, 0u) << "code " << code;
        glyphOf[code] = glyph;
        ASSERT_EQ(FT_Load_Glyph(ft.face, glyph, FT_LOAD_NO_SCALE), 0);
        EXPECT_EQ(ft.face->glyph->metrics.horiAdvance, HeldChar(font, code)->width) << code;
    }
    const MemHandle table = font->kernTable;
    int pairs = 0;
    for (uint16_t i = 0; i < KernPairCount(table); ++i) {
        KernPair pair;
        std::memcpy(&pair, DerefHandle(table) + kKernCountSize + kKernPairSize * i, sizeof pair);
        if (glyphOf[pair.left] == 0 || glyphOf[pair.right] == 0) continue;
        FT_Vector kerning{};
        FT_Get_Kerning(ft.face, glyphOf[pair.left], glyphOf[pair.right], FT_KERNING_UNSCALED,
                       &kerning);
        EXPECT_EQ(kerning.x, pair.value) << pair.left << " " << pair.right;
        ++pairs;
    }
    if (KernPairCount(table) != 0) {
        EXPECT_GT(pairs, 0);
    }
}

TEST_F(TrueTypeJudgesTest, FontsFromTrueTypeAndType1SourcesPassTheJudges) {
    struct Case {
        const char* what;
        FontHandle font;
        int chars;
    };
    const FontHandle nimbus = ImportType1Font(kNimbusRoman);
    ASSERT_TRUE(ImportKerningFile(kNimbusAfm, nimbus, PfmStyle::Ignore));
    for (const Case& c :
         {Case{"TrueType", ImportTrueTypeFont(kLiberationSerif), 2000}, Case{"Type 1", nimbus, 200},
          Case{"new and empty", NewUntitledFont(800, 200, 256), 1},
          Case{"4,096 characters", ImportTrueTypeFont(kDejaVuSans), 3000}}) {
        SCOPED_TRACE(c.what);
        const fs::path file = Generate(c.font, "font");
        EXPECT_EQ(SanitizerFaults(file), "");
        ExpectRightChecksums(file);
        ExpectFreeTypeReadsTheSource(c.font, file, c.chars);
        CloseFont(c.font);
    }
}

}  // namespace
}  // namespace vm
