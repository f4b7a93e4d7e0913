// Proof pages written as PostScript for a PostScript printer.
//
// A page job downloads the font as a Type 1 font named "TestFont" (the pages show it re-encoded
// as "|_TestFont"), then the page prologs, a header block that draws the page's header and sets
// up its text area, and the page's content. The job's own header defines what the prologs need
// to know of the font (see resources/print_prologs.cpp); the printer adds the last showpage.
// Every text of the font or the user goes into a PostScript string escaped, control characters
// and codes above 127 as octal escapes, so that nothing can end its string early.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "fontdb/character.h"
#include "fontdb/font.h"

namespace vm {

/// Number bases of a key map.
enum class KeyBase : int16_t { Octal = 8, Decimal = 10, Hex = 16 };

enum class CharacterLayout : int16_t {
    FullPage = 0,
    AssortedSizes = 1,
    ShowPoints = 2,
    ShowPointsAndCoordinates = 3,
};

void PrintPostScriptSamplePage(FontHandle font, int16_t pointSize, bool selectedOnly);
void PrintPostScriptTextPage(FontHandle font, int16_t pointSize, std::string_view text);
/// Sends the user's PostScript file as it stands, after the page header.
void PrintPostScriptFilePage(FontHandle font, const std::filesystem::path& path);
void PrintPostScriptKeyMapPage(FontHandle font, KeyBase base, int16_t pointSize, bool selectedOnly);
/// Layout FullPage or AssortedSizes.
void PrintPostScriptCharacterPage(FontHandle font, CharHandle ch, CharacterLayout layout);

}  // namespace vm
