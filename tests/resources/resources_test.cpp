/*
 * Checks numbered string lists in two ways: ReadStringListItem walks a byte image, hand-made or
 * loaded from the application's resources, while GetIndexedString and GetIndexedStrings look items
 * up by list id. The two are held against each other for whole lists, and a few texts are pinned
 * by number.
 */
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resources/string_list_sources.h"

namespace vm {
namespace {

// Lays out each item with a zero byte after it and the end marker last. An empty item is a lone
// zero: "first", "", "third" gives first 0 0 third 0 and the marker.
std::vector<uint8_t> ListImage(const std::vector<std::string>& items) {
    std::vector<uint8_t> image;
    for (const std::string& item : items) {
        image.insert(image.end(), item.begin(), item.end());
        image.push_back(0);
    }
    image.push_back(kStringListEnd);
    return image;
}

// Items count from 1. An empty item in the list gives an empty string, while 0, negative numbers
// and numbers past the end give no value.
TEST(StringList, ItemsAreFoundFromOneToTheLast) {
    const std::vector<uint8_t> image = ListImage({"first", "", "third"});
    struct Case {
        int item;
        std::optional<std::string> expected;
    };
    for (const Case& c : {Case{0, std::nullopt}, Case{-1, std::nullopt}, Case{1, "first"},
                          Case{2, ""}, Case{3, "third"}, Case{4, std::nullopt}}) {
        EXPECT_EQ(ReadStringListItem(image, c.item), c.expected) << "item " << c.item;
    }
}

TEST(StringList, LongItemIsCutTo255Bytes) {
    const std::string longItem(300, 'a');
    const std::vector<uint8_t> image = ListImage({longItem, "next"});
    EXPECT_EQ(ReadStringListItem(image, 1), std::string(255, 'a'));
    // The cut shortens what is returned, not what is skipped: all 300 bytes are passed over to
    // reach the next item.
    EXPECT_EQ(ReadStringListItem(image, 2), "next");
}

TEST(StringList, ListWithoutEndMarkerStopsAtItsLastByte) {
    const std::vector<uint8_t> image = {'a', 0, 'b'};
    // The bytes run out before a closing zero, and that ends item 2.
    EXPECT_EQ(ReadStringListItem(image, 2), "b");
    EXPECT_EQ(ReadStringListItem(image, 3), std::nullopt);
}

TEST(AppResources, CompiledListsHaveTheirFormAndItemCounts) {
    struct Case {
        StringListId list;
        int items;
    };
    for (const Case& c :
         {Case{StringListId::ReportFormats, 19}, Case{StringListId::Messages, 94},
          Case{StringListId::Captions, 19}, Case{StringListId::ProgressTitles, 12}}) {
        const auto bytes = LoadAppResource(ResourceType::StringList, static_cast<int16_t>(c.list));
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(bytes->back(), kStringListEnd);
        // One zero ends each item, so the zeros count the items.
        EXPECT_EQ(std::ranges::count(*bytes, 0), c.items);
        EXPECT_TRUE(GetIndexedString(c.list, c.items).has_value());
        EXPECT_FALSE(GetIndexedString(c.list, c.items + 1).has_value());
        EXPECT_FALSE(GetIndexedString(c.list, 0).has_value());
    }
    EXPECT_FALSE(LoadAppResource(ResourceType::StringList, 0).has_value());
    EXPECT_FALSE(LoadAppResource(ResourceType::StringList, 9999).has_value());
}

// The items are found through an index; walking the laid-out list must give the same answer,
// for every item of every list, the cut at 255 bytes and the items past the end included.
TEST(AppResources, IndexedItemsAreTheItemsOfTheLaidOutLists) {
    for (const auto sources :
         {resources::StringListSources(), resources::CharacterNameListSources(),
          resources::PostScriptTemplateSources(), resources::AttributeStringListSources(),
          resources::MacintoshGlyphNameSources(), resources::PrintListSources()}) {
        for (const resources::StringListSource& list : sources) {
            const auto image =
                LoadAppResource(ResourceType::StringList, static_cast<int16_t>(list.id));
            ASSERT_TRUE(image.has_value());
            // One past the last item, so that the loop covers 0 and the first number beyond the
            // end.
            const int last = static_cast<int>(list.items.size()) + 1;
            for (int item = 0; item <= last; ++item)
                ASSERT_EQ(GetIndexedString(list.id, item), ReadStringListItem(*image, item))
                    << "list " << static_cast<int>(list.id) << " item " << item;
            // All the items at once, as one by one.
            const std::vector<std::string_view> all = GetIndexedStrings(list.id);
            const auto count = static_cast<int>(all.size());
            for (int item = 1; item <= count; ++item)
                ASSERT_EQ(GetIndexedString(list.id, item), all[static_cast<size_t>(item - 1)])
                    << "list " << static_cast<int>(list.id) << " item " << item;
            // Catches a result that is too short, which the loop above would pass since it stops
            // at that result's own size.
            EXPECT_EQ(GetIndexedString(list.id, count + 1), std::nullopt);
        }
    }
    EXPECT_TRUE(GetIndexedStrings(static_cast<StringListId>(9999)).empty());
}

TEST(AppResources, TextsAreTheEditorsOwn) {
    EXPECT_EQ(GetIndexedString(StringListId::Messages, 2), "Save changed ^1 to file '^2'?");
    EXPECT_EQ(GetIndexedString(StringListId::Messages, 85),
              "The system is low on memory. If you proceed, the Cancel button may be unable to "
              "cancel some edits.");
    EXPECT_EQ(GetIndexedString(StringListId::Captions, 9), "System Error");
    EXPECT_EQ(GetIndexedString(StringListId::ProgressTitles, 12), "Autotracing");
    // The literal is split after \x01 because a hex escape takes in all the hex digits that
    // follow, so an unbroken "2" would turn it into \x012.
    EXPECT_EQ(GetIndexedString(StringListId::ReportFormats, 6),
              "**** Bad user coordinate values above ****\x01"
              "2");
    EXPECT_EQ(LoadAppString(AppStringId::ProductName), "Vellumetrica 3.5");
}

}  // namespace
}  // namespace vm
