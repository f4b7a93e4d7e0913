// The words and texts of printed proofs: the labels of PostScript and drawn pages, the default
// sample text and the kinds of page that Print Sample offers.
#include <array>
#include <vector>

#include "resources/string_list_sources.h"

namespace vm::resources {
namespace {

// Each label of a PostScript page is written as one token followed by a space.
constexpr std::array<std::string_view, 27> kPostScriptProofLabels = {
    "Font:",                           // 1
    "Size:",                           // 2
    "Printed by Vellumetrica 3.5 on",  // 3
    "Left:",                           // 4
    "Right:",                          // 5
    "Key:",                            // 6
    "Octal:",                          // 7
    "Hex:",                            // 8
    "Decimal:",                        // 9
    "Notice:",                         // 10
    "Text:",                           // 11
    "File",                            // 12
    "All chars",                       // 13
    "Sample",                          // 14
    "Key map",                         // 15
    "Width:",                          // 16
    "Offset:",                         // 17
    "Undefined",                       // 18
    "",                                // 19
    "",                                // 20
    "",                                // 21
    "",                                // 22
    "Top:",                            // 23
    "Bottom:",                         // 24
    "Width:",                          // 25
    "File:",                           // 26
    "Selected",                        // 27
};

// The labels of drawn pages end in the space that separates them from their value.
constexpr std::array<std::string_view, 26> kDeviceProofLabels = {
    "Printed by Vellumetrica 3.5 on ",  // 1
    "Size: ",                           // 2
    "Font: ",                           // 3
    "Notice: ",                         // 4
    "Text: ",                           // 5
    "Width: ",                          // 6
    "Left: ",                           // 7
    "Bottom: ",                         // 8
    "Right: ",                          // 9
    "Top: ",                            // 10
    "Key: ",                            // 11
    "Decimal: ",                        // 12
    "Hex: ",                            // 13
    "Octal: ",                          // 14
    "All chars",                        // 15
    "Key map",                          // 16
    "Selected",                         // 17
    "Sample",                           // 18
    "Kerning",                          // 19
    "Pair",                             // 20
    "Units",                            // 21
    "% of em",                          // 22
    "No kerning pairs in this font.",   // 23
    "Offset: ",                         // 24
    "Width: ",                          // 25
    " Undefined",                       // 26
};

// An array even for a single text, because a StringListSource is built from a list; further
// samples can be added by raising the size.
constexpr std::array<std::string_view, 1> kSampleTexts = {
    "The quick brown fox jumps over the lazy dog.",  // 1
};

// The words a user chooses from, in list order. The trailing numbers count positions from 1, so
// inserting an entry renumbers the ones after it.
constexpr std::array<std::string_view, 5> kSampleTypes = {
    "Sample text",      // 1
    "PostScript file",  // 2
    "Key map",          // 3
    "Kerning pairs",    // 4
    "Characters",       // 5
};

}  // namespace

// Defined in print_prologs.cpp. The declaration has to stay outside the unnamed namespace above:
// inside it, the name would mean a separate function local to this source file, and the call below
// would find no definition.
std::span<const StringListSource> PrintPrologSources();

// Joins the four lists of this file and the prologs into one table, so a caller gets everything
// that printing needs from a single call.
std::span<const StringListSource> PrintListSources() {
    // The vector is built on the first call and kept until the program ends. Being const, it does
    // not move its elements afterwards, so the returned span stays valid. The language runs this
    // initialisation once even if several threads arrive together.
    static const std::vector<StringListSource> lists = [] {
        std::vector<StringListSource> all = {
            {StringListId::PostScriptProofLabels, kPostScriptProofLabels},
            {StringListId::DeviceProofLabels, kDeviceProofLabels},
            {StringListId::SampleTexts, kSampleTexts},
            {StringListId::SampleTypes, kSampleTypes},
        };
        // Copies the six prolog entries behind the four above, ten in all. The entries refer to
        // their texts, which are static arrays in both files, so the strings themselves are not
        // duplicated.
        for (const StringListSource& prolog : PrintPrologSources()) all.push_back(prolog);
        return all;
    }();
    return lists;
}

}  // namespace vm::resources
