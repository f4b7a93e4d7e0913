// The fonts of the font packages that the project installs for its tests, by name: a test over
// "every font" reads this list, never whatever a system folder happens to hold, so that another
// package installed beside them changes nothing.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vm::testing_support {

// fonts-urw-base35: each font as a PFB in the X11 folder, and in its raw form (.t1) beside its
// AFM in a folder of its own.
inline const std::filesystem::path kUrwBase35Folder = "/usr/share/fonts/type1/urw-base35";
inline const std::filesystem::path kX11Type1Folder = "/usr/share/fonts/X11/Type1";
inline constexpr std::string_view kUrwBase35Fonts[] = {
    "C059-BdIta",
    "C059-Bold",
    "C059-Italic",
    "C059-Roman",
    "D050000L",
    "NimbusMonoPS-Bold",
    "NimbusMonoPS-BoldItalic",
    "NimbusMonoPS-Italic",
    "NimbusMonoPS-Regular",
    "NimbusRoman-Bold",
    "NimbusRoman-BoldItalic",
    "NimbusRoman-Italic",
    "NimbusRoman-Regular",
    "NimbusSans-Bold",
    "NimbusSans-BoldItalic",
    "NimbusSans-Italic",
    "NimbusSans-Regular",
    "NimbusSansNarrow-Bold",
    "NimbusSansNarrow-BoldOblique",
    "NimbusSansNarrow-Oblique",
    "NimbusSansNarrow-Regular",
    "P052-Bold",
    "P052-BoldItalic",
    "P052-Italic",
    "P052-Roman",
    "StandardSymbolsPS",
    "URWBookman-Demi",
    "URWBookman-DemiItalic",
    "URWBookman-Light",
    "URWBookman-LightItalic",
    "URWGothic-Book",
    "URWGothic-BookOblique",
    "URWGothic-Demi",
    "URWGothic-DemiOblique",
    "Z003-MediumItalic",
};

// xfonts-scalable: PFB and AFM side by side in the X11 folder.
inline constexpr std::string_view kXfontsScalableFonts[] = {
    "c0419bt_", "c0582bt_", "c0583bt_", "c0611bt_", "c0632bt_", "c0633bt_", "c0648bt_", "c0649bt_",
};

// lmodern: the PFBs and the AFMs in folders of their own.
inline const std::filesystem::path kLatinModernFolder = "/usr/share/texmf/fonts/type1/public/lm";
inline const std::filesystem::path kLatinModernAfmFolder = "/usr/share/texmf/fonts/afm/public/lm";
inline constexpr std::string_view kLatinModernFonts[] = {
    "lmb10",    "lmbo10",   "lmbsy10", "lmbsy5",   "lmbsy7",   "lmbx10",   "lmbx12",   "lmbx5",
    "lmbx6",    "lmbx7",    "lmbx8",   "lmbx9",    "lmbxi10",  "lmbxo10",  "lmcsc10",  "lmcsco10",
    "lmdunh10", "lmduno10", "lmex10",  "lmmi10",   "lmmi12",   "lmmi5",    "lmmi6",    "lmmi7",
    "lmmi8",    "lmmi9",    "lmmib10", "lmmib5",   "lmmib7",   "lmr10",    "lmr12",    "lmr17",
    "lmr5",     "lmr6",     "lmr7",    "lmr8",     "lmr9",     "lmri10",   "lmri12",   "lmri7",
    "lmri8",    "lmri9",    "lmro10",  "lmro12",   "lmro17",   "lmro8",    "lmro9",    "lmss10",
    "lmss12",   "lmss17",   "lmss8",   "lmss9",    "lmssbo10", "lmssbx10", "lmssdc10", "lmssdo10",
    "lmsso10",  "lmsso12",  "lmsso17", "lmsso8",   "lmsso9",   "lmssq8",   "lmssqbo8", "lmssqbx8",
    "lmssqo8",  "lmsy10",   "lmsy5",   "lmsy6",    "lmsy7",    "lmsy8",    "lmsy9",    "lmtcsc10",
    "lmtcso10", "lmtk10",   "lmtko10", "lmtl10",   "lmtlc10",  "lmtlco10", "lmtlo10",  "lmtt10",
    "lmtt12",   "lmtt8",    "lmtt9",   "lmtti10",  "lmtto10",  "lmu10",    "lmvtk10",  "lmvtko10",
    "lmvtl10",  "lmvtlo10", "lmvtt10", "lmvtto10",
};

// fonts-liberation and fonts-liberation2: TrueType.
inline const std::filesystem::path kLiberationFolder = "/usr/share/fonts/truetype/liberation";
inline const std::filesystem::path kLiberation2Folder = "/usr/share/fonts/truetype/liberation2";
inline constexpr std::string_view kLiberationFonts[] = {
    "LiberationMono-Bold",         "LiberationMono-BoldItalic",
    "LiberationMono-Italic",       "LiberationMono-Regular",
    "LiberationSans-Bold",         "LiberationSans-BoldItalic",
    "LiberationSans-Italic",       "LiberationSans-Regular",
    "LiberationSansNarrow-Bold",   "LiberationSansNarrow-BoldItalic",
    "LiberationSansNarrow-Italic", "LiberationSansNarrow-Regular",
    "LiberationSerif-Bold",        "LiberationSerif-BoldItalic",
    "LiberationSerif-Italic",      "LiberationSerif-Regular",
};
inline constexpr std::string_view kLiberation2Fonts[] = {
    "LiberationMono-Bold",        "LiberationMono-BoldItalic", "LiberationMono-Italic",
    "LiberationMono-Regular",     "LiberationSans-Bold",       "LiberationSans-BoldItalic",
    "LiberationSans-Italic",      "LiberationSans-Regular",    "LiberationSerif-Bold",
    "LiberationSerif-BoldItalic", "LiberationSerif-Italic",    "LiberationSerif-Regular",
};

// fonts-dejavu-core and fonts-dejavu-extra: TrueType.
inline const std::filesystem::path kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";
inline constexpr std::string_view kDejaVuFonts[] = {
    "DejaVuMathTeXGyre",
    "DejaVuSans",
    "DejaVuSans-Bold",
    "DejaVuSans-BoldOblique",
    "DejaVuSans-ExtraLight",
    "DejaVuSans-Oblique",
    "DejaVuSansCondensed",
    "DejaVuSansCondensed-Bold",
    "DejaVuSansCondensed-BoldOblique",
    "DejaVuSansCondensed-Oblique",
    "DejaVuSansMono",
    "DejaVuSansMono-Bold",
    "DejaVuSansMono-BoldOblique",
    "DejaVuSansMono-Oblique",
    "DejaVuSerif",
    "DejaVuSerif-Bold",
    "DejaVuSerif-BoldItalic",
    "DejaVuSerif-Italic",
    "DejaVuSerifCondensed",
    "DejaVuSerifCondensed-Bold",
    "DejaVuSerifCondensed-BoldItalic",
    "DejaVuSerifCondensed-Italic",
};

/// Each name of the list as a file of the folder, with the extension given.
template <size_t N>
std::vector<std::filesystem::path> FontFiles(const std::filesystem::path& folder,
                                             const std::string_view (&names)[N],
                                             std::string_view extension) {
    std::vector<std::filesystem::path> files;
    for (const std::string_view name : names)
        files.push_back(folder / (std::string(name) += extension));
    return files;
}

}  // namespace vm::testing_support
