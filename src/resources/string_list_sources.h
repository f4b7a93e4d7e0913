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
/// The key labels and glyph-name lists.
std::span<const StringListSource> CharacterNameListSources();

struct DataTableSource {
    DataTableId id;
    std::span<const uint16_t> words;
};

/// The tables of character codes.
std::span<const DataTableSource> CharacterCodeTableSources();
/// The parameter records of curve fitting.
std::span<const DataTableSource> CurveFitTableSources();

struct AppStringSource {
    AppStringId id;
    std::string_view text;
};

/// Every entry of the string table.
std::span<const AppStringSource> AppStringSources();

}  // namespace vm::resources
