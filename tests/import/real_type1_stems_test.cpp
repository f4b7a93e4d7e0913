// The standard stems of real Type 1 fonts survive opening and generating: every Type 1 font of
// the font packages the project installs is opened, generated as a PFB, and both files are
// taken apart by t1disasm. A font whose private dictionary gives its alignment zones in full
// (eight numbers or more) keeps them and its StdHW and StdVW as set by hand, so the generated
// font must carry the source's values exactly. A font that gives fewer zone numbers is opened
// with automatic zones, and its standard stems come from the statistics of its stems; the test
// lists those fonts and how many of them come out the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "../font_packages.h"
#include "../scratch_folder.h"
#include "foundation/failure.h"
#include "hinting/stem_finder.h"
#include "import/type1/type1_import.h"
#include "output/type1/generate_type1.h"
#include "real_font_fixture.h"

namespace vm {
namespace {

namespace fs = std::filesystem;

/// A private dictionary gives its zones in full with this many numbers.
constexpr size_t kFullZoneNumbers = 8;

std::string Disassembled(const fs::path& font) {
    std::string text;
    FILE* pipe = ::popen(("t1disasm '" + font.string() + "' 2>/dev/null").c_str(), "r");
    if (!pipe) return text;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, read);
    ::pclose(pipe);
    return text;
}

/// The first number of a stem array such as "/StdHW [38] def"; none when the key is missing.
std::optional<int> FirstStem(const std::string& text, const std::string& key) {
    std::smatch match;
    if (!std::regex_search(text, match, std::regex("/" + key + R"(\s*\[\s*(-?[0-9.]+))")))
        return std::nullopt;
    return static_cast<int>(std::stod(match[1].str()));
}

size_t ZoneNumbers(const std::string& text) {
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(R"(/BlueValues\s*\[([^\]]*)\])"))) return 0;
    const std::string numbers = match[1].str();
    const std::regex number(R"(-?[0-9.]+)");
    return static_cast<size_t>(
        std::distance(std::sregex_iterator(numbers.begin(), numbers.end(), number), {}));
}

struct Stems {
    std::optional<int> hw;
    std::optional<int> vw;
    bool operator==(const Stems&) const = default;
};

std::string Describe(const Stems& s) {
    const auto text = [](std::optional<int> v) { return v ? std::to_string(*v) : "none"; };
    return text(s.hw) + "/" + text(s.vw);
}

class RealFontStemsTest : public testing::RealFontFixture {
protected:
    void SetUp() override {
        RealFontFixture::SetUp();
        previous_ = InstallHintFinder(nullptr);
        InstallAutomaticHintFinder();
    }
    void TearDown() override {
        InstallHintFinder(previous_);
        RealFontFixture::TearDown();
    }

    /// The standard stems of the PFB generated from the font at `source`.
    Stems GeneratedStems(const fs::path& source) {
        const FontHandle font = ImportType1Font(source);
        SetFontPath(font, scratch_ / (source.stem().string() + ".vlm"));
        GeneratePostScriptFont(font, Type1FileForm::Pc);
        const fs::path pfb = Type1FontFilePath(font, Type1FileForm::Pc);
        CloseFont(font);
        const std::string text = Disassembled(pfb);
        return {FirstStem(text, "StdHW"), FirstStem(text, "StdVW")};
    }

    testing_support::ScratchFolder scratch_;

private:
    HintFinder* previous_ = nullptr;
};

TEST_F(RealFontStemsTest, GeneratedFontsKeepTheStandardStemsOfTheirSources) {
    // The packages' own PFBs: t1binary turns two of urw-base35's text forms into files that no
    // reader opens, FreeType included. The Liberation packages hold no Type 1 fonts.
    using namespace testing_support;
    std::vector<fs::path> sources = FontFiles(kX11Type1Folder, kUrwBase35Fonts, ".pfb");
    for (const std::vector<fs::path>& more :
         {FontFiles(kLatinModernFolder, kLatinModernFonts, ".pfb"),
          FontFiles(kX11Type1Folder, kXfontsScalableFonts, ".pfb")})
        sources.insert(sources.end(), more.begin(), more.end());
    ASSERT_GT(sources.size(), 100u);

    int kept = 0;
    int automatic = 0;
    int automaticSame = 0;
    std::string automaticFonts;
    for (const fs::path& source : sources) {
        const std::string text = Disassembled(source);
        const Stems given{FirstStem(text, "StdHW"), FirstStem(text, "StdVW")};
        Stems generated;
        try {
            generated = GeneratedStems(source);
        } catch (const FailureError& error) {
            ADD_FAILURE() << source << " failed with " << MessageNumber(error.code());
            continue;
        }
        if (ZoneNumbers(text) >= kFullZoneNumbers && given.hw && given.vw) {
            ++kept;
            EXPECT_EQ(Describe(generated), Describe(given)) << source;
            continue;
        }
        ++automatic;
        automaticSame += generated == given;
        automaticFonts +=
            " " + source.stem().string() + " " + Describe(given) + "->" + Describe(generated) + ";";
    }
    RecordProperty("FontsWithHandSetStems", std::to_string(kept));
    RecordProperty("FontsWithAutomaticZones", std::to_string(automatic));
    RecordProperty("AutomaticZonesSameStems", std::to_string(automaticSame));
    RecordProperty("AutomaticZonesFonts", automaticFonts);
    std::printf("%d fonts keep their stems; %d with automatic zones (%d of them the same):%s\n",
                kept, automatic, automaticSame, automaticFonts.c_str());
}

}  // namespace
}  // namespace vm
