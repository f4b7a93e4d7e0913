// Every Type 1 and TrueType font of the installed font packages through a designer's first
// journey: opened, saved, opened again and generated as TrueType, it gives the font that opening
// and generating at once gives (dates aside); and the Type 1 font generated from it, opened again
// with the metric files written beside it, keeps every kerning pair of its AFM.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "../font_packages.h"
#include "../scratch_folder.h"
#include "font_driver.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

namespace fs = std::filesystem;
namespace pkg = testing_support;

/// One source font, and the metric file that goes beside it when it is opened.
struct Source {
    fs::path font;
    fs::path afm;  // none for TrueType
};

/// The tables of an sfnt file by tag, the head table without its checksum and dates.
std::map<std::string, std::string> SfntTables(const std::string& file) {
    constexpr size_t kDirectoryOffset = 12;
    constexpr size_t kRecordSize = 16;
    // Within head: checkSumAdjustment, then created and modified.
    constexpr size_t kChecksumAt = 8;
    constexpr size_t kChecksumSize = 4;
    constexpr size_t kDatesAt = 20;
    constexpr size_t kDatesSize = 16;
    const auto u16 = [&](size_t at) {
        return static_cast<size_t>(static_cast<uint8_t>(file[at]) << 8 |
                                   static_cast<uint8_t>(file[at + 1]));
    };
    const auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
    std::map<std::string, std::string> tables;
    if (file.size() < kDirectoryOffset) return tables;
    const size_t count = u16(4);
    for (size_t i = 0; i < count; ++i) {
        const size_t record = kDirectoryOffset + i * kRecordSize;
        if (record + kRecordSize > file.size()) break;
        const std::string tag = file.substr(record, 4);
        const size_t offset = u32(record + 8);
        const size_t length = u32(record + 12);
        if (offset > file.size() || length > file.size() - offset) continue;
        std::string data = file.substr(offset, length);
        if (tag == "head" && data.size() >= kDatesAt + kDatesSize) {
            data.replace(kChecksumAt, kChecksumSize, kChecksumSize, '\0');
            data.replace(kDatesAt, kDatesSize, kDatesSize, '\0');
        }
        tables.emplace(tag, std::move(data));
    }
    return tables;
}

/// How many character codes the font's character map gives, by FreeType.
int CmapKeys(const fs::path& font) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int keys = -1;
    if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, font.c_str(), 0, &face) == 0) {
        keys = 0;
        FT_UInt index = 0;
        for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0;
             code = FT_Get_Next_Char(face, code, &index))
            ++keys;
    }
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
    return keys;
}

using KernPairs = std::set<std::tuple<std::string, std::string, int>>;

/// The KPX lines of an AFM file.
KernPairs AfmPairs(const fs::path& afm) {
    KernPairs pairs;
    std::istringstream lines(pkg::ReadFile(afm));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string key, left, right;
        int value = 0;
        if (words >> key >> left >> right >> value && key == "KPX")
            pairs.emplace(left, right, value);
    }
    return pairs;
}

/// The one file of the folder with the extension (upper case, as the generator writes it).
fs::path OnlyFileWith(const fs::path& folder, std::string_view extension) {
    fs::path found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == extension) found = entry.path();
    return found;
}

bool Drive(std::initializer_list<std::string> arguments) {
    const std::vector<std::string> kept(arguments);
    const std::vector<std::string_view> views(kept.begin(), kept.end());
    return RunFontDriver(views) == 0;
}

struct Figures {
    int fonts = 0;
    int pairs = 0;
    int pairsKept = 0;
    std::map<std::string, std::array<int, 2>> cmapKeys;  // at once, after a reopen
};

/// Runs the journey for one font in a folder of its own, and adds its figures.
void CheckJourney(const Source& source, Figures& figures) {
    SCOPED_TRACE(source.font.string());
    const pkg::ScratchFolder scratch;
    const fs::path given = scratch / "given";
    const fs::path direct = scratch / "direct";
    const fs::path reopened = scratch / "reopened";
    const fs::path again = scratch / "again";
    for (const fs::path& folder : {given, direct, reopened, again}) fs::create_directories(folder);
    // The font and its AFM side by side, under one name, as a designer keeps them.
    const fs::path font = given / ("font" + source.font.extension().string());
    fs::create_symlink(source.font, font);
    if (!source.afm.empty()) fs::create_symlink(source.afm, given / "font.afm");

    ASSERT_TRUE(Drive({font.string(), (direct / "f.vlm").string(), "save", "ttf", "pfb"}));
    ASSERT_TRUE(Drive({(direct / "f.vlm").string(), (reopened / "f.vlm").string(), "ttf"}));
    const std::map<std::string, std::string> atOnce = SfntTables(pkg::ReadFile(direct / "f.TTF"));
    const std::map<std::string, std::string> afterReopen =
        SfntTables(pkg::ReadFile(reopened / "f.TTF"));
    ASSERT_FALSE(atOnce.empty());
    for (const auto& [tag, data] : atOnce) {
        const auto other = afterReopen.find(tag);
        ASSERT_NE(other, afterReopen.end()) << tag << " is missing after a reopen";
        EXPECT_TRUE(other->second == data) << tag << " differs after a reopen";
    }
    EXPECT_EQ(afterReopen.size(), atOnce.size());
    figures.cmapKeys[source.font.stem().string()] = {CmapKeys(direct / "f.TTF"),
                                                     CmapKeys(reopened / "f.TTF")};

    // The PFB generated beside its AFM and PFM, opened again and generated once more.
    const fs::path pfb = OnlyFileWith(direct, ".PFB");
    ASSERT_FALSE(pfb.empty());
    ASSERT_TRUE(Drive({pfb.string(), (again / "g.vlm").string(), "pfb"}));
    const KernPairs first = AfmPairs(OnlyFileWith(direct, ".AFM"));
    const KernPairs second = AfmPairs(OnlyFileWith(again, ".AFM"));
    int kept = 0;
    for (const auto& pair : first) kept += second.contains(pair);
    EXPECT_EQ(kept, static_cast<int>(first.size()));
    ++figures.fonts;
    figures.pairs += static_cast<int>(first.size());
    figures.pairsKept += kept;
}

/// Under the sanitizers every font takes many times as long: a sample of each package is run
/// there, and the whole sweep in the optimised build.
#if defined(VM_SANITIZE)
constexpr size_t kEveryNth = 16;
#else
constexpr size_t kEveryNth = 1;
#endif

void CheckPackage(const std::string& package, const std::vector<Source>& sources) {
    InitMemoryManager();
    RecordingHost host;
    Figures figures;
    for (size_t i = 0; i < sources.size(); i += kEveryNth) CheckJourney(sources[i], figures);
    std::printf("%s: %d fonts, %d of %d pairs kept\n", package.c_str(), figures.fonts,
                figures.pairsKept, figures.pairs);
    for (const auto& [name, keys] : figures.cmapKeys)
        std::printf("  %s: %d cmap keys at once, %d after a reopen\n", name.c_str(), keys[0],
                    keys[1]);
}

/// Type 1 fonts whose AFM has the font's own name, in `afmFolder`.
std::vector<Source> Type1Sources(const std::vector<fs::path>& fonts, const fs::path& afmFolder) {
    std::vector<Source> sources;
    for (const fs::path& font : fonts)
        sources.push_back({font, afmFolder / (font.stem().string() + ".afm")});
    return sources;
}

std::vector<Source> TrueTypeSources(const std::vector<fs::path>& fonts) {
    std::vector<Source> sources;
    for (const fs::path& font : fonts) sources.push_back({font, {}});
    return sources;
}

TEST(FontPackages, UrwBase35) {
    // The package's PFBs, with the AFMs that it keeps beside the text forms of the fonts.
    CheckPackage("urw-base35",
                 Type1Sources(pkg::FontFiles(pkg::kX11Type1Folder, pkg::kUrwBase35Fonts, ".pfb"),
                              pkg::kUrwBase35Folder));
}

TEST(FontPackages, XfontsScalable) {
    CheckPackage("xfonts-scalable", Type1Sources(pkg::FontFiles(pkg::kX11Type1Folder,
                                                                pkg::kXfontsScalableFonts, ".pfb"),
                                                 pkg::kX11Type1Folder));
}

TEST(FontPackages, LatinModern) {
    CheckPackage("lmodern", Type1Sources(pkg::FontFiles(pkg::kLatinModernFolder,
                                                        pkg::kLatinModernFonts, ".pfb"),
                                         pkg::kLatinModernAfmFolder));
}

TEST(FontPackages, Liberation) {
    CheckPackage("fonts-liberation", TrueTypeSources(pkg::FontFiles(
                                         pkg::kLiberationFolder, pkg::kLiberationFonts, ".ttf")));
}

TEST(FontPackages, Liberation2) {
    CheckPackage(
        "fonts-liberation2",
        TrueTypeSources(pkg::FontFiles(pkg::kLiberation2Folder, pkg::kLiberation2Fonts, ".ttf")));
}

TEST(FontPackages, DejaVu) {
    CheckPackage("fonts-dejavu",
                 TrueTypeSources(pkg::FontFiles(pkg::kDejaVuFolder, pkg::kDejaVuFonts, ".ttf")));
}

}  // namespace
}  // namespace vm
