/*
 * Serves the built-in string lists and data tables from source tables compiled into the program.
 * LoadAppResource hands out raw bytes: the first request for a resource type lays out that type's
 * sources into a map held in a function-local static, and later calls only look ids up.
 * GetIndexedString and GetIndexedStrings bypass those images and use a second static map of views
 * into the source texts, so its splitting has to agree with LayOutStringList and
 * ReadStringListItem. LoadAppString scans its source rows directly and builds nothing.
 */
#include "resources/resources.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "resources/string_list_sources.h"

namespace vm {
namespace {

using Image = std::vector<uint8_t>;

/// A list's items as NUL-ended strings back to back, then the end marker.
Image LayOutStringList(std::span<const std::string_view> items) {
    Image image;
    for (std::string_view item : items) {
        image.insert(image.end(), item.begin(), item.end());
        // The view carries no terminator of its own, so one is added here: items "ab" and "c"
        // become 61 62 00 63 00 7F. A NUL already inside an item splits it in two for a reader of
        // the image.
        image.push_back(0);
    }
    image.push_back(kStringListEnd);
    return image;
}

/// The sources of every string list, group by group.
std::array<std::span<const resources::StringListSource>, 6> StringListSourceGroups() {
    return {resources::StringListSources(),         resources::CharacterNameListSources(),
            resources::PostScriptTemplateSources(), resources::AttributeStringListSources(),
            resources::MacintoshGlyphNameSources(), resources::PrintListSources()};
}

// Built once, on the first call, and not changed afterwards, so spans into the images stay valid.
// emplace keeps the first entry for an id: if two groups shared one, the earlier in
// StringListSourceGroups would win, here and in StringListItems alike.
const std::map<StringListId, Image>& StringListImages() {
    static const std::map<StringListId, Image> images = [] {
        std::map<StringListId, Image> laidOut;
        for (const auto sources : StringListSourceGroups())
            for (const resources::StringListSource& list : sources)
                laidOut.emplace(list.id, LayOutStringList(list.items));
        return laidOut;
    }();
    return images;
}

/// The items of a list as its laid-out image holds them, so that an item is found without
/// walking the ones before it (glyph names are looked up by the thousand). They are taken
/// from the source texts, which live as long as the program, without laying the list out: an
/// item ends at a NUL, where the image would end it, and an item that starts with the end
/// marker ends the list.
std::vector<std::string_view> IndexStringList(std::span<const std::string_view> source) {
    std::vector<std::string_view> items;
    for (std::string_view text : source) {
        for (;;) {
            // The end check runs on each piece of a text and leaves the whole function, so later
            // source texts are dropped too. The empty test comes first because front() on an empty
            // view is undefined.
            if (!text.empty() && static_cast<uint8_t>(text.front()) == kStringListEnd) return items;
            const size_t nul = text.find('\0');
            items.push_back(text.substr(0, nul));
            if (nul == std::string_view::npos) break;
            // What follows the NUL is another item even when it is empty: "a\0" yields "a" and "",
            // matching the bytes 61 00 00 of the image.
            text.remove_prefix(nul + 1);
        }
    }
    return items;
}

const std::map<StringListId, std::vector<std::string_view>>& StringListItems() {
    static const std::map<StringListId, std::vector<std::string_view>> indexes = [] {
        std::map<StringListId, std::vector<std::string_view>> indexed;
        for (const auto sources : StringListSourceGroups())
            for (const resources::StringListSource& list : sources)
                indexed.emplace(list.id, IndexStringList(list.items));
        return indexed;
    }();
    return indexes;
}

/// A table's words as little-endian bytes.
Image LayOutDataTable(std::span<const uint16_t> words) {
    Image image;
    for (const uint16_t word : words) {
        image.push_back(static_cast<uint8_t>(word & 0xFF));
        // The high byte goes second whatever the byte order of the host: 0x1234 is stored as 34
        // 12.
        image.push_back(static_cast<uint8_t>(word >> 8));
    }
    return image;
}

const std::map<DataTableId, Image>& DataTableImages() {
    static const std::map<DataTableId, Image> images = [] {
        std::map<DataTableId, Image> laidOut;
        for (const resources::DataTableSource& table : resources::CharacterCodeTableSources())
            laidOut.emplace(table.id, LayOutDataTable(table.words));
        for (const resources::DataTableSource& table : resources::CurveFitTableSources())
            laidOut.emplace(table.id, LayOutDataTable(table.words));
        for (const resources::DataTableSource& table : resources::MacintoshGlyphUnicodeSources())
            laidOut.emplace(table.id, LayOutDataTable(table.words));
        for (const auto sources :
             {resources::HintingTableSources(), resources::InterpreterTableSources()})
            for (const resources::ByteTableSource& table : sources)
                laidOut.emplace(table.id, Image(table.bytes.begin(), table.bytes.end()));
        for (const resources::ByteTableSource& table : resources::FonTableSources())
            laidOut.emplace(table.id, Image(table.bytes.begin(), table.bytes.end()));
        return laidOut;
    }();
    return images;
}

template <class Id>
std::optional<std::span<const uint8_t>> FindImage(const std::map<Id, Image>& images, int16_t id) {
    // The id enums have int16_t as their underlying type, so the cast is defined for every id, and
    // an unlisted one is simply not found.
    const auto found = images.find(static_cast<Id>(id));
    if (found == images.end()) return std::nullopt;
    return std::span<const uint8_t>(found->second);
}

}  // namespace

std::optional<std::span<const uint8_t>> LoadAppResource(ResourceType type, int16_t id) {
    // Id 0 is turned away before either map is built.
    if (id == 0) return std::nullopt;
    switch (type) {
        case ResourceType::StringList:
            return FindImage(StringListImages(), id);
        case ResourceType::Data:
            return FindImage(DataTableImages(), id);
    }
    return std::nullopt;
}

std::optional<std::string> ReadStringListItem(std::span<const uint8_t> list, int item) {
    if (item < 1) return std::nullopt;
    size_t at = 0;
    // For 61 62 00 63 00 7F and item 2, the first pass ends at offset 2 and moves to 3, and the
    // second returns "c"; item 3 meets 7F at offset 5 and gives nothing. The size tests also stop
    // a list that lacks its last NUL or its marker.
    for (int number = 1; at < list.size() && list[at] != kStringListEnd; ++number) {
        size_t end = at;
        while (end < list.size() && list[end] != 0) ++end;
        if (number == item) {
            const size_t length = std::min(end - at, kMaxIndexedString);
            return std::string(reinterpret_cast<const char*>(list.data() + at), length);
        }
        at = end + 1;
    }
    return std::nullopt;
}

std::optional<std::string> GetIndexedString(StringListId list, int item) {
    const auto& lists = StringListItems();
    const auto items = lists.find(list);
    if (items == lists.end() || item < 1) return std::nullopt;
    if (static_cast<size_t>(item) > items->second.size()) return std::nullopt;
    return std::string(items->second[static_cast<size_t>(item) - 1].substr(0, kMaxIndexedString));
}

// The vector belongs to the caller, but its views point into the source texts; no text is copied.
std::vector<std::string_view> GetIndexedStrings(StringListId list) {
    const auto& lists = StringListItems();
    const auto items = lists.find(list);
    if (items == lists.end()) return {};
    std::vector<std::string_view> cut;
    cut.reserve(items->second.size());
    for (const std::string_view item : items->second)
        cut.push_back(item.substr(0, kMaxIndexedString));
    return cut;
}

std::optional<std::string_view> LoadAppString(AppStringId id) {
    for (const resources::AppStringSource& entry : resources::AppStringSources())
        if (entry.id == id) return entry.text;
    return std::nullopt;
}

}  // namespace vm
