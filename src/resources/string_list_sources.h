// The sources of the string lists: each list is a table of its items, in order.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "resources/resources.h"

namespace vm::resources {

struct StringListSource {
    StringListId id;
    std::span<const std::string_view> items;
};

/// Every string list of the editor, except those below.
std::span<const StringListSource> StringListSources();
/// The lists of the font window and the font attribute dialogs.
std::span<const StringListSource> AttributeStringListSources();
/// The key labels and glyph-name lists.
std::span<const StringListSource> CharacterNameListSources();
/// The templates of generated PostScript-form files.
std::span<const StringListSource> PostScriptTemplateSources();
/// The standard Macintosh glyph names.
std::span<const StringListSource> MacintoshGlyphNameSources();
/// The words, texts and PostScript prologs of printed proofs.
std::span<const StringListSource> PrintListSources();

struct DataTableSource {
    DataTableId id;
    std::span<const uint16_t> words;
};

/// The tables of character codes.
std::span<const DataTableSource> CharacterCodeTableSources();
/// The parameter records of curve fitting.
std::span<const DataTableSource> CurveFitTableSources();
/// The Unicode values of the standard Macintosh glyph names.
std::span<const DataTableSource> MacintoshGlyphUnicodeSources();

/// A table given as bytes rather than words.
struct ByteTableSource {
    DataTableId id;
    std::span<const uint8_t> bytes;
};

/// The tables of the hinting code.
std::span<const ByteTableSource> HintingTableSources();
/// The keyword tables of the artwork interpreter.
std::span<const ByteTableSource> InterpreterTableSources();
/// The fixed parts of FON files.
std::span<const ByteTableSource> FonTableSources();

struct AppStringSource {
    AppStringId id;
    std::string_view text;
};

/// Every entry of the string table.
std::span<const AppStringSource> AppStringSources();

}  // namespace vm::resources
