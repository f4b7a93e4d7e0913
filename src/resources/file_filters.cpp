/*
 * Hands out the filter text for a numbered list of file kinds. The lists count from 1 and the
 * array from 0, so the lookup checks the number and then subtracts one.
 */
#include "resources/file_filters.h"

#include <array>

namespace vm {
namespace {

constexpr std::array<std::string_view, 6> kFileFilters = {
    "All Allowed Files|*.vlm;*.pfb;*.ttf;*.nxt|Vellumetrica Database|*.vlm|Type 1 Fonts|*.pfb|"
    "TrueType Fonts|*.ttf|Unix Type 1 Fonts|*.nxt|",                                       // 1
    "All Allowed Files|*.afm;*.pfm|Adobe Font Metrics|*.afm|Printer Font Metrics|*.pfm|",  // 2
    "All Allowed Files|*.eps;*.ai|Encapsulated PostScript|*.eps|Illustrator EPS|*.ai|",    // 3
    "Vellumetrica Database|*.vlm|",                                                        // 4
    "Bitmap Files|*.bmp|",                                                                 // 5
    "PostScript Text Files|*.ps|",                                                         // 6
};

}  // namespace

std::optional<std::string_view> FileFilterSpec(FileFilterList list) {
    const auto item = static_cast<size_t>(list);
    // A negative list number turns into a huge size_t in the cast, so the upper bound rejects it
    // too.
    if (item < 1 || item > kFileFilters.size()) return std::nullopt;
    return kFileFilters[item - 1];
}

}  // namespace vm
